#include "shell/AppContext.h"

namespace ginrei::app {

void registerCompetitorScreens(ScreenRegistry& registry) {
    Q_UNUSED(registry);
}

}  // namespace ginrei::app
