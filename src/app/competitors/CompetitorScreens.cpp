/*
 * Registers, under their screen ids, the factories that create the registration screen and the
 * import screen from the app context.
 */
#include "app/competitors/ImportScreen.h"
#include "app/competitors/RegistrationScreen.h"
#include "app/shell/AppContext.h"

namespace ginrei::app {

void registerCompetitorScreens(ScreenRegistry& registry) {
    registry.add(ScreenId::Registration,
                 [](AppContext& context) -> QWidget* { return new RegistrationScreen(context); });
    registry.add(ScreenId::Import,
                 [](AppContext& context) -> QWidget* { return new ImportScreen(context); });
}

}  // namespace ginrei::app
