#include "app/shell/AppContext.h"
#include "app/timing/TimingScreen.h"
#include "app/timing/TimingSettingsScreen.h"

namespace ginrei::app {

void registerTimingScreens(ScreenRegistry& registry, std::shared_ptr<PrintChoices> printChoices) {
    // One set of time sheet choices for both screens, kept while the
    // program runs.
    auto sheets = std::make_shared<TimeSheetChoices>();
    registry.add(ScreenId::TimingSettings, [sheets](AppContext& context) {
        return new TimingSettingsScreen(context, sheets);
    });
    registry.add(ScreenId::Timing, [sheets, printChoices](AppContext& context) {
        return new TimingScreen(context, sheets, nullptr, printChoices);
    });
}

void registerTimingScreens(ScreenRegistry& registry) {
    registerTimingScreens(registry, makePrintChoices());
}

}  // namespace ginrei::app
