/*
 * Names report files and delivers reports to a printer or to a PDF. reportFileFor builds the name
 * from the event, the report title, the class and the run. printReport sends the pages to the
 * chosen printer, or straight to a PDF when the PDF printer is chosen, and offers a PDF when the
 * printer fails. printFromCatalogue ties these to a catalogue entry: it runs the entry's layout
 * under runGuarded and tells the user where the report went.
 */
#include "app/print/PrintChoices.h"

#include "app/shell/MessageBoxMessenger.h"
#include "app/shell/Widgets.h"
#include "core/reports/ReportText.h"

#include <QDir>
#include <QFile>

namespace ginrei::app {
namespace {

// On success the outcome carries the path, so the caller can say where the PDF went.
PrintOutcome writePdf(Messenger& messenger, const QString& path, const QString& title,
                      reports::PageFormat format, const std::function<bool(reports::Page&)>& draw) {
    QString error;
    std::unique_ptr<print::PainterPage> page =
        print::openPage(print::PrintTarget::pdf(path), title, format, &error);
    if (page && draw(*page))
        return {true, path};
    // The page wrote nothing over the path: a PDF there before stays.
    messenger.inform(page ? page->error() : error);
    return {};
}

}  // namespace

// The class name is added only when classes are in use, the report is not for the whole field, and
// the class is 1–10.
QString reportFileFor(const Session& session, const reports::ReportState& state,
                      const QString& report, DocumentRun documentRun) {
    QString className;
    if (classesInUse(session) && !state.noClassSplit && state.currentClass >= 1 &&
        state.currentClass <= 10)
        className = session.classes.classNames[state.currentClass];
    QString run;
    if (documentRun == DocumentRun::Timed) {
        // A run-1 document says １本目 inside: its name says so too.
        if (isTwoRunPhase(session.menuMode))
            run = runOf(session.menuMode) == 2 ? QStringLiteral("2本目") : QStringLiteral("1本目");
    } else if (session.menuMode == Phase::PreRaceTwoRuns) {
        run = QStringLiteral("1本目");
    } else if (startListRun(session.menuMode) == 2) {
        run = QStringLiteral("2本目");
    }
    return reports::reportFileName(session.settings.eventName, report, className, run);
}

PrintOutcome printReport(Messenger& messenger, const PrintChoices& choices, const QString& folder,
                         const QString& fileName, const QString& title, reports::PageFormat format,
                         const std::function<bool(reports::Page&)>& draw) {
    // An empty pdfFolder means the session folder.
    const QString pdfPath =
        QDir(choices.pdfFolder.isEmpty() ? folder : choices.pdfFolder).filePath(fileName);
    if (choices.printerName == pdfPrinterName())
        return writePdf(messenger, pdfPath, title, format, draw);

    QString error;
    std::unique_ptr<print::PainterPage> page = print::openPage(
        print::PrintTarget::printer(choices.printerName, choices.copies), title, format, &error);
    // A failure to open the printer or to draw leaves an error, which becomes the start of the
    // question below.
    if (page) {
        if (draw(*page))
            return {true, {}};
        error = page->error();
    }
    // Declining returns an undelivered outcome without writing anything.
    if (!askToCreate(messenger,
                     error + QStringLiteral("\nPDFファイル「%1」に書き出しますか？").arg(pdfPath)))
        return {};
    return writePdf(messenger, pdfPath, title, format, draw);
}

bool printFromCatalogue(Messenger& messenger, Session& session, PrintChoices& choices,
                        reports::ReportId id, reports::ReportRequest request,
                        std::optional<results::ResultList> resultList) {
    const reports::ReportEntry& entry = reports::catalogueEntry(id);
    const QString title = QString::fromUtf16(entry.title);
    // A report printed before the race is of the run its start list is for;
    // the others are of the run being timed.
    const bool fromStartList =
        entry.accepts(Phase::PreRaceOneRun) || entry.accepts(Phase::PreRaceTwoRuns);
    const QString fileName =
        reportFileFor(session, choices.report, title,
                      fromStartList ? DocumentRun::StartList : DocumentRun::Timed);
    if (entry.marksHandCorrections)
        request.handCorrected = readHandCorrections(messenger, session.folder.path());
    reports::ReportJob job{session, choices.report, messenger, request};
    job.resultList = std::move(resultList);
    PrintOutcome outcome;
    // A failure inside the layout makes ran false, so nothing below runs.
    const bool ran = runGuarded(messenger, [&] {
        outcome = printReport(messenger, choices, session.folder.path(), fileName, title,
                              reports::pageFormatFor(entry, request),
                              [&](reports::Page& page) { return entry.layout(page, job); });
    });
    if (!ran || !outcome.delivered)
        return false;
    // An empty pdfPath means the report went to paper, which needs no message.
    if (!outcome.pdfPath.isEmpty())
        messenger.inform(
            QStringLiteral("PDFファイル「%1」に書き出しました。").arg(outcome.pdfPath));
    if (entry.printedMessage)
        messenger.inform(entry.printedMessage());
    return true;
}

reports::HandCorrected readHandCorrections(Messenger& messenger, const QString& folder) {
    QString error;
    reports::HandCorrected hand = reports::readHandCorrected(folder, &error);
    if (!error.isEmpty())
        messenger.inform(reports::handMarksIncompleteMessage(error));
    return hand;
}

}  // namespace ginrei::app
