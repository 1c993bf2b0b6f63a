/*
 * Registers the setup subsystem's four screen factories with a registry. The overload without
 * print choices makes a fresh set, so its settings screens share that set only with each other.
 */
#include "app/setup/ClassScreens.h"
#include "app/setup/EventConditionsScreen.h"
#include "app/setup/SettingsScreen.h"
#include "app/shell/AppContext.h"

namespace ginrei::app {

void registerSetupScreens(ScreenRegistry& registry, std::shared_ptr<PrintChoices> printChoices) {
    // Every settings screen this factory makes shares the captured print choices.
    registry.add(ScreenId::Settings,
                 [printChoices](AppContext& c) { return new SettingsScreen(c, printChoices); });
    registry.add(ScreenId::NormalClasses, [](AppContext& c) { return new NormalClassScreen(c); });
    registry.add(ScreenId::RangeClasses, [](AppContext& c) { return new RangeClassScreen(c); });
    registry.add(ScreenId::EventConditions,
                 [](AppContext& c) { return new EventConditionsScreen(c); });
}

void registerSetupScreens(ScreenRegistry& registry) {
    registerSetupScreens(registry, makePrintChoices());
}

}  // namespace ginrei::app
