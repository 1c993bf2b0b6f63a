#pragma once

#include "app/shell/AppContext.h"

namespace ginrei::app {

// Goes from the open event folder straight to the timing screen of the
// first run (or the single run), with reception running, the way the menus
// lead there: the competition must be available, enterable and have its
// start list registered, and reception is on as the timing settings screen
// leaves it when 受信開始 is ticked. A refusal is shown through the
// messenger and nothing is opened. Returns whether the timing screen is
// shown.
bool openTimingAtOnce(Session& session, Messenger& messenger, Navigator& navigator);

}  // namespace ginrei::app
