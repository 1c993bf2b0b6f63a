#pragma once

#include "core/reports/Page.h"
#include "core/store/SettingsRecords.h"

#include <QString>

namespace ginrei::reports {

// The trimmed value right-aligned in a column of `width` characters, blanks
// in front. A value longer than the column gives the empty text, so nothing
// at all is printed rather than a misleading part of it. Widths count
// characters, not bytes.
QString padRight(const QString& value, int width);
QString padRight(int value, int width);

// The first `count` characters of a stored text, without the blanks that
// pad the field on the right (they print as nothing anyway).
QString leftPart(const QString& stored, int count);

// A stored run time text as the lists print it, with an ASCII colon after
// the minutes digit: "105.32 " prints "1:05.32".
QString runTimeText(const QString& stored);

// The name of a report's PDF file: the event, the report, the class (empty
// for all classes) and the run (empty for a one-run list), joined by "_",
// with the characters no file name may hold replaced by "_".
QString reportFileName(const QString& eventName, const QString& report, const QString& className,
                       const QString& run);

// The report fonts by the names the reports use.
QString gothicFontName();  // ＭＳ ゴシック
QString minchoFontName();  // ＭＳ 明朝

// Prints the footer of the current page and leaves the page open; the
// caller starts the next page or ends the document. The footer is a rule
// across the page at 14000, short rules at both ends 300 below it, the
// venue (its first 16 characters) and the date as stored at the left and
// "Page / n" at the right, in the current font. A document that knows how
// many pages it has (`pageCount` above 0) numbers them "n / N" instead.
void printPageFooter(Page& page, const store::EventSettings& settings, int pageCount = 0);

}  // namespace ginrei::reports
