#pragma once

#include "core/results/ResultList.h"
#include "core/startorder/RunTwoOrderState.h"
#include "core/store/EventFolder.h"
#include "core/store/RaceRecords.h"

#include <QString>
#include <array>

namespace ginrei {
struct Session;
}

namespace ginrei::reports {

// The font the lists print their body in (文字体 and サイズ of the print
// options screen); headings keep their own fonts.
struct ListFont {
    QString name = QStringLiteral("ＭＳ　明朝");
    int size = 9;
};

// The choices of the print options screen that the reports read. One
// instance outlives the screen, so a report started later (from the
// second-run order screen) finds the choices the user last made, and the
// second-run order that screen (or `ginrei-cli print`) built last.
struct ReportState {
    int currentClass = 1;       // class 1..10 a class report is made for
    bool noClassSplit = false;  // the report covers the whole field at once
    bool omitHeader = false;    // page 1 carries no header block
    ListFont font;              // the body font of every list

    // classConditions[k][run]: the race conditions of class k (1..10) in
    // run 1 or 2, as last read from jikan / jikan2 or typed in the grid.
    std::array<std::array<store::ClassConditionsRecord, 3>, 11> classConditions{};

    // The second-run order the start list and the passing-record table print.
    startorder::RunTwoState runTwo;
};

// Reads the conditions of classes 1..classCount of both runs from jikan and
// jikan2 into the state. Every report that prints them calls this first, so
// they are never the blanks of a state that was not loaded yet.
void loadClassConditions(const store::EventFolder& folder, ReportState& state, int classCount);

// Who a results list made with these choices covers: class currentClass
// when the event ranks by class and the whole field was not asked for,
// otherwise the whole field.
results::ResultScope reportScope(const Session& session, const ReportState& state);

}  // namespace ginrei::reports
