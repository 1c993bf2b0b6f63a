/*
 * Turns finishes and button requests into SheetJob values on the interface thread, then draws each
 * sheet into a PDF under the event folder and prints it on a one-thread pool. finished and
 * printTimeSheet gather the records, and enqueue adds the paper, the PDF path and the printer from
 * the Source before starting the job. work runs on the pool thread and reports through say, which
 * posts the text back to this object's thread. The failing flags keep a repeated PDF or printer
 * failure from being said again until one succeeds.
 */
#include "app/timing/TimeSheetQueue.h"

#include "core/store/StoreError.h"
#include "print/PrintTarget.h"

#include <QFileInfo>

#include <QDir>
#include <QPrinterInfo>

namespace ginrei::app {

QString SystemSheetPrinter::print(const reports::TimeSheet& sheet, reports::PageFormat format,
                                  const QString& printerName) {
    // An empty name asks for the default printer, matching the empty printerName of a SheetJob.
    const QPrinterInfo info = printerName.isEmpty() ? QPrinterInfo::defaultPrinter()
                                                    : QPrinterInfo::printerInfo(printerName);
    // Only a printer that the print system reports in its error state is refused here; an unknown
    // printer (null info) goes on, and openPage reports it.
    if (!info.isNull() && info.state() == QPrinter::Error)
        return QStringLiteral("プリンター「%1」に印刷できません：プリンターが停止しています。")
            .arg(info.printerName());
    QString error;
    std::unique_ptr<print::PainterPage> page = print::openPage(
        print::PrintTarget::printer(printerName, 1), reports::timeSheetTitle(), format, &error);
    if (!page)
        return error;
    if (!reports::printTimeSheet(*page, sheet))
        return page->error();
    return {};
}

TimeSheetQueue::TimeSheetQueue(Messenger& messenger, std::unique_ptr<SheetPrinter> printer,
                               QObject* parent)
    : QObject(parent), messenger_(messenger), printer_(std::move(printer)) {
    pool_.setMaxThreadCount(1);  // one sheet after the other, in the order handed over
}

TimeSheetQueue::~TimeSheetQueue() {
    // Queued tasks capture `this`, so they must finish before any member is destroyed.
    pool_.waitForDone();
}

void TimeSheetQueue::setPrinter(std::unique_ptr<SheetPrinter> printer) {
    // Sheets already handed over print on the old printer, and no running task reads printer_
    // while it is replaced.
    pool_.waitForDone();
    printer_ = std::move(printer);
}

QString TimeSheetQueue::sheetFolder(const QString& eventFolder) {
    return QDir(eventFolder).filePath(QStringLiteral("timesheets"));
}

QString TimeSheetQueue::sheetFileName(int bib, int run, bool twoRuns) {
    QString name =
        reports::timeSheetTitle() + QStringLiteral("_%1").arg(bib, 3, 10, QLatin1Char('0'));
    if (twoRuns)
        name += run == 2 ? QStringLiteral("_2本目") : QStringLiteral("_1本目");
    return name + QStringLiteral(".pdf");
}

void TimeSheetQueue::finished(const timing::Finish& finish) {
    // Automatic sheets need an open event and choices with 自動 ticked; otherwise finishes are
    // ignored.
    if (!source_.session || !source_.choices || !source_.choices->automatic)
        return;
    SheetJob job;
    job.bib = finish.bib;
    job.run = finish.run;
    job.competitor = finish.competitor;
    job.race = finish.race;
    enqueue(std::move(job));
}

void TimeSheetQueue::printTimeSheet(int bib) {
    if (!source_.session)
        return;
    const Session& session = *source_.session;
    // Refused here, on the screen, with its message; made again from the
    // same records on the sheets' thread.
    SheetJob job;
    try {
        // The check runs here so that a refusal shows at once; the job carries only records, and
        // work rebuilds the sheet from them with makeTimeSheet.
        const reports::TimeSheetBuild build = reports::readTimeSheet(session, bib);
        if (build.refused()) {
            messenger_.inform(build.refusal);
            return;
        }
        job.bib = bib;
        job.run = build.sheet.run;
        // The competitor is found through the registration number of the bib's start slot; a store
        // error here drops the request and shows its message.
        job.competitor =
            session.folder.loadCompetitor(session.folder.loadStartSlot(bib).regNumber());
        job.race = session.folder.loadRace(bib);
    } catch (const store::StoreError& e) {
        messenger_.inform(e.message());
        return;
    }
    enqueue(std::move(job));
}

void TimeSheetQueue::enqueue(SheetJob job) {
    // Both callers return early when no session is set.
    const Session& session = *source_.session;
    job.regionColumn = session.prefectureMode;
    job.format = {source_.choices ? source_.choices->paper() : reports::PaperSize::A5,
                  reports::Orientation::Landscape};
    job.pdfPath =
        QDir(sheetFolder(session.folder.path()))
            .filePath(sheetFileName(job.bib, job.run, session.eventRuns == EventRuns::Two));
    if (source_.print) {
        // Choosing the PDF entry as the printer makes the job PDF-only; without print choices,
        // toPrinter stays true and printerName empty, meaning the default printer.
        job.toPrinter = source_.print->printerName != pdfPrinterName();
        if (job.toPrinter)
            job.printerName = source_.print->printerName;
    }
    // Raised before the task starts and lowered after work returns, so pending() counts both
    // queued and running sheets.
    ++pending_;
    pool_.start([this, job = std::move(job)] {
        work(job);
        --pending_;
    });
}

void TimeSheetQueue::work(const SheetJob& job) {
    const reports::TimeSheetBuild build =
        reports::makeTimeSheet(job.bib, job.run, job.regionColumn, job.competitor, job.race);
    if (build.refused()) {
        say(build.refusal);
        return;
    }
    const reports::TimeSheet& sheet = build.sheet;
    QString pdfError;
    const QString folder = QFileInfo(job.pdfPath).absolutePath();
    // A folder that cannot be made skips the PDF but still goes on to the printer.
    if (!QDir().mkpath(folder)) {
        pdfError = QStringLiteral("フォルダ「%1」を作れません。").arg(folder);
    } else {
        std::unique_ptr<print::PainterPage> page = print::PainterPage::forPdf(
            job.pdfPath, reports::timeSheetTitle(), &pdfError, job.format);
        if (page && !reports::printTimeSheet(*page, sheet))
            pdfError = page->error();
    }
    // Said only for the first of a run of failures; one PDF written clears pdfFailing_, so the
    // next failure is said again.
    if (!pdfError.isEmpty() && !pdfFailing_)
        say(pdfError + QStringLiteral("\n個票のPDFを保存できません。"));
    pdfFailing_ = !pdfError.isEmpty();

    if (!job.toPrinter)
        return;
    const QString printError = printer_->print(sheet, job.format, job.printerName);
    // The same once-only rule for the printer; the folder is named only when this sheet's PDF was
    // written, so the user knows where to find it.
    if (!printError.isEmpty() && !printerFailing_) {
        say(printError +
            (pdfError.isEmpty()
                 ? QStringLiteral("\n個票はPDFファイルでフォルダ「%1」に保存しています。")
                       .arg(folder)
                 : QString()));
    }
    printerFailing_ = !printError.isEmpty();
}

void TimeSheetQueue::say(const QString& text) {
    // Queued to the thread this object lives on, so the messenger is never called from the pool
    // thread.
    QMetaObject::invokeMethod(
        this, [this, text] { messenger_.inform(text); }, Qt::QueuedConnection);
}

}  // namespace ginrei::app
