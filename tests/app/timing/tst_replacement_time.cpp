// 代替タイム計算画面 from the keyboard alone: opened from the timing
// screen's correction frame, the competitor's hand times typed, the time
// calculated, its sheet printed and the time stored as a hand correction.

#include "EventRecords.h"
#include "../FakeNavigator.h"
#include "../KeyboardInput.h"
#include "RecordingMessenger.h"
#include "../ScreenTest.h"
#include "TempFolder.h"
#include "app/timing/ReplacementTimeScreen.h"
#include "app/timing/TimingScreen.h"
#include "core/reports/HandMarks.h"
#include "core/store/SessionStore.h"
#include "core/timing/HandTimes.h"
#include "UnlockedFolder.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace ginrei;
using test::child;

namespace {

// A one-run event of bibs 1..14 with A times of 1:00.00 + bib hundredths,
// bib 7 missed by the timer. The hand sheet holds every bib but 7, each
// 0.01 s longer than the timer's time except bib 3 (0.05 s longer):
// corrections -1 x 9 and -5, sum -14, correction -0.01 (-1.4 half up).
struct Event {
    Event() {
        ginrei::test::openEventFolder(session, dir.path());
        session.eventRuns = EventRuns::One;
        session.menuMode = Phase::OneRun;
        session.settings.eventName = QStringLiteral("テスト大会");
        timing::HandTimes sheet;
        for (int bib = 1; bib <= 14; ++bib) {
            test::enterCompetitor(session.folder, bib, QStringLiteral("0"));
            const int a = 6000 + bib;
            if (bib != 7) {
                const QByteArray text =
                    QStringLiteral("100.%1 ").arg(bib, 2, 10, QLatin1Char('0')).toLatin1();
                test::saveRace(session.folder, bib, text.constData(), 0);
                const int start = (10 * 3600 + bib * 60) * 100;
                sheet[bib] = {start, start + a + (bib == 3 ? 5 : 1)};
            } else {
                test::saveRace(session.folder, bib, "", 0);
            }
        }
        timing::writeHandTimes(timing::handTimesPath(dir.path(), 1), 1, sheet);
        context = std::make_unique<app::AppContext>(session, messages, navigator,
                                                    QStringLiteral("/nonexistent/ttyTIMER"));
    }
    test::TempFolder dir;
    Session session;
    test::RecordingMessenger messages;
    test::FakeNavigator navigator;
    std::unique_ptr<app::AppContext> context;
};

// Presses Tab in `window` until its control `name` has the focus; false
// when it never comes (the Tab order skips it). The keys go to the
// window's focus widget, as they do while the window is the active one.
bool tabTo(QWidget* window, const QString& name) {
    for (int i = 0; i < 40; ++i) {
        QWidget* focus = window->focusWidget();
        if (focus && focus->objectName() == name)
            return true;
        QTest::keyClick(focus, Qt::Key_Tab);
    }
    return false;
}

void press(QWidget* window, Qt::Key key) {
    QTest::keyClick(window->focusWidget(), key);
}

}  // namespace

class ReplacementTimeScreenTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { test::keepSettingsIn(settingsDir.path()); }

    void handTimeReplacementFromTheKeyboardAlone() {
        Event e;
        auto timingScreen = std::make_unique<app::TimingScreen>(*e.context);
        timingScreen->open({});
        timingScreen->show();
        timingScreen->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(timingScreen.get()));
        e.messages.take();  // the port that is not there

        // The bib in the correction box goes with the screen.
        auto* bib = child<QLineEdit>(timingScreen.get(), QStringLiteral("修正番号"));
        bib->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(bib, QStringLiteral("7"));
        QVERIFY(tabTo(timingScreen.get(), QStringLiteral("代替タイムボタン")));
        press(timingScreen.get(), Qt::Key_Return);
        auto* screen = timingScreen->findChild<app::ReplacementTimeScreen*>();
        QVERIFY(screen);
        QVERIFY(QTest::qWaitForWindowExposed(screen));
        screen->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(screen));
        QCOMPARE(child<QLineEdit>(screen, QStringLiteral("ゼッケン"))->text(), QStringLiteral("7"));

        // Hand times chosen with the arrow key; bib 7's times typed as an
        // input method gives them, in full-width digits.
        child<QLineEdit>(screen, QStringLiteral("ゼッケン"))->setFocus(Qt::TabFocusReason);
        QVERIFY(tabTo(screen, QStringLiteral("代替種類_0")));
        press(screen, Qt::Key_Down);
        QVERIFY(child<QAbstractButton>(screen, QStringLiteral("代替種類_1"))->isChecked());
        QVERIFY(tabTo(screen, QStringLiteral("手計時ゼッケン")));
        test::typeText(screen->focusWidget(), QStringLiteral("７"));
        press(screen, Qt::Key_Return);  // on to the start time
        test::typeText(screen->focusWidget(), QStringLiteral("１０：０７：００．００"));
        press(screen, Qt::Key_Return);
        test::typeText(screen->focusWidget(), QStringLiteral("10:08:03.33"));
        QVERIFY(tabTo(screen, QStringLiteral("手計時記録ボタン")));
        press(screen, Qt::Key_Return);
        QCOMPARE(e.messages.take(), QStringList());
        QString error;
        const timing::HandTimes sheet =
            timing::readHandTimes(timing::handTimesPath(e.dir.path(), 1), &error);
        QCOMPARE(sheet.at(7).net(), 6333);

        QVERIFY(tabTo(screen, QStringLiteral("計算ボタン")));
        press(screen, Qt::Key_Return);
        QCOMPARE(e.messages.take(), QStringList());
        auto* grid = child<QTableWidget>(screen, QStringLiteral("近隣グリッド"));
        QCOMPARE(grid->item(0, 1)->text(), QStringLiteral("2"));
        QCOMPARE(grid->item(9, 1)->text(), QStringLiteral("12"));
        QCOMPARE(grid->item(1, 5)->text(), QStringLiteral("-0.05"));
        QVERIFY(child<QLabel>(screen, QStringLiteral("補正値"))->text().startsWith(u"-0.01"));
        QCOMPARE(child<QLabel>(screen, QStringLiteral("代替タイム"))->text(),
                 QStringLiteral("1：03.33 ＋ (-0.01) ＝ 1：03.32"));

        // No printer here: the sheet goes into a PDF in the event folder.
        QVERIFY(tabTo(screen, QStringLiteral("印刷ボタン")));
        press(screen, Qt::Key_Return);
        const QStringList printed = e.messages.take();
        QVERIFY(!printed.isEmpty());
        QVERIFY(printed.last().contains(QStringLiteral(".pdf")));
        QCOMPARE(QDir(e.dir.path())
                     .entryList({QStringLiteral("*代替タイム計算書*.pdf")}, QDir::Files)
                     .size(),
                 1);

        QVERIFY(tabTo(screen, QStringLiteral("登録ボタン")));
        press(screen, Qt::Key_Return);
        QCOMPARE(e.messages.take(),
                 QStringList{
                     QStringLiteral("ゼッケン 7 の1本目のタイムを 1：03.32 として登録しますか？")});
        QCOMPARE(e.session.folder.loadRace(7).run1Time, QStringLiteral("103.32 "));
        QVERIFY(reports::readHandCorrected(e.dir.path()).has(1, 7));
        QVERIFY(!child<QWidget>(screen, QStringLiteral("登録ボタン"))->isEnabled());
        // The timing screen shows the stored time at once.
        const QAbstractItemModel* times =
            child<QTableView>(timingScreen.get(), QStringLiteral("グリッドタイム"))->model();
        QCOMPARE(times->index(6, 1).data().toString(), QStringLiteral("1：03.32"));
    }

    void refusalIsShownAndNothingCanBeStored() {
        const struct {
            int bib;
            const char16_t* message;
        } cases[] = {
            {8, u"ゼッケン 8 にはタイムがあります。"},
            {500, u"ゼッケン 500 はスタート順にありません。"},
        };
        for (const auto& c : cases) {
            Event e;
            app::ReplacementTimeScreen screen(*e.context, c.bib);
            screen.setAttribute(Qt::WA_DeleteOnClose, false);
            screen.show();
            test::click(&screen, QStringLiteral("代替種類_1"));
            test::click(&screen, QStringLiteral("計算ボタン"));
            QCOMPARE(e.messages.take(), QStringList{QString::fromUtf16(c.message)});
            QVERIFY(!child<QWidget>(&screen, QStringLiteral("登録ボタン"))->isEnabled());
            QVERIFY(!child<QWidget>(&screen, QStringLiteral("印刷ボタン"))->isEnabled());
        }
    }

private:
    QTemporaryDir settingsDir;
};

QTEST_MAIN(ReplacementTimeScreenTest)
#include "tst_replacement_time.moc"
