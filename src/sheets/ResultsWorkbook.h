#pragma once

#include "core/Session.h"
#include "core/reports/ReportState.h"
#include "core/store/EventFolder.h"

#include <QString>
#include <optional>
#include <vector>

namespace ginrei::sheets {

// How the event closes its results, read from the folder (the workbook is
// made for a score by rank or neither, not for race points).
PointsOrScore eventScoring(const store::EventFolder& folder);

// One cell of a results sheet. Rows count from 1 and columns from 0
// (column A), so that row 41 is the sheet's row 41.
struct SheetCell {
    int row = 1;
    int column = 0;
    QString text;               // written as text: never read as a number or a formula
    std::optional<int> number;  // written as a number instead of the text
    bool shaded = false;        // the fill of every second finisher
    int fontSize = 0;           // 0: the workbook's own size
};

// The three parts of a page header or footer; a line feed starts a line.
struct HeaderFooter {
    QString left, centre, right;
};

// One worksheet: its name, its cells in row order, the rows made 17
// points high, and its page header and footer. Widths, margins and paper
// are the same on every sheet of the workbook (see WorkbookFile.h).
struct ResultsSheet {
    QString name;
    std::vector<SheetCell> cells;
    std::vector<int> tallRows;
    HeaderFooter header;
    HeaderFooter footer;
};

// The results workbook of one phase: a sheet "記録（class）" for each class
// of the event in class order, then "記録（一括）" for the whole field (an
// event without classes has that one only). Every sheet is made from the
// records as they are now.
struct ResultsWorkbook {
    std::vector<ResultsSheet> sheets;
    int activeSheet = 0;  // the sheet of the class (or the whole field) asked for
};

// Builds the workbook of the phase in session.menuMode (OneRun, Run1 or
// Run2) from the open folder: the classes of kurasu.dat (a table of its
// own: the session's is left as it is), one result list a sheet, the
// course, officials and weather, the class conditions of jikan / jikan2 and
// the event settings as stored. `state` gives the header choice and the
// class (or the whole field) whose sheet is active. Throws
// store::StoreError.
ResultsWorkbook buildResultsWorkbook(const Session& session, const reports::ReportState& state);

// The name of a class's sheet, "記録（name）": the characters a sheet name
// cannot hold (/ \ ? * [ ] :) become their full-width forms, and the name
// is cut so that the sheet's name stays within 31 characters.
QString sheetNameFor(const QString& className);

}  // namespace ginrei::sheets
