#include "app/shell/AppContext.h"
#include "app/timing/TimingScreen.h"
#include "app/timing/TimingSettingsScreen.h"

namespace ginrei::app {

void registerTimingScreens(ScreenRegistry& registry) {
    registry.add(ScreenId::TimingSettings,
                 [](AppContext& context) { return new TimingSettingsScreen(context); });
    registry.add(ScreenId::Timing, [](AppContext& context) { return new TimingScreen(context); });
}

}  // namespace ginrei::app
