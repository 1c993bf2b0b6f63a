#pragma once

#include "core/Messenger.h"
#include "core/Session.h"
#include "core/reports/HandMarks.h"
#include "core/reports/Page.h"
#include "core/reports/ReportCatalogue.h"
#include "core/reports/ReportState.h"
#include "print/PrintTarget.h"

#include <QString>
#include <functional>
#include <optional>

namespace ginrei::app {

// The printer name that stands for "write a PDF file" in the printer list.
inline QString pdfPrinterName() {
    return QStringLiteral("PDF");
}

// What the print screens share and keep from one opening to the next: the
// report choices, the chosen printer and where PDFs go.
struct PrintChoices {
    reports::ReportState report;
    QString printerName;  // pdfPrinterName(), an installed printer, or empty (the default)
    QString pdfFolder;    // empty: the event folder
    int copies = 1;
    // ポイントを印刷 of the basic settings screen; empty until that screen
    // sets it in this run of the program (the event's setting decides then).
    std::optional<bool> printPoints;
};

// Which run a document is of: a start list (and the passing table made
// from it) is of the run the menu prints the start list for, results and
// the flash report of the run being timed.
enum class DocumentRun { StartList, Timed };

// The PDF file name of a report as the choices make it: the event, the
// report, the class (unless the whole field is printed) and the run.
QString reportFileFor(const Session& session, const reports::ReportState& state,
                      const QString& report, DocumentRun documentRun);

// How a print went.
struct PrintOutcome {
    bool delivered = false;  // a document went out, to the printer or into a PDF
    QString pdfPath;         // the PDF written, when one was
};

// Prints a report through `draw` (which lays it out on the page and returns
// whether the page delivered it) to the chosen printer, or into
// `folder`/`fileName` when the PDF is chosen. When the printer cannot be
// opened or refuses the job, the user is told the printer and the reason
// and asked whether to write the PDF instead. Nothing is reported as
// printed unless it was.
PrintOutcome printReport(Messenger& messenger, const PrintChoices& choices, const QString& folder,
                         const QString& fileName, const QString& title, reports::PageFormat format,
                         const std::function<bool(reports::Page&)>& draw);
// The same on A4 portrait.
inline PrintOutcome printReport(Messenger& messenger, const PrintChoices& choices,
                                const QString& folder, const QString& fileName,
                                const QString& title,
                                const std::function<bool(reports::Page&)>& draw) {
    return printReport(messenger, choices, folder, fileName, title, reports::PageFormat{}, draw);
}

// Prints report `id` of the catalogue as the choices and `request` say
// (printReport, the report's PDF file name from reportFileFor), marking the
// times typed by hand where the report prints times; then tells the user
// the PDF written and the report's closing message. A store failure is
// shown. Whether the report went out. `resultList`, when the caller built
// it already (to ask about provisional results), is the one printed.
bool printFromCatalogue(Messenger& messenger, Session& session, PrintChoices& choices,
                        reports::ReportId id, reports::ReportRequest request = {},
                        std::optional<results::ResultList> resultList = std::nullopt);

// The times of the event typed by hand, which the reports mark. A journal
// that cannot be read to its end is reported (the marks may be incomplete)
// and what could be read is used.
reports::HandCorrected readHandCorrections(Messenger& messenger, const QString& folder);

}  // namespace ginrei::app
