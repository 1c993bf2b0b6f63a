// The six menus: where each button leads, the menuMode it sets, the gates of
// the workflow with their messages, the 強制 box and the enabled states.

#include "ShellHarness.h"
#include "app/competitors/RegistrationScreen.h"

#include <QCheckBox>
#include <QTest>

using namespace ginrei;
using namespace ginrei::test;
using app::ScreenId;

// Registers ScreenId with Qt's meta-type system, which QTest::addColumn<ScreenId> and QFETCH need
// to carry a menu id through the data rows of buttons and realScreensOpenInTheirMode.
Q_DECLARE_METATYPE(app::ScreenId)

namespace {

// Builds the bytes of sintyoku.dat as four le16 values in the order of the arguments. The rows use
// the fourth as the second-run state: 0 for no second-run list, 1 for a list made and 2 for a run
// forced by the 強制 box. For example, progress(1, 1, 1, 2) is the file behind the "forced" rows.
QByteArray progress(int cleared, int saved, int startList, int secondRun) {
    return le16(cleared) + le16(saved) + le16(startList) + le16(secondRun);
}

// Three competitors, each with both runs processed.
void writeProcessedEvent(const TempFolder& event) {
    // Fills Master.dat and Racefile.dat so that the checks for processed results pass for all
    // three competitors, and the results buttons open their screens.
    QByteArray master;
    QByteArray race;
    for (int i = 1; i <= 3; ++i) {
        // Each competitor record is 285 bytes of spaces with the name written at byte 72 into a
        // 20-byte field produced by sjis.
        QByteArray c(285, ' ');
        c.replace(72, 20, sjis("選手", 20));
        master += c;
        // Each race record is 22 bytes: the two times at bytes 0 to 5 and 7 to 12, and a "0" at
        // byte 14 and another at byte 18. unprocessedCompetitorStopsTheResults blanks the one at
        // byte 18 for competitor 2.
        race += QByteArray("100.00 101.00 0   0   ");  // both times, no marks
    }
    event.write(QStringLiteral("Master.dat"), master);
    event.write(QStringLiteral("Racefile.dat"), race);
    // As the start screen leaves them when it loads.
    event.write(QStringLiteral("insatusutairu.dat"), QByteArray());
    // Both are created empty here, as the start screen's load leaves them, so that a screen
    // reading them finds them present.
    event.write(QStringLiteral("tokuten.dat"), QByteArray());
}

}  // namespace

// Each test and each data row builds its own ShellHarness with its own event folder, so a row's
// writes to sintyoku.dat or the race files never reach the next row.
class ShellMenusTest : public QObject {
    Q_OBJECT

private slots:
    void buttons_data();
    void buttons();
    void timingCorrectionSwitchesReceptionOff();
    void forceBoxWritesTheSecondRunState();
    void forceBoxOnlyWithoutSecondRunOrder();
    void enabledStatesFollowPointsOrScore_data();
    void enabledStatesFollowPointsOrScore();
    void unprocessedCompetitorStopsTheResults();
    void realScreensOpenInTheirMode_data();
    void realScreensOpenInTheirMode();
};

void ShellMenusTest::buttons_data() {
    QTest::addColumn<ScreenId>("menu");
    QTest::addColumn<int>("modeBefore");  // 0 = a phase no menu button sets
    QTest::addColumn<QByteArray>("flags");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("screen");
    QTest::addColumn<int>("modeAfter");
    QTest::addColumn<QStringList>("opened");

    // These are the object names the screens report through currentName. The messages that follow
    // are the gates' texts, word for word, because buttons compares them whole.
    const QString menu1 = QStringLiteral("処理メニュー画面");
    const QString menu2 = QStringLiteral("処理メニュー2画面");
    const QString preRace = QStringLiteral("競技前処理メニュー画面");
    const QString single = QStringLiteral("競技処理メニュー画面");
    const QString run1 = QStringLiteral("競技処理メニュー21画面");
    const QString run2 = QStringLiteral("競技処理メニュー22画面");
    const QString start = QStringLiteral("スタート画面");
    const QString print = QStringLiteral("クラス選択画面");
    const QString noList = QStringLiteral("スタート順登録をしないと競技処理には進めません。");
    const QString noList1 =
        QStringLiteral("スタート順登録をしないと１本目競技処理には進めません。");
    const QString noList2 =
        QStringLiteral("２本目スタートリストの作成をしないと２本目競技処理には進めません。");
    const QString monitor = QStringLiteral("放送モニター用です。公式成績の出力は出来ません。");
    const QString monitorPrint = QStringLiteral("放送ﾓﾆﾀｰ用です。公式成績の印刷には進めません。");
    const QString noPrint = QStringLiteral("スタート順登録をしないと印刷できません。");
    // fresh has only the first two flags set. listed adds the start list. made and forced differ
    // only in the second-run state, 1 against 2.
    const QByteArray fresh = progress(1, 1, 0, 0);
    const QByteArray listed = progress(1, 1, 1, 0);
    const QByteArray made = progress(1, 1, 1, 1);
    const QByteArray forced = progress(1, 1, 1, 2);
    const QStringList none;
    // Turns one screen name into the single "show <name>" log entry that opening a screen leaves.
    // QStringView takes both the u"" literals and the QString print.
    auto opened = [](const auto& s) {
        return QStringList{QStringLiteral("show ") + QStringView(s).toString()};
    };
    // Opening the registration or timing screen for a change or a correction logs two entries: the
    // show first, then the mode request to that screen.
    const QStringList change = {QStringLiteral("show 選手登録画面"),
                                QStringLiteral("選手登録画面.enterChangeMode")};
    const QStringList correction = {QStringLiteral("show 計時処理画面2"),
                                    QStringLiteral("計時処理画面2.enterCorrectionMode")};

    // 処理メニュー画面
    QTest::newRow("1: 競技前処理")
        << ScreenId::Menu1 << 0 << fresh << "メニューボタン_0" << QString() << preRace << 1 << none;
    // A refused row stays on the menu it started from, keeps mode 0 and logs nothing. Only the
    // message tells the user why.
    QTest::newRow("1: 競技処理 refused")
        << ScreenId::Menu1 << 0 << fresh << "メニューボタン_1" << noList << menu1 << 0 << none;
    QTest::newRow("1: 競技処理") << ScreenId::Menu1 << 0 << listed << "メニューボタン_1"
                                 << QString() << single << 2 << none;
    QTest::newRow("1: 戻る") << ScreenId::Menu1 << 1 << listed << "メニューボタン_2" << QString()
                             << start << 1 << none;
    // 処理メニュー2画面
    QTest::newRow("2: 競技前処理")
        << ScreenId::Menu2 << 0 << fresh << "メニューボタン_0" << QString() << preRace << 3 << none;
    QTest::newRow("2: １本目 refused")
        << ScreenId::Menu2 << 0 << fresh << "メニューボタン_1" << noList1 << menu2 << 0 << none;
    QTest::newRow("2: １本目") << ScreenId::Menu2 << 0 << listed << "メニューボタン_1" << QString()
                               << run1 << 4 << none;
    QTest::newRow("2: ２本目 refused")
        << ScreenId::Menu2 << 0 << listed << "メニューボタン_2" << noList2 << menu2 << 0 << none;
    // Forced second run: the broadcast-monitor message is shown, yet the click still moves to the
    // run-2 menu and sets mode 5, unlike the refusals above.
    QTest::newRow("2: ２本目 forced")
        << ScreenId::Menu2 << 0 << forced << "メニューボタン_2" << monitor << run2 << 5 << none;
    QTest::newRow("2: ２本目") << ScreenId::Menu2 << 0 << made << "メニューボタン_2" << QString()
                               << run2 << 5 << none;
    QTest::newRow("2: 戻る") << ScreenId::Menu2 << 3 << made << "メニューボタン_3" << QString()
                             << start << 3 << none;
    // 競技前処理メニュー画面
    QTest::newRow("pre: 開催条件設定")
        << ScreenId::PreRaceMenu << 1 << fresh << "前処理ボタン_0" << QString()
        << "開催条件登録画面" << 1 << opened(u"開催条件登録画面");
    QTest::newRow("pre: 選手データ修正") << ScreenId::PreRaceMenu << 3 << fresh << "前処理ボタン_1"
                                         << QString() << "選手登録画面" << 3 << change;
    QTest::newRow("pre: ﾎﾟｲﾝﾄリスト印刷") << ScreenId::PreRaceMenu << 1 << fresh << "前処理ボタン_2"
                                          << QString() << print << 1 << opened(print);
    QTest::newRow("pre: スタート順登録")
        << ScreenId::PreRaceMenu << 1 << fresh << "前処理ボタン_4" << QString()
        << "スタートリスト画面" << 1 << opened(u"スタートリスト画面");
    QTest::newRow("pre: ｽﾀｰﾄﾘｽﾄ印刷 refused")
        << ScreenId::PreRaceMenu << 1 << fresh << "前処理ボタン_5" << noPrint << preRace << 1
        << none;
    QTest::newRow("pre: ｽﾀｰﾄﾘｽﾄ印刷") << ScreenId::PreRaceMenu << 3 << listed << "前処理ボタン_5"
                                      << QString() << print << 3 << opened(print);
    QTest::newRow("pre: 戻る two runs") << ScreenId::PreRaceMenu << 3 << fresh << "前処理ボタン_6"
                                        << QString() << menu2 << 3 << none;
    QTest::newRow("pre: 戻る one run") << ScreenId::PreRaceMenu << 1 << fresh << "前処理ボタン_6"
                                       << QString() << menu1 << 1 << none;
    // Mode 5 is not one the pre-race menu is opened in by these menus. 戻る still lands on 処理メニュー画面,
    // as it does from mode 1, while mode 3 leads to 処理メニュー2画面.
    QTest::newRow("pre: 戻る other mode") << ScreenId::PreRaceMenu << 5 << fresh << "前処理ボタン_6"
                                          << QString() << menu1 << 5 << none;
    // 競技処理メニュー画面
    QTest::newRow("single: 選手データ修正")
        << ScreenId::CompetitionMenu << 2 << listed << "競技処理ボタン_1" << QString()
        << "選手登録画面" << 2 << change;
    QTest::newRow("single: 時計処理")
        << ScreenId::CompetitionMenu << 2 << listed << "競技処理ボタン_2" << QString()
        << "計時関連設定画面" << 2 << opened(u"計時関連設定画面");
    QTest::newRow("single: タイムデータ修正")
        << ScreenId::CompetitionMenu << 2 << listed << "競技処理ボタン_3" << QString()
        << "計時処理画面2" << 2 << correction;
    QTest::newRow("single: ﾍﾟﾅﾙﾃｨｰﾎﾟｲﾝﾄ")
        << ScreenId::CompetitionMenu << 2 << listed << "競技処理ボタン_4" << QString()
        << "ペナルティー設定画面" << 2 << opened(u"ペナルティー設定画面");
    QTest::newRow("single: 競技結果印刷")
        << ScreenId::CompetitionMenu << 2 << listed << "競技処理ボタン_5" << QString() << print << 2
        << opened(print);
    QTest::newRow("single: 戻る") << ScreenId::CompetitionMenu << 2 << listed << "競技処理ボタン_8"
                                  << QString() << menu1 << 2 << none;
    // 競技処理メニュー21画面
    QTest::newRow("run1: 選手データ修正") << ScreenId::Run1Menu << 4 << listed << "競技処理ボタン_1"
                                          << QString() << "選手登録画面" << 4 << change;
    QTest::newRow("run1: 計時処理")
        << ScreenId::Run1Menu << 4 << listed << "競技処理ボタン_2" << QString()
        << "計時関連設定画面" << 4 << opened(u"計時関連設定画面");
    QTest::newRow("run1: タイムデータ修正")
        << ScreenId::Run1Menu << 4 << listed << "競技処理ボタン_3" << QString() << "計時処理画面2"
        << 4 << correction;
    QTest::newRow("run1: １本目結果印刷") << ScreenId::Run1Menu << 4 << listed << "競技処理ボタン_5"
                                          << QString() << print << 4 << opened(print);
    QTest::newRow("run1: ２本目ｽﾀｰﾄﾘｽﾄ")
        << ScreenId::Run1Menu << 4 << listed << "競技処理ボタン_6" << QString()
        << "二本目スタート順設定画面" << 4 << opened(u"二本目スタート順設定画面");
    QTest::newRow("run1: 戻る") << ScreenId::Run1Menu << 4 << listed << "競技処理ボタン_7"
                                << QString() << menu2 << 4 << none;
    // 競技処理メニュー22画面
    QTest::newRow("run2: 選手データ修正") << ScreenId::Run2Menu << 5 << made << "競技処理ボタン_1"
                                          << QString() << "選手登録画面" << 5 << change;
    QTest::newRow("run2: 計時処理")
        << ScreenId::Run2Menu << 5 << made << "競技処理ボタン_2" << QString() << "計時関連設定画面"
        << 5 << opened(u"計時関連設定画面");
    QTest::newRow("run2: タイムデータ修正") << ScreenId::Run2Menu << 5 << made << "競技処理ボタン_3"
                                            << QString() << "計時処理画面2" << 5 << correction;
    QTest::newRow("run2: ﾍﾟﾅﾙﾃｨｰﾎﾟｲﾝﾄ")
        << ScreenId::Run2Menu << 5 << made << "競技処理ボタン_4" << QString()
        << "ペナルティー設定画面" << 5 << opened(u"ペナルティー設定画面");
    // On the run-2 menu the forced state refuses the results print: the monitor message is shown,
    // the menu stays current and nothing is logged.
    QTest::newRow("run2: 競技結果印刷 forced")
        << ScreenId::Run2Menu << 5 << forced << "競技処理ボタン_5" << monitorPrint << run2 << 5
        << none;
    QTest::newRow("run2: 競技結果印刷") << ScreenId::Run2Menu << 5 << made << "競技処理ボタン_5"
                                        << QString() << print << 5 << opened(print);
    QTest::newRow("run2: 戻る") << ScreenId::Run2Menu << 5 << made << "競技処理ボタン_8"
                                << QString() << menu2 << 5 << none;
}

void ShellMenusTest::buttons() {
    QFETCH(ScreenId, menu);
    QFETCH(int, modeBefore);
    QFETCH(QByteArray, flags);
    QFETCH(QString, button);
    QFETCH(QString, message);
    QFETCH(QString, screen);
    QFETCH(int, modeAfter);
    QFETCH(QStringList, opened);

    ShellHarness h;
    writeProcessedEvent(h.event);
    h.event.write(QStringLiteral("sintyoku.dat"), flags);
    h.openFolder();
    // .value() takes the phase for the row's number. Every modeBefore in buttons_data is 0 to 5,
    // which the rows rely on phaseFromNumber to accept.
    h.session.menuMode = phaseFromNumber(modeBefore).value();
    QVERIFY(h.show(menu));
    // Taken after the folder is opened and the menu shown, so the comparison at the end covers
    // only what the click does.
    const auto before = h.snapshot();

    // On failure the button's object name is printed, so a renamed button shows which row lost it.
    QVERIFY2(h.click(button), qPrintable(button));

    QCOMPARE(h.currentName(), screen);
    // take() returns the recorded messages and empties the list. A row with an empty message
    // expects no message at all, not an empty one.
    QCOMPARE(h.messenger.take(), message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(phaseNumber(h.session.menuMode), modeAfter);
    // The log must match exactly, so an extra show or mode request fails the row just as a missing
    // one does.
    QCOMPARE(h.log, opened);
    // No menu button writes anything.
    QCOMPARE(h.snapshot(), before);
}

void ShellMenusTest::timingCorrectionSwitchesReceptionOff() {
    {
        ShellHarness h;
        // The default harness records the mode requests sent to the screens it opens, which the
        // log check below reads.
        h.openFolder();
        h.show(ScreenId::Run1Menu);
        QVERIFY(h.click(QStringLiteral("競技処理ボタン_3")));
        // Opened for corrections only, never with reception.
        QVERIFY2(h.log.last().startsWith(QStringLiteral("計時処理画面2.enterCorrectionMode")),
                 qPrintable(h.log.join(u'|')));
    }
    {
        // The timing settings open for timing, and the labels of the print
        // screen name the report.
        ShellHarness h;
        // Processed results and all four progress flags are set, so neither the
        // unprocessed-competitor check nor the second-run gate stops these clicks.
        writeProcessedEvent(h.event);
        h.event.write(QStringLiteral("sintyoku.dat"), progress(1, 1, 1, 1));
        h.openFolder();
        h.show(ScreenId::Run2Menu);
        QVERIFY(h.click(QStringLiteral("競技処理ボタン_2")));
        QCOMPARE(h.currentName(), QStringLiteral("計時関連設定画面"));
        // The print screen's label follows the phase: with Run1 set, the results print is titled
        // for run 1, with Run2 it is not asked here.
        h.session.menuMode = Phase::Run1;
        h.show(ScreenId::Run1Menu);
        QVERIFY(h.click(QStringLiteral("競技処理ボタン_5")));
        // Checked first, so that a missing label fails here instead of dereferencing null in the
        // text comparison below.
        QVERIFY(h.find<QLabel>(QStringLiteral("印刷種類")));
        QCOMPARE(h.find<QLabel>(QStringLiteral("印刷種類"))->text(),
                 QStringLiteral("1本目競技結果印刷"));
        h.show(ScreenId::PreRaceMenu);
        // progress(1, 1, 1, 1) has the start list set, so the start-list print is not refused as
        // it is in the "pre: ｽﾀｰﾄﾘｽﾄ印刷 refused" row.
        QVERIFY(h.click(QStringLiteral("前処理ボタン_5")));
        QVERIFY(h.find<QLabel>(QStringLiteral("印刷種類")));
        QCOMPARE(h.find<QLabel>(QStringLiteral("印刷種類"))->text(), QStringLiteral("ｽﾀｰﾄﾘｽﾄ印刷"));
        h.show(ScreenId::PreRaceMenu);
        QVERIFY(h.click(QStringLiteral("前処理ボタン_2")));
        QCOMPARE(h.find<QLabel>(QStringLiteral("印刷種類"))->text(),
                 QStringLiteral("ポイント一覧表印刷"));
        // The pre-race menu stays loaded under the print screen.
        QCOMPARE(h.window->depth(), 2);
    }
    {
        // Without a timing screen in the program nothing changes.
        ShellHarness h(false);
        // Built with false, this harness has nothing to open for the correction button. The click
        // still finds and presses the button, and the assertion below is the whole check.
        h.openFolder();
        h.show(ScreenId::CompetitionMenu);
        QVERIFY(h.click(QStringLiteral("競技処理ボタン_3")));
        QCOMPARE(h.currentName(), QStringLiteral("競技処理メニュー画面"));
    }
}

void ShellMenusTest::forceBoxWritesTheSecondRunState() {
    ShellHarness h;
    // The second-run state is 0 here, so the box is shown and no second-run list exists yet.
    h.event.write(QStringLiteral("sintyoku.dat"), progress(1, 1, 1, 0));
    h.openFolder();
    h.show(ScreenId::Menu2);
    auto* force = h.find<QCheckBox>(QStringLiteral("CheckBox1"));
    QVERIFY(force->isVisibleTo(h.window.get()));
    QVERIFY(!force->isChecked());

    // The click alone writes the fourth field to 2; no other button is pressed before the file is
    // read back.
    force->click();
    QCOMPARE(h.event.read(QStringLiteral("sintyoku.dat")), progress(1, 1, 1, 2));
    // Forced: the second run opens after the broadcast-monitor message, and
    // its results print is refused.
    QVERIFY(h.click(QStringLiteral("メニューボタン_2")));
    // The monitor message comes first, and the menu still moves on to run 2.
    QCOMPARE(h.messenger.take(),
             QStringList{QStringLiteral("放送モニター用です。公式成績の出力は出来ません。")});
    QCOMPARE(h.currentName(), QStringLiteral("競技処理メニュー22画面"));
    // 戻る from the run-2 menu returns to 処理メニュー2画面. The box is looked up again below instead of
    // reusing the earlier pointer.
    QVERIFY(h.click(QStringLiteral("競技処理ボタン_8")));

    // Clearing the box writes 0 again, and the second run is closed.
    force = h.find<QCheckBox>(QStringLiteral("CheckBox1"));
    QVERIFY(!force->isChecked());  // the box always starts clear
    // Two clicks: the first ticks the box and writes 2 again, the second clears it and writes 0.
    // The file therefore ends as progress(1, 1, 1, 0).
    force->click();
    force->click();
    QCOMPARE(h.event.read(QStringLiteral("sintyoku.dat")), progress(1, 1, 1, 0));
    // With the state back at 0, the second run is refused again. Its single message is the noList2
    // text of buttons_data.
    QVERIFY(h.click(QStringLiteral("メニューボタン_2")));
    QCOMPARE(h.currentName(), QStringLiteral("処理メニュー2画面"));
    QCOMPARE(h.messenger.take().size(), 1);
}

void ShellMenusTest::forceBoxOnlyWithoutSecondRunOrder() {
    // State 1, a second-run list made, hides the box. States 0 and 2 show it, so a forced run can
    // be cleared again, as forceBoxWritesTheSecondRunState does.
    for (int state : {0, 1, 2}) {
        ShellHarness h;
        h.event.write(QStringLiteral("sintyoku.dat"), progress(1, 1, 1, state));
        h.openFolder();
        h.show(ScreenId::Menu2);
        // isVisibleTo(window) asks whether the box would show if the window did, so the test needs
        // no window on screen.
        QCOMPARE(h.find<QCheckBox>(QStringLiteral("CheckBox1"))->isVisibleTo(h.window.get()),
                 state != 1);
    }
}

// The stored values as pointsOrScoreFromStored reads them: 0 race points, 1 score, 2 neither.
void ShellMenusTest::enabledStatesFollowPointsOrScore_data() {
    QTest::addColumn<int>("pointsOrScore");
    QTest::newRow("race points") << 0;
    QTest::newRow("score") << 1;
    QTest::newRow("neither") << 2;
}

void ShellMenusTest::enabledStatesFollowPointsOrScore() {
    QFETCH(int, pointsOrScore);
    ShellHarness h;
    h.openFolder();
    h.session.pointsOrScore = pointsOrScoreFromStored(pointsOrScore);
    // Only stored 0 enables the point-list button and the penalty-point buttons. Score and neither
    // both disable them.
    const bool points = pointsOrScore == 0;
    h.show(ScreenId::PreRaceMenu);
    QCOMPARE(h.find<QWidget>(QStringLiteral("前処理ボタン_2"))->isEnabled(), points);
    // The start-list print stays enabled whatever the setting.
    QVERIFY(h.find<QWidget>(QStringLiteral("前処理ボタン_5"))->isEnabled());
    h.show(ScreenId::CompetitionMenu);
    QCOMPARE(h.find<QWidget>(QStringLiteral("競技処理ボタン_4"))->isEnabled(), points);
    h.show(ScreenId::Run2Menu);
    QCOMPARE(h.find<QWidget>(QStringLiteral("競技処理ボタン_4"))->isEnabled(), points);
}

void ShellMenusTest::unprocessedCompetitorStopsTheResults() {
    ShellHarness h;
    writeProcessedEvent(h.event);
    // Competitor 2 had no mark in run 1 and has no run-2 status yet.
    QByteArray race = h.event.read(QStringLiteral("Racefile.dat"));
    // Byte 22 starts competitor 2's race record. Eighteen bytes further is the second "0" written
    // by writeProcessedEvent, which is blanked with two spaces while both times and the first "0"
    // stay.
    race.replace(22 + 18, 2, "  ");
    h.event.write(QStringLiteral("Racefile.dat"), race);
    h.event.write(QStringLiteral("sintyoku.dat"), progress(1, 1, 1, 1));
    h.openFolder();

    h.session.menuMode = Phase::Run2;
    h.show(ScreenId::Run2Menu);
    QVERIFY(h.click(QStringLiteral("競技処理ボタン_5")));
    // The message names the first unprocessed bib, 2. The menu stays current and the log stays
    // empty, so no print screen was opened.
    QCOMPARE(h.messenger.take(), QStringList{QStringLiteral(" NO.  2の選手のﾃﾞｰﾀｰは未処理です。")});
    QCOMPARE(h.currentName(), QStringLiteral("競技処理メニュー22画面"));
    QVERIFY(h.log.isEmpty());

    // The run-1 check looks at run 1, where nothing is missing.
    h.session.menuMode = Phase::Run1;
    h.show(ScreenId::Run1Menu);
    // The same data passes the run-1 check, so no message is recorded and the print selection
    // screen opens.
    QVERIFY(h.click(QStringLiteral("競技処理ボタン_5")));
    QVERIFY(h.messenger.messages.isEmpty());
    QCOMPARE(h.currentName(), QStringLiteral("クラス選択画面"));
}

// Each row: the menu, the phase number set before, the button, the screen expected to open, and
// whether that timing screen must be in correction-only mode.
void ShellMenusTest::realScreensOpenInTheirMode_data() {
    QTest::addColumn<ScreenId>("menu");
    QTest::addColumn<int>("menuMode");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("screen");
    QTest::addColumn<bool>("correctionOnly");
    const QString reg = QStringLiteral("選手登録画面");
    const QString timing = QStringLiteral("計時処理画面2");
    QTest::newRow("one run: 選手データ修正")
        << ScreenId::CompetitionMenu << 2 << "競技処理ボタン_1" << reg << false;
    QTest::newRow("one run: タイムデータ修正")
        << ScreenId::CompetitionMenu << 2 << "競技処理ボタン_3" << timing << true;
    QTest::newRow("run 1: タイムデータ修正")
        << ScreenId::Run1Menu << 4 << "競技処理ボタン_3" << timing << true;
    QTest::newRow("run 2: タイムデータ修正")
        << ScreenId::Run2Menu << 5 << "競技処理ボタン_3" << timing << true;
    QTest::newRow("pre-race: 選手データ修正")
        << ScreenId::PreRaceMenu << 1 << "前処理ボタン_1" << reg << false;
}

// The menus open the program's own screens through the program's registry,
// and each screen shows the mode it was asked for: a hand-off that loses its
// request (a renamed set-up, a request the screen ignores) fails here.
void ShellMenusTest::realScreensOpenInTheirMode() {
    QFETCH(ScreenId, menu);
    QFETCH(int, menuMode);
    QFETCH(QString, button);
    QFETCH(QString, screen);
    QFETCH(bool, correctionOnly);

    ShellHarness h(false);
    app::registerAllScreens(h.registry);
    writeProcessedEvent(h.event);
    // Processed results and all progress flags are set, so no gate stops any row before the screen
    // opens.
    h.event.write(QStringLiteral("sintyoku.dat"), progress(1, 1, 1, 1));
    h.openFolder();
    h.session.menuMode = phaseFromNumber(menuMode).value();
    h.show(menu);
    QVERIFY(h.click(button));
    QCOMPARE(h.currentName(), screen);
    QWidget* shown = h.window->current();
    // Registration rows end here. The reception-button check below applies only to the timing
    // screen.
    if (screen == QStringLiteral("選手登録画面")) {
        // Change mode: the competitor shown is rewritten, 登録 of a new one is off.
        auto* registration = qobject_cast<app::RegistrationScreen*>(shown);
        QVERIFY(registration);
        QCOMPARE(registration->mode(), competitors::RegistrationMode::Change);
        return;
    }
    // Correction only: no reception controls, the corrections open.
    QCOMPARE(h.find<QWidget>(QStringLiteral("受信ボタン"))->isVisibleTo(shown), !correctionOnly);
    // Frame5 must also be enabled on the timing screen in correction mode.
    QVERIFY(h.find<QWidget>(QStringLiteral("Frame5"))->isEnabled());
}

QTEST_MAIN(ShellMenusTest)
#include "tst_shell_menus.moc"
