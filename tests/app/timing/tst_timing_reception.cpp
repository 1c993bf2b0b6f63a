// The timing screen receiving from the simulated timer over a
// pseudo-terminal: starts, finishes, a DF and a bib outside the start list
// reach the stored records, the finish order, the time grid, the arrival
// labels and the ranking grid; the reception button stops and restarts.

#include "EventRecords.h"
#include "../FakeNavigator.h"
#include "RecordingMessenger.h"
#include "../ScreenTest.h"
#include "TempFolder.h"
#include "core/store/DeferredFlush.h"
#include "core/store/SessionStore.h"
#include "core/timing/Journal.h"
#include "app/timing/TimingScreen.h"
#include "UnlockedFolder.h"

#include <QAbstractItemModel>
#include <QElapsedTimer>
#include <QTimer>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTableView>
#include <QTest>
#include <algorithm>
#include <memory>

using namespace ginrei;
using test::child;

namespace {

QString gridCell(QWidget* screen, const QString& grid, int row, int column) {
    return child<QTableView>(screen, grid)->model()->index(row, column).data().toString();
}

// The simulator on a pseudo-terminal, playing `script`; the first line it
// prints is the device to open.
class Simulator {
public:
    bool start(const QString& scriptPath, const QStringList& options = {}) {
        process_.start(QStringLiteral(GINREI_TIMER_SIM_PATH), options + QStringList{scriptPath});
        if (!process_.waitForStarted(10000))
            return false;
        for (int i = 0; i < 100 && !process_.canReadLine(); ++i) process_.waitForReadyRead(100);
        device_ = QString::fromLocal8Bit(process_.readLine()).trimmed();
        return !device_.isEmpty();
    }
    ~Simulator() { stop(); }
    void stop() {
        process_.kill();
        process_.waitForFinished(5000);
    }
    const QString& device() const { return device_; }

private:
    QProcess process_;
    QString device_;
};

// A one-run event in run 1, on the timing screen opened with reception on,
// from a simulated timer that sends nothing (or plays a script of the folder).
struct IdleTimerScreen {
    // Starts the simulator with `options` and opens the screen on its
    // device; false when the simulator gave no device.
    bool open(const QStringList& options = {}, const QString& script = {}) {
        ginrei::test::openEventFolder(session, dir.path());
        session.eventRuns = EventRuns::One;
        session.menuMode = Phase::OneRun;
        dir.write(QStringLiteral("idle.txt"), "wait 60\n");
        const QString played = script.isEmpty() ? QStringLiteral("idle.txt") : script;
        if (!sim.start(dir.file(played), options))
            return false;
        context.reset(new app::AppContext{session, messages, navigator, sim.device()});
        screen = std::make_unique<app::TimingScreen>(*context);
        screen->open(test::receptionOn());
        return true;
    }

    test::TempFolder dir;
    Session session;
    Simulator sim;
    test::RecordingMessenger messages;
    test::FakeNavigator navigator;
    std::unique_ptr<app::AppContext> context;
    std::unique_ptr<app::TimingScreen> screen;  // closed first, before the simulator
};

// Whether the simulated timer's log says its frame was acknowledged (the
// poll that followed it arrived).
bool simulatorDelivered(const QString& log) {
    QFile f(log);
    return f.open(QIODevice::ReadOnly) && f.readAll().contains("delivered");
}

}  // namespace

class TimingReceptionTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { test::keepSettingsIn(settingsDir.path()); }

    void raceIsTimedThroughTheScreen() {
        test::TempFolder dir;
        Session session;
        ginrei::test::openEventFolder(session, dir.path());
        session.folder.clearTimeData();
        session.folder.clearFinishOrder();
        for (int i = 1; i <= 10; ++i)
            test::enterCompetitor(session.folder, i, {}, {}, QStringLiteral("所属%1").arg(i));
        session.eventRuns = EventRuns::One;
        session.menuMode = Phase::OneRun;
        session.settings.classOption = 0;

        dir.write(QStringLiteral("race.txt"),
                  "S 1\nS 2\nS 42\n1 1 0:58.30\nS 3\nD 2\n1 3 1:02.15\n");
        Simulator sim;
        QVERIFY(sim.start(dir.file(QStringLiteral("race.txt"))));

        test::RecordingMessenger messages;
        test::FakeNavigator navigator;
        app::AppContext context{session, messages, navigator, sim.device()};
        // As the settings screen opens it with 受信開始 ticked.
        app::TimingScreen screen(context);
        screen.open(test::receptionOn());
        screen.show();
        QCOMPARE(child<QPushButton>(&screen, QStringLiteral("受信ボタン"))->text(),
                 QStringLiteral("受信停止"));
        QVERIFY(!child<QGroupBox>(&screen, QStringLiteral("Frame5"))->isEnabled());

        const QString grid = QStringLiteral("グリッドタイム");
        QTRY_COMPARE_WITH_TIMEOUT(gridCell(&screen, grid, 2, 1), QStringLiteral("1：02.15"), 20000);
        QCOMPARE(gridCell(&screen, grid, 0, 1), QStringLiteral("0：58.30"));
        QCOMPARE(gridCell(&screen, grid, 1, 1), QStringLiteral("DF"));
        QCOMPARE(messages.take(), QStringList{QStringLiteral("該当する選手はいません。")});

        // Stored: bib 1 and 3 with status 0, bib 2 DF without a time; the
        // finish order holds 1 then 3.
        const QByteArray race = dir.read(QStringLiteral("Racefile.dat"));
        QCOMPARE(race.mid(0, 22), QByteArray("058.30        0   0   "));
        QCOMPARE(race.mid(22, 22), QByteArray("              2   0   "));
        QCOMPARE(race.mid(44, 22), QByteArray("102.15        0   0   "));
        QCOMPARE(dir.read(QStringLiteral("tyakujyun1")).left(8), QByteArray("1  03  0"));

        QCOMPARE(child<QLabel>(&screen, QStringLiteral("ゼッケン"))->text(), QStringLiteral("3"));
        QCOMPARE(child<QLabel>(&screen, QStringLiteral("タイム_0"))->text(), QStringLiteral("1"));
        QCOMPARE(child<QLabel>(&screen, QStringLiteral("タイム_1"))->text(),
                 QStringLiteral("02.15"));
        QCOMPARE(child<QLabel>(&screen, QStringLiteral("選手名"))->text(), QStringLiteral("選手3"));
        QCOMPARE(
            child<QListView>(&screen, QStringLiteral("スタート選手リスト"))->model()->rowCount(),
            0);

        const QString ranking = QStringLiteral("グリッド順位_1");
        QCOMPARE(gridCell(&screen, ranking, 0, 1), QStringLiteral("1"));
        QCOMPARE(gridCell(&screen, ranking, 1, 1), QStringLiteral("3"));
        QCOMPARE(gridCell(&screen, ranking, 1, 0), QStringLiteral("2"));

        // Stopping gives the corrections back; starting again polls again.
        auto* button = child<QPushButton>(&screen, QStringLiteral("受信ボタン"));
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(button->text(), QStringLiteral("受信開始"));
        QVERIFY(!screen.reception().isReceiving());
        QCOMPARE(child<QGroupBox>(&screen, QStringLiteral("Frame6"))->title(),
                 QStringLiteral("受信を中止しています。"));
        QVERIFY(child<QGroupBox>(&screen, QStringLiteral("Frame5"))->isEnabled());
        QTRY_VERIFY(!screen.link().isRunning());
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(button->text(), QStringLiteral("受信停止"));
        QTRY_COMPARE(child<QGroupBox>(&screen, QStringLiteral("Frame6"))->title(),
                     QStringLiteral("データを受信中です。"));
        QVERIFY(screen.link().isRunning());

        // Closing stops the link, closes the port and returns to the menu.
        QTest::mouseClick(button, Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>(&screen, QStringLiteral("選択ボタン_2")),
                          Qt::LeftButton);
        QCOMPARE(navigator.lastShown(), app::ScreenId::CompetitionMenu);
        QVERIFY(!screen.link().hasDevice());
    }

    // The timer's line going away while receiving (an adapter pulled out):
    // the operator is told, reception is off, corrections are usable.
    void lineLostWhileReceiving() {
        IdleTimerScreen t;
        QVERIFY(t.open());
        app::TimingScreen& screen = *t.screen;
        QTRY_VERIFY(screen.link().isRunning());
        t.sim.stop();
        QTRY_COMPARE(t.messages.messages.size(), 1);
        QVERIFY(t.messages.messages.first().contains(t.sim.device()));
        QVERIFY(!screen.reception().isReceiving());
        QCOMPARE(child<QPushButton>(&screen, QStringLiteral("受信ボタン"))->text(),
                 QStringLiteral("受信開始"));
        QVERIFY(child<QGroupBox>(&screen, QStringLiteral("Frame5"))->isEnabled());
        QVERIFY(!screen.link().isRunning());
    }

    // A USB adapter pulled out and plugged in again: its name (here a link
    // like the ones under /dev/serial/by-id) leads to a new device, and
    // 受信開始 opens the port afresh instead of keeping the dead one.
    void adapterPluggedInAgainIsOpenedAfresh() {
        IdleTimerScreen t;
        ginrei::test::openEventFolder(t.session, t.dir.path());
        test::enterCompetitor(t.session.folder, 1, {}, {}, {});
        QVERIFY(t.open());
        const QString port = t.dir.file(QStringLiteral("ttyTimer"));
        QVERIFY(QFile::link(t.sim.device(), port));
        t.context->portOverride = port;
        // The screen opened the simulator's device itself; through the link
        // name from now on.
        t.screen.reset();
        t.screen = std::make_unique<app::TimingScreen>(*t.context);
        t.screen->open(test::receptionOn());
        app::TimingScreen& screen = *t.screen;
        QTRY_VERIFY(screen.link().isRunning());

        t.sim.stop();  // pulled out
        QTRY_COMPARE(t.messages.messages.size(), 1);
        QTRY_VERIFY(!screen.link().isRunning());

        Simulator again;  // plugged in again, with a finish waiting
        t.dir.write(QStringLiteral("finish.txt"), "1 1 0:58.30\n");
        QVERIFY(again.start(t.dir.file(QStringLiteral("finish.txt"))));
        QVERIFY(QFile::remove(port));
        QVERIFY(QFile::link(again.device(), port));

        auto* button = child<QPushButton>(&screen, QStringLiteral("受信ボタン"));
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(button->text(), QStringLiteral("受信停止"));
        QTRY_COMPARE_WITH_TIMEOUT(gridCell(&screen, QStringLiteral("グリッドタイム"), 0, 1),
                                  QStringLiteral("0：58.30"), 20000);
        QCOMPARE(t.messages.messages.size(), 1);  // only the port error of the pull
        QVERIFY(screen.reception().isReceiving());
    }

    // A slow disk (every flush 1 s longer): the finish is written at once
    // and flushed away from the interface thread. The screen stays live and
    // says that it waits for the disk; the timer is polled past the frame
    // only once the flush has ended.
    void slowDiskKeepsTheScreenLive() {
        IdleTimerScreen t;
        ginrei::test::openEventFolder(t.session, t.dir.path());
        test::enterCompetitor(t.session.folder, 1, {}, {}, {});
        t.dir.write(QStringLiteral("finish.txt"), "wait 1\n1 1 0:58.30\n");
        const QString log = t.dir.file(QStringLiteral("sim.log"));
        QVERIFY(t.open({QStringLiteral("--log"), log}, QStringLiteral("finish.txt")));
        app::TimingScreen& screen = *t.screen;
        store::DeferredFlush* flush = t.session.folder.deferredFlush();
        QVERIFY(flush);
        flush->setFlushDelay(1000);
        screen.show();

        // The longest time the event loop went without turning.
        QElapsedTimer clock;
        clock.start();
        qint64 last = 0;
        qint64 longest = 0;
        QTimer tick;
        tick.setInterval(10);
        connect(&tick, &QTimer::timeout, [&] {
            longest = std::max(longest, clock.elapsed() - last);
            last = clock.elapsed();
        });
        tick.start();

        auto* frame6 = child<QGroupBox>(&screen, QStringLiteral("Frame6"));
        QTRY_COMPARE_WITH_TIMEOUT(frame6->title(), QStringLiteral("保存に時間がかかっています。"),
                                  10000);
        QVERIFY(flush->pending());
        QCOMPARE(t.dir.read(QStringLiteral("Racefile.dat")).left(7), QByteArray("058.30 "));
        QCOMPARE(t.dir.read(QStringLiteral("tyakujyun1")).left(3), QByteArray("1  "));
        QCOMPARE(gridCell(&screen, QStringLiteral("グリッドタイム"), 0, 1),
                 QStringLiteral("0：58.30"));
        QCOMPARE(screen.link().state(), timing::TimerLink::State::Applying);
        const auto acknowledged = [&] { return simulatorDelivered(log); };
        QVERIFY(!acknowledged());

        QTRY_VERIFY_WITH_TIMEOUT(acknowledged(), 10000);
        QVERIFY(!flush->pending());
        QCOMPARE(frame6->title(), QStringLiteral("データを受信中です。"));
        tick.stop();
        qInfo("longest pause of the event loop: %lld ms", static_cast<long long>(longest));
        QVERIFY2(longest < 100, qPrintable(QStringLiteral("blocked %1 ms").arg(longest)));
        QVERIFY(t.messages.messages.isEmpty());
    }

    // A flush that fails (the race file gone underneath while the disk was
    // slow) is reported by name and stops reception; the timer is never
    // polled past a time that may not be on the disk.
    void failedFlushStopsReceptionWithoutPolling() {
        IdleTimerScreen t;
        ginrei::test::openEventFolder(t.session, t.dir.path());
        test::enterCompetitor(t.session.folder, 1, {}, {}, {});
        t.dir.write(QStringLiteral("finish.txt"), "wait 1\n1 1 0:58.30\n");
        const QString log = t.dir.file(QStringLiteral("sim.log"));
        QVERIFY(t.open({QStringLiteral("--log"), log}, QStringLiteral("finish.txt")));
        app::TimingScreen& screen = *t.screen;
        t.session.folder.deferredFlush()->setFlushDelay(1000);
        auto* frame6 = child<QGroupBox>(&screen, QStringLiteral("Frame6"));
        QTRY_COMPARE_WITH_TIMEOUT(frame6->title(), QStringLiteral("保存に時間がかかっています。"),
                                  10000);
        QVERIFY(QFile::remove(t.dir.file(QStringLiteral("Racefile.dat"))));

        QTRY_COMPARE_WITH_TIMEOUT(t.messages.messages.size(), 1, 5000);
        QVERIFY2(t.messages.messages.first().contains(QStringLiteral("Racefile.dat")),
                 qPrintable(t.messages.messages.first()));
        QVERIFY(!screen.reception().isReceiving());
        QCOMPARE(child<QPushButton>(&screen, QStringLiteral("受信ボタン"))->text(),
                 QStringLiteral("受信開始"));
        QTRY_VERIFY(!screen.link().isRunning());
        QTest::qWait(300);
        QFile f(log);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(!f.readAll().contains("delivered"));
    }

    // A timer that does not answer the polls is shown as such; polling
    // goes on.
    void timerNotAnsweringIsShown() {
        IdleTimerScreen t;
        QVERIFY(t.open({QStringLiteral("--silent"), QStringLiteral("1")}));
        auto* frame6 = child<QGroupBox>(t.screen.get(), QStringLiteral("Frame6"));
        QTRY_COMPARE(frame6->title(), QStringLiteral("計時器が応答しません。"));
        QVERIFY(t.screen->reception().isReceiving());  // still polling
        QVERIFY(t.messages.messages.isEmpty());
    }

    // A damaged frame from the timer reaches the operator as an alarm with
    // the bib and the time as read; nothing is stored for it. It is in the
    // journal in its place among the frames applied, as is a frame of a
    // channel the program does not know.
    void damagedFrameFromTheTimerRaisesAnAlarm() {
        IdleTimerScreen t;
        t.dir.write(QStringLiteral("bad.txt"),
                    "S 2\nraw T 10001 0001:2x.45 \\x03\nraw T Z0002 0000:59.00 \\x03\n"
                    "1 2 0:59.00\n");
        ginrei::test::openEventFolder(t.session, t.dir.path());
        for (int i = 1; i <= 2; ++i) test::enterCompetitor(t.session.folder, i, {}, {}, {});
        QVERIFY(t.open({}, QStringLiteral("bad.txt")));
        app::TimingScreen& screen = *t.screen;
        screen.show();
        QTRY_COMPARE_WITH_TIMEOUT(gridCell(&screen, QStringLiteral("グリッドタイム"), 1, 1),
                                  QStringLiteral("0：59.00"), 20000);
        auto* list = child<QListWidget>(&screen, QStringLiteral("アラームリスト"));
        QCOMPARE(list->count(), 1);
        QVERIFY2(list->item(0)->text().contains(QStringLiteral("ｾﾞｯｹﾝ1 1：2x.45")),
                 qPrintable(list->item(0)->text()));
        QCOMPARE(child<QLabel>(&screen, QStringLiteral("不良フレーム数"))->text(),
                 QStringLiteral("不良データ 1件"));
        QByteArray bib1 = t.dir.read(QStringLiteral("Racefile.dat")).left(7);
        QCOMPARE(bib1.replace('\0', ' ').trimmed(), QByteArray());
        QVERIFY(t.messages.messages.isEmpty());

        QString error;
        const std::vector<timing::JournalEntry> journal = timing::readJournal(t.dir.path(), &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QStringList entries;
        for (const timing::JournalEntry& e : journal)
            entries << QStringLiteral("%1 %2 %3")
                           .arg(QChar(e.kind == timing::Journal::Kind::Frame ? u'F' : u'X'))
                           .arg(e.bib)
                           .arg(e.reason);
        QCOMPARE(entries,
                 (QStringList{QStringLiteral("F 2 "), QStringLiteral("X 1 bad-time"),
                              QStringLiteral("X 2 unknown-channel"), QStringLiteral("F 2 ")}));
        QCOMPARE(journal[1].raw, QByteArray("T 10001 0001:2x.45 \x03"));
    }

    // On a slow disk the journal entry of a frame that was not applied is
    // flushed before the timer is polled past the frame, as a stored time is.
    void rejectedFrameIsOnTheDiskBeforeTheNextPoll() {
        IdleTimerScreen t;
        t.dir.write(QStringLiteral("bad.txt"), "wait 1\nraw T 10001 0001:2x.45 \\x03\n");
        const QString log = t.dir.file(QStringLiteral("sim.log"));
        QVERIFY(t.open({QStringLiteral("--log"), log}, QStringLiteral("bad.txt")));
        store::DeferredFlush* flush = t.session.folder.deferredFlush();
        flush->setFlushDelay(1000);
        auto* list = child<QListWidget>(t.screen.get(), QStringLiteral("アラームリスト"));
        QTRY_COMPARE_WITH_TIMEOUT(list->count(), 1, 10000);
        QVERIFY(flush->pending());
        QCOMPARE(t.screen->link().state(), timing::TimerLink::State::Applying);
        const auto acknowledged = [&] { return simulatorDelivered(log); };
        QVERIFY(!acknowledged());
        QTRY_VERIFY_WITH_TIMEOUT(acknowledged(), 10000);
        QVERIFY(!flush->pending());
        QVERIFY(t.screen->reception().isReceiving());
        QVERIFY(t.messages.messages.isEmpty());
    }

private:
    QTemporaryDir settingsDir;
};

QTEST_MAIN(TimingReceptionTest)
#include "tst_timing_reception.moc"
