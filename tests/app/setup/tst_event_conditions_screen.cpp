// The event conditions screen driven by the keyboard: the tabs, what a
// one-run event and the discipline hide, rows I and J, the prefecture
// picker, the boxes' widths, the check before writing, the race date, the
// way back and the forerunner assistant.

#include "../ScreenTest.h"
#include "../shell/ShellHarness.h"
#include "app/setup/EventConditionsScreen.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

using namespace ginrei;
using namespace ginrei::test;
using app::ScreenId;

namespace {

QString name(const char* base, int index) {
    return QString::fromUtf8(base) + u'_' + QString::number(index);
}

// The offscreen platform leaves the main window active when a dialog
// opens; a window manager would activate the dialog.
bool activate(QWidget* window) {
    QApplication::setActiveWindow(window);
    return QTest::qWaitForWindowActive(window) && QApplication::activeWindow() == window;
}

QWidget* focused() {
    return QApplication::focusWidget();
}

void press(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
    QTest::keyClick(focused(), key, modifiers);
}

// Types text into a widget key by key, Japanese included (a key event
// carrying the character, as an input method delivers it).
void typeInto(QWidget* w, const QString& text) {
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), {});
}

void typeText(const QString& text) {
    typeInto(focused(), text);
}

// The widget itself, or the combo box whose text box has the focus.
QWidget* owner(QWidget* w) {
    if (w && qobject_cast<QComboBox*>(w->parentWidget()))
        return w->parentWidget();
    return w;
}

// kousupuro.dat, yakuinsimei.dat and kisyoudata.dat with a value in every
// run-2 field and in a few run-1 fields.
void writeStoredConditions(TempFolder& event) {
    event.write(QStringLiteral("kousupuro.dat"),
                sjis("霧見チャンピオン", 40) + sjis("2027/01/20", 10) + sjis("1200", 6) +
                    sjis("950", 6) + sjis("1400", 6) + sjis("250", 6) + sjis("SAJ A-0412", 40) +
                    sjis("45", 2) + sjis("10:00", 8) + sjis("11:30", 8) + sjis("40", 2) +
                    sjis("47", 2) + sjis("13:00", 8) + sjis("14:30", 8) + sjis("41", 2));
    QByteArray officials = sjis("", 622);
    auto put = [&](int offset, int width, const char* text) {
        officials.replace(offset, width, sjis(text, width));
    };
    put(0, 14, "高橋技術代表");
    put(154, 8, "長野県");
    put(418, 14, "二本目セッター");
    put(432, 14, "二本目前走Ａ");
    put(544, 14, "二本目の県名");
    put(558, 8, "新潟県");
    event.write(QStringLiteral("yakuinsimei.dat"), officials);
    event.write(QStringLiteral("kisyoudata.dat"),
                sjis("晴れ", 10) + sjis("ハード", 20) + sjis("-5", 5) + sjis("-2", 5) +
                    sjis("曇り", 10) + sjis("ソフト", 20) + sjis("-3", 5) + sjis("0", 5));
}

// The run-2 bytes of the three files.
QByteArray runTwoBytes(const TempFolder& event) {
    return event.read(QStringLiteral("kousupuro.dat")).mid(134) +
           event.read(QStringLiteral("yakuinsimei.dat")).mid(418) +
           event.read(QStringLiteral("kisyoudata.dat")).mid(40);
}

struct Screen {
    // A folder opened and the competition entered with the given event;
    // the screen opened from the pre-race menu.
    Screen(int runs, int discipline, int menuMode = 1) {
        h.openFolder();
        h.session.eventRuns = runs == 2 ? EventRuns::Two : EventRuns::One;
        h.session.settings.disciplineOption = static_cast<int16_t>(discipline);
        h.session.menuMode = phaseFromNumber(menuMode).value();
    }
    void open(bool showWindow = true) {
        if (showWindow) {
            h.window->show();
            QVERIFY(QTest::qWaitForWindowActive(h.window.get()));
        }
        h.show(ScreenId::PreRaceMenu);
        h.click(QStringLiteral("前処理ボタン_0"));
    }
    template <class T = QWidget>
    T* find(const QString& n) const {
        return h.find<T>(n);
    }
    QTabWidget* tabs() const {
        return h.window->current()->findChild<QTabWidget*>(QStringLiteral("タブ"));
    }
    ShellHarness h{false};
};

}  // namespace

class EventConditionsScreenTest : public QObject {
    Q_OBJECT

private slots:
    void opensFromThePreRaceMenu();
    void runTwoAndTurnsFollowTheEvent_data();
    void runTwoAndTurnsFollowTheEvent();
    void oneRunEventKeepsStoredRunTwoFields();
    void keyboardEntryThroughEveryTab();
    void prefectureBoxesShowTheirKey();
    void rowsIAndJTakeNoTyping();
    void prefecturePickerByKeyboard();
    void boxesStopAtTheirFieldWidth_data();
    void boxesStopAtTheirFieldWidth();
    void characterOutsideCodePageWritesNothing();
    void storedRaceDateIsKeptAfterARestart();
    void backWritesNothingAndReturnsToTheMenu_data();
    void backWritesNothingAndReturnsToTheMenu();
    void assistantPutsPickedNamesIntoTheScreen();
    void assistantListsAreEditedAndStored();
};

void EventConditionsScreenTest::opensFromThePreRaceMenu() {
    Screen s(1, 2);
    s.open(false);
    QCOMPARE(s.h.currentName(), QStringLiteral("開催条件登録画面"));
    QCOMPARE(s.h.window->windowTitle(), QStringLiteral("開催条件登録"));
    QCOMPARE(s.tabs()->count(), 4);
    const QStringList captions = {QStringLiteral("役　員"), QStringLiteral("コース登録"),
                                  QStringLiteral("セッター"), QStringLiteral("時間天候")};
    for (int i = 0; i < 4; ++i) QCOMPARE(s.tabs()->tabText(i), captions[i]);
    QCOMPARE(s.tabs()->currentIndex(), 0);
    // The pick lists.
    QCOMPARE(s.find<QComboBox>(name("気象", 0))->count(), 5);
    QCOMPARE(s.find<QComboBox>(name("気象", 3))->itemText(2), QStringLiteral("パウダースノー"));
    QCOMPARE(s.find<QComboBox>(QStringLiteral("コース名"))->count(), 5);
    QCOMPARE(s.find<QComboBox>(QStringLiteral("公認番号"))->count(), 3);
    auto* prefectures = s.find<QListWidget>(QStringLiteral("リスト県名"));
    QCOMPARE(prefectures->count(), 47);
    QCOMPARE(prefectures->item(0)->text(), QStringLiteral("北海道"));
    QCOMPARE(prefectures->item(46)->text(), QStringLiteral("沖縄県"));
    QVERIFY(s.find(QStringLiteral("枠県名"))->isHidden());
}

void EventConditionsScreenTest::runTwoAndTurnsFollowTheEvent_data() {
    QTest::addColumn<int>("runs");
    QTest::addColumn<int>("discipline");
    QTest::addColumn<int>("classOption");
    QTest::addColumn<bool>("run2Shown");
    QTest::addColumn<bool>("turnsShown");
    QTest::addColumn<bool>("timesShown");
    QTest::newRow("one-run slalom") << 1 << 2 << 0 << false << false << true;
    QTest::newRow("one-run downhill") << 1 << 0 << 0 << false << false << true;
    QTest::newRow("two-run giant slalom") << 2 << 3 << 0 << true << true << true;
    QTest::newRow("one-run giant slalom") << 1 << 3 << 0 << false << true << true;
    QTest::newRow("two-run slalom, classes") << 2 << 2 << 1 << true << false << false;
}

void EventConditionsScreenTest::runTwoAndTurnsFollowTheEvent() {
    QFETCH(int, runs);
    QFETCH(int, discipline);
    QFETCH(int, classOption);
    QFETCH(bool, run2Shown);
    QFETCH(bool, turnsShown);
    QFETCH(bool, timesShown);
    Screen s(runs, discipline, runs == 2 ? 3 : 1);
    s.h.session.settings.classOption = static_cast<int16_t>(classOption);
    s.h.session.activeClassMode = classOptionFromStored(classOption);
    s.open(false);
    auto shown = [&](const QString& n) { return !s.find(n)->isHidden(); };
    QCOMPARE(shown(name("本数", 0)), run2Shown);  // "１本目" only beside a second run
    QCOMPARE(shown(name("本数", 1)), run2Shown);
    QCOMPARE(shown(name("役員名", 21)), run2Shown);
    QCOMPARE(shown(name("NA", 29)), run2Shown);
    QCOMPARE(shown(name("役員名", 31)), run2Shown);
    QCOMPARE(shown(name("コースプロ", 13)), run2Shown);
    QCOMPARE(shown(name("気象", 2)), run2Shown);
    QCOMPARE(shown(name("気温条件", 3)), run2Shown);
    QVERIFY(shown(name("役員名", 10)));
    QVERIFY(shown(name("コースプロ", 10)));
    QCOMPARE(shown(name("コースプロ", 9)), turnsShown);
    QCOMPARE(shown(name("コースプロ", 16)), turnsShown && run2Shown);
    QCOMPARE(shown(QStringLiteral("時間枠開催")), timesShown);
}

void EventConditionsScreenTest::oneRunEventKeepsStoredRunTwoFields() {
    Screen s(1, 2);
    writeStoredConditions(s.h.event);
    const QByteArray before = runTwoBytes(s.h.event);
    s.open();
    // Run-2 values are not even shown for a one-run event.
    QCOMPARE(s.find<QLineEdit>(name("役員名", 21))->text(), QString());
    QCOMPARE(s.find<QLineEdit>(name("役員名", 0))->text(), QStringLiteral("高橋技術代表"));

    QCOMPARE(owner(focused()), s.find(name("役員名", 0)));
    press(Qt::Key_End);
    typeText(QStringLiteral("氏"));
    s.find(name("ボタン", 0))->setFocus();
    press(Qt::Key_Return);
    s.h.flush();
    QCOMPARE(s.h.currentName(), QStringLiteral("競技前処理メニュー画面"));
    QCOMPARE(s.h.event.read(QStringLiteral("yakuinsimei.dat")).left(14),
             sjis("高橋技術代表氏", 14));
    QCOMPARE(runTwoBytes(s.h.event), before);
}

void EventConditionsScreenTest::keyboardEntryThroughEveryTab() {
    Screen s(2, 3, 3);
    s.open();
    // Tab 1: the officials, name then prefecture, row by row.
    QCOMPARE(owner(focused()), s.find(name("役員名", 0)));
    typeText(QStringLiteral("佐藤"));
    press(Qt::Key_Tab);
    QCOMPARE(focused(), s.find(name("NA", 0)));
    typeText(QStringLiteral("長野県"));
    press(Qt::Key_Return);  // Enter moves on as Tab does
    QCOMPARE(focused(), s.find(name("役員名", 1)));

    // Ctrl+Tab to the course: the first box of the page takes the focus.
    press(Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(s.tabs()->currentIndex(), 1);
    QCOMPARE(owner(focused()), s.find(QStringLiteral("コース名")));
    typeText(QStringLiteral("霧見第２コース"));
    press(Qt::Key_Tab);
    QCOMPARE(owner(focused()), s.find(QStringLiteral("公認番号")));
    press(Qt::Key_Tab);
    QCOMPARE(focused(), s.find(name("コースプロ", 1)));
    press(Qt::Key_Tab);
    QCOMPARE(focused(), s.find(name("コースプロ", 2)));
    typeText(QStringLiteral("1250"));

    // Setters and forerunners, then back with Ctrl+Shift+Tab and forward.
    press(Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(s.tabs()->currentIndex(), 2);
    QCOMPARE(focused(), s.find(name("役員名", 10)));
    typeText(QStringLiteral("山本"));
    press(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(s.tabs()->currentIndex(), 1);
    press(Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(s.tabs()->currentIndex(), 2);

    // Times and weather, run 1 top to bottom: gates, start, end, turns.
    press(Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(s.tabs()->currentIndex(), 3);
    QCOMPARE(focused(), s.find(name("コースプロ", 10)));
    typeText(QStringLiteral("52"));
    for (int i : {11, 12, 9}) {
        press(Qt::Key_Tab);
        QCOMPARE(focused(), s.find(name("コースプロ", i)));
    }
    typeText(QStringLiteral("38"));
    press(Qt::Key_Tab);
    QCOMPARE(owner(focused()), s.find(name("気象", 0)));
    typeText(QStringLiteral("快晴"));
    // On through run 2 to the command buttons; Enter on 実行 stores.
    for (int i = 0; i < 20 && focused() != s.find(name("ボタン", 0)); ++i) press(Qt::Key_Tab);
    QCOMPARE(focused(), s.find(name("ボタン", 0)));
    press(Qt::Key_Return);
    s.h.flush();
    QCOMPARE(s.h.currentName(), QStringLiteral("競技前処理メニュー画面"));
    QVERIFY(s.h.messenger.messages.isEmpty());

    const QByteArray course = s.h.event.read(QStringLiteral("kousupuro.dat"));
    const QByteArray officials = s.h.event.read(QStringLiteral("yakuinsimei.dat"));
    QCOMPARE(course.left(40), sjis("霧見第２コース", 40));
    QCOMPARE(course.mid(50, 6), sjis("1250", 6));
    QCOMPARE(course.mid(114, 2), sjis("52", 2));
    QCOMPARE(course.mid(132, 2), sjis("38", 2));
    QCOMPARE(officials.left(14), sjis("佐藤", 14));
    QCOMPARE(officials.mid(154, 8), sjis("長野県", 8));
    QCOMPARE(officials.mid(140, 14), sjis("山本", 14));
    QCOMPARE(s.h.event.read(QStringLiteral("kisyoudata.dat")).left(10), sjis("快晴", 10));
}

// The prefecture boxes show the key that opens their list.
void EventConditionsScreenTest::prefectureBoxesShowTheirKey() {
    Screen s(2, 3, 3);
    s.open();
    QCOMPARE(s.find<QLineEdit>(name("NA", 0))->placeholderText(), QStringLiteral("F4"));
}

void EventConditionsScreenTest::rowsIAndJTakeNoTyping() {
    Screen s(2, 2, 3);
    s.open();
    s.tabs()->setCurrentIndex(2);
    // From forerunner H of run 1 the Tab goes past I and J to run 2.
    s.find(name("NA", 18))->setFocus();
    press(Qt::Key_Tab);
    QCOMPARE(focused(), s.find(name("役員名", 21)));
    for (int row : {19, 20, 30, 31}) {
        auto* box = s.find<QLineEdit>(name("役員名", row));
        QVERIFY(!box->isHidden());
        QVERIFY(box->isReadOnly());
        QVERIFY(!box->isEnabled());
        QVERIFY(!(box->focusPolicy() & Qt::TabFocus));
    }
    // A name put there (as a pick would) is refused as well.
    auto* screen = qobject_cast<app::EventConditionsScreen*>(s.h.window->current());
    QVERIFY(screen);
    screen->putName(19, QStringLiteral("前走Ｉ"));
    QCOMPARE(s.find<QLineEdit>(name("役員名", 19))->text(), QString());
}

void EventConditionsScreenTest::prefecturePickerByKeyboard() {
    Screen s(1, 2);
    s.open();
    auto* box = s.find<QLineEdit>(name("NA", 3));
    auto* frame = s.find(QStringLiteral("枠県名"));
    box->setFocus();
    press(Qt::Key_F4);
    QVERIFY(!frame->isHidden());
    QCOMPARE(focused(), s.find(QStringLiteral("リスト県名")));
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    press(Qt::Key_Return);
    QVERIFY(frame->isHidden());
    QCOMPARE(box->text(), QStringLiteral("岩手県"));
    QCOMPARE(focused(), box);

    // Escape and ｷｬﾝｾﾙ leave the box as it was.
    press(Qt::Key_F4);
    press(Qt::Key_Down);
    press(Qt::Key_Escape);
    QVERIFY(frame->isHidden());
    QCOMPARE(box->text(), QStringLiteral("岩手県"));
    QTest::mouseDClick(box, Qt::LeftButton);
    QVERIFY(!frame->isHidden());
    QVERIFY(s.h.click(QStringLiteral("キャンセルボタン")));
    QVERIFY(frame->isHidden());
    QCOMPARE(box->text(), QStringLiteral("岩手県"));

    // A double-click opens it too, and a click on a name picks it.
    auto* setter2 = s.find<QLineEdit>(name("NA", 10));
    s.tabs()->setCurrentIndex(2);
    QTest::mouseDClick(setter2, Qt::LeftButton);
    auto* list = s.find<QListWidget>(QStringLiteral("リスト県名"));
    const QRect r = list->visualItemRect(list->item(19));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
    QCOMPARE(setter2->text(), QStringLiteral("長野県"));
}

void EventConditionsScreenTest::boxesStopAtTheirFieldWidth_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::newRow("official's prefecture, 8 bytes")
        << name("NA", 0) << QStringLiteral("あいうえお") << QStringLiteral("あいうえ");
    QTest::newRow("run-1 setter's prefecture, 8 bytes")
        << name("NA", 10) << QStringLiteral("ab漢字cde") << QStringLiteral("ab漢字cd");
    QTest::newRow("run-2 setter's prefecture, 14 bytes")
        << name("NA", 21) << QStringLiteral("あいうえおかきく") << QStringLiteral("あいうえおかき");
    QTest::newRow("name, 14 bytes, half-width kana one byte each")
        << name("役員名", 0) << QStringLiteral("ｱｲｳｴｵｶｷｸｹｺｻｼｽｾｿ")
        << QStringLiteral("ｱｲｳｴｵｶｷｸｹｺｻｼｽｾ");
    QTest::newRow("gates, 2 bytes")
        << name("コースプロ", 10) << QStringLiteral("123") << QStringLiteral("12");
    QTest::newRow("gates typed full-width are the same digits")
        << name("コースプロ", 13) << QStringLiteral("４５６") << QStringLiteral("45");
    QTest::newRow("temperature, 5 bytes")
        << name("気温条件", 0) << QStringLiteral("-12.55") << QStringLiteral("-12.5");
}

void EventConditionsScreenTest::boxesStopAtTheirFieldWidth() {
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    Screen s(2, 3, 3);
    s.open();
    for (int t = 0; t < 4; ++t) {
        if (s.tabs()->widget(t)->isAncestorOf(s.find(box)))
            s.tabs()->setCurrentIndex(t);
    }
    auto* edit = s.find<QLineEdit>(box);
    edit->setFocus();
    typeInto(edit, typed);
    QCOMPARE(edit->text(), kept);
}

void EventConditionsScreenTest::characterOutsideCodePageWritesNothing() {
    Screen s(1, 2);
    writeStoredConditions(s.h.event);
    s.open();
    s.find<QLineEdit>(name("役員名", 0))->setText(QStringLiteral("新しい名前"));
    s.find<QComboBox>(name("気象", 0))->setCurrentText(QStringLiteral("晴れ☃"));
    const auto before = s.h.snapshot();
    QVERIFY(s.h.click(name("ボタン", 0)));
    QCOMPARE(s.h.messenger.take().size(), 1);
    QCOMPARE(s.h.snapshot(), before);
    QCOMPARE(s.h.currentName(), QStringLiteral("開催条件登録画面"));
    // The box holding the character is shown, on its tab, with the focus.
    QCOMPARE(s.tabs()->currentIndex(), 3);
    QCOMPARE(owner(focused()), s.find(name("気象", 0)));
}

void EventConditionsScreenTest::storedRaceDateIsKeptAfterARestart() {
    // A race date stored already is shown and stored again as it was,
    // whatever the event date of the basic settings.
    Screen s(1, 2);
    writeStoredConditions(s.h.event);
    s.h.session.settings.eventDate = QStringLiteral("2027/02/03");
    s.open();
    QCOMPARE(s.find<QLineEdit>(name("コースプロ", 1))->text(), QStringLiteral("2027/01/20"));
    QVERIFY(s.h.click(name("ボタン", 0)));
    QCOMPARE(s.h.event.read(QStringLiteral("kousupuro.dat")).mid(40, 10), sjis("2027/01/20", 10));

    // With no race date stored, the event date of the basic settings is
    // offered; the user may change it.
    Screen fresh(1, 2);
    fresh.h.session.settings.eventDate = QStringLiteral("2027/02/03");
    fresh.open();
    auto* date = fresh.find<QLineEdit>(name("コースプロ", 1));
    QCOMPARE(date->text(), QStringLiteral("2027/02/03"));
    date->setFocus();
    date->selectAll();
    typeText(QStringLiteral("2027/02/04"));
    QVERIFY(fresh.h.click(name("ボタン", 0)));
    QCOMPARE(fresh.h.event.read(QStringLiteral("kousupuro.dat")).mid(40, 10),
             sjis("2027/02/04", 10));
}

void EventConditionsScreenTest::backWritesNothingAndReturnsToTheMenu_data() {
    QTest::addColumn<int>("menuMode");
    QTest::addColumn<QString>("menu");
    QTest::newRow("pre-race, one run") << 1 << QStringLiteral("競技前処理メニュー画面");
    QTest::newRow("pre-race, two runs") << 3 << QStringLiteral("競技前処理メニュー画面");
    QTest::newRow("one-run competition") << 2 << QStringLiteral("競技処理メニュー画面");
    QTest::newRow("run 1") << 4 << QStringLiteral("競技処理メニュー21画面");
    QTest::newRow("run 2") << 5 << QStringLiteral("競技処理メニュー22画面");
}

void EventConditionsScreenTest::backWritesNothingAndReturnsToTheMenu() {
    QFETCH(int, menuMode);
    QFETCH(QString, menu);
    Screen s(2, 2, menuMode);
    writeStoredConditions(s.h.event);
    s.h.show(ScreenId::PreRaceMenu);
    s.h.window->push(ScreenId::EventConditions);
    const auto before = s.h.snapshot();
    // Nothing typed: back without a question.
    QVERIFY(s.h.click(name("ボタン", 1)));
    QCOMPARE(s.h.currentName(), menu);
    QCOMPARE(s.h.messenger.take(), QStringList());

    // A name typed and not stored: 戻る asks, and No keeps the typing.
    s.h.show(ScreenId::PreRaceMenu);
    s.h.window->push(ScreenId::EventConditions);
    s.find<QLineEdit>(name("役員名", 0))->setText(QStringLiteral("書かない名前"));
    s.h.messenger.answers = {false};
    QVERIFY(s.h.click(name("ボタン", 1)));
    QCOMPARE(s.h.messenger.take().size(), 1);
    QCOMPARE(s.h.currentName(), QStringLiteral("開催条件登録画面"));
    QCOMPARE(s.find<QLineEdit>(name("役員名", 0))->text(), QStringLiteral("書かない名前"));
    s.h.messenger.answers = {true};
    QVERIFY(s.h.click(name("ボタン", 1)));
    QCOMPARE(s.h.messenger.take().size(), 1);
    QCOMPARE(s.h.currentName(), menu);
    QCOMPARE(s.h.snapshot(), before);
    QCOMPARE(s.h.find(QStringLiteral("開催条件登録画面")), nullptr);
}

void EventConditionsScreenTest::assistantPutsPickedNamesIntoTheScreen() {
    Screen s(2, 3, 3);
    s.h.event.write(QStringLiteral("zensou.dat"),
                    sjis("青木", 12) + sjis("石川", 12) + sjis("上田", 12));
    s.h.event.write(QStringLiteral("setta.dat"), sjis("佐々木", 12) + sjis("田中", 12));
    s.open();
    s.tabs()->setCurrentIndex(2);
    s.find(QStringLiteral("設定補助"))->setFocus();
    press(Qt::Key_Return);
    auto* assistant =
        s.h.window->current()->findChild<QDialog*>(QStringLiteral("前走者設定補助画面"));
    QVERIFY(assistant && assistant->isVisible());
    QVERIFY(activate(assistant));
    QCOMPARE(assistant->windowTitle(), QStringLiteral("        前走者設定補助"));
    QVERIFY(
        !child(assistant, QStringLiteral("waku1"))->isHidden());  // a two-run phase offers the run
    QVERIFY(child<QRadioButton>(assistant, QStringLiteral("順番オプション_0"))->isChecked());
    QCOMPARE(child<QRadioButton>(assistant, QStringLiteral("順番オプション_7"))->text(),
             QStringLiteral("８番"));

    // Forerunner C of run 1: position ３番, then 石川 picked by Enter.
    click(assistant, QStringLiteral("順番オプション_2"));
    auto* list = child<QListWidget>(assistant, QStringLiteral("前走者リスト"));
    list->setFocus();
    list->setCurrentRow(1);
    press(Qt::Key_Return);
    QCOMPARE(s.find<QLineEdit>(name("役員名", 13))->text(), QStringLiteral("石川"));
    QCOMPARE(child<QLineEdit>(assistant, QStringLiteral("前走テキスト"))->text(),
             QStringLiteral("石川"));

    // Run 2, position ８番 (forerunner H): 上田 by a click.
    click(assistant, QStringLiteral("本数オプション_1"));
    click(assistant, QStringLiteral("順番オプション_7"));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(2)).center());
    QCOMPARE(s.find<QLineEdit>(name("役員名", 29))->text(), QStringLiteral("上田"));

    // Setters: 田中 to the run-2 setter.
    child<QTabWidget>(assistant, QStringLiteral("タブ"))->setCurrentIndex(1);
    auto* setters = child<QListWidget>(assistant, QStringLiteral("セッターリスト"));
    setters->setFocus();
    setters->setCurrentRow(1);
    press(Qt::Key_Return);
    QCOMPARE(s.find<QLineEdit>(name("役員名", 21))->text(), QStringLiteral("田中"));

    // 戻る: the names stay in the boxes and are stored only by 実行.
    const QByteArray officialsBefore = s.h.event.read(QStringLiteral("yakuinsimei.dat"));
    child(assistant, QStringLiteral("戻るボタン"))->setFocus();
    press(Qt::Key_Return);
    QVERIFY(!assistant->isVisible());
    QCOMPARE(s.h.event.read(QStringLiteral("yakuinsimei.dat")), officialsBefore);
    QVERIFY(s.h.click(name("ボタン", 0)));
    const QByteArray officials = s.h.event.read(QStringLiteral("yakuinsimei.dat"));
    QCOMPARE(officials.mid(242 + 2 * 14, 14), sjis("石川", 14));  // run 1, forerunner C
    QCOMPARE(officials.mid(432 + 7 * 14, 14), sjis("上田", 14));  // run 2, forerunner H
    QCOMPARE(officials.mid(418, 14), sjis("田中", 14));           // run-2 setter
}

void EventConditionsScreenTest::assistantListsAreEditedAndStored() {
    Screen s(1, 2, 1);
    s.h.event.write(QStringLiteral("zensou.dat"),
                    sjis("青木", 12) + sjis("石川", 12) + sjis("上田", 12));
    s.open();
    s.tabs()->setCurrentIndex(2);
    QVERIFY(s.h.click(QStringLiteral("設定補助")));
    auto* assistant =
        s.h.window->current()->findChild<QDialog*>(QStringLiteral("前走者設定補助画面"));
    QVERIFY(activate(assistant));
    QVERIFY(child(assistant, QStringLiteral("waku1"))->isHidden());  // one run: always run 1

    // 追加 小野 by Enter in the box, delete the earlier 青木, 登録.
    auto* text = child<QLineEdit>(assistant, QStringLiteral("前走テキスト"));
    text->setFocus();
    typeText(QStringLiteral("小野"));
    press(Qt::Key_Return);
    QCOMPARE(text->text(), QString());  // ready for the next name
    auto* list = child<QListWidget>(assistant, QStringLiteral("前走者リスト"));
    QCOMPARE(list->count(), 4);
    list->setCurrentRow(0, QItemSelectionModel::ClearAndSelect);
    child(assistant, QStringLiteral("前走削除ボタン"))->setFocus();
    press(Qt::Key_Space);
    QCOMPARE(list->count(), 3);
    child(assistant, QStringLiteral("前走登録ボタン"))->setFocus();
    press(Qt::Key_Return);
    QVERIFY(s.h.messenger.messages.isEmpty());
    QCOMPARE(s.h.event.read(QStringLiteral("zensou.dat")),
             sjis("石川", 12) + sjis("上田", 12) + sjis("小野", 12));
    QVERIFY(!s.h.event.exists(QStringLiteral("zensou.dat.new")));

    // A name the code page cannot hold: said, and the list file stays.
    text->setFocus();
    text->setText(QStringLiteral("Zoë"));
    press(Qt::Key_Return);
    QVERIFY(s.h.click(QStringLiteral("前走登録ボタン")));
    QCOMPARE(s.h.messenger.take().size(), 1);
    QCOMPARE(s.h.event.read(QStringLiteral("zensou.dat")),
             sjis("石川", 12) + sjis("上田", 12) + sjis("小野", 12));
    QCOMPARE(list->currentRow(), 3);

    // The picked name goes to run 1 in a one-run phase.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(2)).center());
    QCOMPARE(s.find<QLineEdit>(name("役員名", 11))->text(), QStringLiteral("小野"));

    // Zoë is in the list but not stored: Escape asks before the list goes.
    s.h.messenger.answers = {false};
    QTest::keyClick(assistant, Qt::Key_Escape);
    QCOMPARE(s.h.messenger.take().size(), 1);
    QVERIFY(assistant->isVisible());
    s.h.messenger.answers = {true};
    QTest::keyClick(assistant, Qt::Key_Escape);
    QCOMPARE(s.h.messenger.take().size(), 1);
    QVERIFY(!assistant->isVisible());
}

QTEST_MAIN(EventConditionsScreenTest)
#include "tst_event_conditions_screen.moc"
