/*
 * Registers factories for the start-list and second-run order screens. The PrintChoices given is
 * captured once and handed to every second-run order screen made, and the one-argument overload
 * supplies a new one from makePrintChoices.
 */
#include "app/print/PrintChoices.h"
#include "app/shell/AppContext.h"
#include "app/startorder/RunTwoOrderScreen.h"
#include "app/startorder/StartListScreen.h"

namespace ginrei::app {

void registerStartOrderScreens(ScreenRegistry& registry,
                               std::shared_ptr<PrintChoices> printChoices) {
    registry.add(ScreenId::StartList,
                 [](AppContext& context) -> QWidget* { return new StartListScreen(context); });
    registry.add(ScreenId::SecondRunOrder,
                 [choices = std::move(printChoices)](AppContext& context) -> QWidget* {
                     return new RunTwoOrderScreen(context, choices);
                 });
}

void registerStartOrderScreens(ScreenRegistry& registry) {
    registerStartOrderScreens(registry, makePrintChoices());
}

}  // namespace ginrei::app
