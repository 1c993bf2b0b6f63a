#pragma once

#include "core/Messenger.h"
#include "core/Session.h"
#include "core/reports/HandMarks.h"
#include "core/reports/Page.h"
#include "core/reports/ReportState.h"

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

// The provisional results during the race for the phase in
// session.menuMode (Run2: run 2 with the total; otherwise the single run or
// run 1). Ranks the field first and prints the entries of that ranking in
// order, up to `places`. A gap to the leader that would be negative (a
// competitor still without a run-2 time) is left out, never printed as a
// time. A time in `handCorrected` is printed with the mark "＊" (in run 2 a
// run-1 time typed by hand marks the total made with it), and a report with
// a mark ends with the legend "＊ 手動修正". Throws store::StoreError.
FlashPrint printFlashReport(Page& page, Session& session, Messenger& messenger,
                            FlashRequest& request, const HandCorrected& handCorrected);

// The screen's messages.
QString flashPrintedMessage();                       // 速報印刷が終了しました。
QString flashTooManyPlacesMessage(int competitors);  // 印刷人数は 45人までです。
QString flashNoPlacesMessage();                      // 人数を入力して下さい。

}  // namespace ginrei::reports
