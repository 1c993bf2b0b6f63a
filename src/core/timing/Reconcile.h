#pragma once

#include "core/Messenger.h"
#include "core/Session.h"

namespace ginrei::timing {

// Brings an opened event folder level with its timing journal, for a
// program stopped between the writes of a frame (killed, or stopped by a
// full disk). The engine journals a frame before it stores it, so only the
// journal's last entry can be missing from the files:
//   - a finish (or DF) journalled but not in the race file is stored, with
//     its finish-order record, as the timing step would have stored it;
//   - a finish whose time is stored but whose finish-order record is
//     missing gets that record, at the end of the run's finish order;
//   - a journalled finish that conflicts with the time stored for the bib
//     (the stop came between a second finish's journal line and its write)
//     changes nothing: the official is told, and the stored time is
//     journalled as standing, so that a replay gives what is stored.
// Each is said once through `messenger`: once done, the folder agrees with
// its journal. Nothing is done when the race data was written after the
// journal's last entry (an initialisation, a second-run order). Throws
// store::StoreError when a file cannot be written.
void reconcileWithJournal(Session& session, Messenger& messenger);

}  // namespace ginrei::timing
