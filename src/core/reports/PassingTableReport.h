#pragma once

#include "core/Session.h"
#include "core/reports/Page.h"
#include "core/reports/ReportState.h"

namespace ginrei::reports {

// The persons-per-page choices of the passing-record table: 60, 80, 100 or
// 120 boxes a page, in 3 to 6 columns of 20.
enum class PassingPerPage { None = 0, P60 = 1, P80 = 2, P100 = 3, P120 = 4 };

// The layout the table was printed with.
struct PassingTablePrint {
    int entries = 0;         // boxes printed
    int pages = 0;           // pages printed
    int columnsPerPage = 0;  // 3..6
    int columnsUsed = 0;     // columns the width is divided by
    int columnWidth = 0;     // twips
    bool delivered = false;  // the document was handed over (page.error() if not)
};

// The passing-record table that follows the start list just printed (the
// run of session.menuMode, the order of startListVariant, the class of
// `state`): one box per
// starter, 20 to a column, the bib on the left half of each box. With no
// choice made yet the table has 60 a page, and a field without competitors
// still gets one column, so the layout never divides by nothing. Ends the
// document on `page`. Throws store::StoreError.
PassingTablePrint printPassingTable(Page& page, const Session& session, const ReportState& state,
                                    PassingPerPage choice);

}  // namespace ginrei::reports
