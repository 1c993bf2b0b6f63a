// The two announcer windows: the finish window's queue, confirmation,
// browsing, panels and countdown, the start window's reception, and the
// start-order grids both show, on small event folders.

#include "EventRecords.h"
#include "RecordingMessenger.h"
#include "../ScreenTest.h"
#include "TempFolder.h"
#include "UnlockedFolder.h"
#include "app/announcer/ClockSettings.h"
#include "app/announcer/FinishAnnouncerWindow.h"
#include "app/announcer/StartAnnouncerWindow.h"
#include "core/display/Announcer.h"
#include "core/store/SessionStore.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using namespace ginrei;
using app::FinishAnnouncerWindow;
using app::StartAnnouncerWindow;

namespace {

// An event of three competitors (bibs 1 to 3) in the phase given.
struct Event {
    explicit Event(Phase phase) {
        test::openEventFolder(session, dir.path());
        for (int bib = 1; bib <= 3; ++bib)
            test::enterCompetitor(session.folder, bib, QStringLiteral("0"),
                                  QStringLiteral("選手%1").arg(bib),
                                  QStringLiteral("クラブ%1").arg(bib));
        session.competitorCount = 3;
        session.menuMode = phase;
    }
    ~Event() { store::closeEventFolder(session); }

    // A finish as the timing step stores and reports it: the time, the
    // next finish-order record (not yet announced), then the event.
    void finish(FinishAnnouncerWindow& window, int bib, const char* time) {
        const int run = runOf(session.menuMode);
        store::RaceRecord race = session.folder.loadRace(bib);
        (run == 2 ? race.run2Time : race.run1Time) = QString::fromLatin1(time);
        session.folder.saveRace(bib, race);
        const int order = session.folder.countFinishers(run) + 1;
        store::FinishOrderRecord record;
        record.arrivalBib = QString::number(bib);
        record.announced = QStringLiteral("0");
        session.folder.saveFinishOrder(run, order, record);
        timing::Finish f;
        f.bib = bib;
        f.run = run;
        f.order = order;
        f.finishers = order;
        window.finished(f);
    }

    void setProgress(int secondRunState) {
        store::ProgressRecord p = session.folder.loadProgress();
        p.secondRunState = static_cast<int16_t>(secondRunState);
        session.folder.saveProgress(p);
    }

    test::TempFolder dir;
    Session session;
    test::RecordingMessenger messages;
};

QString text(QWidget* window, const QString& name) {
    return test::child<QLabel>(window, name)->text();
}

QColor colour(QWidget* window, const QString& name) {
    return test::child<QLabel>(window, name)->palette().color(QPalette::WindowText);
}

QStringList column(QWidget* window, const QString& grid, int c) {
    auto* t = test::child<QTableWidget>(window, grid);
    QStringList cells;
    for (int r = 0; r < t->rowCount(); ++r) cells << t->item(r, c)->text();
    return cells;
}

// Shows the interval entry as the announcer reaches it: スタート 間 隔 ›
// 表示, then ｾｯﾄ.
void openIntervalEntry(FinishAnnouncerWindow& window) {
    window.show();
    test::child<QAction>(&window, QStringLiteral("set2"))->trigger();
    test::click(&window, QStringLiteral("Command3"));
}

bool ticked(QWidget* window) {
    return test::child<QCheckBox>(window, QStringLiteral("読み完了チェック"))->isChecked();
}

}  // namespace

class AnnouncerDisplaysTest : public QObject {
    Q_OBJECT
private slots:
    // The countdown shows the interval at the second of a start and counts
    // down to 1; "奇数" shifts the starts by a minute.
    void countdown_data() {
        QTest::addColumn<int>("interval");
        QTest::addColumn<bool>("odd");
        QTest::addColumn<QTime>("at");
        QTest::addColumn<int>("shown");
        QTest::newRow("even start") << 40 << false << QTime(10, 0, 0) << 40;
        QTest::newRow("even last second") << 40 << false << QTime(10, 0, 39) << 1;
        QTest::newRow("even next start") << 40 << false << QTime(10, 0, 40) << 40;
        QTest::newRow("odd at the even minute") << 40 << true << QTime(10, 0, 0) << 20;
        QTest::newRow("odd start") << 40 << true << QTime(10, 0, 20) << 40;
        QTest::newRow("odd minute") << 40 << true << QTime(10, 1, 0) << 40;
        // 45 s does not divide 120: the starts fall on the day's grid, not on
        // every odd minute.
        QTest::newRow("45 s, a start") << 45 << true << QTime(10, 0, 30) << 45;
        QTest::newRow("45 s, the odd minute") << 45 << true << QTime(10, 1, 0) << 15;
        QTest::newRow("odd interval, after midnight") << 45 << true << QTime(0, 0, 0) << 30;
    }
    void countdown() {
        QFETCH(int, interval);
        QFETCH(bool, odd);
        QFETCH(QTime, at);
        QFETCH(int, shown);
        const int seconds = at.msecsSinceStartOfDay() / 1000;
        QCOMPARE(
            display::secondsToNextStart(
                seconds, interval, odd ? display::StartMinute::Odd : display::StartMinute::Even),
            shown);

        // The window's countdown, with the interval typed and set.
        Event event(Phase::OneRun);
        FinishAnnouncerWindow window(event.session, event.messages);
        openIntervalEntry(window);
        test::child<QLineEdit>(&window, QStringLiteral("Text1"))
            ->setText(QString::number(interval));
        test::click(&window,
                    odd ? QStringLiteral("開始時間オプ_1") : QStringLiteral("開始時間オプ_0"));
        test::click(&window, QStringLiteral("Command2"));
        window.showTime(at);
        QCOMPARE(text(&window, QStringLiteral("タイミング")), QString::number(shown));
        QCOMPARE(text(&window, QStringLiteral("時間_1")), QString::number(at.minute()));
        QVERIFY(event.messages.take().isEmpty());
    }

    // An interval that is not a number of seconds from 1 is refused where
    // it is typed: the countdown keeps the interval it had.
    void intervalRefused_data() {
        QTest::addColumn<QString>("typed");
        QTest::newRow("zero") << QStringLiteral("0");
        QTest::newRow("negative") << QStringLiteral("-40");
        QTest::newRow("not a number") << QStringLiteral("4O");
        QTest::newRow("empty") << QString();
    }
    void intervalRefused() {
        QFETCH(QString, typed);
        QVERIFY(!display::typedInterval(typed));
        Event event(Phase::OneRun);
        FinishAnnouncerWindow window(event.session, event.messages);
        openIntervalEntry(window);
        test::child<QLineEdit>(&window, QStringLiteral("Text1"))->setText(typed);
        test::click(&window, QStringLiteral("Command2"));
        QCOMPARE(event.messages.take().size(), 1);
        QVERIFY(test::child<QGroupBox>(&window, QStringLiteral("Frame2"))->isVisible());
        QVERIFY(test::child<QGroupBox>(&window, QStringLiteral("Frame3"))->isHidden());
        window.showTime(QTime(10, 0, 39));
        QCOMPARE(text(&window, QStringLiteral("タイミング")), QStringLiteral("1"));  // still 40
    }
    void intervalFullWidth() {
        QCOMPARE(display::typedInterval(QStringLiteral("４５")).value_or(0), 45);
    }

    // Finishers reach the panel through the queue: the first at once (the
    // box is ticked at opening), in black with the box unticked; the next
    // waits in the queue until the announcer ticks the box, which marks
    // the shown finisher's record "1" and shows the next.
    void queueAndConfirmation() {
        Event event(Phase::OneRun);
        FinishAnnouncerWindow window(event.session, event.messages);
        window.show();
        event.finish(window, 1, "123.45 ");
        QCOMPARE(text(&window, QStringLiteral("zno_0")), QStringLiteral("1"));
        QCOMPARE(text(&window, QStringLiteral("氏名_0")), QStringLiteral("選手1"));
        QCOMPARE(text(&window, QStringLiteral("タイム1_0")), QStringLiteral("1：23.45"));
        QCOMPARE(colour(&window, QStringLiteral("氏名_0")), FinishAnnouncerWindow::NewColour);
        QVERIFY(!ticked(&window));

        event.finish(window, 2, "124.00 ");
        QCOMPARE(text(&window, QStringLiteral("zno_0")), QStringLiteral("1"));
        QCOMPARE(test::child<QListWidget>(&window, QStringLiteral("未放送リスト"))->count(), 1);

        test::click(&window, QStringLiteral("読み完了チェック"));
        QCOMPARE(event.dir.read(QStringLiteral("tyakujyun1")).left(8), QByteArray("1  12  0"));
        QCOMPARE(text(&window, QStringLiteral("zno_0")), QStringLiteral("2"));
        QCOMPARE(colour(&window, QStringLiteral("zno_0")), FinishAnnouncerWindow::NewColour);
        QVERIFY(!ticked(&window));
        QCOMPARE(test::child<QListWidget>(&window, QStringLiteral("未放送リスト"))->count(), 0);

        // In manual mode the box only confirms; 放送完 shows the next.
        test::click(&window, QStringLiteral("データ制御ボタン"));
        QCOMPARE(test::child<QPushButton>(&window, QStringLiteral("データ制御ボタン"))->text(),
                 QStringLiteral("自動"));
        event.finish(window, 3, "125.00 ");
        test::click(&window, QStringLiteral("読み完了チェック"));
        QCOMPARE(text(&window, QStringLiteral("zno_0")), QStringLiteral("2"));
        QCOMPARE(colour(&window, QStringLiteral("zno_0")), FinishAnnouncerWindow::AnnouncedColour);
        test::click(&window, QStringLiteral("実行ボタン"));
        QCOMPARE(text(&window, QStringLiteral("zno_0")), QStringLiteral("3"));
        QCOMPARE(colour(&window, QStringLiteral("zno_0")), FinishAnnouncerWindow::NewColour);
        QCOMPARE(event.dir.read(QStringLiteral("tyakujyun1")).left(12), QByteArray("1  12  13  0"));
        QVERIFY(event.messages.take().isEmpty());
    }

    // A bib that stands twice in the finish order: confirming it marks the
    // first record only.
    void doubleBibMarksTheFirstRecord() {
        Event event(Phase::OneRun);
        event.dir.write(QStringLiteral("tyakujyun1"), QByteArray("1  02  01  0"));
        QVERIFY(display::markAnnounced(event.session.folder, 1, 1));
        QCOMPARE(event.dir.read(QStringLiteral("tyakujyun1")).left(12), QByteArray("1  12  01  0"));
        QVERIFY(!display::markAnnounced(event.session.folder, 1, 3));  // not in the order
        QCOMPARE(event.dir.read(QStringLiteral("tyakujyun1")).left(12), QByteArray("1  12  01  0"));
    }

    // 前/次のﾚｺｰﾄﾞ walk the finish order from its last record and stop at
    // both ends; each finisher is shown by his stored confirmation.
    void browsingStaysWithinTheFinishOrder() {
        Event event(Phase::Run1);
        for (int bib = 1; bib <= 3; ++bib) test::saveRace(event.session.folder, bib, "100.00 ", 0);
        event.dir.write(QStringLiteral("tyakujyun1"), QByteArray("3  02  11  0"));
        FinishAnnouncerWindow window(event.session, event.messages);
        window.show();
        QCOMPARE(window.recordPosition(), 3);
        test::click(&window, QStringLiteral("移動ボタン_1"));
        QCOMPARE(window.recordPosition(), 3);
        QCOMPARE(text(&window, QStringLiteral("zno_0")), QStringLiteral("1"));
        test::click(&window, QStringLiteral("移動ボタン_0"));
        QCOMPARE(text(&window, QStringLiteral("zno_0")), QStringLiteral("2"));
        QCOMPARE(colour(&window, QStringLiteral("zno_0")), FinishAnnouncerWindow::AnnouncedColour);
        QVERIFY(ticked(&window));
        QCOMPARE(text(&window, QStringLiteral("Label4_0")), QStringLiteral("１ 本 目"));
        for (int i = 0; i < 3; ++i) test::click(&window, QStringLiteral("移動ボタン_0"));
        QCOMPARE(window.recordPosition(), 1);
        QCOMPARE(text(&window, QStringLiteral("zno_0")), QStringLiteral("3"));
        QCOMPARE(colour(&window, QStringLiteral("zno_0")), FinishAnnouncerWindow::NewColour);
        QVERIFY(!ticked(&window));
        // Browsing writes nothing.
        QCOMPARE(event.dir.read(QStringLiteral("tyakujyun1")).left(12), QByteArray("3  02  11  0"));
    }

    // In run 2 the second panel shows the run-2 time and the total of both
    // runs; the total waits for two times.
    void runTwoPanel() {
        Event event(Phase::Run2);
        test::saveRace(event.session.folder, 1, "100.00 ", 0);
        FinishAnnouncerWindow window(event.session, event.messages);
        QVERIFY(test::child<QGroupBox>(&window, QStringLiteral("枠_0"))->isHidden());
        event.finish(window, 1, "059.50 ");
        QCOMPARE(text(&window, QStringLiteral("タイム2_1")), QStringLiteral("0：59.50"));
        QCOMPARE(text(&window, QStringLiteral("合計_1")), QStringLiteral("1：59.50"));
        QCOMPARE(display::twoRunTotal(QStringLiteral("100.00 "), QStringLiteral("       ")),
                 QString());
    }

    // The grids: the start list in the first run; in the second the order
    // the order screen built, made again without writing; the first run's
    // order when the second run was opened for the broadcast monitor
    // without a build; the same-order grid, with the prefecture, when the
    // second run starts in the first run's order.
    void grids_data() {
        QTest::addColumn<int>("phase");
        QTest::addColumn<int>("secondRunState");
        QTest::addColumn<int>("startLimit");
        QTest::addColumn<QStringList>("bibs");
        QTest::addColumn<int>("columns");
        const QStringList all{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};
        QTest::newRow("first run") << int(Phase::Run1) << 0 << 0 << all << 4;
        QTest::newRow("second run built, two admitted and reversed")
            << int(Phase::Run2) << 1 << 2 << QStringList{QStringLiteral("2"), QStringLiteral("1")}
            << 4;
        QTest::newRow("broadcast monitor, no build")
            << int(Phase::Run2) << 2 << 0 << QStringList{QStringLiteral("1"), QStringLiteral("2")}
            << 4;
        QTest::newRow("same order as the first run")
            << int(Phase::Run2) << 1 << 0 << QStringList{QStringLiteral("1"), QStringLiteral("2")}
            << 5;
    }
    void grids() {
        QFETCH(int, phase);
        QFETCH(int, secondRunState);
        QFETCH(int, startLimit);
        QFETCH(QStringList, bibs);
        QFETCH(int, columns);
        Event event(static_cast<Phase>(phase));
        test::saveRace(event.session.folder, 1, "100.10 ", 0);
        test::saveRace(event.session.folder, 2, "100.20 ", 0);
        test::saveRace(event.session.folder, 3, "", 1);  // DS in run 1
        store::CompetitorRecord c = event.session.folder.loadCompetitor(1);
        c.prefecture = QStringLiteral("北海道");
        event.session.folder.saveCompetitor(1, c);
        event.setProgress(secondRunState);
        event.session.folder.saveCutParametersTotal(startLimit, startLimit);
        const QByteArray raceBefore = event.dir.read(QStringLiteral("Racefile.dat"));

        FinishAnnouncerWindow finish(event.session, event.messages);
        StartAnnouncerWindow start(event.session, event.messages);
        const QString finishGrid = QStringLiteral("グリッドスタート順ゴール");
        QCOMPARE(column(&finish, finishGrid, 1), bibs);
        QCOMPARE(column(&start, QStringLiteral("グリッドスタート順"), 1), bibs);
        auto* table = test::child<QTableWidget>(&finish, finishGrid);
        QCOMPARE(table->columnCount(), columns);
        if (columns == 5) {
            QCOMPARE(table->horizontalHeaderItem(3)->text(), QStringLiteral("県　名"));
            QCOMPARE(table->item(0, 3)->text(), QStringLiteral("北海道"));
        }
        QCOMPARE(event.dir.read(QStringLiteral("Racefile.dat")), raceBefore);  // nothing written
        QVERIFY(event.messages.take().isEmpty());
    }

    // The start window shows each competitor who starts while its
    // reception box is ticked; unticked, the panel keeps the last one.
    void startWindowReception() {
        Event event(Phase::OneRun);
        StartAnnouncerWindow window(event.session, event.messages);
        window.show();
        auto* box = test::child<QCheckBox>(&window, QStringLiteral("受信チェックボックス"));
        QCOMPARE(box->text(), QStringLiteral("自動受信中です。"));
        timing::CourseEntry entry;
        entry.bib = 2;
        entry.competitor = event.session.folder.loadCompetitor(2);
        entry.competitor.affiliation = QStringLiteral("１２３４５６７８９０１２３４５６７８");
        window.joinedCourse(entry);
        QCOMPARE(text(&window, QStringLiteral("ゼッケン")), QStringLiteral("2"));
        QCOMPARE(text(&window, QStringLiteral("所属")).size(), 15);

        test::click(&window, QStringLiteral("受信チェックボックス"));
        QCOMPARE(box->text(), QStringLiteral("受信を停止してるよ。"));
        QCOMPARE(box->palette().color(QPalette::WindowText), QColor(255, 0, 0));
        entry.bib = 3;
        window.joinedCourse(entry);
        QCOMPARE(text(&window, QStringLiteral("ゼッケン")), QStringLiteral("2"));
        test::click(&window, QStringLiteral("受信チェックボックス"));
        QCOMPARE(box->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    }

    // The panel's text grows with the window, for reading from afar.
    void panelScalesWithTheWindow() {
        Event event(Phase::OneRun);
        FinishAnnouncerWindow window(event.session, event.messages);
        window.resize(460, 720);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const int small =
            test::child<QLabel>(&window, QStringLiteral("氏名_0"))->font().pixelSize();
        window.resize(1200, 1000);
        QTRY_VERIFY(test::child<QLabel>(&window, QStringLiteral("氏名_0"))->font().pixelSize() >
                    small * 3 / 2);
    }

    // 大会時間設定 opens the desktop's date and time settings where it finds
    // them, and otherwise says how to set the clock.
    void clockSettings() {
#ifndef Q_OS_WIN
        QVERIFY(!app::clockSettingsCommand([](const QString&) { return QString(); }));
        const auto kde = app::clockSettingsCommand([](const QString& name) {
            return name == QLatin1String("systemsettings")
                       ? QStringLiteral("/usr/bin/systemsettings")
                       : QString();
        });
        QVERIFY(kde);
        QCOMPARE(kde->program, QStringLiteral("/usr/bin/systemsettings"));
        QCOMPARE(kde->arguments, QStringList{QStringLiteral("kcm_clock")});
#endif
    }
};

QTEST_MAIN(AnnouncerDisplaysTest)
#include "tst_announcer_displays.moc"
