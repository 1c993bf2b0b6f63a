#pragma once

#include "core/EventModes.h"
#include "core/reports/Page.h"
#include "core/store/CompetitorRecords.h"

#include <QString>

namespace ginrei::reports {

// The first `count` characters of a text as they are, blanks kept. A
// character is never split: a half-width kana keeps its sound mark (ﾊﾟ) and
// a character outside the basic plane both its halves, so the cut may be a
// character shorter than `count`.
QString leftChars(const QString& text, int count);

// The smallest size a text is printed in to fit its column.
inline constexpr int kSmallestPointSize = 6;
// What a club or a time keeps clear of the time after it (2 points), so
// that the two do not read as one.
inline constexpr int kTimeGap = 40;

// Prints `text` from x, ending at or before `end`: in the current font when
// it fits, else in the largest smaller size that fits, down to 6 points,
// so that a long name or club is printed whole in a narrow column rather
// than running into the next one. Only a text that does not fit even at 6
// points is cut, between whole characters. Blanks at its end are not
// printed. The current font is the same afterwards.
void fitText(Page& page, int x, int y, int end, const QString& text);
// The same for a text, without the blanks around it, aligned in the
// column from x to x + width.
void fitTextIn(Page& page, int x, int y, int width, Align align, const QString& text);

// Where the competitor columns of the lists start: name, prefecture or
// region, affiliation, and the first time column, which ends them.
struct CompetitorColumns {
    int name = 2200;
    int prefecture = 3600;
    int affiliation = 4500;
    int end = 7600;
};

// Prints a competitor's name (its first 14 characters), prefecture (4) or
// region (8) by `prefectureMode` (or neither) and
// affiliation (24) in their columns at y, each fitted to its column.
void printCompetitorColumns(Page& page, int y, const store::CompetitorRecord& competitor,
                            PrefectureColumn prefectureMode, const CompetitorColumns& columns = {});

}  // namespace ginrei::reports
