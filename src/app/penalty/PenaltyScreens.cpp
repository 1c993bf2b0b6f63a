#include "app/penalty/PenaltyScreen.h"
#include "app/shell/AppContext.h"

namespace ginrei::app {

void registerPenaltyScreens(ScreenRegistry& registry, std::shared_ptr<PrintChoices> printChoices) {
    // The sheet goes to the printer and the folder the print screens last
    // chose, in their body font.
    registry.add(ScreenId::Penalty,
                 [choices = std::move(printChoices)](AppContext& context) -> QWidget* {
                     return new PenaltyScreen(context, choices);
                 });
}

void registerPenaltyScreens(ScreenRegistry& registry) {
    registerPenaltyScreens(registry, makePrintChoices());
}

}  // namespace ginrei::app
