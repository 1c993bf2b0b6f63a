#pragma once

#include <QString>

namespace ginrei::app {

// Shows every screen of the shell and the event setup over a scratch event
// folder and saves one PNG per screen into `outputFolder` (created when
// missing). For checking the screens' look and fit on a 1366x768 display.
// Returns the program's exit code.
int saveScreenshots(const QString& outputFolder);

}  // namespace ginrei::app
