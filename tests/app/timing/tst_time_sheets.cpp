// The time sheets of a race: printed behind the poll, in order, on a
// thread of their own, so that a slow, stopped or failing printer never
// delays the timer; each kept as a PDF in the event folder's timesheets/,
// and a failing printer said once. The timing screen's button prints
// through the same queue, after refusing what has nothing to print.

#include "EventRecords.h"
#include "MemoryLine.h"
#include "RecordingMessenger.h"
#include "../ScreenTest.h"
#include "../../print/CupsQueue.h"
#include "TempFolder.h"
#include "UnlockedFolder.h"
#include "app/shell/MainWindow.h"
#include "app/shell/TimingViews.h"
#include "app/timing/TimeSheetQueue.h"
#include "app/timing/TimingScreen.h"
#include "core/store/SessionStore.h"
#include "core/timing/Reception.h"

#include <QDir>
#include <QElapsedTimer>
#include <QAction>
#include <QLineEdit>
#include <QProcess>
#include <QTest>
#include <QThread>
#include <mutex>

using namespace ginrei;

namespace {

const QByteArray kEvent("\xC1\x60", 2);  // the echo, then a status with an event waiting

QByteArray finishFrame(int bib) {
    return QStringLiteral("T 10%1 0001:2%2.45 \x03")
        .arg(bib, 3, 10, QLatin1Char('0'))
        .arg(bib)
        .toLatin1();
}

class Line : public test::MemoryLine {
public:
    int polls() const { return static_cast<int>(written.count('\xC1')); }
};

// A printer that takes five seconds a page and keeps the bibs it printed.
class SlowPrinter : public app::SheetPrinter {
public:
    QString print(const reports::TimeSheet& sheet, reports::PageFormat, const QString&) override {
        QThread::msleep(5000);
        const std::lock_guard lock(mutex);
        printed << sheet.bib;
        return {};
    }
    std::mutex mutex;
    QList<int> printed;
};

// A printer that refuses every sheet.
class FailingPrinter : public app::SheetPrinter {
public:
    QString print(const reports::TimeSheet&, reports::PageFormat, const QString&) override {
        ++tried;
        return QStringLiteral("プリンター「Office」に印刷できません：プリンターが停止しています。");
    }
    std::atomic<int> tried{0};
};

// A printer that keeps what it was given.
class KeepingPrinter : public app::SheetPrinter {
public:
    QString print(const reports::TimeSheet& sheet, reports::PageFormat format,
                  const QString&) override {
        const std::lock_guard lock(mutex);
        sheets << sheet;
        formats << format;
        return {};
    }
    std::mutex mutex;
    QList<reports::TimeSheet> sheets;
    QList<reports::PageFormat> formats;
};

// A one-run event of six competitors, timed as the timing screen times it
// (flushed on the flush thread), with automatic sheets on A5.
struct Race {
    Race() {
        test::openEventFolder(session, dir.path());
        session.folder.clearTimeData();
        for (int bib = 1; bib <= 6; ++bib)
            test::enterCompetitor(session.folder, bib, QStringLiteral("0"));
        session.eventRuns = EventRuns::One;
        session.menuMode = Phase::OneRun;
        session.classes.classCount = 1;
        choices->automatic = true;
        reception.setDevice(&line);
        reception.link().setReplyTimeout(60000);
    }
    ~Race() {
        reception.stop();
        reception.unsubscribe(queue.get());
        queue.reset();  // waits for the sheets handed over
        store::closeEventFolder(session);
    }

    // The sheets of the race, printed on `printer` (null: the print
    // system's) or on the printer chosen in `print`.
    app::TimeSheetQueue& sheets(app::SheetPrinter* printer,
                                std::shared_ptr<const app::PrintChoices> print = nullptr) {
        queue = printer ? std::make_unique<app::TimeSheetQueue>(
                              messages, std::unique_ptr<app::SheetPrinter>(printer))
                        : std::make_unique<app::TimeSheetQueue>(messages);
        queue->setSource({&session, choices, std::move(print)});
        reception.subscribe(queue.get(), timing::Delivery::AfterPoll);
        return *queue;
    }

    // Runs the finishes of `bibs`; the longest wait from a frame to the
    // next poll, in ms.
    qint64 run(const QList<int>& bibs) {
        reception.start();
        qint64 longest = 0;
        for (int bib : bibs) {
            const int polls = line.polls();
            QElapsedTimer clock;
            clock.start();
            line.deliver(kEvent + finishFrame(bib));
            while (line.polls() == polls && clock.elapsed() < 5000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            longest = std::max(longest, clock.elapsed());
            QTest::qWait(50);  // the sheet is queued behind the poll
        }
        return longest;
    }
    QStringList pdfs() const {
        return QDir(app::TimeSheetQueue::sheetFolder(dir.path()))
            .entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name);
    }

    test::TempFolder dir;
    Session session;
    test::RecordingMessenger messages;
    Line line;
    timing::Reception reception{session, messages, timing::Reception::Flushing::Deferred};
    std::shared_ptr<app::TimeSheetChoices> choices = std::make_shared<app::TimeSheetChoices>();
    std::unique_ptr<app::TimeSheetQueue> queue;
};

QStringList sheetNames(std::initializer_list<int> bibs) {
    QStringList names;
    for (int bib : bibs) names << QStringLiteral("個票_%1.pdf").arg(bib, 3, 10, QLatin1Char('0'));
    return names;
}

}  // namespace

class TimeSheetsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { test::keepSettingsIn(settingsDir.path()); }

    // Five seconds a page: every finish is stored and polled past at once,
    // the sheets come out in the order of the finishes, each with its PDF.
    void aSlowPrinterDelaysNoPoll() {
        Race race;
        auto* printer = new SlowPrinter;
        app::TimeSheetQueue& queue = race.sheets(printer);
        const qint64 longest = race.run({3, 1, 2});
        QVERIFY2(longest < 1000, qPrintable(QString::number(longest)));
        for (int bib : {1, 2, 3})
            QVERIFY(!race.session.folder.loadRace(bib).run1Time.trimmed().isEmpty());
        QCOMPARE(race.session.folder.countFinishers(1), 3);
        QVERIFY(queue.pending() > 0);  // still printing the first
        QVERIFY(queue.waitForDone(30000));
        QCOMPARE(printer->printed, (QList<int>{3, 1, 2}));
        QCOMPARE(race.pdfs(), sheetNames({1, 2, 3}));
        QVERIFY(race.messages.take().isEmpty());
    }

    // A printer that fails: reception goes on, every finisher's sheet is a
    // PDF in timesheets/, and the failure is said once, naming the printer
    // and the folder. With automatic sheets off, a finish prints nothing.
    void aFailingPrinterIsSaidOnceAndEverySheetKeptAsPdf() {
        Race race;
        auto* printer = new FailingPrinter;
        app::TimeSheetQueue& queue = race.sheets(printer);
        QVERIFY(race.run({1, 2, 3, 4}) < 1000);
        QVERIFY(queue.waitForDone(30000));
        QCOMPARE(printer->tried.load(), 4);
        QCOMPARE(race.pdfs(), sheetNames({1, 2, 3, 4}));
        QTRY_COMPARE(race.messages.messages.size(), 1);
        QVERIFY(race.messages.messages.first().contains(QStringLiteral("「Office」")));
        QVERIFY(race.messages.messages.first().contains(
            app::TimeSheetQueue::sheetFolder(race.dir.path())));
        QVERIFY(race.reception.isReceiving());

        race.choices->automatic = false;
        race.run({5});
        QVERIFY(queue.waitForDone(30000));
        QCOMPARE(race.pdfs().size(), 4);
        QCOMPARE(printer->tried.load(), 4);
    }

    // A print queue its print system has stopped takes no sheet: said once,
    // the sheets kept as PDFs.
    void aStoppedPrintQueueIsSaidOnce() {
        if (const QString why = test::CupsQueue::unavailable(); !why.isEmpty())
            QSKIP(qPrintable(why));
        test::CupsQueue cups(QStringLiteral("ginrei_sheets"));
        QVERIFY(cups.ok());
        QProcess disable;
        disable.start(QStringLiteral("/usr/sbin/cupsdisable"),
                      {QStringLiteral("-h"), cups.socket(), QStringLiteral("ginrei_sheets")});
        QVERIFY(disable.waitForFinished(20000) && disable.exitCode() == 0);

        Race race;
        auto print = std::make_shared<app::PrintChoices>();
        print->printerName = QStringLiteral("ginrei_sheets");
        app::TimeSheetQueue& queue = race.sheets(nullptr, print);
        const QSet<QString> before = test::CupsQueue::outputFiles();
        QVERIFY(race.run({1, 2}) < 1000);
        QVERIFY(queue.waitForDone(60000));
        QCOMPARE(race.pdfs(), sheetNames({1, 2}));
        QTRY_COMPARE(race.messages.messages.size(), 1);
        QVERIFY2(race.messages.messages.first().contains(QStringLiteral("停止")),
                 qPrintable(race.messages.messages.first()));
        QCOMPARE(test::CupsQueue::outputFiles(), before);  // nothing sent to the stopped queue
    }

    // The button 個票印刷: refused with the sheet's message, else printed
    // through the main window's queue on the paper chosen.
    void theButtonPrintsThroughTheQueue() {
        test::TempFolder dir;
        Session session;
        test::openEventFolder(session, dir.path());
        for (int bib = 1; bib <= 3; ++bib)
            test::enterCompetitor(session.folder, bib, QStringLiteral("0"));
        test::saveRace(session.folder, 1, "123.45 ", 0);
        test::saveRace(session.folder, 2, "", 3);  // DQ without its gate
        session.eventRuns = EventRuns::One;
        session.menuMode = Phase::OneRun;
        test::RecordingMessenger messages;
        app::ScreenRegistry registry;
        app::registerTimingScreens(registry);
        app::MainWindow window(session, messages, registry);
        auto* printer = new KeepingPrinter;
        window.timingViews().timeSheets().setPrinter(std::unique_ptr<app::SheetPrinter>(printer));
        app::OpenRequest corrections;
        corrections.timingCorrectionOnly = true;
        auto* screen =
            qobject_cast<app::TimingScreen*>(window.show(app::ScreenId::Timing, corrections));
        QVERIFY(screen);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* number = test::child<QLineEdit>(screen, QStringLiteral("修正番号"));
        const struct {
            const char16_t* bib;
            const char16_t* refusal;
        } refused[] = {{u"2", u"ｹﾞｰﾄﾅﾝﾊﾞｰが未登録です。"},
                       {u"3", u"ｾﾞｯｹﾝ3のﾀｲﾑが未登録です。"},
                       {u"", u"ｾﾞｯｹﾝNOは未登録です。"}};
        for (const auto& r : refused) {
            number->setText(QString::fromUtf16(r.bib));
            messages.take();
            test::click(screen, QStringLiteral("選択ボタン_1"));
            QCOMPARE(messages.take(), QStringList{QString::fromUtf16(r.refusal)});
        }
        number->setText(QStringLiteral("1"));
        test::child<QAction>(screen, QStringLiteral("saizu"))->trigger();
        test::click(screen, QStringLiteral("zaisu_0"));  // A4
        test::click(screen, QStringLiteral("選択ボタン_1"));
        QVERIFY(window.timingViews().timeSheets().waitForDone(30000));
        QCOMPARE(printer->sheets.size(), 1);
        QCOMPARE(printer->sheets.first().first.time, QStringLiteral("1:23.45"));
        QCOMPARE(printer->formats.first().paper, reports::PaperSize::A4);
        QVERIFY(QFile::exists(QDir(app::TimeSheetQueue::sheetFolder(dir.path()))
                                  .filePath(QStringLiteral("個票_001.pdf"))));
        QVERIFY(messages.take().isEmpty());
        store::closeEventFolder(session);
    }

private:
    test::TempFolder settingsDir;
};

QTEST_MAIN(TimeSheetsTest)
#include "tst_time_sheets.moc"
