// The timing screen from the keyboard and to the eye: the bib spinner takes
// no keystroke, buttons answer Enter, the screen stands still while the
// lamp blinks, the lamp shows whether the timer answers, and the
// correction-only mode shows nothing of arrivals.

#include "EventRecords.h"
#include "../FakeNavigator.h"
#include "RecordingMessenger.h"
#include "../ScreenTest.h"
#include "../SimulatedTimer.h"
#include "TempFolder.h"
#include "app/timing/TimingScreen.h"
#include "app/timing/TimingSettingsScreen.h"
#include "app/shell/Widgets.h"
#include "core/store/SessionStore.h"
#include "UnlockedFolder.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace ginrei;
using test::child;

namespace {

// A one-run event of ten competitors on bibs 1 to 10, run 1, and the timing
// screen over it: receiving from an idle simulated timer, or with reception
// off (no port) for corrections.
struct TimingEvent {
    TimingEvent() {
        ginrei::test::openEventFolder(session, dir.path());
        session.folder.clearTimeData();
        for (int i = 1; i <= 10; ++i) test::enterCompetitor(session.folder, i, QStringLiteral("0"));
        session.eventRuns = EventRuns::One;
        session.menuMode = Phase::OneRun;
        session.settings.classOption = 0;
    }
    bool openReceiving(const QStringList& simulatorOptions = {}) {
        dir.write(QStringLiteral("idle.txt"), "wait 60\n");
        if (!sim.start(dir.file(QStringLiteral("idle.txt")), simulatorOptions))
            return false;
        context.reset(new app::AppContext{session, messages, navigator, sim.device()});
        return make(test::receptionOn());
    }
    bool openForCorrections() {
        context.reset(new app::AppContext{session, messages, navigator,
                                          QStringLiteral("/nonexistent/ttyTIMER")});
        const bool made = make({});
        messages.take();  // the port that is not there
        return made;
    }
    bool make(const app::OpenRequest& request) {
        screen = std::make_unique<app::TimingScreen>(*context);
        screen->open(request);
        screen->resize(1366, 740);
        screen->show();
        screen->activateWindow();
        return QTest::qWaitForWindowActive(screen.get());
    }
    template <class W = QWidget>
    W* get(const char16_t* name) const {
        return child<W>(screen.get(), QString::fromUtf16(name));
    }
    QString timeCell(int bib) const {
        return get<QTableView>(u"グリッドタイム")->model()->index(bib - 1, 1).data().toString();
    }

    test::TempFolder dir;
    Session session;
    test::SimulatedTimer sim;
    test::RecordingMessenger messages;
    test::FakeNavigator navigator;
    std::unique_ptr<app::AppContext> context;
    std::unique_ptr<app::TimingScreen> screen;  // closed first, before the simulator
};

// The screen as it looks, with the lamps' place painted over.
QImage lookOutsideTheLamp(const TimingEvent& e) {
    QImage image = e.screen->grab().toImage();
    QPainter painter(&image);
    for (const char16_t* lamp : {u"Image1_0", u"Image1_1"}) {
        QWidget* w = e.get(lamp);
        painter.fillRect(QRect(w->mapTo(e.screen.get(), QPoint(0, 0)), w->size()), Qt::black);
    }
    return image;
}

}  // namespace

class TimingKeyboardTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        test::keepSettingsIn(settingsDir.path());
        QApplication::setCursorFlashTime(0);  // a blinking cursor is no change of the screen
    }

    void typingAfterTheBibNeverChangesTheBib() {
        TimingEvent e;
        QVERIFY(e.openForCorrections());
        auto* bib = e.get<QLineEdit>(u"修正番号");
        bib->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(bib, QStringLiteral("2"));
        QTest::keyClick(bib, Qt::Key_Tab);
        // Tab goes past the spinner to the minutes.
        QCOMPARE(QApplication::focusWidget(), e.get(u"タイム修正"));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("1"));
        QCOMPARE(bib->text(), QStringLiteral("2"));
        QCOMPARE(e.get<QLabel>(u"名前ラベル")->text(), QStringLiteral("選手2"));
        QCOMPARE(e.get<QSpinBox>(u"UpDown1")->focusPolicy(), Qt::NoFocus);

        // Up and Down in the bib box step it, as the spinner's arrows do.
        bib->setFocus(Qt::TabFocusReason);
        QTest::keyClick(bib, Qt::Key_Up);
        QCOMPARE(bib->text(), QStringLiteral("3"));
        QCOMPARE(e.get<QLabel>(u"名前ラベル")->text(), QStringLiteral("選手3"));
        QTest::keyClick(bib, Qt::Key_Down);
        QTest::keyClick(bib, Qt::Key_Down);
        QCOMPARE(bib->text(), QStringLiteral("1"));
    }

    void correctionStoredByEnter() {
        TimingEvent e;
        QVERIFY(e.openForCorrections());
        auto* bib = e.get<QLineEdit>(u"修正番号");
        bib->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(bib, QStringLiteral("5"));
        QTest::keyClick(bib, Qt::Key_Tab);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("1"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), e.get(u"タイム修正2"));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("02.50"));
        auto* store = e.get<QPushButton>(u"選択ボタン_0");
        store->setFocus(Qt::TabFocusReason);
        QTest::keyClick(store, Qt::Key_Return);
        QCOMPARE(e.timeCell(5), QStringLiteral("1：02.50"));
        QCOMPARE(e.session.folder.loadRace(5).run1Time, QStringLiteral("102.50 "));
    }

    // A grid is one Tab stop: Tab and Shift+Tab leave it for the controls
    // beside it, the arrow keys move within it.
    void gridsAreOneTabStop() {
        TimingEvent e;
        QVERIFY(e.openForCorrections());
        auto* grid = e.get<QTableView>(u"グリッドタイム");
        grid->setFocus(Qt::TabFocusReason);
        grid->setCurrentIndex(grid->model()->index(0, 0));
        QTest::keyClick(grid, Qt::Key_Down);
        QCOMPARE(grid->currentIndex().row(), 1);
        for (const auto key : {Qt::Key_Tab, Qt::Key_Backtab}) {
            grid->setFocus(Qt::TabFocusReason);
            QTest::keyClick(grid, key);
            QVERIFY(QApplication::focusWidget() != grid);
            QCOMPARE(grid->currentIndex().row(), 1);
        }
    }

    // The correction is typed in the order of the work, Tab by Tab: bib,
    // minutes, seconds, status, gate, 登 録.
    void correctionTabOrderFollowsTheWork() {
        TimingEvent e;
        QVERIFY(e.openForCorrections());
        auto* bib = e.get<QLineEdit>(u"修正番号");
        bib->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(bib, QStringLiteral("4"));
        const auto tab = [] {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            return QApplication::focusWidget();
        };
        QCOMPARE(tab(), e.get(u"タイム修正"));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("1"));
        QCOMPARE(tab(), e.get(u"タイム修正2"));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("05.30"));
        QWidget* status = tab();
        QVERIFY2(status->objectName().startsWith(QStringLiteral("棄権op_")),
                 qPrintable(status->objectName()));
        // DQ with the keyboard: the arrows pick the option, Space takes it.
        auto* dq = e.get<QAbstractButton>(u"棄権op_3");
        dq->setFocus(Qt::TabFocusReason);
        QTest::keyClick(dq, Qt::Key_Space);
        QVERIFY(dq->isChecked());
        QCOMPARE(tab(), e.get(u"GNo"));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("12"));
        QCOMPARE(tab(), e.get(u"選択ボタン_0"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        const store::RaceRecord race = e.session.folder.loadRace(4);
        QCOMPARE(race.run1Time, QStringLiteral("105.30 "));
        QCOMPARE(race.status1(), 3);
        QCOMPARE(race.run1Gate.trimmed(), QStringLiteral("12"));
    }

    // What an official does most has a function key, written on its button:
    // F2 starts and stops reception, F5 opens the flash report, F9 stores
    // the correction; each only while its button may be pressed.
    void functionKeysPressTheirButtons() {
        TimingEvent e;
        QVERIFY(e.openReceiving());
        auto* reception = e.get<QPushButton>(u"受信ボタン");
        QTRY_COMPARE(reception->text(), QStringLiteral("受信停止"));
        for (const auto& [name, key] : {std::pair{u"受信ボタン", QStringLiteral("F2")},
                                        std::pair{u"選択ボタン_3", QStringLiteral("F5")},
                                        std::pair{u"選択ボタン_0", QStringLiteral("F9")}})
            QCOMPARE(e.get<app::CommandButton>(name)->functionKeyName(), key);

        // F9 while receiving: the correction is off, nothing is stored.
        e.get<QLineEdit>(u"修正番号")->setText(QStringLiteral("3"));
        e.get<QLineEdit>(u"タイム修正2")->setText(QStringLiteral("40.00"));
        QTest::keyClick(e.get(u"グリッドタイム"), Qt::Key_F9);
        QCOMPARE(e.session.folder.loadRace(3).run1Time.trimmed(), QString());

        QTest::keyClick(e.get(u"グリッドタイム"), Qt::Key_F2);
        QTRY_COMPARE(reception->text(), QStringLiteral("受信開始"));
        QTest::keyClick(e.get(u"タイム修正2"), Qt::Key_F9);
        QCOMPARE(e.session.folder.loadRace(3).run1Time, QStringLiteral("040.00 "));

        const auto flashWindows = [] {
            int n = 0;
            for (QWidget* w : QApplication::topLevelWidgets())
                n += w->isVisible() && w->objectName() == QStringLiteral("速報印刷画面");
            return n;
        };
        QCOMPARE(flashWindows(), 0);
        QTest::keyClick(e.get(u"修正番号"), Qt::Key_F5);
        QTRY_COMPARE(flashWindows(), 1);

        QTest::keyClick(e.get(u"グリッドタイム"), Qt::Key_F2);
        QTRY_COMPARE(reception->text(), QStringLiteral("受信停止"));
    }

    void settingsButtonsAnswerEnter() {
        Session session;
        test::RecordingMessenger messages;
        test::FakeNavigator navigator;
        app::AppContext context{session, messages, navigator, QStringLiteral("/dev/null")};
        app::TimingSettingsScreen screen(context);
        screen.show();
        for (const auto& [button, shown] :
             {std::pair{u"設定ボタン_1", app::ScreenId::CompetitionMenu},
              std::pair{u"設定ボタン_0", app::ScreenId::Timing}}) {
            session.menuMode = Phase::OneRun;
            auto* b = child<QPushButton>(&screen, QString::fromUtf16(button));
            b->setFocus();
            QTest::keyClick(b, Qt::Key_Return);
            QCOMPARE(navigator.lastShown(), shown);
        }
    }

    void screenStandsStillWhileTheLampBlinks() {
        TimingEvent e;
        QVERIFY(e.openReceiving());
        auto* frame = e.get<QGroupBox>(u"Frame6");
        QTRY_COMPARE(frame->title(), QStringLiteral("データを受信中です。"));
        auto* green = e.get(u"Image1_1");
        // Two moments 0.4 s apart, and one across a blink of the lamp.
        const QImage first = lookOutsideTheLamp(e);
        QTest::qWait(400);
        const QImage second = lookOutsideTheLamp(e);
        const bool lit = green->isVisible();
        QTRY_VERIFY(green->isVisible() != lit);
        const QImage third = lookOutsideTheLamp(e);
        QVERIFY(first == second);
        QVERIFY(second == third);
    }

    void lampShowsTheTimerNotAnswering() {
        TimingEvent e;
        QVERIFY(e.openReceiving({QStringLiteral("--silent"), QStringLiteral("1")}));
        auto* frame = e.get<QGroupBox>(u"Frame6");
        QTRY_COMPARE(frame->title(), QStringLiteral("計時器が応答しません。"));
        // Two blinks long: no green, the grey lamp steady.
        for (int i = 0; i < 8; ++i) {
            QTest::qWait(200);
            QVERIFY(e.get(u"Image1_1")->isHidden());
            QVERIFY(!e.get(u"Image1_0")->isHidden());
        }
    }

    void correctionOnlyModeShowsNoArrivals() {
        TimingEvent e;
        e.context.reset(new app::AppContext{e.session, e.messages, e.navigator, QString()});
        e.screen = std::make_unique<app::TimingScreen>(*e.context);
        app::OpenRequest request;
        request.timingCorrectionOnly = true;
        e.screen->open(request);
        e.screen->show();
        for (const char16_t* hidden :
             {u"到着表示", u"ゼッケン", u"タイム_0", u"選手名", u"戻る注意"})
            QVERIFY2(!e.get(hidden)->isVisible(), qPrintable(QString::fromUtf16(hidden)));
        // The timing mode shows them.
        TimingEvent timing;
        QVERIFY(timing.openForCorrections());
        for (const char16_t* shown : {u"到着表示", u"戻る注意"})
            QVERIFY2(timing.get(shown)->isVisible(), qPrintable(QString::fromUtf16(shown)));
    }

private:
    QTemporaryDir settingsDir;
};

QTEST_MAIN(TimingKeyboardTest)
#include "tst_timing_keyboard.moc"
