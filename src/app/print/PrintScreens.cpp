#include "app/print/PrintOptionsScreen.h"
#include "app/shell/AppContext.h"

#include <memory>

namespace ginrei::app {

void registerPrintScreens(ScreenRegistry& registry) {
    // The choices outlive each opening of the screen: the next report (and
    // the next opening) finds them as the user left them.
    auto choices = std::make_shared<PrintChoices>();
    registry.add(ScreenId::PrintOptions, [choices](AppContext& context) -> QWidget* {
        return new PrintOptionsScreen(context, choices);
    });
}

}  // namespace ginrei::app
