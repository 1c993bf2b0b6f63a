#include "app/print/PrintOptionsScreen.h"
#include "app/shell/AppContext.h"

#include <memory>

namespace ginrei::app {

std::shared_ptr<PrintChoices> makePrintChoices() {
    return std::make_shared<PrintChoices>();
}

void registerPrintScreens(ScreenRegistry& registry, std::shared_ptr<PrintChoices> printChoices) {
    // The choices outlive each opening of the screen: the next report (and
    // the next opening) finds them as the user left them.
    registry.add(ScreenId::PrintOptions,
                 [choices = std::move(printChoices)](AppContext& context) -> QWidget* {
                     return new PrintOptionsScreen(context, choices);
                 });
}

void registerPrintScreens(ScreenRegistry& registry) {
    registerPrintScreens(registry, makePrintChoices());
}

}  // namespace ginrei::app
