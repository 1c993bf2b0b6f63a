#include "app/competitors/RegistrationScreen.h"
#include "app/shell/AppContext.h"

namespace ginrei::app {

void registerCompetitorScreens(ScreenRegistry& registry) {
    registry.add(ScreenId::Registration,
                 [](AppContext& context) -> QWidget* { return new RegistrationScreen(context); });
}

}  // namespace ginrei::app
