#pragma once

#include "core/Messenger.h"
#include "core/Session.h"
#include "core/reports/HandMarks.h"
#include "core/reports/Page.h"
#include "core/reports/ReportState.h"

#include <optional>

namespace ginrei::reports {

// What a results print did.
struct ResultsPrint {
    int finishers = 0;       // finisher rows printed
    int pages = 0;           // pages printed
    bool delivered = false;  // the document was handed over (page.error() if not)
};

// The official results of the phase in session.menuMode: OneRun the single
// run of a one-run event, Run1 run 1 of a two-run event, Run2 the final
// results of a two-run event. The report covers class state.currentClass, or the whole
// field when state.noClassSplit is 1 or the event uses no classes.
//
// It ranks the competitors itself first and prints exactly the entries
// that ranking wrote. The points-or-score setting, the score table and the
// F value of the discipline are read from the event's files, so a report
// printed after a restart of the program shows the same points.
// `printPoints` is the "ポイントを印刷" choice; when empty, race points are
// printed whenever the event uses race points.
//
// A run time in `handCorrected` is printed with the mark "＊" after it, and
// a list with at least one mark ends with the legend "＊ 手動修正".
//
// Draws every page, ends the document on `page`. Throws store::StoreError.
ResultsPrint printResults(Page& page, Session& session, ReportState& state, Messenger& messenger,
                          const HandCorrected& handCorrected,
                          std::optional<bool> printPoints = std::nullopt);

// The closing message shown once the results went out.
QString resultsPrintedMessage();

}  // namespace ginrei::reports
