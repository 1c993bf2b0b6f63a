#include "core/reports/HandMarks.h"

#include "core/reports/ReportText.h"
#include "core/reports/TextFit.h"
#include "core/timing/Journal.h"

#include <algorithm>

namespace ginrei::reports {

bool HandCorrected::has(int run, int bib) const {
    const std::vector<int>& bibs = run == 2 ? run2 : run1;
    return std::binary_search(bibs.begin(), bibs.end(), bib);
}

HandCorrected readHandCorrected(const QString& folderPath, QString* error) {
    HandCorrected hand;
    hand.run1 = timing::handCorrectedTimes(folderPath, 1, error);
    hand.run2 = timing::handCorrectedTimes(folderPath, 2, nullptr);  // the same damage
    return hand;
}

QString handMarksIncompleteMessage(const QString& error) {
    return QStringLiteral(
               "計時ジャーナルに読めない行があり、飛ばしました（%1）。その行の手動修正の印"
               "（＊）は欠けていることがあります。")
        .arg(error);
}

QString handMark() {
    return QStringLiteral("＊");
}

QString handLegend() {
    return QStringLiteral("＊ 手動修正");
}

void printTime(Page& page, int x, int y, int columnEnd, const QString& time, bool marked) {
    if (!marked) {
        page.text(x, y, time);
        return;
    }
    // The mark takes the place of the blank after the time. In a large body
    // font the marked time is printed smaller rather than run into the next
    // column.
    fitText(page, x, y, columnEnd - kTimeGap, time.trimmed() + handMark());
}

}  // namespace ginrei::reports
