#include "shell/AppContext.h"

namespace ginrei::app {

void registerSetupScreens(ScreenRegistry& registry) {
    Q_UNUSED(registry);
}

}  // namespace ginrei::app
