#include "app/shell/AppContext.h"
#include "app/startorder/RunTwoOrderScreen.h"
#include "app/startorder/StartListScreen.h"

namespace ginrei::app {

void registerStartOrderScreens(ScreenRegistry& registry) {
    registry.add(ScreenId::StartList,
                 [](AppContext& context) -> QWidget* { return new StartListScreen(context); });
    registry.add(ScreenId::SecondRunOrder,
                 [](AppContext& context) -> QWidget* { return new RunTwoOrderScreen(context); });
}

}  // namespace ginrei::app
