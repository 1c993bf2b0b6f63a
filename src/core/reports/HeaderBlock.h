#pragma once

#include "core/Session.h"
#include "core/reports/Page.h"
#include "core/reports/ReportState.h"
#include "core/store/SettingsRecords.h"

namespace ginrei::reports {

// Which runs the header block shows.
enum class HeaderRuns {
    Single,    // a one-run event: no run headings, run 1 only
    RunOne,    // run 1 of a two-run event, headed "１本目"
    BothRuns,  // both runs side by side, headed "１本目" and "２本目"
};

// How one report draws the header block. The start list and the results
// list print the same block; they differ only in these few points.
struct HeaderBlockStyle {
    HeaderRuns runs = HeaderRuns::Single;
    PageFont headingFont;  // "ジュリー" and "テクニカルデーター"
    int juryHeadingX = 800;
    int technicalHeadingX = 5500;
    int weatherChars = 6;  // characters of the weather and snow texts
    int snowChars = 10;
    // The run-1 gates line without the blanks before "旗門" and the
    // ideographic blank before the turns (the results list's form).
    bool closeRunOneGates = false;
    // All conditions of a class come from the class conditions grid, not
    // only its start time (the results list's rule).
    bool classConditionsWhole = false;
};

// The records the block prints, read once per report.
struct HeaderRecords {
    store::CourseRecord course;
    store::OfficialsRecord officials;
    store::WeatherRecord weather;
};

// Reads the course, officials and weather records of the event.
HeaderRecords loadHeaderRecords(const Session& session);

// Prints the jury, the technical data, the setters and forerunners and the
// race conditions of page 1, with the rule under them at 9490. The course
// name is cut to 24 characters in `records`, as printed.
void printHeaderBlock(Page& page, const Session& session, const ReportState& state,
                      HeaderRecords& records, const HeaderBlockStyle& style);

// The subtitle under a report's title: the sex and the discipline of the
// event, of the class being printed (a bib-range class's own sex, "男" or
// "女", gives "男子大回転"), or the discipline alone for the whole field of an
// event with classes.
QString reportSubtitle(const Session& session, const ReportState& state);

}  // namespace ginrei::reports
