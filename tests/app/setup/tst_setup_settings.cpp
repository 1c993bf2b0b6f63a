// The basic settings screen: the exact bytes it stores, the form it shows
// again, the bib-offset check, the score chain and the option actions.

#include "../KeyboardInput.h"
#include "../shell/ShellHarness.h"
#include "core/setup/Settings.h"

#include <QApplication>
#include <QPushButton>
#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

using namespace ginrei;
using namespace ginrei::test;
using app::ScreenId;

namespace {

// Field object names: input(i) gives "基本入力_i" and score(k) gives "得点data_k", both counted from 0.
QString input(int i) {
    return QStringLiteral("基本入力_%1").arg(i);
}
QString score(int k) {
    return QStringLiteral("得点data_%1").arg(k);
}

// The filled form of the byte test: input index and text.
const QList<QPair<int, QString>> kFilledInputs = {{0, QStringLiteral("第５回　霧見カップ")},
                                                  {1, QStringLiteral("白樺高原")},
                                                  {3, QStringLiteral("霧見カップ")},
                                                  {4, QStringLiteral("2")},
                                                  {5, QStringLiteral("30")},
                                                  {6, QStringLiteral("1234.5")},
                                                  {7, QStringLiteral("100")},
                                                  {8, QStringLiteral("35.48")},
                                                  {9, QStringLiteral("120")},
                                                  {10, QStringLiteral("200.5")},
                                                  {11, QStringLiteral("5")},
                                                  {12, QStringLiteral("Ｚ")},
                                                  {13, QStringLiteral("1330")},
                                                  {14, QStringLiteral("330")},
                                                  {15, QStringLiteral("1190")},
                                                  {16, QStringLiteral("270")},
                                                  {17, QStringLiteral("730")},
                                                  {18, QStringLiteral("165")},
                                                  {19, QStringLiteral("1010")},
                                                  {20, QStringLiteral("220")}};

// Kihon.dat of that form, field by field.
QByteArray filledKihon() {
    // The record is 150 bytes: text fields at offsets 0, 40, 70 and 80; 16-bit values at 96 to
    // 102; four floats at 104, 108, 112 and 116; and 16-bit values from 120 to 148. Inputs 4 to 20
    // follow that order, so input 7 lands at 102 and input 19 at 134.
    return sjis("第５回　霧見カップ", 40) + sjis("白樺高原", 30) + sjis("2027/01/15", 10) +
           sjis("霧見カップ", 16) + le16(2) + le16(30) + le16(1234) /* 1234.5 to even */ +
           le16(100) + lef32(35.48f) + lef32(120) + lef32(200.5f) + lef32(5) +
           le16(0) /* non-numeric */ + le16(1330) + le16(330) + le16(1190) + le16(270) + le16(730) +
           le16(165) + le16(1010) + le16(220) + le16(0) /* 日本語処理 */ + le16(1) /* 女 */ +
           le16(2) /* 回転 */ + le16(1) /* ２本 */ + le16(1) /* 地域名 */ + le16(1) /* 通常 */;
}

QString text(ShellHarness& h, const QString& name) {
    return h.find<QLineEdit>(name)->text();
}

// Unlike setText, the key events here also emit QLineEdit::textEdited. An empty keys string clears
// the box with Delete after selecting all.
void type(ShellHarness& h, const QString& name, const QString& keys) {
    auto* e = h.find<QLineEdit>(name);
    e->setFocus();
    e->selectAll();
    if (keys.isEmpty()) {
        QTest::keyClick(e, Qt::Key_Delete);
    } else {
        QTest::keyClicks(e, keys);
    }
}

bool checked(ShellHarness& h, const QString& name) {
    return h.find<QRadioButton>(name)->isChecked();
}

}  // namespace

class SetupSettingsTest : public QObject {
    Q_OBJECT

private slots:
    void firstOpeningOnEmptyFiles();
    void savesExactBytesAndShowsThemAgain();
    void bibOffsetBounds_data();
    void bibOffsetBounds();
    void scoreChainWhileTyping();
    void optionsActAtOnceAndBackWritesNothing();
    void hiddenFramesAreStillSaved();
    void trainingAndClassesOff();
    void venuePreset();
    void characterOutsideCodePageWritesNothing();
    void classButtonOpensTheClassScreenOverTheForm();
    void tabLeavesTheDateInOnePress();
    void typedNumbersAndTextsAreStoredAsShown();
};

void SetupSettingsTest::firstOpeningOnEmptyFiles() {
    ShellHarness h;
    h.openFolder();
    h.show(ScreenId::Settings);
    QCOMPARE(h.window->windowTitle(),
             QStringLiteral("                                        基 本 設 定"));
    // Index 2 is left out because it shows the date and is checked on its own below.
    for (int i : {0, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}) {
        QVERIFY2(text(h, input(i)).isEmpty(), qPrintable(input(i)));
    }
    QCOMPARE(h.find<QDateEdit>(QStringLiteral("カレンダー"))->date(), QDate::currentDate());
    QCOMPARE(text(h, input(2)), QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd")));
    for (const char* name :
         {"処理選択_0", "性別選択_0", "種目選択_0", "本数_0", "県名_0", "クラス_0", "ポイント_0"}) {
        QVERIFY2(checked(h, QString::fromUtf8(name)), name);
    }
    for (int k = 0; k < 4; ++k) QCOMPARE(text(h, score(k)), QString());
    // Only the last score field shows "0" on empty files; the first four are blank.
    QCOMPARE(text(h, score(4)), QStringLiteral("0"));
    QVERIFY(h.find<QCheckBox>(QStringLiteral("ポイントチェック"))->isChecked());
    // With ポイント_0 checked, 枠_0 is shown and 枠_1 is hidden.
    QVERIFY(!h.find<QGroupBox>(QStringLiteral("枠_0"))->isHidden());
    QVERIFY(h.find<QGroupBox>(QStringLiteral("枠_1"))->isHidden());
    QVERIFY(!h.find<QWidget>(QStringLiteral("クラスボタン"))->isEnabled());
    QVERIFY(!h.find<QWidget>(input(5))->isEnabled());  // one run
    QVERIFY(h.find<QWidget>(input(4))->isEnabled());   // ＤＨ
    // The options' actions ran for the stored values.
    QCOMPARE(h.session.eventRuns, EventRuns::One);
    QCOMPARE(h.session.prefectureMode, PrefectureColumn::Prefecture);
    QCOMPARE(h.session.activeClassMode, ClassOption::None);
    QCOMPARE(h.printChoices->printPoints, std::optional<bool>(true));
}

void SetupSettingsTest::savesExactBytesAndShowsThemAgain() {
    ShellHarness h;
    h.openFolder();
    h.show(ScreenId::Settings);
    for (const auto& [i, value] : kFilledInputs) h.find<QLineEdit>(input(i))->setText(value);
    // Setting the date edit also fills input 2 in the yyyy/MM/dd form, as the next check shows.
    h.find<QDateEdit>(QStringLiteral("カレンダー"))->setDate(QDate(2027, 1, 15));
    QCOMPARE(text(h, input(2)), QStringLiteral("2027/01/15"));
    for (const char* name :
         {"性別選択_1", "種目選択_2", "本数_1", "県名_1", "クラス_1", "ポイント_1"}) {
        QVERIFY(h.click(QString::fromUtf8(name)));
    }
    // Typing 100 fills ranks 2 and 3 with 99 and 98. A difference of 2 then makes the last scoring
    // rank 2 + 98 / 2 = 51, as tokuten.dat shows below.
    type(h, score(0), QStringLiteral("100"));
    type(h, score(3), QStringLiteral("2"));
    // 選択ボタン_0 saves and moves to the start screen; 選択ボタン_1 goes back without writing.
    QVERIFY(h.click(QStringLiteral("選択ボタン_0")));

    QCOMPARE(h.messenger.messages, QStringList());
    QCOMPARE(h.currentName(), QStringLiteral("スタート画面"));
    QCOMPARE(h.event.read(QStringLiteral("Kihon.dat")), filledKihon());
    // insatusutairu.dat holds the index of the checked ポイント button, 1 here and 2 in
    // hiddenFramesAreStillSaved.
    QCOMPARE(h.event.read(QStringLiteral("insatusutairu.dat")), le16(1));
    QCOMPARE(h.event.read(QStringLiteral("tokuten.dat")),
             le16(100) + le16(99) + le16(98) + le16(2) + le16(51));
    // sintyoku.dat holds four 16-bit values; after this save the second one is 1.
    QCOMPARE(h.event.read(QStringLiteral("sintyoku.dat")), le16(0) + le16(1) + le16(0) + le16(0));
    QCOMPARE(h.session.bibOffset, 100);
    QCOMPARE(h.session.eventRuns, EventRuns::Two);
    QCOMPARE(h.session.prefectureMode, PrefectureColumn::Region);
    QCOMPARE(h.session.pointsOrScore, PointsOrScore::Score);
    // The settings buffer holds what was saved, for the screens after.
    QCOMPARE(setup::fValueInForce(h.session.settings), 730);  // slalom
    QCOMPARE(h.session.settings.minPenalty, 35.48f);
    QCOMPARE(h.session.settings.eventDate, QStringLiteral("2027/01/15"));
    QCOMPARE(h.session.scoreParameters, (std::array<int, 5>{100, 99, 98, 2, 51}));

    // Opened again, the screen shows the same form.
    h.show(ScreenId::Settings);
    // Two inputs come back changed: input 6 shows the stored 1234 rather than 1234.5, and input
    // 12, whose "Ｚ" was stored as 0, comes back empty.
    const QMap<int, QString> shown = {{6, QStringLiteral("1234")}, {12, QString()}};
    for (const auto& [i, value] : kFilledInputs) {
        QCOMPARE(text(h, input(i)), shown.value(i, value));
    }
    QCOMPARE(h.find<QDateEdit>(QStringLiteral("カレンダー"))->date(), QDate(2027, 1, 15));
    for (const char* name :
         {"処理選択_0", "性別選択_1", "種目選択_2", "本数_1", "県名_1", "クラス_1", "ポイント_1"}) {
        QVERIFY2(checked(h, QString::fromUtf8(name)), name);
    }
    const QStringList scores = {QStringLiteral("100"), QStringLiteral("99"), QStringLiteral("98"),
                                QStringLiteral("2"), QStringLiteral("51")};
    for (int k = 0; k < 5; ++k) QCOMPARE(text(h, score(k)), scores[k]);
    // With ポイント_1 checked the frames swap: 枠_1 is shown and 枠_0 is hidden.
    QVERIFY(h.find<QGroupBox>(QStringLiteral("枠_0"))->isHidden());
    QVERIFY(!h.find<QGroupBox>(QStringLiteral("枠_1"))->isHidden());
    QVERIFY(!h.find<QWidget>(input(4))->isEnabled());  // 回転 has no split times
    QVERIFY(h.find<QWidget>(input(5))->isEnabled());   // two runs

    // Saved again unchanged, the bytes stay the same.
    QVERIFY(h.click(QStringLiteral("選択ボタン_0")));
    // The second save gives the same 150 bytes, so the shown form (1234, empty input 12) loses
    // nothing more.
    QCOMPARE(h.event.read(QStringLiteral("Kihon.dat")), filledKihon());
}

// Only whole numbers from 1 to 999 are accepted; 0, 1000, an empty box and text are refused.
void SetupSettingsTest::bibOffsetBounds_data() {
    QTest::addColumn<QString>("offset");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("0") << QStringLiteral("0") << false;
    QTest::newRow("1") << QStringLiteral("1") << true;
    QTest::newRow("999") << QStringLiteral("999") << true;
    QTest::newRow("1000") << QStringLiteral("1000") << false;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("not a number") << QStringLiteral("abc") << false;
}

void SetupSettingsTest::bibOffsetBounds() {
    QFETCH(QString, offset);
    QFETCH(bool, accepted);
    ShellHarness h;
    h.openFolder();
    h.show(ScreenId::Settings);
    h.find<QLineEdit>(input(0))->setText(QStringLiteral("大会"));
    h.find<QLineEdit>(input(7))->setText(offset);
    const auto before = h.snapshot();
    QVERIFY(h.click(QStringLiteral("選択ボタン_0")));

    if (accepted) {
        QCOMPARE(h.messenger.messages, QStringList());
        QCOMPARE(h.currentName(), QStringLiteral("スタート画面"));
        // The offset is stored as a 16-bit value at byte 102 of Kihon.dat.
        QCOMPARE(h.event.read(QStringLiteral("Kihon.dat")).mid(102, 2), le16(offset.toInt()));
    } else {
        QCOMPARE(h.messenger.take(),
                 QStringList{QStringLiteral("オフセット値の入力をしてください")});
        QCOMPARE(h.currentName(), QStringLiteral("基本設定画面"));
        // A refused offset writes no file and keeps the screen, with one message naming the
        // offset.
        QCOMPARE(h.snapshot(), before);
        // Everything stays as typed.
        QCOMPARE(text(h, input(0)), QStringLiteral("大会"));
        QCOMPARE(text(h, input(7)), offset);
    }
}

void SetupSettingsTest::scoreChainWhileTyping() {
    ShellHarness h;
    h.openFolder();
    h.show(ScreenId::Settings);
    // ポイント_1 is clicked first, before any score is typed.
    QVERIFY(h.click(QStringLiteral("ポイント_1")));
    // The five score boxes are read in rank order. Shown values are right-aligned to width 3, as
    // in " 19".
    auto scores = [&h] {
        QStringList s;
        for (int k = 0; k < 5; ++k) s << text(h, score(k));
        return s;
    };

    // 20 as the winner's score: 19, 18, a difference of 1, 20 scoring ranks.
    type(h, score(0), QStringLiteral("20"));
    // The last scoring rank follows 2 + rank-3 score / difference: 2 + 18 / 1 = 20.
    QCOMPARE(scores(),
             (QStringList{QStringLiteral("20"), QStringLiteral(" 19"), QStringLiteral(" 18"),
                          QStringLiteral("  1"), QStringLiteral(" 20")}));
    // Leaving an input shows it in the stored form.
    QTest::keyClick(h.find<QLineEdit>(score(0)), Qt::Key_Return);
    QCOMPARE(text(h, score(0)), QStringLiteral(" 20"));

    // Rank 3 at 10: a difference of 3 gives no whole number, 2 gives 7.
    type(h, score(2), QStringLiteral("10"));
    // With rank 3 at 10 and the difference reset to 1, the last rank is 2 + 10 / 1 = 12.
    QCOMPARE(text(h, score(3)), QStringLiteral("  1"));
    QCOMPARE(text(h, score(4)), QStringLiteral(" 12"));
    type(h, score(3), QStringLiteral("3"));
    QCOMPARE(text(h, score(4)), QString());
    type(h, score(3), QStringLiteral("2"));
    QCOMPARE(text(h, score(4)), QStringLiteral("  7"));

    // While the difference is not 0, what is typed as the last scoring rank
    // is replaced at once.
    type(h, score(4), QStringLiteral("30"));
    QCOMPARE(text(h, score(4)), QStringLiteral("  7"));

    // A new rank 3 resets the difference to 1.
    type(h, score(2), QStringLiteral("8"));
    QCOMPARE(text(h, score(3)), QStringLiteral("  1"));
    QCOMPARE(text(h, score(4)), QStringLiteral(" 10"));

    // With no difference the last scoring rank is the user's.
    type(h, score(3), QString());
    type(h, score(4), QStringLiteral("15"));
    QCOMPARE(text(h, score(4)), QStringLiteral("15"));
}

void SetupSettingsTest::optionsActAtOnceAndBackWritesNothing() {
    ShellHarness h;
    // As the start screen's load leaves them.
    h.event.write(QStringLiteral("insatusutairu.dat"), QByteArray());
    h.event.write(QStringLiteral("tokuten.dat"), QByteArray());
    h.openFolder();
    h.show(ScreenId::Settings);
    const auto before = h.snapshot();

    // Each option click takes effect on the session and the form at once, before any save.
    QVERIFY(h.click(QStringLiteral("本数_1")));
    QCOMPARE(h.session.eventRuns, EventRuns::Two);
    QVERIFY(h.find<QWidget>(input(5))->isEnabled());
    QVERIFY(h.click(QStringLiteral("県名_2")));
    QCOMPARE(h.session.prefectureMode, PrefectureColumn::None);
    QVERIFY(h.click(QStringLiteral("クラス_2")));
    QCOMPARE(h.session.activeClassMode, ClassOption::ByBib);
    QVERIFY(h.find<QWidget>(QStringLiteral("クラスボタン"))->isEnabled());
    QVERIFY(h.click(QStringLiteral("種目選択_3")));
    QVERIFY(h.find<QRadioButton>(QStringLiteral("種目選択_3"))->isChecked());
    // 種目選択_3 disables input 4, as 種目選択_2 does in the saved form above.
    QVERIFY(!h.find<QWidget>(input(4))->isEnabled());
    QVERIFY(h.click(QStringLiteral("ポイントチェック")));
    QCOMPARE(h.printChoices->printPoints, std::optional<bool>(false));

    // English processing has no place or class printing.
    QVERIFY(h.click(QStringLiteral("処理選択_1")));
    QVERIFY(!h.find<QWidget>(QStringLiteral("県名_0"))->isEnabled());
    QVERIFY(!h.find<QWidget>(QStringLiteral("クラスボタン"))->isEnabled());
    QVERIFY(h.click(QStringLiteral("処理選択_0")));
    QVERIFY(h.find<QWidget>(QStringLiteral("クラスボタン"))->isEnabled());

    // 戻る writes nothing, but the values the clicks set stay.
    QVERIFY(h.click(QStringLiteral("選択ボタン_1")));
    QCOMPARE(h.currentName(), QStringLiteral("スタート画面"));
    QCOMPARE(h.snapshot(), before);
    QCOMPARE(h.session.eventRuns, EventRuns::Two);
    QCOMPARE(h.session.activeClassMode, ClassOption::ByBib);
}

void SetupSettingsTest::hiddenFramesAreStillSaved() {
    ShellHarness h;
    h.openFolder();
    h.show(ScreenId::Settings);
    h.find<QLineEdit>(input(7))->setText(QStringLiteral("5"));
    h.find<QLineEdit>(input(13))->setText(QStringLiteral("1330"));
    h.find<QLineEdit>(score(0))->setText(QStringLiteral("50"));
    QVERIFY(h.click(QStringLiteral("ポイント_2")));
    QVERIFY(h.find<QGroupBox>(QStringLiteral("枠_0"))->isHidden());
    QVERIFY(h.find<QGroupBox>(QStringLiteral("枠_1"))->isHidden());
    QVERIFY(h.click(QStringLiteral("選択ボタン_0")));
    QCOMPARE(h.event.read(QStringLiteral("insatusutairu.dat")), le16(2));
    QCOMPARE(h.event.read(QStringLiteral("Kihon.dat")).mid(122, 2), le16(1330));
    // score(0) was set with setText, which emits no textEdited, so no chain runs: the other four
    // boxes stay empty and are stored as zeros after 50.
    QCOMPARE(h.event.read(QStringLiteral("tokuten.dat")), le16(50) + QByteArray(6, '\0') + le16(0));
}

void SetupSettingsTest::trainingAndClassesOff() {
    ShellHarness h;
    QByteArray master;
    // Three 285-byte records of spaces give three competitors for the single class checked below.
    for (int i = 0; i < 3; ++i) master += QByteArray(285, ' ');
    h.event.write(QStringLiteral("Master.dat"), master);
    h.openFolder();
    h.show(ScreenId::Settings);
    h.find<QLineEdit>(input(7))->setText(QStringLiteral("1"));
    for (int i = 13; i <= 19; i += 2) h.find<QLineEdit>(input(i))->setText(QStringLiteral("1000"));
    QVERIFY(h.click(QStringLiteral("種目選択_4")));
    // Unlike 種目選択_2 and 種目選択_3, 種目選択_4 leaves input 4 enabled.
    QVERIFY(h.find<QWidget>(input(4))->isEnabled());
    QVERIFY(h.click(QStringLiteral("選択ボタン_0")));

    // Byte 142 holds the index of the checked 種目選択 button.
    QCOMPARE(h.event.read(QStringLiteral("Kihon.dat")).mid(142, 2), le16(4));
    // A training run has no F value of its own: no race points.
    QCOMPARE(setup::fValueInForce(h.session.settings), 0);
    // Classes off: one class holding every competitor.
    QCOMPARE(h.session.classes.classCount, 1);
    // Class entries are indexed from 1 here.
    QCOMPARE(h.session.classes.classNames[1], QStringLiteral("クラス１"));
    QCOMPARE(h.session.classes.classEntrants[1], 3);
}

void SetupSettingsTest::venuePreset() {
    ShellHarness h;
    // A 150-byte Kihon.dat, zero except for the venue at offset 40, fills input 1 on opening.
    QByteArray kihon(150, '\0');
    kihon.replace(40, 30, sjis("白樺高原", 30));
    h.event.write(QStringLiteral("Kihon.dat"), kihon);
    h.openFolder();
    h.show(ScreenId::Settings);
    QCOMPARE(text(h, input(1)), QStringLiteral("白樺高原"));
    // Checking CheckBox1 puts a fixed venue name in input 1; unchecking it brings back the text
    // that was there before.
    QVERIFY(h.click(QStringLiteral("CheckBox1")));
    QCOMPARE(text(h, input(1)), QStringLiteral("霧見温泉スキー場"));
    QVERIFY(h.click(QStringLiteral("CheckBox1")));
    QCOMPARE(text(h, input(1)), QStringLiteral("白樺高原"));
}

void SetupSettingsTest::characterOutsideCodePageWritesNothing() {
    ShellHarness h;
    h.openFolder();
    // The window is shown and exposed before the save, so that the focus check at the end applies
    // to a visible widget.
    h.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(h.window.get()));
    h.show(ScreenId::Settings);
    h.find<QLineEdit>(input(7))->setText(QStringLiteral("1"));
    // A sign that code page 932 has no code for.
    h.find<QLineEdit>(input(3))->setText(QStringLiteral("霧見カップ 🏂"));
    const auto before = h.snapshot();
    QVERIFY(h.click(QStringLiteral("選択ボタン_0")));

    QCOMPARE(h.messenger.take().size(), 1);
    QCOMPARE(h.currentName(), QStringLiteral("基本設定画面"));
    QCOMPARE(h.snapshot(), before);
    // A failed save leaves the progress counter untouched as well as the files.
    QCOMPARE(h.session.progress.settingsSaved, 0);
    // The box holding the character has the focus.
    QCOMPARE(QApplication::focusWidget(), h.find<QWidget>(input(3)));
}

void SetupSettingsTest::classButtonOpensTheClassScreenOverTheForm() {
    ShellHarness h;
    h.openFolder();
    QWidget* settings = h.show(ScreenId::Settings);
    h.find<QLineEdit>(input(0))->setText(QStringLiteral("入力中"));

    QVERIFY(h.click(QStringLiteral("クラス_1")));
    QVERIFY(h.click(QStringLiteral("クラスボタン")));
    QCOMPARE(h.currentName(), QStringLiteral("通常クラス設定画面"));
    // The settings screen is only hidden, not replaced, so back returns to the same widget with
    // its typed text.
    QVERIFY(settings->isHidden());
    QVERIFY(h.click(QStringLiteral("Command1_1")));
    QCOMPARE(h.window->current(), settings);
    QCOMPARE(text(h, input(0)), QStringLiteral("入力中"));

    QVERIFY(h.click(QStringLiteral("クラス_2")));
    QVERIFY(h.click(QStringLiteral("クラスボタン")));
    QCOMPARE(h.currentName(), QStringLiteral("ゼッケン指定クラス設定画面"));
    // The range screen's focus proxy is the first class name box, so focus lands there when the
    // screen opens.
    QCOMPARE(h.window->current()->focusProxy(), h.find<QWidget>(QStringLiteral("クラス名_0")));
    QVERIFY(h.click(QStringLiteral("Command1_1")));
    QCOMPARE(h.window->current(), settings);
}

void SetupSettingsTest::tabLeavesTheDateInOnePress() {
    ShellHarness h;
    h.openFolder();
    h.show(ScreenId::Settings);
    // The window must be active for key events to move focus between widgets.
    h.window->show();
    h.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(h.window.get()));
    auto* date = h.find<QDateEdit>(QStringLiteral("カレンダー"));
    date->setDate(QDate(2027, 1, 15));
    date->setFocus(Qt::TabFocusReason);
    QTest::keyClick(date, Qt::Key_Tab);
    // The next box takes what is typed; the date stays as set.
    QCOMPARE(QApplication::focusWidget(), h.find<QWidget>(input(3)));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("12"));
    QCOMPARE(text(h, input(3)), QStringLiteral("12"));
    QCOMPARE(date->date(), QDate(2027, 1, 15));
    // Back-Tab from the title goes back into the date box, and on.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), date);
    QTest::keyClick(date, Qt::Key_Backtab);
    // Back-Tab from the date edit reaches CheckBox1, next to the venue.
    QCOMPARE(QApplication::focusWidget(), h.find<QWidget>(QStringLiteral("CheckBox1")));
}

void SetupSettingsTest::typedNumbersAndTextsAreStoredAsShown() {
    ShellHarness h;
    h.openFolder();
    h.show(ScreenId::Settings);
    // No clearing is done here because every box starts empty on first opening.
    const auto type = [&h](const QString& name, const QString& text) {
        auto* box = h.find<QLineEdit>(name);
        box->setFocus();
        typeText(box, text);
    };
    // Full-width digits, as a Japanese input method types them.
    type(input(7), QStringLiteral("１"));
    type(input(8), QStringLiteral("１５"));
    // Full-width minus, digits and point are read as -2.5 and stored as a float at byte 116.
    type(input(11), QStringLiteral("－２．５"));
    type(input(19), QStringLiteral("１０１０"));
    // Texts longer than their fields stop at the field's width.
    type(input(0), QStringLiteral("第５回霧見カップ争奪ジャイアントスラローム大会兼県予選会"));
    type(input(3), QStringLiteral("霧見カップ第五回大会"));
    QCOMPARE(text(h, input(19)), QStringLiteral("1010"));
    // Eight full-width characters are 16 bytes, the width of that field.
    QCOMPARE(text(h, input(3)), QStringLiteral("霧見カップ第五回"));
    const QString name = text(h, input(0));
    // Twenty full-width characters are 40 bytes, so the box stops after "ジャイアントスラロー".
    QCOMPARE(name, QStringLiteral("第５回霧見カップ争奪ジャイアントスラロー"));
    auto* save = h.find<QPushButton>(QStringLiteral("選択ボタン_0"));
    save->setFocus();
    QTest::keyClick(save, Qt::Key_Return);
    h.flush();

    QCOMPARE(h.messenger.messages, QStringList());
    const QByteArray kihon = h.event.read(QStringLiteral("Kihon.dat"));
    // The name is compared with what the box shows after truncation, at its 40-byte field from
    // offset 0.
    QCOMPARE(kihon.mid(0, 40), sjis(name.toUtf8().constData(), 40));
    QCOMPARE(kihon.mid(80, 16), sjis("霧見カップ第五回", 16));
    QCOMPARE(kihon.mid(102, 2), le16(1));
    QCOMPARE(kihon.mid(104, 4), lef32(15));
    QCOMPARE(kihon.mid(116, 4), lef32(-2.5f));
    QCOMPARE(kihon.mid(134, 2), le16(1010));
}

QTEST_MAIN(SetupSettingsTest)
#include "tst_setup_settings.moc"
