#include "shell/AppContext.h"
#include "timing/TimingScreen.h"
#include "timing/TimingSettingsScreen.h"

namespace ginrei::app {

void registerTimingScreens(ScreenRegistry& registry) {
    registry.add(ScreenId::TimingSettings,
                 [](AppContext& context) { return new TimingSettingsScreen(context); });
    registry.add(ScreenId::Timing, [](AppContext& context) { return new TimingScreen(context); });
}

}  // namespace ginrei::app
