/*
 * Drives the competitor registration screen through a ScreenFixture. Each test seeds stored
 * competitors, classes or settings, builds a Screen, and then acts by clicks, keys or menu
 * actions. It then checks the stored master bytes, the messenger's messages, the grid and the
 * labels. Every stored competitor is a 285-byte record, so offsets and sizes below are multiples
 * or positions within that layout. Each test makes its own fixture, so no state passes from one
 * test to the next.
 */
#include "CompetitorFixture.h"
#include "TempFolder.h"

#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QtTest>

using namespace ginrei;
using test::ScreenFixture;
using test::sjis;

namespace {

// The registration screen over a fixture, found by the names of the form.
struct Screen : test::FixtureScreen {
    // Registers the competitor screens on the fixture and builds the one under
    // ScreenId::Registration. Every widget lookup below goes by object name on that widget.
    explicit Screen(ScreenFixture& fixture)
        : FixtureScreen(fixture, app::registerCompetitorScreens, app::ScreenId::Registration) {}
    // Form boxes are addressed by suffix; the tests use 0 to 20, and tabWalksTheFormInOrder shows
    // the suffixes are not in screen order.
    QLineEdit* box(int i) const { return get<QLineEdit>(QStringLiteral("選手データ_%1").arg(i)); }
    // Buttons by suffix, as the tests use them: 0 previous, 1 next, 2 save (登録 or 更新), 3 delete, 4
    // insert, 5 back.
    QPushButton* command(int i) const {
        return get<QPushButton>(QStringLiteral("コマンド_%1").arg(i));
    }
    QLineEdit* jumpBox() const { return get<QLineEdit>(QStringLiteral("修正text")); }
    QTableWidget* grid() const { return get<QTableWidget>(QStringLiteral("グリッド")); }
    QString mode() const { return get<QLabel>(QStringLiteral("表示ラベル"))->text(); }
    QString regNo() const { return get<QLabel>(QStringLiteral("ラベル登録"))->text(); }
    void click(const QString& name) const {
        QTest::mouseClick(get<QPushButton>(name), Qt::LeftButton);
    }
    void click(QPushButton* b) const { QTest::mouseClick(b, Qt::LeftButton); }
    // Opens the screen again with registrationChangeMode set, the same request the menu sends. If
    // the cast fails, QVERIFY returns from this helper only.
    void changeMode() const {
        app::OpenRequest request;
        request.registrationChangeMode = true;
        auto* screen = dynamic_cast<app::OpenableScreen*>(widget.get());
        QVERIFY(screen);
        screen->open(request);
    }
    // Types into the jump box and presses the select button, the way an official moves to a number
    // in change mode.
    void jumpTo(const QString& typed) const {
        jumpBox()->setText(typed);
        click(QStringLiteral("選択ボタン"));
    }
    // Cells without an item read as an empty string, so blank grid rows compare equal to
    // QString().
    QString gridText(int row, int column) const {
        const QTableWidgetItem* item = grid()->item(row, column);
        return item ? item->text() : QString();
    }
};

// Text of the mode label in each of the two modes; tests compare against these rather than button
// states alone.
const QString kRegistrationMode = QStringLiteral("登録モードです。");
const QString kChangeMode = QStringLiteral("変更モードです。");

// Stores a bib class covering registration numbers first..last, plus a class record of the same
// name. Both are needed because the bulk assignment reads the range and the class label reads the
// name.
void writeRangeClass(ScreenFixture& f, int classNo, const QString& name, int first, int last) {
    store::BibClassRecord r;
    r.className = name;
    r.sex = QStringLiteral("男");
    r.firstRegNo = static_cast<int16_t>(first);
    r.lastRegNo = static_cast<int16_t>(last);
    f.session.folder.saveBibClass(classNo, r);
    store::ClassRecord c;
    c.className = name;
    f.session.folder.saveClass(classNo, c);
}

// classOption 2 is the setting under which the bulk assignment button 処理_1 and the action t_3 are
// enabled; without it both stay disabled.
void useRangeClasses(ScreenFixture& f) {
    store::EventSettings s;
    s.classOption = 2;
    f.session.folder.saveEventSettings(s);
}

}  // namespace

// Every slot builds its own fixture and screen, so slots can run in any order.
class RegistrationScreenTest : public QObject {
    Q_OBJECT
private slots:
    void opensEmptyInRegistrationMode();
    void savesNewCompetitorWithExactBytes();
    void blankNameIsRefused();
    void unencodableCharacterIsReported();
    void tabWalksTheFormInOrder();
    void changeModeFromMenuEditsInPlace();
    void jumpChecks_data();
    void jumpChecks();
    void jumpByDoubleClick();
    void deletingThreeOfFive();
    void deletingTheLast();
    void insertingBeforeACompetitor();
    void bulkAssignmentOfARange();
    void bulkAssignmentStopsAtZero();
    void gridRowsAndClickToCorrect();
    void pickListsAndSpinner();
    void backGoesByMenuMode_data();
    void backGoesByMenuMode();
};

// With two stored competitors, registration mode offers number 3, count plus one, and the title
// shows it over the same total.
void RegistrationScreenTest::opensEmptyInRegistrationMode() {
    ScreenFixture f;
    f.addCompetitors(2);
    Screen s(f);
    QCOMPARE(s.mode(), kRegistrationMode);
    QCOMPARE(s.regNo(), QStringLiteral("3"));
    QCOMPARE(s.widget->windowTitle(), QStringLiteral("選手登録画面3/3"));
    QCOMPARE(s.command(2)->text(), QStringLiteral("登録"));
    // Only the save button is live in registration mode; previous, next, delete and insert need an
    // existing competitor.
    for (int i : {0, 1, 3, 4}) QVERIFY2(!s.command(i)->isEnabled(), qPrintable(QString::number(i)));
    QVERIFY(s.jumpBox()->isHidden());
    QVERIFY(s.get(QStringLiteral("選択ボタン"))->isHidden());
    QVERIFY(s.box(6)->text().isEmpty());
    QVERIFY(s.box(1)->isHidden());
    // No range classes in the settings: no bulk assignment.
    QVERIFY(!s.get<QPushButton>(QStringLiteral("処理_1"))->isEnabled());
    QVERIFY(!s.get<QAction>(QStringLiteral("t_3"))->isEnabled());
    QVERIFY(f.messenger.messages.isEmpty());
}

void RegistrationScreenTest::savesNewCompetitorWithExactBytes() {
    ScreenFixture f;
    Screen s(f);
    // Index i fills box i; nullptr leaves that box untouched, so the stored record shows what
    // empty boxes become.
    const char* texts[21] = {"ﾊｸﾊﾞｺｳｺｳ", nullptr,    "長野県", "012345", "北信越", "YAMADA Taro",
                             "山田太郎", "ﾔﾏﾀﾞ ﾀﾛｳ", "051231", "JPN",    "日本",   "白馬高校",
                             "2",        nullptr,    "1234",   nullptr,  nullptr,  nullptr,
                             "2550",     nullptr,    nullptr};
    for (int i = 0; i < 21; ++i) {
        if (texts[i])
            s.box(i)->setText(QString::fromUtf8(texts[i]));
    }
    s.get<QCheckBox>(QStringLiteral("出場フラッグチェック_1"))->setChecked(true);
    s.get<QCheckBox>(QStringLiteral("出場フラッグチェック_2"))->setChecked(true);
    // Return on box 20 saves as the save button would, so no click is needed here.
    QTest::keyClick(s.box(20), Qt::Key_Return);  // Enter on the last box saves

    // Field widths add to 285: 6+6+30+30+20+23+8+8+28+30+2+8+20 = 219, then two groups of four
    // 7-wide point fields (56), the 6-digit birth date, and four flag characters. The first field
    // holds "0" while box 3's "012345" fills the second. Empty point boxes are stored as "0", and
    // "1234" and "2550" land second in each group. Check boxes 1 and 2 set give "0110".
    const QByteArray expected = sjis("0", 6) + sjis("012345", 6) + sjis("YAMADA Taro", 30) +
                                sjis("ﾔﾏﾀﾞ ﾀﾛｳ", 30) + sjis("山田太郎", 20) + sjis("", 23) +
                                sjis("長野県", 8) + sjis("北信越", 8) + sjis("白馬高校", 28) +
                                sjis("ﾊｸﾊﾞｺｳｺｳ", 30) + sjis("2", 2) + sjis("JPN", 8) +
                                sjis("日本", 20) + "0      1234   0      0      " +
                                "0      2550   0      0      " + "051231" + "0110";
    QCOMPARE(expected.size(), 285);
    QCOMPARE(f.master(), expected);
    QVERIFY(f.messenger.messages.isEmpty());

    // On to the next new number with an empty form.
    QCOMPARE(s.mode(), kRegistrationMode);
    // After a save the screen moves to the next new number, here 2, and clears the form and check
    // boxes.
    QCOMPARE(s.regNo(), QStringLiteral("2"));
    QCOMPARE(s.widget->windowTitle(), QStringLiteral("選手登録画面2/2"));
    QVERIFY(s.box(6)->text().isEmpty());
    QVERIFY(!s.get<QCheckBox>(QStringLiteral("出場フラッグチェック_1"))->isChecked());
    QCOMPARE(s.gridText(1, 1), QStringLiteral("山田太郎"));

    // Shown again, zero points are empty boxes and the birth date is kept.
    s.changeMode();
    QCOMPARE(s.box(13)->text(), QString());
    QCOMPARE(s.box(14)->text(), QStringLiteral("1234"));
    QCOMPARE(s.box(8)->text(), QStringLiteral("051231"));
    QCOMPARE(s.box(3)->text(), QStringLiteral("012345"));
    // No class records exist in this fixture, so the class label stays empty even though box 12
    // holds "2".
    QCOMPARE(s.get<QLabel>(QStringLiteral("属性ラベル_2"))->text(), QString());
    QVERIFY(s.get<QCheckBox>(QStringLiteral("出場フラッグチェック_2"))->isChecked());
    // Saving it unchanged writes the same bytes.
    s.click(s.command(2));
    QCOMPARE(f.master(), expected);
}

void RegistrationScreenTest::blankNameIsRefused() {
    ScreenFixture f;
    Screen s(f);
    // Both the null string and a mix of half-width and full-width spaces count as blank. Each
    // attempt gives exactly one message, writes nothing and keeps number 1.
    for (const QString& name : {QString(), QStringLiteral(" 　 ")}) {
        s.box(6)->setText(name);
        s.box(5)->setText(QStringLiteral("NONAME"));
        s.click(s.command(2));
        QCOMPARE(f.messenger.take(), QStringList{QStringLiteral("名前が未入力です。")});
        QCOMPARE(f.master().size(), 0);
        QCOMPARE(s.regNo(), QStringLiteral("1"));
    }
}

void RegistrationScreenTest::unencodableCharacterIsReported() {
    ScreenFixture f;
    f.addCompetitors(1);
    const QByteArray before = f.master();
    Screen s(f);
    // The window must be shown and active, or focusWidget stays null and the focus check below
    // means nothing.
    s.widget->show();
    QVERIFY(QTest::qWaitForWindowActive(s.widget.get()));
    s.box(6)->setText(QStringLiteral("山田"));
    // The emoji has no Shift JIS form, so the save is refused with one message naming that
    // character, and the master file keeps its bytes.
    s.box(10)->setText(QStringLiteral("日本😀"));
    s.click(s.command(2));
    QCOMPARE(f.messenger.messages.size(), 1);
    QVERIFY(f.messenger.messages[0].contains(QStringLiteral("😀")));
    QCOMPARE(f.master(), before);
    // The typed form stays for the official to correct; the box is pointed at.
    QCOMPARE(s.box(6)->text(), QStringLiteral("山田"));
    // Focus goes to the box holding the bad character, and the form keeps what was typed.
    QCOMPARE(QApplication::focusWidget(), s.box(10));
    QCOMPARE(s.regNo(), QStringLiteral("2"));
}

void RegistrationScreenTest::tabWalksTheFormInOrder() {
    ScreenFixture f;
    Screen s(f);
    s.widget->show();
    QVERIFY(QTest::qWaitForWindowActive(s.widget.get()));
    s.box(6)->setFocus();
    // Focus starts on order[0], so the loop begins at 1 and checks where each Tab lands.
    const QList<int> order = {6, 7, 5, 3, 8, 2, 4, 11, 0, 9, 10, 12};
    for (int i = 1; i < order.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), s.box(order[i]));
    }
    // After box 12, Tab walks the four check boxes 0 to 3.
    for (int d = 0; d < 4; ++d) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(),
                 s.get(QStringLiteral("出場フラッグチェック_%1").arg(d)));
    }
    // Enter moves on like Tab.
    for (int box = 13; box <= 20; ++box) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), s.box(box));
    }
}

void RegistrationScreenTest::changeModeFromMenuEditsInPlace() {
    ScreenFixture f;
    f.addCompetitors(1);
    // 28 characters, longer than the 24 the grid shows, so the test can tell the grid's cut from
    // the stored value.
    const QString longAffiliation = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ01");  // 28
    f.addCompetitor(QStringLiteral("二郎"), longAffiliation);
    f.addCompetitors(3);
    Screen s(f);
    s.changeMode();
    QCOMPARE(s.mode(), kChangeMode);
    QCOMPARE(s.command(2)->text(), QStringLiteral("更新"));
    // Opened from the menu in change mode, the screen starts on competitor 1. Previous is off
    // there, and t_1 is disabled.
    QCOMPARE(s.jumpBox()->text(), QStringLiteral("1"));
    QVERIFY(s.jumpBox()->isVisibleTo(s.widget.get()));
    QVERIFY(!s.get<QAction>(QStringLiteral("t_1"))->isEnabled());
    QVERIFY(!s.command(0)->isEnabled());
    QVERIFY(s.command(1)->isEnabled());
    QVERIFY(s.command(3)->isEnabled());
    QCOMPARE(s.box(6)->text(), QStringLiteral("選手1"));
    QCOMPARE(s.widget->windowTitle(), QStringLiteral("選手登録画面1/5"));

    s.click(s.command(1));
    QCOMPARE(s.box(6)->text(), QStringLiteral("二郎"));
    QCOMPARE(s.jumpBox()->text(), QStringLiteral("2"));
    QVERIFY(s.command(0)->isEnabled());
    // The grid's affiliation column shows only the first 24 characters.
    QCOMPARE(s.gridText(2, 2), longAffiliation.left(24));

    const QByteArray before = f.record(2);
    s.box(6)->setText(QStringLiteral("二郎丸"));
    s.click(s.command(2));
    QVERIFY(f.messenger.messages.isEmpty());
    QCOMPARE(f.nameOf(2), QStringLiteral("二郎丸"));
    QCOMPARE(f.master().size(), 5 * 285);
    QCOMPARE(s.regNo(), QStringLiteral("2"));
    QCOMPARE(s.gridText(2, 1), QStringLiteral("二郎丸"));
    // Only the name changed: the whole stored affiliation is kept.
    QByteArray expected = before;
    // Offset 72 width 20 is the name field: 6+6+30+30 = 72 in the layout of
    // savesNewCompetitorWithExactBytes. Every other byte must stay as it was.
    expected.replace(72, 20, sjis("二郎丸", 20));
    QCOMPARE(f.record(2), expected);

    s.click(s.command(0));
    QCOMPARE(s.box(6)->text(), QStringLiteral("選手1"));
    QVERIFY(!s.command(0)->isEnabled());

    // 登録ﾓｰﾄﾞ goes back to a new number.
    s.click(QStringLiteral("Command1"));
    QCOMPARE(s.mode(), kRegistrationMode);
    QCOMPARE(s.regNo(), QStringLiteral("6"));
    QVERIFY(s.jumpBox()->isHidden());
    for (int i : {0, 1, 3, 4}) QVERIFY(!s.command(i)->isEnabled());
    // 変更ﾓｰﾄﾞ starts at the last competitor.
    s.click(QStringLiteral("Command2"));
    QCOMPARE(s.regNo(), QStringLiteral("5"));
    QCOMPARE(s.jumpBox()->text(), QStringLiteral("5"));
    QVERIFY(!s.command(1)->isEnabled());
}

// Each row types into the jump box while standing on competitor 2 of 5. Out-of-range numbers (0,
// 6) and letters are refused.
void RegistrationScreenTest::jumpChecks_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("shownName");
    QTest::addColumn<bool>("previous");
    QTest::addColumn<bool>("next");
    QTest::newRow("first") << "1" << true << "選手1" << false << true;
    QTest::newRow("middle") << "3" << true << "選手3" << true << true;
    QTest::newRow("last") << "5" << true << "選手5" << true << false;
    QTest::newRow("zero") << "0" << false << "選手2" << true << true;
    QTest::newRow("count+1") << "6" << false << "選手2" << true << true;
    QTest::newRow("letters") << "x" << false << "選手2" << true << true;
}

void RegistrationScreenTest::jumpChecks() {
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    QFETCH(QString, shownName);
    QFETCH(bool, previous);
    QFETCH(bool, next);
    ScreenFixture f;
    f.addCompetitors(5);
    Screen s(f);
    s.changeMode();
    // From competitor 1, next moves to 2, so refused jumps can be seen not to move.
    s.click(s.command(1));  // stand on competitor 2
    s.jumpTo(typed);
    if (accepted) {
        QVERIFY(f.messenger.messages.isEmpty());
        QCOMPARE(s.jumpBox()->text(), typed);
        QCOMPARE(s.regNo(), typed);
    } else {
        QCOMPARE(f.messenger.take(), QStringList{QStringLiteral("未登録番号が入力されました。")});
        // On refusal the jump box reads "5" while the form and number stay on competitor 2.
        QCOMPARE(s.jumpBox()->text(), QStringLiteral("5"));
        QCOMPARE(s.regNo(), QStringLiteral("2"));
    }
    QCOMPARE(s.box(6)->text(), shownName);
    QCOMPARE(s.command(0)->isEnabled(), previous);
    QCOMPARE(s.command(1)->isEnabled(), next);
    // Insert follows next: both are off on the last number.
    QCOMPARE(s.command(4)->isEnabled(), next);  // 挿入 only below the last number
}

void RegistrationScreenTest::jumpByDoubleClick() {
    ScreenFixture f;
    f.addCompetitors(4);
    Screen s(f);
    s.changeMode();
    s.jumpBox()->setText(QStringLiteral("3"));
    // A double click in the jump box jumps without the select button.
    QTest::mouseDClick(s.jumpBox(), Qt::LeftButton);
    QCOMPARE(s.box(6)->text(), QStringLiteral("選手3"));
}

void RegistrationScreenTest::deletingThreeOfFive() {
    ScreenFixture f;
    f.addCompetitors(5);
    // Copied before deletion, so the shift of later records can be checked byte for byte.
    const QByteArray fourth = f.record(4), fifth = f.record(5);
    Screen s(f);
    s.changeMode();
    s.jumpTo(QStringLiteral("3"));
    s.click(s.command(3));
    // The one message is the confirmation; the fixture's messenger answers it so the delete goes
    // ahead.
    QCOMPARE(f.messenger.take().size(), 1);  // asked first, answered Yes
    QCOMPARE(f.master().size(), 4 * 285);
    QCOMPARE(f.record(3), fourth);
    QCOMPARE(f.record(4), fifth);
    // Deleting must leave no Mastert.dat behind in the folder.
    QVERIFY(!f.dir.exists(QStringLiteral("Mastert.dat")));
    QCOMPARE(s.box(6)->text(), QStringLiteral("選手4"));
    QCOMPARE(s.jumpBox()->text(), QStringLiteral("3"));
    // Grid rows are the count plus the heading row, and the following numbers move up by one.
    QCOMPARE(s.grid()->rowCount(), 5);  // heading row and 4 competitors
    QCOMPARE(s.gridText(3, 1), QStringLiteral("選手4"));
    QCOMPARE(s.gridText(4, 0), QStringLiteral("4"));
}

// Deleting number 5 of 5 moves to the new last, 4. It turns next off and updates the title to 4/4.
void RegistrationScreenTest::deletingTheLast() {
    ScreenFixture f;
    f.addCompetitors(5);
    Screen s(f);
    s.changeMode();
    s.jumpTo(QStringLiteral("5"));
    s.click(s.command(3));
    QCOMPARE(f.master().size(), 4 * 285);
    QCOMPARE(s.regNo(), QStringLiteral("4"));
    QCOMPARE(s.jumpBox()->text(), QStringLiteral("4"));
    QCOMPARE(s.box(6)->text(), QStringLiteral("選手4"));
    QVERIFY(!s.command(1)->isEnabled());
    QCOMPARE(s.widget->windowTitle(), QStringLiteral("選手登録画面4/4"));

    // A single competitor is never deleted.
    ScreenFixture one;
    one.addCompetitors(1);
    const QByteArray before = one.master();
    Screen t(one);
    t.changeMode();
    // With a single competitor, delete leaves the file and form unchanged.
    t.click(t.command(3));
    QCOMPARE(one.master(), before);
    QCOMPARE(t.box(6)->text(), QStringLiteral("選手1"));
}

void RegistrationScreenTest::insertingBeforeACompetitor() {
    ScreenFixture f;
    f.addCompetitors(3);
    Screen s(f);
    s.changeMode();
    s.jumpTo(QStringLiteral("2"));
    // Insert adds a blank record at 2 at once: the master grows by 285 bytes and 選手2 moves to grid
    // row 3. The screen stays in change mode on number 2.
    s.click(s.command(4));
    QCOMPARE(s.mode(), kChangeMode);
    QCOMPARE(s.regNo(), QStringLiteral("2"));
    QCOMPARE(s.jumpBox()->text(), QStringLiteral("2"));
    QVERIFY(s.box(6)->text().isEmpty());
    QVERIFY(s.box(13)->text().isEmpty());
    QCOMPARE(f.master().size(), 4 * 285);
    QCOMPARE(s.gridText(3, 1), QStringLiteral("選手2"));
    QCOMPARE(s.gridText(2, 1), QString());

    s.box(6)->setText(QStringLiteral("新人"));
    s.click(s.command(2));
    QCOMPARE(f.nameOf(1), QStringLiteral("選手1"));
    QCOMPARE(f.nameOf(2), QStringLiteral("新人"));
    QCOMPARE(f.nameOf(3), QStringLiteral("選手2"));
    QCOMPARE(f.nameOf(4), QStringLiteral("選手3"));
    // The inserted record stores "0" for points left empty, the same as a new registration.
    QCOMPARE(f.session.folder.loadCompetitor(2).sajPointsSG.trimmed(), QStringLiteral("0"));
}

void RegistrationScreenTest::bulkAssignmentOfARange() {
    ScreenFixture f;
    // 20 competitors with one class covering numbers 11 to 15.
    f.addCompetitors(20);
    useRangeClasses(f);
    writeRangeClass(f, 1, QStringLiteral("少年男子"), 11, 15);
    const QByteArray before = f.master();
    Screen s(f);
    QVERIFY(s.get<QPushButton>(QStringLiteral("処理_1"))->isEnabled());
    QVERIFY(s.get<QAction>(QStringLiteral("t_3"))->isEnabled());
    s.click(QStringLiteral("処理_1"));
    QCOMPARE(f.messenger.take(), QStringList{QStringLiteral("クラスの一括登録が完了しました。")});
    QCOMPARE(f.master().size(), before.size());
    for (int r = 1; r <= 20; ++r) {
        QByteArray expected = before.mid((r - 1) * 285, 285);
        if (r >= 11 && r <= 15)
            expected.replace(189, 2, "1 ");
        QVERIFY2(f.record(r) == expected, qPrintable(QString::number(r)));
    }
    // Registration mode stays on the next new number.
    QCOMPARE(s.regNo(), QStringLiteral("21"));
    QVERIFY(s.box(6)->text().isEmpty());

    // In change mode the screen comes back to the number in 修正text, and
    // the menu item does the same.
    s.changeMode();
    s.jumpTo(QStringLiteral("12"));
    s.get<QAction>(QStringLiteral("t_3"))->trigger();
    QCOMPARE(f.messenger.take(), QStringList{QStringLiteral("クラスの一括登録が完了しました。")});
    QCOMPARE(s.regNo(), QStringLiteral("12"));
    QCOMPARE(s.box(12)->text(), QStringLiteral("1"));
    QCOMPARE(s.get<QLabel>(QStringLiteral("属性ラベル_2"))->text(), QStringLiteral("少年男子"));
}

void RegistrationScreenTest::bulkAssignmentStopsAtZero() {
    ScreenFixture f;
    f.addCompetitors(5);
    useRangeClasses(f);
    writeRangeClass(f, 1, QStringLiteral("A"), 1, 2);
    // A first number of 0 stops the run at this class with one message; class A's range is already
    // written by then.
    writeRangeClass(f, 2, QStringLiteral("B"), 0, 5);
    Screen s(f);
    s.click(QStringLiteral("処理_1"));
    QCOMPARE(f.messenger.take(), QStringList{QStringLiteral("クラス登録をしてください。")});
    // The first range was done before the stop; nothing of the second.
    QCOMPARE(f.session.folder.loadCompetitor(2).classNo.trimmed(), QStringLiteral("1"));
    QCOMPARE(f.session.folder.loadCompetitor(3).classNo.trimmed(), QStringLiteral("0"));
    // The screen stays on a real number: a save still adds competitor 6.
    QCOMPARE(s.regNo(), QStringLiteral("6"));
    s.box(6)->setText(QStringLiteral("六郎"));
    s.click(s.command(2));
    QCOMPARE(f.nameOf(6), QStringLiteral("六郎"));
}

void RegistrationScreenTest::gridRowsAndClickToCorrect() {
    ScreenFixture f;
    f.addCompetitors(1);
    // A blank name makes an empty slot: its grid row shows neither number nor name.
    f.addCompetitor(QStringLiteral("   "));  // an empty slot
    f.addCompetitor(QStringLiteral("三郎"), QStringLiteral("白馬スキークラブ"));
    Screen s(f);
    // One row per competitor plus the hidden heading row 0.
    QCOMPARE(s.grid()->rowCount(), 4);
    QVERIFY(s.grid()->isRowHidden(0));
    QCOMPARE(s.gridText(1, 0), QStringLiteral("1"));
    QCOMPARE(s.gridText(1, 1), QStringLiteral("選手1"));
    QCOMPARE(s.gridText(2, 0), QString());
    QCOMPARE(s.gridText(2, 1), QString());
    QCOMPARE(s.gridText(3, 0), QStringLiteral("3"));
    QCOMPARE(s.gridText(3, 2), QStringLiteral("白馬スキークラブ"));

    // A click in registration mode opens that competitor for correction.
    QTableWidget* grid = s.grid();
    // Mouse events go to the viewport, so the click is sent there at the centre of the cell.
    const QRect cell = grid->visualItemRect(grid->item(3, 1));
    // A grid click in registration mode switches to change mode on that competitor, and the save
    // then updates it in place.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(s.mode(), kChangeMode);
    QCOMPARE(s.box(6)->text(), QStringLiteral("三郎"));
    QCOMPARE(s.jumpBox()->text(), QStringLiteral("3"));
    QCOMPARE(s.command(2)->text(), QStringLiteral("更新"));
    s.box(6)->setText(QStringLiteral("三郎太"));
    s.click(s.command(2));
    // An update keeps the file at 3 records.
    QCOMPARE(f.master().size(), 3 * 285);
    QCOMPARE(f.nameOf(3), QStringLiteral("三郎太"));
}

void RegistrationScreenTest::pickListsAndSpinner() {
    ScreenFixture f;
    store::ClassRecord c;
    c.className = QStringLiteral("一般男子");
    f.session.folder.saveClass(1, c);
    c.className = QStringLiteral("少年男子");
    f.session.folder.saveClass(2, c);
    Screen s(f);
    // Shown so that isVisible reflects each frame; children of a hidden window always report not
    // visible.
    s.widget->show();

    auto* prefectureFrame = s.get<QFrame>(QStringLiteral("wakuken"));
    auto* prefectures = s.get<QListWidget>(QStringLiteral("リスト県名"));
    QVERIFY(!prefectureFrame->isVisible());
    QTest::mouseDClick(s.box(2), Qt::LeftButton);
    QVERIFY(prefectureFrame->isVisible());
    // The list holds 47 items; item 19 is expected to read 長野県. A click fills box 2 and closes the
    // frame.
    QCOMPARE(prefectures->count(), 47);
    const QListWidgetItem* nagano = prefectures->item(19);
    QTest::mouseClick(prefectures->viewport(), Qt::LeftButton, {},
                      prefectures->visualItemRect(nagano).center());
    QCOMPARE(s.box(2)->text(), QStringLiteral("長野県"));
    QVERIFY(!prefectureFrame->isVisible());

    auto* regionFrame = s.get<QFrame>(QStringLiteral("wakutiiki"));
    QTest::mouseDClick(s.box(4), Qt::LeftButton);
    QVERIFY(regionFrame->isVisible());
    // Cancel closes the region frame and leaves box 4 empty.
    s.click(QStringLiteral("地域枠取消ボタン"));
    QVERIFY(!regionFrame->isVisible());
    QVERIFY(s.box(4)->text().isEmpty());

    auto* classes = s.get<QListWidget>(QStringLiteral("リストクラス"));
    // The class list has 10 rows even with only two classes stored. Picking row 1 puts "2", the
    // row plus one, in box 12 and shows that class's name.
    QCOMPARE(classes->count(), 10);
    QTest::mouseDClick(s.box(12), Qt::LeftButton);
    QVERIFY(s.get(QStringLiteral("wakukurasu"))->isVisible());
    QTest::mouseClick(classes->viewport(), Qt::LeftButton, {},
                      classes->visualItemRect(classes->item(1)).center());
    QCOMPARE(s.box(12)->text(), QStringLiteral("2"));
    QCOMPARE(s.get<QLabel>(QStringLiteral("属性ラベル_2"))->text(), QStringLiteral("少年男子"));
    QVERIFY(!s.get(QStringLiteral("wakukurasu"))->isVisible());

    auto* spinner = s.get<QSpinBox>(QStringLiteral("UpDown3"));
    // The spinner follows box 12. Stepping down to 1 shows the first class; stepping down to 0
    // empties both the box and the label.
    QCOMPARE(spinner->value(), 2);
    spinner->stepDown();
    QCOMPARE(s.box(12)->text(), QStringLiteral("1"));
    QCOMPARE(s.get<QLabel>(QStringLiteral("属性ラベル_2"))->text(), QStringLiteral("一般男子"));
    spinner->stepDown();
    QCOMPARE(s.box(12)->text(), QString());
    QCOMPARE(s.get<QLabel>(QStringLiteral("属性ラベル_2"))->text(), QString());
}

void RegistrationScreenTest::backGoesByMenuMode_data() {
    QTest::addColumn<int>("menuMode");
    QTest::addColumn<int>("target");
    // The menu mode number decides where back goes: 1 and 3 both lead to the pre-race menu, and 9
    // leads to the run 1 menu.
    QTest::newRow("start screen") << 0 << int(app::ScreenId::Start);
    QTest::newRow("pre-race, one run") << 1 << int(app::ScreenId::PreRaceMenu);
    QTest::newRow("competition") << 2 << int(app::ScreenId::CompetitionMenu);
    QTest::newRow("pre-race, two runs") << 3 << int(app::ScreenId::PreRaceMenu);
    QTest::newRow("run 1") << 4 << int(app::ScreenId::Run1Menu);
    QTest::newRow("run 2") << 5 << int(app::ScreenId::Run2Menu);
    QTest::newRow("same order") << 9 << int(app::ScreenId::Run1Menu);
}

void RegistrationScreenTest::backGoesByMenuMode() {
    QFETCH(int, menuMode);
    QFETCH(int, target);
    ScreenFixture f;
    // Set before the Screen is built, so the back button sees the mode.
    f.session.menuMode = phaseFromNumber(menuMode).value();
    Screen s(f);
    s.click(s.command(5));
    // Back shows exactly one screen, the one for that mode.
    QCOMPARE(f.navigator.shown.size(), 1);
    QCOMPARE(int(f.navigator.lastShown()), target);

    // 処理_0 goes to the import screen whatever the menu mode.
    s.click(QStringLiteral("処理_0"));
    QCOMPARE(f.navigator.lastShown(), app::ScreenId::Import);
}

// Creates the application and runs each private slot in turn; data slots run their test once per
// row.
QTEST_MAIN(RegistrationScreenTest)
#include "tst_registration_screen.moc"
