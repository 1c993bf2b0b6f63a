#include "shell/AppContext.h"

namespace ginrei::app {

void registerStartOrderScreens(ScreenRegistry& registry) {
    Q_UNUSED(registry);
}

}  // namespace ginrei::app
