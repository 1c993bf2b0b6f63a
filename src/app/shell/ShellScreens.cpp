#include "shell/AppContext.h"

namespace ginrei::app {

void registerShellScreens(ScreenRegistry& registry) {
    Q_UNUSED(registry);
}

}  // namespace ginrei::app
