#include "shell/AppContext.h"
#include "startorder/StartListScreen.h"

namespace ginrei::app {

void registerStartOrderScreens(ScreenRegistry& registry) {
    registry.add(ScreenId::StartList,
                 [](AppContext& context) -> QWidget* { return new StartListScreen(context); });
}

}  // namespace ginrei::app
