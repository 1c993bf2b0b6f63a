// The timing screen offscreen, driven by its controls' names: loading the
// time grid, the correction lookup, DS/DF/DQ with the gate, storing a
// correction, the correction-only mode, a port that cannot be opened.

#include "EventRecords.h"
#include "../FakeNavigator.h"
#include "RecordingMessenger.h"
#include "../ScreenTest.h"
#include "TempFolder.h"
#include "core/store/SessionStore.h"
#include "app/timing/TimingScreen.h"
#include "UnlockedFolder.h"
#include "core/timing/Journal.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>
#include <QTableView>
#include <QBuffer>
#include <QTest>
#include <memory>

using namespace ginrei;
using test::child;
using test::click;

namespace {

// Never exists, so every screen built on this context fails to open its port. Each opening
// therefore reports exactly one message naming this path, and openForTiming relies on that.
const QString kNoPort = QStringLiteral("/nonexistent/ttyTIMER");

// An event folder with 40 competitors on bibs 1 to 40; bibs 41 to 999 are
// empty slots.
struct Event {
    // `runs` of 2 gives a two-run event and any other value a one-run event. `menuMode` is the
    // phase number. In the tests below, 4 leads back to Run1Menu and 5 to Run2Menu.
    Event(int runs, int menuMode) {
        ginrei::test::openEventFolder(session, dir.path());
        // Clears the time data so that only the records each test writes through race() are in
        // Racefile.dat.
        session.folder.clearTimeData();
        // Bibs 1 to 40 get the names 選手1 to 選手40 that the name checks below expect; bib 41 is the
        // first slot outside the start list.
        for (int i = 1; i <= 40; ++i)
            test::enterCompetitor(session.folder, i, QStringLiteral("0"), {},
                                  QStringLiteral("所属%1").arg(i));
        // Only the values 2 and 1 are ever passed.
        session.eventRuns = runs == 2 ? EventRuns::Two : EventRuns::One;
        session.menuMode = phaseFromNumber(menuMode).value();
        // Kept at 0 in every test so that the class setting plays no part in the grids compared
        // below.
        session.settings.classOption = 0;
    }
    // Writes the stored record of one bib. The time strings use the 7-character stored form: the
    // minute, then the seconds, padded with spaces. For example, "101.00 " is shown as 1：01.00.
    void race(int bib, const char* run1Time, int run1Status, const char* run2Time = "",
              int run2Status = 0) {
        test::saveRace(session.folder, bib, run1Time, run1Status, run2Time, run2Status);
    }
    // Each bib owns 22 bytes of Racefile.dat, in bib order. Bib 12, for example, is read from
    // offset (12-1)*22 = 242. The bytes come from the disk, not from the screen, so they prove
    // what was really stored.
    QByteArray raceBytes(int bib) const {
        return dir.read(QStringLiteral("Racefile.dat")).mid((bib - 1) * 22, 22);
    }

    test::TempFolder dir;
    Session session;
    test::RecordingMessenger messages;
    test::FakeNavigator navigator;
    // Built after session, messages and navigator, which are declared above it, so the context
    // refers to members that already exist.
    app::AppContext context{session, messages, navigator, kNoPort};
    // Shared with the screen, so a test can set the sheet size before opening and read back what
    // the screen chose after.
    std::shared_ptr<app::TimeSheetChoices> sheets = std::make_shared<app::TimeSheetChoices>();
};

// Row bib-1 holds the bib, so bib 999 is row 998. Column 0 is the bib number and column 1 the
// first time.
QString cell(QWidget* screen, int bib, int column) {
    auto* grid = child<QTableView>(screen, QStringLiteral("グリッドタイム"));
    return grid->model()->index(bib - 1, column).data().toString();
}

// Clears the box and types key by key, so the box's own limits apply as they would for the
// operator. Tests that want to get past those limits call setText instead.
void type(QWidget* screen, const QString& name, const QString& text) {
    // The name is looked up among the screen's children, so a renamed control breaks the test
    // here.
    auto* box = child<QLineEdit>(screen, name);
    box->clear();
    QTest::keyClicks(box, text);
}

// Opens the screen for timing with reception off. The port named on the
// command line does not exist, so loading reports it.
std::unique_ptr<app::TimingScreen> openForTiming(Event& e) {
    // The default request leaves reception off, but opening still tries the port and reports that
    // it cannot.
    auto screen = std::make_unique<app::TimingScreen>(e.context, e.sheets);
    screen->open({});
    // Large enough that the grid and the correction frames have room once the screen is shown.
    screen->resize(1100, 700);
    screen->show();
    // take() also empties the recorded messages, so each test starts with none and can check
    // afterwards that nothing more was said.
    const QStringList shown = e.messages.take();
    // Uses qFatal rather than QVERIFY because QVERIFY returns without a value, which this
    // function, returning a pointer, cannot do. Any other count of messages aborts the whole run.
    if (shown.size() != 1 || !shown.first().contains(kNoPort)) {
        qFatal("expected one message naming the port, got: %s", qPrintable(shown.join(u'|')));
    }
    return screen;
}

}  // namespace

class TimingScreenTest : public QObject {
    Q_OBJECT
private slots:
    // Runs once before all the tests, so no test reads or writes the remembered port of the real
    // settings.
    void initTestCase() {
        // Keep the remembered port of these runs out of the user's settings.
        test::keepSettingsIn(settingsDir.path());
    }

    // Each case builds its own event and screen. The one-run grid has three columns and the
    // two-run grid four, while the rows always cover bibs 1 to 999.
    void gridColumnsAndRowsByPhase() {
        const struct {
            int runs, menuMode;
            QStringList titles;
        } cases[] = {
            {1,
             2,
             {QStringLiteral("ＺNo"), QStringLiteral("タイム"), QStringLiteral("   名   前")}},
            {2,
             4,
             {QStringLiteral("ＺNo"), QStringLiteral("１本目"), QStringLiteral("２本目"),
              QStringLiteral("   名   前")}},
        };
        // Each iteration's screen and event are destroyed before the next case opens its own.
        for (const auto& c : cases) {
            Event e(c.runs, c.menuMode);
            auto screen = openForTiming(e);
            auto* model =
                child<QTableView>(screen.get(), QStringLiteral("グリッドタイム"))->model();
            // The row count stays 999 although only 40 bibs are entered; the remaining slots still
            // get rows.
            QCOMPARE(model->rowCount(), 999);
            QStringList titles;
            for (int col = 0; col < model->columnCount(); ++col) {
                titles << model->headerData(col, Qt::Horizontal).toString();
            }
            QCOMPARE(titles, c.titles);
            // The bib column of the last row reads 999, so numbering runs to the end whatever the
            // start list holds.
            QCOMPARE(cell(screen.get(), 999, 0), QStringLiteral("999"));
            // Nothing is looked up before the operator asks.
            QVERIFY(child<QLineEdit>(screen.get(), QStringLiteral("修正番号"))->text().isEmpty());
            // No withdrawal option is preselected on opening.
            QVERIFY(!child<QRadioButton>(screen.get(), QStringLiteral("棄権op_0"))->isChecked());
            // The gate box stays hidden until 棄権op_3 is chosen, as
            // disqualificationWithGateInRunOne shows.
            QVERIFY(child<QLineEdit>(screen.get(), QStringLiteral("GNo"))->isHidden());
            // The title carries the folder path of the session between its fixed brackets.
            QCOMPARE(screen->windowTitle(),
                     QStringLiteral("計時処理画面　（データー格納ホルダー【") +
                         e.session.DataFolderPath + QStringLiteral("】）"));
        }
    }

    // Bib 41 has no competitor. Its two time columns show "---" and its name column "---------",
    // while bib 40 beside it shows its name.
    void bibsOutsideTheStartListShowDashes() {
        Event e(2, 4);
        auto screen = openForTiming(e);
        QCOMPARE(cell(screen.get(), 41, 1), QStringLiteral("---"));
        QCOMPARE(cell(screen.get(), 41, 2), QStringLiteral("---"));
        QCOMPARE(cell(screen.get(), 41, 3), QStringLiteral("---------"));
        QCOMPARE(cell(screen.get(), 40, 3), QStringLiteral("選手40"));
    }

    // In phase 4 the grid is filled with names only. The stored times of bibs 3 and 4 appear once
    // the yomi action rereads the file.
    void runOneShowsNamesOnlyUntilReread() {
        Event e(2, 4);
        // Status 0 with a time, which is shown as a time.
        e.race(3, "059.87 ", 0);
        // Status 2 with a blank time, which is shown as DF in run 1 and "-" in run 2.
        e.race(4, "       ", 2);
        auto screen = openForTiming(e);
        QCOMPARE(cell(screen.get(), 3, 1), QString());
        QCOMPARE(cell(screen.get(), 3, 3), QStringLiteral("選手3"));
        child<QAction>(screen.get(), QStringLiteral("yomi"))->trigger();
        // After the reread, "059.87 " is shown as 0：59.87.
        QCOMPARE(cell(screen.get(), 3, 1), QStringLiteral("0：59.87"));
        QCOMPARE(cell(screen.get(), 4, 1), QStringLiteral("DF"));
        QCOMPARE(cell(screen.get(), 4, 2), QStringLiteral("-"));
        // Bib 5 has a competitor but no stored time and shows a single space, unlike the dashes of
        // bib 41.
        QCOMPARE(cell(screen.get(), 5, 1), QStringLiteral(" "));
        QCOMPARE(cell(screen.get(), 41, 1), QStringLiteral("---"));  // not touched
    }

    // Clicking a grid row fills the correction number and the name label without any message.
    void clickingRow37FillsNumberAndName() {
        Event e(1, 2);
        auto screen = openForTiming(e);
        auto* grid = child<QTableView>(screen.get(), QStringLiteral("グリッドタイム"));
        // Row index 36 is bib 37; column 1 is clicked, not the bib column.
        const QModelIndex row37 = grid->model()->index(36, 1);
        // The row is scrolled into view first, so that its visualRect lies inside the viewport and
        // the click lands on it.
        grid->scrollTo(row37);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(row37).center());
        QCOMPARE(child<QLineEdit>(screen.get(), QStringLiteral("修正番号"))->text(),
                 QStringLiteral("37"));
        QCOMPARE(child<QLabel>(screen.get(), QStringLiteral("名前ラベル"))->text(),
                 QStringLiteral("選手37"));
        QVERIFY(e.messages.take().isEmpty());
    }

    // The spin box covers 1 to 999 and starts at its minimum, so four steps from 1 give 5. The
    // number box and the name label follow it.
    void upDownStepsTheCorrectionNumber() {
        Event e(1, 2);
        auto screen = openForTiming(e);
        auto* upDown = child<QSpinBox>(screen.get(), QStringLiteral("UpDown1"));
        QCOMPARE(upDown->minimum(), 1);
        QCOMPARE(upDown->maximum(), 999);
        upDown->stepBy(4);
        QCOMPARE(child<QLineEdit>(screen.get(), QStringLiteral("修正番号"))->text(),
                 QStringLiteral("5"));
        QCOMPARE(child<QLabel>(screen.get(), QStringLiteral("名前ラベル"))->text(),
                 QStringLiteral("選手5"));
    }

    // Run 1 of two: DQ (棄権op_3) shows the gate box. Storing writes status 3 and gate 12 while the
    // stored run-1 time is kept.
    void disqualificationWithGateInRunOne() {
        Event e(2, 4);
        e.race(12, "101.00 ", 0);
        auto screen = openForTiming(e);
        // Typing bib 12 loads its stored "101.00 ": the minute goes to タイム修正 and "01.00" to
        // タイム修正2.
        type(screen.get(), QStringLiteral("修正番号"), QStringLiteral("12"));
        QCOMPARE(child<QLineEdit>(screen.get(), QStringLiteral("タイム修正2"))->text(),
                 QStringLiteral("01.00"));
        auto* gate = child<QLineEdit>(screen.get(), QStringLiteral("GNo"));
        QVERIFY(gate->isHidden());
        click(screen.get(), QStringLiteral("棄権op_3"));
        QVERIFY(!gate->isHidden());
        type(screen.get(), QStringLiteral("GNo"), QStringLiteral("12"));
        click(screen.get(), QStringLiteral("選択ボタン_0"));
        // run1Time, run2Time untouched, run1Status "3", gate "12".
        QCOMPARE(e.raceBytes(12), QByteArray("101.00        3 120   "));
        QCOMPARE(cell(screen.get(), 12, 1), QStringLiteral("DQ"));
        // Choosing another option hides the gate box again.
        click(screen.get(), QStringLiteral("棄権op_0"));
        QVERIFY(gate->isHidden());
        QVERIFY(e.messages.take().isEmpty());
    }

    // The correction boxes stop at their fields' widths: what is typed
    // beyond is not taken.
    void correctionBoxesStopAtTheirFields_data() {
        // Each row names a box, what is typed into it, and what the box keeps. The widths come out
        // as three digits for the bib, one for the minute, five characters for the seconds and two
        // digits for the gate.
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::newRow("bib") << QStringLiteral("修正番号") << QStringLiteral("1234")
                             << QStringLiteral("123");
        QTest::newRow("minutes") << QStringLiteral("タイム修正") << QStringLiteral("12")
                                 << QStringLiteral("1");
        QTest::newRow("seconds") << QStringLiteral("タイム修正2") << QStringLiteral("58.305")
                                 << QStringLiteral("58.30");
        QTest::newRow("gate") << QStringLiteral("GNo") << QStringLiteral("123")
                              << QStringLiteral("12");
    }
    // Each data row runs on a fresh event and screen.
    void correctionBoxesStopAtTheirFields() {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        Event e(1, 2);
        auto screen = openForTiming(e);
        // GNo is hidden until DQ is chosen, so the option is clicked for every row, the gate row
        // included.
        click(screen.get(), QStringLiteral("棄権op_3"));  // shows GNo
        type(screen.get(), box, typed);
        QCOMPARE(child<QLineEdit>(screen.get(), box)->text(), kept);
    }

    // Cells the grid tests below do not reach through the screen: what the
    // reception sets, and the time texts of damaged or blank records.
    void timeCellTexts_data() {
        using timing::TimeCell;
        using Kind = TimeCell::Kind;
        // These cases call app::timeCellText directly, with no screen, because the grid tests
        // cannot reach these values.
        QTest::addColumn<TimeCell>("value");
        QTest::addColumn<QString>("shown");
        QTest::newRow("started") << TimeCell::of(Kind::Started) << QStringLiteral("ｽﾀｰﾄ");
        QTest::newRow("refused") << TimeCell::of(Kind::Refused) << QStringLiteral("----");
        QTest::newRow("stored time")
            << TimeCell::time(QStringLiteral("058.30 ")) << QStringLiteral("0：58.30");
        // A blank stored time keeps its spaces around the minute separator rather than becoming
        // empty.
        QTest::newRow("blank time field")
            << TimeCell::time(QStringLiteral("       ")) << QStringLiteral(" ：     ");
        // A status code with no text gives an empty string rather than a number.
        QTest::newRow("status code unknown") << TimeCell::statusCode(99) << QString();
    }
    void timeCellTexts() {
        QFETCH(timing::TimeCell, value);
        QFETCH(QString, shown);
        QCOMPARE(app::timeCellText(value), shown);
    }

    // Only the seconds are typed, with the minute box empty. The minute is stored and shown as 0,
    // and the short seconds are padded to the 7-character field.
    void correctionTypedAsSecondsOnly() {
        Event e(1, 2);
        auto screen = openForTiming(e);
        type(screen.get(), QStringLiteral("修正番号"), QStringLiteral("7"));
        // 棄権op_0 is chosen so that a plain time with status 0 is stored.
        click(screen.get(), QStringLiteral("棄権op_0"));
        type(screen.get(), QStringLiteral("タイム修正"), QString());
        type(screen.get(), QStringLiteral("タイム修正2"), QStringLiteral("58.3"));
        click(screen.get(), QStringLiteral("選択ボタン_0"));
        QCOMPARE(e.raceBytes(7).left(7), QByteArray("058.3  "));
        // Byte 14 is the run-1 status, which becomes '0' for a stored time.
        QCOMPARE(e.raceBytes(7).mid(14, 2), QByteArray("0 "));
        QCOMPARE(cell(screen.get(), 7, 1), QStringLiteral("0：58.3"));
        // After storing, the empty minute box is refilled with the 0 that was stored.
        QCOMPARE(child<QLineEdit>(screen.get(), QStringLiteral("タイム修正"))->text(),
                 QStringLiteral("0"));
        QVERIFY(e.messages.take().isEmpty());
    }

    // Run 2 of a two-run event (mode 5). Bib 8 has status 2 in run 1, which makes it withdrawn
    // before run 2.
    void correctionMessages() {
        Event e(2, 5);
        e.race(8, "100.00 ", 2);
        auto screen = openForTiming(e);
        auto* number = child<QLineEdit>(screen.get(), QStringLiteral("修正番号"));
        auto* name = child<QLabel>(screen.get(), QStringLiteral("名前ラベル"));

        // A number beyond 999 after a name was shown: both boxes emptied.
        type(screen.get(), QStringLiteral("修正番号"), QStringLiteral("37"));
        QCOMPARE(name->text(), QStringLiteral("選手37"));
        // setText gets past the three-digit limit of the box, so the out-of-range check on 1000 is
        // reached and clears both boxes.
        number->setText(QStringLiteral("1000"));
        QCOMPARE(e.messages.take(), QStringList{QStringLiteral("該当する登録選手はいません。")});
        QVERIFY(number->text().isEmpty());
        QVERIFY(name->text().isEmpty());

        // 登 録 without a competitor.
        click(screen.get(), QStringLiteral("選択ボタン_0"));
        QCOMPARE(e.messages.take(),
                 QStringList{QStringLiteral("ｾﾞｯｹﾝ番号に該当する選手はいません。")});

        // A bib outside the start list: no name, nothing stored.
        type(screen.get(), QStringLiteral("修正番号"), QStringLiteral("41"));
        QVERIFY(name->text().isEmpty());
        // 選択ボタン_1 also checks the bib and reports a bib outside the start list.
        click(screen.get(), QStringLiteral("選択ボタン_1"));
        QCOMPARE(e.messages.take(), QStringList{QStringLiteral("ｾﾞｯｹﾝNOは未登録です。")});

        // Run 2 of a competitor with DF in run 1: the boxes keep nothing of
        // the competitor looked up before, and 登 録 stores nothing.
        type(screen.get(), QStringLiteral("修正番号"), QStringLiteral("9"));
        // Captured before any step on bib 8, so the later comparison proves that storing wrote
        // nothing.
        const QByteArray before = e.raceBytes(8);
        type(screen.get(), QStringLiteral("修正番号"), QStringLiteral("8"));
        QCOMPARE(e.messages.take(), QStringList{QStringLiteral("１本目で棄権しています。")});
        QVERIFY(child<QLineEdit>(screen.get(), QStringLiteral("タイム修正2"))->text().isEmpty());
        click(screen.get(), QStringLiteral("選択ボタン_0"));
        // The message comes again on storing, so the refusal does not depend on the lookup having
        // been seen.
        QCOMPARE(e.messages.take(), QStringList{QStringLiteral("１本目で棄権しています。")});
        QCOMPARE(e.raceBytes(8), before);
    }

    // Reception was asked for but the port is missing. The screen reports it once, turns reception
    // off and leaves the correction frames and the store button enabled.
    void portThatCannotBeOpenedLeavesCorrectionsUsable() {
        Event e(1, 2);
        app::TimingScreen screen(e.context);
        screen.open(test::receptionOn());  // the settings screen asked for reception
        const QStringList shown = e.messages.take();
        QCOMPARE(shown.size(), 1);
        QVERIFY(shown.first().contains(kNoPort));
        QVERIFY(!screen.reception().isReceiving());
        QCOMPARE(child<QPushButton>(&screen, QStringLiteral("受信ボタン"))->text(),
                 QStringLiteral("受信開始"));
        QCOMPARE(child<QGroupBox>(&screen, QStringLiteral("Frame6"))->title(),
                 QStringLiteral("受信を中止しています。"));
        QVERIFY(child<QGroupBox>(&screen, QStringLiteral("Frame5"))->isEnabled());
        QVERIFY(child<QPushButton>(&screen, QStringLiteral("選択ボタン_0"))->isEnabled());
        // Starting again tries the port again and stays off.
        click(&screen, QStringLiteral("受信ボタン"));
        QCOMPARE(e.messages.take().size(), 1);
        QVERIFY(!screen.reception().isReceiving());
        QCOMPARE(child<QPushButton>(&screen, QStringLiteral("受信ボタン"))->text(),
                 QStringLiteral("受信開始"));
    }

    // Run 2 (mode 5). Bib 2 has both runs stored. Bib 3 has run-1 status 99, which the grid shows
    // as "*" in run 2.
    void correctionOnlyModeFromTheMenus() {
        Event e(2, 5);
        e.race(2, "100.00 ", 0, "055.00 ", 0);
        e.race(3, "100.00 ", 99);
        // What the menus do: show the screen with a request for the
        // correction-only mode.
        app::TimingScreen screen(e.context);
        // Only timingCorrectionOnly is set; the rest of the request keeps its defaults.
        app::OpenRequest request;
        request.timingCorrectionOnly = true;
        screen.open(request);
        // No message, because this mode never opens a port; the missing kNoPort would otherwise be
        // reported.
        QVERIFY(e.messages.take().isEmpty());  // no port is opened for corrections
        // The reception frames, the reception button and the sheet-print check are hidden; the
        // correction frames and the back button stay usable.
        for (const char16_t* hidden :
             {u"Frame6", u"Frame7", u"Frame8", u"Frame3", u"受信ボタン", u"個票印刷チェック"}) {
            QVERIFY2(child<QWidget>(&screen, QString::fromUtf16(hidden))->isHidden(),
                     qPrintable(QString::fromUtf16(hidden)));
        }
        for (const char16_t* enabled :
             {u"Frame5", u"Frame1", u"Frame2", u"選択ボタン_2", u"棄権op_1"}) {
            QVERIFY2(child<QWidget>(&screen, QString::fromUtf16(enabled))->isEnabled(),
                     qPrintable(QString::fromUtf16(enabled)));
        }
        QCOMPARE(cell(&screen, 2, 2), QStringLiteral("0：55.00"));  // the grid is filled
        QCOMPARE(cell(&screen, 3, 2), QStringLiteral("*"));
        QVERIFY(!screen.reception().isReceiving());
        // No device is attached to the link, so closing has no port to close.
        QVERIFY(!screen.link().hasDevice());
        click(&screen, QStringLiteral("選択ボタン_2"));
        // Back from run 2 returns to the run-2 menu.
        QCOMPARE(e.navigator.lastShown(), app::ScreenId::Run2Menu);
    }

    // Timer1 alternates the two lamp images every 800 ms while receiving. When reception stops,
    // the off lamp shows again and the back button is enabled again.
    void blinkingFollowsReception() {
        Event e(1, 2);
        auto screen = openForTiming(e);
        auto* timer = child<QTimer>(screen.get(), QStringLiteral("Timer1"));
        QCOMPARE(timer->interval(), 800);
        auto* lampOff = child<QLabel>(screen.get(), QStringLiteral("Image1_0"));
        auto* lampOn = child<QLabel>(screen.get(), QStringLiteral("Image1_1"));
        auto* back = child<QPushButton>(screen.get(), QStringLiteral("選択ボタン_2"));
        // Reception on, on a line where the first poll waits for its echo:
        // the lamp flips each tick.
        QBuffer line;
        // A QBuffer stands in for the line. The poll is written into it and no answer ever
        // arrives.
        line.open(QIODevice::ReadWrite);
        // The long reply timeout keeps the link waiting on that first poll for the whole test
        // instead of timing out and changing state.
        screen->link().setReplyTimeout(60000);
        screen->reception().setDevice(&line);
        screen->reception().start();
        QTRY_VERIFY(lampOff->isHidden());
        QVERIFY(!back->isEnabled());
        // The starting image is not assumed; the test only waits for it to flip.
        const bool first = lampOn->isHidden();
        QTRY_COMPARE(lampOn->isHidden(), !first);
        screen->reception().stop();
        QTRY_VERIFY(!lampOff->isHidden());
        QVERIFY(lampOn->isHidden());
        QVERIFY(back->isEnabled());
    }

    // The sheet size set before opening is shown in saizul. Choosing zaisu_0 and confirming with
    // Command1 writes A4Landscape back into the shared choices and hides the size frame again.
    void sizeFrameAndTimeSheetMode() {
        Event e(1, 2);
        e.sheets->size = app::SheetSize::A5Landscape;
        auto screen = openForTiming(e);
        auto* label = child<QLabel>(screen.get(), QStringLiteral("saizul"));
        QCOMPARE(label->text(), QStringLiteral("A5横"));
        auto* frame = child<QGroupBox>(screen.get(), QStringLiteral("saizuwaku"));
        QVERIFY(frame->isHidden());
        child<QAction>(screen.get(), QStringLiteral("saizu"))->trigger();
        QVERIFY(!frame->isHidden());
        click(screen.get(), QStringLiteral("zaisu_0"));
        click(screen.get(), QStringLiteral("Command1"));
        QVERIFY(frame->isHidden());
        QCOMPARE(e.sheets->size, app::SheetSize::A4Landscape);
        QCOMPARE(label->text(), QStringLiteral("A4横"));
        // The check box sets the automatic flag in the same shared choices.
        click(screen.get(), QStringLiteral("個票印刷チェック"));
        QVERIFY(e.sheets->automatic);
    }

    // A frame that cannot be trusted is listed and counted, never applied.
    // F8 puts its bib and what was read cleanly into the correction boxes;
    // the damaged seconds stay empty for the official, and the alarm is
    // dealt with once the official's correction is stored.
    void alarmIsListedCountedAndTakenOverWithOneKey() {
        // Bib 12 has "100.00 " stored, which must survive the damaged frame untouched.
        Event e(1, 2);
        e.race(12, "100.00 ", 0);
        auto screen = openForTiming(e);
        // Waits until the window is active before the F-key presses are sent to it.
        QVERIFY(QTest::qWaitForWindowActive(screen.get()));
        // The alarm signal is emitted directly, as the link would emit it, so no line is needed.
        // The frame names bib 12 with the seconds "2x.45" unreadable.
        emit screen->link().frameAlarm(timing::frameAlarm(QByteArray("T 10012 0001:2x.45 \x03"),
                                                          timing::FrameRejection::BadTime,
                                                          QTime(10, 11, 12)));
        auto* list = child<QListWidget>(screen.get(), QStringLiteral("アラームリスト"));
        QCOMPARE(list->count(), 1);
        const QString text = list->item(0)->text();
        // The listed text holds the arrival clock time, the bib, the time as read and the raw
        // frame. The end byte 0x03 is shown escaped as \x03.
        QVERIFY2(text.contains(QStringLiteral("10:11:12")) &&
                     text.contains(QStringLiteral("ｾﾞｯｹﾝ12")) &&
                     text.contains(QStringLiteral("1：2x.45")) &&
                     text.contains(QStringLiteral("T 10012 0001:2x.45 \\x03")),
                 qPrintable(text));
        QCOMPARE(child<QLabel>(screen.get(), QStringLiteral("不良フレーム数"))->text(),
                 QStringLiteral("不良データ 1件"));
        QCOMPARE(e.raceBytes(12).left(7), QByteArray("100.00 "));  // nothing stored

        // F8 takes the bib and the clean minute 1 from the alarm. It leaves the seconds empty and
        // puts the focus there for the official.
        QTest::keyClick(screen.get(), Qt::Key_F8);
        QCOMPARE(child<QLineEdit>(screen.get(), QStringLiteral("修正番号"))->text(),
                 QStringLiteral("12"));
        QCOMPARE(child<QLineEdit>(screen.get(), QStringLiteral("タイム修正"))->text(),
                 QStringLiteral("1"));
        auto* seconds = child<QLineEdit>(screen.get(), QStringLiteral("タイム修正2"));
        QCOMPARE(seconds->text(), QString());
        QCOMPARE(QApplication::focusWidget(), seconds);
        // The alarm is not marked yet; only storing a correction marks it.
        QVERIFY(!list->item(0)->text().startsWith(QStringLiteral("✔")));

        // The official types the true seconds and stores them by keyboard.
        QTest::keyClicks(seconds, QStringLiteral("21.45"));
        // F9 stores by keyboard, the same as the store button. The record becomes "121.45 " and
        // the alarm gets its ✔ mark.
        QTest::keyClick(screen.get(), Qt::Key_F9);
        QCOMPARE(e.raceBytes(12).left(7), QByteArray("121.45 "));
        QVERIFY(list->item(0)->text().startsWith(QStringLiteral("✔")));
        QCOMPARE(e.messages.take(), QStringList());
    }

    // Whatever reaches the boxes, a damaged time is never stored: typed or
    // pasted past the box's own check, it is refused with a message.
    void damagedTimeInTheBoxesIsRefused() {
        // The boxes are filled with setText, past their own input checks. The storing step still
        // refuses "0X.11" and leaves "108.80 " on disk.
        Event e(1, 2);
        e.race(9, "108.80 ", 0);
        auto screen = openForTiming(e);
        child<QLineEdit>(screen.get(), QStringLiteral("修正番号"))->setText(QStringLiteral("9"));
        child<QLineEdit>(screen.get(), QStringLiteral("タイム修正2"))
            ->setText(QStringLiteral("0X.11"));
        click(screen.get(), QStringLiteral("選択ボタン_0"));
        QCOMPARE(e.raceBytes(9).left(7), QByteArray("108.80 "));
        QCOMPARE(e.messages.take(),
                 QStringList{QStringLiteral("秒は００～５９．９９の数字で入力してください。")});
    }

    // The alarms of this run that no correction has settled are listed
    // again when the screen opens; 戻る asks while one is open.
    void openAlarmsAreReadBackFromTheJournalAndBackAsks() {
        // Run 1 of two. Of the five journal entries written below, only bib 4 should come back as
        // an open alarm on opening.
        Event e(2, 4);
        {
            timing::Journal journal(e.dir.path());
            const QDateTime t(QDate::currentDate(), QTime(10, 0));
            const QByteArray bad4("T 10004 0001:0X.11 \x03"), bad5("T 10005 0000:5?.00 \x03");
            // Bib 4 is rejected and never corrected, so it is listed.
            journal.appendRejected(t, Phase::Run1, 4, QStringLiteral("bad-time"), bad4);
            // Bib 5 is settled by the correction two seconds later, so it is not listed.
            journal.appendRejected(t.addSecs(1), Phase::Run1, 5, QStringLiteral("bad-time"), bad5);
            journal.appendCorrection(t.addSecs(2), Phase::Run1, 5, QStringLiteral("time"),
                                     QString(), QStringLiteral("057.00 "));
            // Another run's alarm and a dropped frame of an unknown channel.
            journal.appendRejected(t.addSecs(3), Phase::Run2, 6, QStringLiteral("bad-time"), bad4);
            // An unknown-channel drop is not an alarm for the operator, so bib 7 is not listed
            // either.
            journal.appendRejected(t.addSecs(4), Phase::Run1, 7, QStringLiteral("unknown-channel"),
                                   "T X0007 \x03");
            // The entries are synced before the journal closes, so the screen reads all of them.
            journal.sync();
        }
        auto screen = openForTiming(e);
        auto* list = child<QListWidget>(screen.get(), QStringLiteral("アラームリスト"));
        QCOMPARE(list->count(), 1);
        QVERIFY2(list->item(0)->text().contains(QStringLiteral("ｾﾞｯｹﾝ4")),
                 qPrintable(list->item(0)->text()));
        QCOMPARE(child<QLabel>(screen.get(), QStringLiteral("不良フレーム数"))->text(),
                 QStringLiteral("不良データ 1件"));

        auto* back = child<QPushButton>(screen.get(), QStringLiteral("選択ボタン_2"));
        // The question asked by back is answered no, so the screen stays open and nothing is
        // navigated to.
        e.messages.answers = {false};
        back->click();
        QCOMPARE(e.messages.take().size(), 1);
        QVERIFY(e.navigator.shown.isEmpty());

        // The correction settles it: 戻る no longer asks.
        QTest::keyClick(screen.get(), Qt::Key_F8);
        type(screen.get(), QStringLiteral("タイム修正2"), QStringLiteral("01.11"));
        click(screen.get(), QStringLiteral("選択ボタン_0"));
        QCOMPARE(e.raceBytes(4).left(7), QByteArray("101.11 "));
        // With no open alarm left, back asks nothing and returns to the run-1 menu.
        back->click();
        QCOMPARE(e.messages.take(), QStringList());
        QCOMPARE(e.navigator.lastShown(), app::ScreenId::Run1Menu);
    }

    // A second finish of one bib: the new time is stored at once, both are
    // shown, and F7 puts the earlier one back.
    void secondFinishShowsBothTimesAndKeepsTheEarlierOnRequest() {
        // The engine is fed decoded frames directly, with no line. Two finishes on channel '1' for
        // bib 7 arrive in turn.
        Event e(1, 2);
        auto screen = openForTiming(e);
        QVERIFY(QTest::qWaitForWindowActive(screen.get()));
        timing::DecodedFrame f;
        f.channel = u'1';
        f.bib = 7;
        f.minute = QStringLiteral("0");
        f.seconds = QStringLiteral("58.30");
        // The first finish is stored as "058.30 ".
        screen->engine().handleFrame(f);
        f.seconds = QStringLiteral("59.10");
        // The second finish replaces it on disk at once and raises an alarm naming both times.
        screen->engine().handleFrame(f);
        QCOMPARE(e.raceBytes(7).left(7), QByteArray("059.10 "));
        auto* list = child<QListWidget>(screen.get(), QStringLiteral("アラームリスト"));
        QCOMPARE(list->count(), 1);
        QVERIFY2(list->item(0)->text().contains(QStringLiteral("前 0：58.30 → 新 0：59.10")),
                 qPrintable(list->item(0)->text()));
        // The counter stays empty, because a second finish is listed but not counted among damaged
        // frames.
        QCOMPARE(child<QLabel>(screen.get(), QStringLiteral("不良フレーム数"))->text(), QString());

        auto* arrival = child<QLabel>(screen.get(), QStringLiteral("タイム_1"));
        QCOMPARE(arrival->text().trimmed(), QStringLiteral("59.10"));
        // F7 writes the earlier time back to the disk, the grid and the arrival label, and marks
        // the alarm with 前を採用.
        QTest::keyClick(screen.get(), Qt::Key_F7);
        QCOMPARE(e.raceBytes(7).left(7), QByteArray("058.30 "));
        QCOMPARE(cell(screen.get(), 7, 1), QStringLiteral("0：58.30"));
        QCOMPARE(arrival->text().trimmed(), QStringLiteral("58.30"));
        QVERIFY(list->item(0)->text().contains(QStringLiteral("前を採用")));
        QVERIFY(e.messages.messages.isEmpty());
    }

private:
    // Removed when the test object is destroyed, taking the settings written during the run with
    // it.
    QTemporaryDir settingsDir;
};

// Creates the application object the widgets need and runs every private slot of TimingScreenTest
// in order.
QTEST_MAIN(TimingScreenTest)
#include "tst_timing_screen.moc"
