#pragma once

#include "core/EventModes.h"
#include "core/Session.h"
#include "core/reports/Page.h"
#include "core/store/CompetitorRecords.h"
#include "core/store/RaceRecords.h"

#include <QString>

namespace ginrei::reports {

// What a run shows in the time area of a sheet.
enum class SheetMark { Time, DS, DF, DQ, Nothing };

struct SheetRun {
    SheetMark mark = SheetMark::Nothing;
    QString time;  // Time: M:SS.hh with a narrow colon
    QString gate;  // DQ: the gate, narrow
};

// 個票: the values one time sheet prints, prepared from the competitor's
// records. Name, affiliation and times are in their narrow forms already.
struct TimeSheet {
    int bib = 0;
    int run = 1;  // 1: the sheet of a single run or of run 1; 2: of run 2
    QString region;
    QString name;
    QString affiliation;
    SheetRun first;   // run 1 (or the single run)
    SheetRun second;  // run 2 sheets only
    QString total;    // run 2 sheets with both times: the sum, M:SS.hh
};

// A sheet, or the reason none is printed.
struct TimeSheetBuild {
    TimeSheet sheet;
    QString refusal;  // empty: the sheet can be printed
    bool refused() const { return !refusal.isEmpty(); }
};

// The sheet of `bib` for `run` from its records as stored, with the
// region column of the event. A sheet is refused, before anything is drawn, when the run it
// prints has no outcome to show: no time and no mark, a DQ without its
// gate, and on a run-2 sheet a competitor out after run 1 (DS, DF, DQ or
// not admitted) or without a run-1 time; a run-2 sheet would otherwise
// print a lone colon or a kept run-1 time as valid.
TimeSheetBuild makeTimeSheet(int bib, int run, PrefectureColumn regionColumn,
                             const store::CompetitorRecord& competitor,
                             const store::RaceRecord& race);

// The sheet of `bib` for the run of the session's phase, read from the
// open event folder; refused as above, and for a bib that names no
// competitor ("ｾﾞｯｹﾝNOは未登録です。"). Throws store::StoreError.
TimeSheetBuild readTimeSheet(const Session& session, int bib);

// The two copies of the sheet side by side on one landscape page of the
// page's paper (A5 is A4 scaled by 0.7), then the end of the document.
// Whether the page delivered it (page.error() says why not).
bool printTimeSheet(Page& page, const TimeSheet& sheet);

// A text with every character that has a narrow (half-width) form in it:
// full-width letters, digits and signs, katakana, the ideographic space.
// The yen sign and the other signs cp932 holds only in full width keep
// a form cp932 holds (￥ becomes a backslash).
QString narrowText(const QString& text);

// The messages of a refused sheet.
QString unknownBibMessage();   // ｾﾞｯｹﾝNOは未登録です。
QString missingGateMessage();  // ｹﾞｰﾄﾅﾝﾊﾞｰが未登録です。

// The title of the document and the base of its file name.
QString timeSheetTitle();  // 個票

}  // namespace ginrei::reports
