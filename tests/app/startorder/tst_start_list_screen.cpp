/*
 * Tests the start-list screen by driving it with mouse clicks and key presses, as an official
 * would, against a fixture holding numbered competitors and a bib offset. The Screen helper wraps
 * the opened widget, finds controls by object name, reads grid cells and types into the edit box
 * that sits over a row. Each test then checks the grid, the fixture messenger's messages and
 * answers, the bytes written to Startlist.dat, the startListRegistered progress flag and the
 * screens the navigator showed. Buttons are addressed by index: 0 stores, 1 is 一括設定, 2 is クリヤー,
 * and 3 goes back to PreRaceMenu.
 */
#include "../competitors/CompetitorFixture.h"
#include "TempFolder.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

using namespace ginrei;
using test::ScreenFixture;

namespace {

// Opens the StartList screen through app::registerStartOrderScreens on the given fixture, so every
// test shares the fixture's folder, messenger and navigator.
struct Screen : test::FixtureScreen {
    explicit Screen(ScreenFixture& fixture)
        : FixtureScreen(fixture, app::registerStartOrderScreens, app::ScreenId::StartList) {
        // The window is sized and shown so that visualRect gives real viewport positions for
        // clicks, and so that the edit box's isVisible checks can succeed.
        widget->resize(500, 700);
        widget->show();
    }
    QTableWidget* grid() const { return get<QTableWidget>(QStringLiteral("グリッド")); }
    QLineEdit* editBox() const { return get<QLineEdit>(QStringLiteral("窓")); }
    // A row without an item reads as an empty string, so blank rows compare equal to QString().
    QString cell(int row, int column) const {
        const QTableWidgetItem* item = grid()->item(row, column);
        return item ? item->text() : QString();
    }
    // Buttons carry an index suffix in their object name: 0 stores, 1 and 2 ask before resetting,
    // 3 goes back.
    void press(int button) const {
        QTest::mouseClick(get<QPushButton>(QStringLiteral("選択ボタン_%1").arg(button)),
                          Qt::LeftButton);
    }
    // Clicks the registration-number cell of a row, as an official does.
    void pick(int row) const {
        QTableWidget* g = grid();
        // Scrolling first keeps the row inside the viewport, otherwise rows far down the 1000-row
        // grid would be clicked off-screen.
        g->scrollToItem(g->item(row, 0));
        // Column 1 holds the registration number, and clicking there opens the edit box over that
        // cell.
        const QRect rect = g->visualRect(g->model()->index(row, 1));
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, rect.center());
    }
    // Picks a row, types a number and presses Enter.
    void type(int row, const QString& text) const {
        pick(row);
        // Selecting everything makes typed text replace the cell's current number rather than
        // append to it.
        editBox()->selectAll();
        if (text.isEmpty()) {
            // An empty text is entered as Delete on the selection, which blanks the cell.
            QTest::keyClick(editBox(), Qt::Key_Delete);
        } else {
            QTest::keyClicks(editBox(), text);
        }
        // Return commits the row, looks it up and moves the box one row down.
        QTest::keyClick(editBox(), Qt::Key_Return);
    }
};

QByteArray storedSlots(const ScreenFixture& f) {
    // Returns an empty array when the screen has not yet written the file, which is how the tests
    // detect that nothing was stored.
    return f.dir.read(QStringLiteral("Startlist.dat"));
}
QByteArray storedSlot(const ScreenFixture& f, int bib) {
    // Each bib owns three bytes from the start of the file: bib 1 is bytes 0 to 2, and bib 8
    // starts at (8 - 1) * 3 = 21.
    return storedSlots(f).mid((bib - 1) * 3, 3);
}

}  // namespace

class StartListScreenTest : public QObject {
    Q_OBJECT
private slots:
    void proposal_data();
    void proposal();
    void storingTheUnchangedProposal();
    void typingLooksUpTheNameAndMovesOn();
    void oneDuplicate();
    void oneMissingBlanksItsRecord();
    void numberCutToThreeCharacters();
    void unencodableCellIsReported();
    void defaultOrderAndClear();
    void rowsBeyond999AreReported();
    void backStoresNothing();
    void gridIsOneTabStopAndButtonsAnswerEnter();
    void clearingAsksAndUnregisters_data();
    void clearingAsksAndUnregisters();
    void backWithUnstoredChangesAsks();
};

// The offset is the bib given to registration number 1; 0 is out of range and the screen raises it
// to 1.
void StartListScreenTest::proposal_data() {
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("first");
    QTest::newRow("offset 1") << 1 << 1;
    QTest::newRow("offset 101") << 101 << 101;
    QTest::newRow("offset 0 is raised to 1") << 0 << 1;
}

void StartListScreenTest::proposal() {
    QFETCH(int, offset);
    QFETCH(int, first);
    ScreenFixture f;
    f.addCompetitors(40);
    f.session.bibOffset = offset;
    Screen s(f);
    QCOMPARE(s.widget->windowTitle(), QStringLiteral("スタートリスト登録"));
    QCOMPARE(f.session.bibOffset, first);
    QCOMPARE(s.get<QLineEdit>(QStringLiteral("オフセット"))->text(), QString::number(first));
    QCOMPARE(s.get<QLabel>(QStringLiteral("Label3"))->text(), QString::number(first));
    // There are 1000 rows so that the row index equals the bib, and row 0 is never checked.
    QCOMPARE(s.grid()->rowCount(), 1000);
    QCOMPARE(s.cell(999, 0), QStringLiteral("999"));
    for (int b = 1; b <= 999; ++b) {
        // With first = 101, bib 101 proposes competitor 1 and bib 140 competitor 40; every other
        // bib stays blank.
        const int regNo = b - first + 1;
        const bool proposed = regNo >= 1 && regNo <= 40;
        QCOMPARE(s.cell(b, 0), QString::number(b));
        QCOMPARE(s.cell(b, 1), proposed ? QString::number(regNo) : QString());
        QCOMPARE(s.cell(b, 2), proposed ? QStringLiteral("選手%1").arg(regNo) : QString());
    }
    // The edit box stays hidden until a row is picked.
    QVERIFY(s.editBox()->isHidden());
    QVERIFY(f.messenger.messages.isEmpty());
    QCOMPARE(storedSlots(f).size(), 0);  // opening stores nothing
}

void StartListScreenTest::storingTheUnchangedProposal() {
    ScreenFixture f;
    f.addCompetitors(40);
    f.session.bibOffset = 101;
    Screen s(f);
    s.press(0);
    QCOMPARE(f.messenger.take(), QStringList{QStringLiteral("登録が完了しました。")});
    // A slot nobody holds is three spaces, so an empty start list is 999 * 3 spaces.
    QByteArray expected(999 * 3, ' ');
    for (int j = 1; j <= 40; ++j)
        expected.replace((100 + j - 1) * 3, 3, test::sjis(QByteArray::number(j).constData(), 3));
    QCOMPARE(storedSlots(f), expected);
    // A clean store sets the progress flag to 1 and returns to PreRaceMenu.
    QCOMPARE(f.session.folder.loadProgress().startListRegistered, 1);
    QCOMPARE(f.navigator.shown, QList<app::ScreenId>{app::ScreenId::PreRaceMenu});
}

void StartListScreenTest::typingLooksUpTheNameAndMovesOn() {
    ScreenFixture f;
    f.addCompetitors(3);
    f.session.bibOffset = 1;
    Screen s(f);
    s.type(1, QStringLiteral("3"));
    QCOMPARE(s.cell(1, 1), QStringLiteral("3"));
    QCOMPARE(s.cell(1, 2), QStringLiteral("選手3"));
    // Enter moved the box to the next row.
    QVERIFY(s.editBox()->isVisible());
    // With offset 1, bib 2's proposed number is 2, and the box arrives with it selected.
    QCOMPARE(s.editBox()->text(), QStringLiteral("2"));
    QCOMPARE(s.editBox()->geometry(), s.grid()->visualRect(s.grid()->model()->index(2, 1)));

    // Typed straight on: the next rows without touching the mouse.
    QTest::keyClicks(s.editBox(), QStringLiteral("x"));  // replaces the selection
    QTest::keyClick(s.editBox(), Qt::Key_Return);
    QTest::keyClicks(s.editBox(), QStringLiteral("31"));  // replaces the proposed 3
    QTest::keyClick(s.editBox(), Qt::Key_Return);
    QCOMPARE(s.cell(2, 1), QStringLiteral("x"));
    QCOMPARE(s.cell(2, 2), QString());  // not a number
    QCOMPARE(s.cell(3, 1), QStringLiteral("31"));
    // 31 is a number, but with only 3 competitors it names nobody, so the name stays blank.
    QCOMPARE(s.cell(3, 2), QString());  // names no competitor

    // Correcting the same row again looks it up again.
    s.type(1, QStringLiteral("2"));
    QCOMPARE(s.cell(1, 2), QStringLiteral("選手2"));
    // Leaving the box by clicking elsewhere looks the row up as well.
    s.pick(10);
    QTest::keyClicks(s.editBox(), QStringLiteral("1"));
    // Picking another row commits the open box, just as Return does.
    s.pick(20);
    QCOMPARE(s.cell(10, 2), QStringLiteral("選手1"));
}

void StartListScreenTest::oneDuplicate() {
    ScreenFixture f;
    f.addCompetitors(5);
    f.session.bibOffset = 1;
    Screen s(f);
    // Bib 4 still holds competitor 4, so competitor 4 now appears twice.
    s.type(8, QStringLiteral("4"));
    s.press(0);
    QCOMPARE(f.messenger.take(), QStringList{QStringLiteral("選手がダブって登録されています。")});
    // A duplicate is still written to the file, but the flag stays 0 and the screen does not
    // navigate.
    QCOMPARE(storedSlot(f, 8), QByteArray("4  "));  // written all the same
    QCOMPARE(storedSlot(f, 4), QByteArray("4  "));
    QCOMPARE(f.session.folder.loadProgress().startListRegistered, 0);
    QVERIFY(f.navigator.shown.isEmpty());

    // The same number twice with another row blank is a duplicate too.
    s.type(8, QString());
    // Competitor 5 is now missing and competitor 4 is doubled, yet only the duplicate message
    // appears.
    s.type(5, QStringLiteral("4"));
    s.press(0);
    QCOMPARE(f.messenger.take(), QStringList{QStringLiteral("選手がダブって登録されています。")});
    QCOMPARE(f.session.folder.loadProgress().startListRegistered, 0);

    // Corrected, it is accepted.
    s.type(5, QStringLiteral("5"));
    s.press(0);
    QCOMPARE(f.messenger.take(), QStringList{QStringLiteral("登録が完了しました。")});
    QCOMPARE(storedSlot(f, 8), QByteArray("   "));
    QCOMPARE(f.session.folder.loadProgress().startListRegistered, 1);
}

void StartListScreenTest::oneMissingBlanksItsRecord() {
    ScreenFixture f;
    f.addCompetitors(5);
    f.session.bibOffset = 1;
    Screen s(f);
    s.press(0);
    QCOMPARE(f.messenger.take(), QStringList{QStringLiteral("登録が完了しました。")});
    s.type(3, QString());
    s.press(0);
    QCOMPARE(f.messenger.take(), QStringList{QStringLiteral("未登録の選手がいます。")});
    // A missing competitor's slot is stored as blanks while the other slots keep their numbers.
    QCOMPARE(storedSlot(f, 3), QByteArray("   "));  // the competitor left the start order
    QCOMPARE(storedSlot(f, 4), QByteArray("4  "));
}

void StartListScreenTest::numberCutToThreeCharacters() {
    ScreenFixture f;
    f.addCompetitors(2);
    f.session.bibOffset = 1;
    Screen s(f);
    // The box stops at the slot's three bytes: what is shown is stored.
    s.type(2, QStringLiteral("2345"));
    // Only three characters are kept, so "2345" becomes 234. That names nobody, which leaves
    // competitor 2 unregistered.
    QCOMPARE(s.cell(2, 1), QStringLiteral("234"));
    s.press(0);
    QCOMPARE(storedSlot(f, 2), QByteArray("234"));
    QCOMPARE(f.messenger.take(), QStringList{QStringLiteral("未登録の選手がいます。")});
}

void StartListScreenTest::unencodableCellIsReported() {
    ScreenFixture f;
    f.addCompetitors(2);
    f.session.bibOffset = 1;
    Screen s(f);
    s.pick(3);
    // setText bypasses typing and the length cut, and puts a character into the cell that the slot
    // encoding cannot hold.
    s.editBox()->setText(QStringLiteral("😀"));
    s.press(0);
    QCOMPARE(f.messenger.messages.size(), 1);
    QVERIFY(f.messenger.messages[0].contains(QStringLiteral("😀")));
    // The whole store is refused: no file is written and the message quotes the offending text.
    QCOMPARE(storedSlots(f).size(), 0);
    QVERIFY(f.navigator.shown.isEmpty());
}

void StartListScreenTest::defaultOrderAndClear() {
    ScreenFixture f;
    f.addCompetitors(3);
    // With offset 5, bibs 5 to 7 are proposed competitors 1 to 3.
    f.session.bibOffset = 5;
    Screen s(f);
    s.press(0);
    f.messenger.take();
    s.type(20, QStringLiteral("1"));
    s.type(5, QString());

    s.press(1);  // 一括設定, asked first
    QCOMPARE(f.messenger.take().size(), 1);
    QVERIFY(s.editBox()->isHidden());
    // 一括設定 brings back the proposal in the grid, and it also blanks the stored file, which
    // withdraws the registration.
    QCOMPARE(storedSlots(f), QByteArray(999 * 3, ' '));
    QCOMPARE(s.cell(20, 1), QString());
    QCOMPARE(s.cell(20, 2), QString());
    QCOMPARE(s.cell(5, 1), QStringLiteral("1"));
    QCOMPARE(s.cell(7, 2), QStringLiteral("選手3"));

    // The box is opened first so the test can show that クリヤー hides it.
    s.pick(6);
    s.press(2);  // クリヤー, asked first
    QCOMPARE(f.messenger.take().size(), 1);
    QVERIFY(s.editBox()->isHidden());
    QCOMPARE(storedSlots(f), QByteArray(999 * 3, ' '));
    for (int b = 1; b <= 999; ++b) {
        QVERIFY(s.cell(b, 1).isEmpty() && s.cell(b, 2).isEmpty());
        QCOMPARE(s.cell(b, 0), QString::number(b));
    }
    QVERIFY(f.messenger.messages.isEmpty());
}

void StartListScreenTest::rowsBeyond999AreReported() {
    ScreenFixture f;
    f.addCompetitors(15);
    f.session.bibOffset = 990;
    Screen s(f);
    // With offset 990, bibs 990 to 999 hold competitors 1 to 10 (999 - 990 + 1 = 10), and 11 to 15
    // do not fit.
    QCOMPARE(s.cell(999, 1), QStringLiteral("10"));
    QCOMPARE(f.messenger.messages.size(), 1);
    QVERIFY(f.messenger.messages[0].contains(QStringLiteral("登録番号11～15")));
    auto* label = s.get<QLabel>(QStringLiteral("ゼッケン超過ラベル"));
    QVERIFY(label->isVisible());
    // The label repeats the overflow message, so the official still sees it after the message is
    // dismissed.
    QCOMPARE(label->text(), f.messenger.messages[0]);
    // Row 999 can be corrected like any other.
    s.type(999, QStringLiteral("11"));
    QCOMPARE(s.cell(999, 2), QStringLiteral("選手11"));
}

void StartListScreenTest::backStoresNothing() {
    ScreenFixture f;
    f.addCompetitors(3);
    Screen s(f);
    s.type(1, QStringLiteral("2"));
    s.press(3);
    QCOMPARE(f.navigator.shown, QList<app::ScreenId>{app::ScreenId::PreRaceMenu});
    // Going back writes nothing and leaves the flag at 0, even after an edit.
    QCOMPARE(storedSlots(f).size(), 0);
    QCOMPARE(f.session.folder.loadProgress().startListRegistered, 0);
}

void StartListScreenTest::gridIsOneTabStopAndButtonsAnswerEnter() {
    ScreenFixture f;
    f.addCompetitors(3);
    f.session.bibOffset = 1;
    Screen s(f);
    s.widget->activateWindow();
    // Tab and Enter only move focus as expected once the window is active.
    QVERIFY(QTest::qWaitForWindowActive(s.widget.get()));
    s.grid()->setFocus(Qt::TabFocusReason);
    s.grid()->setCurrentCell(5, 1);
    // Tab leaves the grid for the first button, whatever row is current.
    QTest::keyClick(s.grid(), Qt::Key_Tab);
    auto* store = s.get<QPushButton>(QStringLiteral("選択ボタン_0"));
    QCOMPARE(QApplication::focusWidget(), store);
    QTest::keyClick(store, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), s.get<QPushButton>(QStringLiteral("選択ボタン_1")));
    // Enter on 登　録 stores the proposal.
    QTest::keyClick(store, Qt::Key_Return);
    QCOMPARE(f.messenger.take(), QStringList{QStringLiteral("登録が完了しました。")});
    QCOMPARE(f.session.folder.loadProgress().startListRegistered, 1);
}

void StartListScreenTest::clearingAsksAndUnregisters_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("yes");
    QTest::newRow("クリヤー, No") << 2 << false;
    QTest::newRow("クリヤー, Yes") << 2 << true;
    QTest::newRow("一括設定, No") << 1 << false;
    QTest::newRow("一括設定, Yes") << 1 << true;
}

void StartListScreenTest::clearingAsksAndUnregisters() {
    QFETCH(int, button);
    QFETCH(bool, yes);
    ScreenFixture f;
    f.addCompetitors(3);
    f.session.bibOffset = 1;
    Screen s(f);
    s.press(0);
    f.messenger.take();
    QCOMPARE(f.session.folder.loadProgress().startListRegistered, 1);
    const QByteArray registered = storedSlots(f);

    // The queued answer is what the messenger returns to the screen's question.
    f.messenger.answers = {yes};
    auto* b = s.get<QPushButton>(QStringLiteral("選択ボタン_%1").arg(button));
    b->setFocus();
    // Space presses the focused button from the keyboard.
    QTest::keyClick(b, Qt::Key_Space);
    QCOMPARE(f.messenger.take().size(), 1);  // the question
    if (yes) {
        // An empty start list no longer opens the race.
        QCOMPARE(storedSlots(f), QByteArray(999 * 3, ' '));
        QCOMPARE(f.session.folder.loadProgress().startListRegistered, 0);
        // 戻る asks only where a proposal waits to be stored (一括設定).
        s.press(3);
        // After 一括設定 the grid holds a proposal that differs from the blank file, so 戻る asks. After
        // クリヤー the grid matches the file, so it does not.
        QCOMPARE(f.messenger.take().size(), button == 1 ? 1 : 0);
    } else {
        QCOMPARE(storedSlots(f), registered);
        QCOMPARE(f.session.folder.loadProgress().startListRegistered, 1);
        QCOMPARE(s.cell(1, 1), QStringLiteral("1"));
    }
}

void StartListScreenTest::backWithUnstoredChangesAsks() {
    ScreenFixture f;
    f.addCompetitors(3);
    f.session.bibOffset = 1;
    Screen s(f);
    // Nothing changed: 戻る leaves at once.
    s.press(3);
    QVERIFY(f.messenger.messages.isEmpty());
    QCOMPARE(f.navigator.shown.size(), 1);

    // A second screen opens on the same fixture, so the navigator already has one entry and
    // staying means its size remains 1.
    Screen t(f);
    t.type(2, QStringLiteral("3"));
    // Answering No keeps the screen open with its changes.
    f.messenger.answers = {false};
    t.press(3);
    QCOMPARE(f.messenger.take().size(), 1);
    QCOMPARE(f.navigator.shown.size(), 1);  // stayed
    // Stored (refused as a duplicate, but written), the grid is what the
    // file holds: no question any more.
    t.press(0);
    QCOMPARE(f.messenger.take(), QStringList{QStringLiteral("選手がダブって登録されています。")});
    t.press(3);
    QVERIFY(f.messenger.messages.isEmpty());
    QCOMPARE(f.navigator.shown.size(), 2);
}

QTEST_MAIN(StartListScreenTest)
#include "tst_start_list_screen.moc"
