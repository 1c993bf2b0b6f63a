#pragma once

#include "core/Session.h"
#include "core/reports/HandMarks.h"
#include "core/reports/Page.h"
#include "core/reports/ReportState.h"
#include "core/results/ResultList.h"

#include <optional>

namespace ginrei::reports {

// What a results print did.
struct ResultsPrint {
    int finishers = 0;       // finisher rows printed
    int pages = 0;           // pages printed
    bool delivered = false;  // the document was handed over (page.error() if not)
};

// The official results of `list`: its phase is the report's (OneRun the
// single run of a one-run event, Run1 run 1 of a two-run event, Run2 the
// final results of a two-run event), its scope the class printed or the
// whole field. The layout places the list's figures and ranks nothing.
//
// `printPoints` is the "ポイントを印刷" choice; when empty, race points are
// printed whenever the list carries them (the event uses race points).
//
// A run time in `handCorrected` is printed with the mark "＊" after it, and
// a list with at least one mark ends with the legend "＊ 手動修正".
//
// Draws every page, ends the document on `page`. Throws store::StoreError
// (the header block's records).
ResultsPrint printResults(Page& page, const Session& session, ReportState& state,
                          const results::ResultList& list, const HandCorrected& handCorrected,
                          std::optional<bool> printPoints = std::nullopt);

// Whether `list` can only be printed as provisional results: the single run
// or the final still has competitors to come. Such a list is titled
// "暫 定 成 績 表" on every page, names those still to come under "未完了"
// and carries no signing line.
bool isProvisional(const results::ResultList& list);
// The first competitor still to come, by bib: "NO.  6 の選手の結果がまだ
// ありません。"; and the question the program asks before printing
// provisional results.
QString stillToComeMessage(const results::ResultList& list);
QString provisionalQuestion(const results::ResultList& list);

// The closing message shown once the results went out.
QString resultsPrintedMessage();

}  // namespace ginrei::reports
