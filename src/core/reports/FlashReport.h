#pragma once

#include "core/reports/HandMarks.h"
#include "core/reports/Page.h"
#include "core/reports/ReportState.h"
#include "core/results/ResultList.h"

namespace ginrei {
struct Session;
}

namespace ginrei::reports {

// What the flash report prints: the leading places of one class or of the
// whole field.
struct FlashRequest {
    int flashClass = 1;       // class 1..10; set to 1 when the whole field is printed
    bool wholeField = false;  // "ｸﾗｽ分けしない。"
    int places = 40;          // the last rank printed; tied rows at that rank all print
    ListFont font;            // the body font (as the print options screen left it)
};

struct FlashPrint {
    int rows = 0;
    int pages = 0;
    bool delivered = false;  // the document was handed over (page.error() if not)
};

// The provisional results during the race of `list` (Run2: run 2 with the
// total; otherwise the single run or run 1): its finishers in order, up to
// `places`. The layout places the list's figures and ranks nothing. A time
// in `handCorrected` is printed with the mark "＊" (in run 2 a run-1 time
// typed by hand marks the total made with it), and a report with a mark
// ends with the legend "＊ 手動修正".
FlashPrint printFlashReport(Page& page, const Session& session, const FlashRequest& request,
                            const results::ResultList& list, const HandCorrected& handCorrected);

// Who the flash report of `request` covers: its class when the event ranks
// by class and the whole field was not asked for, otherwise the whole field
// (and flashClass becomes 1).
results::ResultScope flashScope(const Session& session, FlashRequest& request);

// The screen's messages.
QString flashPrintedMessage();                       // 速報印刷が終了しました。
QString flashTooManyPlacesMessage(int competitors);  // 印刷人数は 45人までです。
QString flashNoPlacesMessage();                      // 人数を入力して下さい。

}  // namespace ginrei::reports
