#include "app/setup/ClassScreens.h"
#include "app/setup/EventConditionsScreen.h"
#include "app/setup/SettingsScreen.h"
#include "app/shell/AppContext.h"

namespace ginrei::app {

void registerSetupScreens(ScreenRegistry& registry) {
    registry.add(ScreenId::Settings, [](AppContext& c) { return new SettingsScreen(c); });
    registry.add(ScreenId::NormalClasses, [](AppContext& c) { return new NormalClassScreen(c); });
    registry.add(ScreenId::RangeClasses, [](AppContext& c) { return new RangeClassScreen(c); });
    registry.add(ScreenId::EventConditions,
                 [](AppContext& c) { return new EventConditionsScreen(c); });
}

}  // namespace ginrei::app
