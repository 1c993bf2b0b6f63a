#pragma once

#include "app/print/PrintChoices.h"
#include "app/timing/TimeSheetChoices.h"
#include "core/Messenger.h"
#include "core/Session.h"
#include "core/reports/Page.h"
#include "core/reports/TimeSheet.h"
#include "core/timing/TimingEvents.h"

#include <QObject>
#include <QString>
#include <QThreadPool>
#include <atomic>
#include <memory>

namespace ginrei::app {

// Where a time sheet is printed besides its PDF: the installed printers, or
// a stand-in in the tests. Called on the sheets' thread only.
class SheetPrinter {
public:
    virtual ~SheetPrinter() = default;
    // Prints the sheet on `printerName` (empty: the default printer) and
    // gives the empty text when it went out, else why not, naming the
    // printer.
    virtual QString print(const reports::TimeSheet& sheet, reports::PageFormat format,
                          const QString& printerName) = 0;
};

// The printers of the print system. A printer its print system has stopped
// is not sent the sheet: the job would wait there unseen and come out, with
// every other one, whenever someone starts the printer again.
class SystemSheetPrinter : public SheetPrinter {
public:
    QString print(const reports::TimeSheet& sheet, reports::PageFormat format,
                  const QString& printerName) override;
};

// One sheet handed to the queue: the records it is made from (the sheet is
// made on the sheets' thread: drawing its narrow forms takes a while), the
// paper, where its PDF goes and which printer prints it.
struct SheetJob {
    int bib = 0;
    int run = 1;
    PrefectureColumn regionColumn = PrefectureColumn::None;
    store::CompetitorRecord competitor;
    store::RaceRecord race;
    reports::PageFormat format;
    QString pdfPath;
    QString printerName;    // empty: the default printer
    bool toPrinter = true;  // false: the PDF only (the PDF chosen as printer)
};

// The time sheets: one at every finish when the timing screens say so
// (自動), and the one the timing screen's button asks for. It hears the
// finishes behind the poll (subscribe it with Delivery::AfterPoll), so a
// finish is on the disk before its sheet is queued, and the sheets are
// drawn and printed in order on a thread of their own, so that no printer
// ever delays the timer or the screen.
//
// Every sheet is written as a PDF into the event folder's `timesheets/`
// (a copy to print again, and what is left when the printer fails), then
// printed. A printer that fails or has been stopped is said once, through
// the messenger, naming it and the folder of the PDFs; it is said again
// only after a sheet has gone out in between. Reception never waits for
// any of it.
class TimeSheetQueue : public QObject,
                       public timing::TimingListener,
                       public timing::TimeSheetPrinter {
    Q_OBJECT
public:
    // What the sheets are made from: the open event, the choices of the
    // timing screens (automatic or not, the paper) and the printer chosen
    // on the print screens (null: the default printer).
    struct Source {
        const Session* session = nullptr;
        std::shared_ptr<const TimeSheetChoices> choices;
        std::shared_ptr<const PrintChoices> print;
    };

    explicit TimeSheetQueue(
        Messenger& messenger,
        std::unique_ptr<SheetPrinter> printer = std::make_unique<SystemSheetPrinter>(),
        QObject* parent = nullptr);
    // Waits until the sheets handed over have been written and printed.
    ~TimeSheetQueue() override;
    TimeSheetQueue(const TimeSheetQueue&) = delete;
    TimeSheetQueue& operator=(const TimeSheetQueue&) = delete;

    void setSource(Source source) { source_ = std::move(source); }
    // Another printer for the sheets from now on (after those handed over).
    void setPrinter(std::unique_ptr<SheetPrinter> printer);

    // TimingListener: a finish on the disk gets its sheet when the timing
    // screens print automatically.
    void finished(const timing::Finish& finish) override;
    // TimeSheetPrinter: the sheet of `bib` the timing screen's button asks
    // for, made from the folder; a refused sheet is said instead.
    void printTimeSheet(int bib) override;

    // Sheets handed over and not yet written and printed.
    int pending() const { return pending_.load(); }
    // Waits until none is pending; false after `msecs`.
    bool waitForDone(int msecs = -1) { return pool_.waitForDone(msecs); }

    // The folder of the PDFs in an event folder, and a sheet's file there.
    static QString sheetFolder(const QString& eventFolder);
    static QString sheetFileName(int bib, int run, bool twoRuns);

private:
    void enqueue(SheetJob job);
    // On the sheets' thread.
    void work(const SheetJob& job);
    // Shows `text` through the messenger from the interface thread.
    void say(const QString& text);

    Messenger& messenger_;
    std::unique_ptr<SheetPrinter> printer_;
    Source source_;
    std::atomic<int> pending_{0};
    // Known on the sheets' thread only: whether the last PDF, the last
    // print failed (and has been said).
    bool pdfFailing_ = false;
    bool printerFailing_ = false;
    QThreadPool pool_;  // one thread, the sheets in order; last, so it ends first
};

}  // namespace ginrei::app
