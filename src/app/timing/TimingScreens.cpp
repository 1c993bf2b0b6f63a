#include "shell/AppContext.h"

namespace ginrei::app {

void registerTimingScreens(ScreenRegistry& registry) {
    Q_UNUSED(registry);
}

}  // namespace ginrei::app
