#pragma once

#include "core/Session.h"
#include "core/reports/Page.h"
#include "core/reports/ReportState.h"

namespace ginrei::reports {

// What a start list print did.
struct StartListPrint {
    int rows = 0;            // competitors printed
    int pages = 0;           // pages printed
    bool delivered = false;  // the document was handed over (page.error() if not)
};

// Which start list a print makes. A phase whose start list is the second
// run's (Run1 or Run2InRun1Order: the second-run order screen, or
// `ginrei-cli print --phase`) asks for a second-run list; whether it is in
// the first run's order is state.runTwo.sameOrderAsRunOne
// (Run2InRun1Order says so too). Every other phase prints the first-run list.
enum class StartListVariant { RunOne, RunTwoBuilt, RunTwoSameOrder };
StartListVariant startListVariant(const Session& session, const ReportState& state);

// The start list, in one of three variants (startListVariant):
// - RunTwoBuilt: the second run in the built order, positions 1 to
//   admittedCount of state.runTwo.runTwoSequence (no class filter), with
//   the first-run times;
// - RunTwoSameOrder: the second run in the first-run order: bib slots
//   1..999, filtered by class, only competitors whose run-1 status is 0 or
//   99; the bibs printed replace the head of state.runTwo.runTwoSequence
//   and their number is state.runTwo.sameOrderCount, for the
//   passing-record table;
// - RunOne: the first run, bib slots 1..999 filtered by class.
// Page 1 carries the jury and technical data unless state.omitHeader is set.
// Draws every page, ends the document on `page` and returns what it printed
// and whether the document went out. Throws store::StoreError.
StartListPrint printStartList(Page& page, const Session& session, ReportState& state);

// The bibs the same-order second-run list prints (bib slots in order,
// filtered by class, only competitors whose run-1 status is 0 or 99),
// written over the head of state.runTwo.runTwoSequence with their number in
// state.runTwo.sameOrderCount, for the list and the passing-record table.
void keepSameOrderStarters(const Session& session, ReportState& state);

// The row line numbers the start list uses: row line n is at
// 3100 + 205 * n.
inline constexpr int startListRowY(int line) {
    return 3100 + 205 * line;
}

}  // namespace ginrei::reports
