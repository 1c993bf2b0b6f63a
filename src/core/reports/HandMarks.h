#pragma once

#include "core/reports/Page.h"

#include <QString>
#include <vector>

namespace ginrei::reports {

// The times of a race that stand as they were typed by hand (the last
// thing that set them was a correction, not the timer). The documents that
// print such a time mark it, so that nobody takes it for a timer's time.
struct HandCorrected {
    std::vector<int> run1;  // bibs, ascending
    std::vector<int> run2;

    bool has(int run, int bib) const;
    bool empty() const { return run1.empty() && run2.empty(); }
};

// The hand-corrected times of an event folder, from its timing journal.
// The damaged lines of a journal are skipped, and `error` (when given)
// names each file and line.
HandCorrected readHandCorrected(const QString& folderPath, QString* error = nullptr);

// The message a print shows when the marks may be incomplete.
QString handMarksIncompleteMessage(const QString& error);

// The mark printed right after a hand-corrected time, and the legend line
// that closes a list in which at least one mark was printed.
QString handMark();    // ＊
QString handLegend();  // ＊ 手動修正

// Prints `time` at (x, y) in the current font; when `marked`, the time
// without its trailing blanks and the mark right after it. A marked time
// ends before `columnEnd` (the next column's x): when it is too wide for
// the column in the current font it is printed in a smaller size. The
// current font is the same afterwards.
void printTime(Page& page, int x, int y, int columnEnd, const QString& time, bool marked);

}  // namespace ginrei::reports
