#include "app/shell/AppContext.h"
#include "app/shell/TimingViews.h"
#include "app/timing/TimingScreen.h"
#include "app/timing/TimingSettingsScreen.h"
#include "core/shell/PcSettings.h"

namespace ginrei::app {

void registerTimingScreens(ScreenRegistry& registry, std::shared_ptr<PrintChoices> printChoices) {
    // One set of time sheet choices for both screens, kept while the
    // program runs.
    auto sheets = std::make_shared<TimeSheetChoices>();
    sheets->size = TimeSheetChoices::sizeOf(shell::PcSettings::timeSheetPaper());
    registry.add(ScreenId::TimingSettings, [sheets](AppContext& context) {
        return new TimingSettingsScreen(context, sheets);
    });
    registry.add(ScreenId::Timing, [sheets, printChoices](AppContext& context) {
        auto* screen = new TimingScreen(context, sheets, nullptr, printChoices);
        // The views that outlive the screen hear its reception; 表示 asks
        // the main window for the announcer windows.
        if (context.timingViews) {
            context.timingViews->attach(screen->reception());
            TimeSheetQueue& timeSheets = context.timingViews->timeSheets();
            timeSheets.setSource({&context.session, sheets, printChoices});
            screen->setTimeSheetPrinter(&timeSheets);
            QObject::connect(screen, &TimingScreen::announcerDisplaysRequested, context.timingViews,
                             &TimingViews::showAnnouncerDisplays);
        }
        return screen;
    });
}

void registerTimingScreens(ScreenRegistry& registry) {
    registerTimingScreens(registry, makePrintChoices());
}

}  // namespace ginrei::app
