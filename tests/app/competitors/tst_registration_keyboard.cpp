// The registration screen used from the keyboard alone: buttons answer
// Enter and Space, boxes hold what their fields hold, pick lists open and
// close by keys, and inserting or deleting a competitor keeps every bib,
// and the time stored under it, with its competitor.

#include "../KeyboardInput.h"
#include "CompetitorFixture.h"
#include "EventRecords.h"
#include "TempFolder.h"
#include "app/shell/QuitGuard.h"
#include "core/startorder/StartList.h"
#include "core/timing/Correction.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>
#include <map>

using namespace ginrei;
using test::ScreenFixture;

namespace {

struct Screen : test::FixtureScreen {
    explicit Screen(ScreenFixture& fixture)
        : FixtureScreen(fixture, app::registerCompetitorScreens, app::ScreenId::Registration) {
        widget->show();
        widget->activateWindow();
        if (!QTest::qWaitForWindowActive(widget.get()))
            qWarning("the screen did not become the active window");
    }
    QLineEdit* box(int i) const { return get<QLineEdit>(QStringLiteral("選手データ_%1").arg(i)); }
    QPushButton* command(int i) const {
        return get<QPushButton>(QStringLiteral("コマンド_%1").arg(i));
    }
    // Focuses a button and presses `key` on it, as Tab and Enter would.
    void press(QPushButton* button, Qt::Key key = Qt::Key_Return) const {
        button->setFocus(Qt::TabFocusReason);
        QTest::keyClick(button, key);
    }
    void typeInto(QLineEdit* box, const QString& text) const {
        box->setFocus(Qt::TabFocusReason);
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        test::typeText(box, text);
    }
    // Change mode at `regNo`, chosen by typing the number and Enter.
    void correct(int regNo) const {
        press(get<QPushButton>(QStringLiteral("Command2")));
        auto* jump = get<QLineEdit>(QStringLiteral("修正text"));
        typeInto(jump, QString::number(regNo));
        QTest::keyClick(jump, Qt::Key_Return);
    }
};

// Four competitors with the start list stored by the start list's own
// rules (bibs 11 to 14 for registration numbers 1 to 4) and a run-1 time
// under every bib.
struct StartedField : ScreenFixture {
    StartedField() {
        addCompetitors(4);
        QStringList cells;
        for (int b = 1; b <= 999; ++b)
            cells << (b >= 11 && b <= 14 ? QString::number(b - 10) : QString());
        if (startorder::storeStartList(session, cells) != startorder::StoreOutcome::Registered)
            qFatal("start list not stored");
        for (int b = 11; b <= 14; ++b) {
            // 1:31.00 for bib 11, 1:32.00 for bib 12, ...
            const QByteArray time = QStringLiteral("1%1.00 ").arg(b + 20).toLatin1();
            test::saveRace(session.folder, b, time.constData(), 0);
        }
        session.menuMode = Phase::OneRun;
        session.eventRuns = EventRuns::One;
    }
    // What the timing screen finds under each bib: name and time.
    std::map<int, QString> timesByBib() {
        std::map<int, QString> found;
        for (int b = 1; b <= 20; ++b) {
            const timing::CorrectionLookup l = timing::lookupCorrection(session, messenger, b);
            if (l.outcome == timing::CorrectionLookup::Outcome::Found)
                found[b] = l.name + u' ' + l.minutes + u':' + l.seconds;
        }
        return found;
    }
};

}  // namespace

class RegistrationKeyboardTest : public QObject {
    Q_OBJECT
private slots:
    void insertKeepsEveryBibsTimeWithItsCompetitor();
    void deleteAsksNamingTheBibAndEmptiesOnlyThatSlot();
    void tabFollowsTheButtonsOnTheScreen();
    void leavingAsksWhileTypingIsNotStored();
    void commandButtonsAnswerEnterAndSpace_data();
    void commandButtonsAnswerEnterAndSpace();
    void boxesStoreWhatTheyShow();
    void pickListsOpenAndCloseByKeys();
};

void RegistrationKeyboardTest::insertKeepsEveryBibsTimeWithItsCompetitor() {
    StartedField f;
    const auto before = f.timesByBib();
    QCOMPARE(before.size(), size_t(4));
    Screen s(f);
    s.correct(2);
    s.press(s.command(4));  // 挿入 before 選手2
    QCOMPARE(f.session.competitorCount, 5);
    QCOMPARE(f.timesByBib(), before);
    QCOMPARE(f.session.folder.loadProgress().startListRegistered, 1);

    // The new competitor typed in and stored under number 2.
    s.typeInto(s.box(6), QStringLiteral("新人"));
    s.press(s.command(2));
    QCOMPARE(f.nameOf(2), QStringLiteral("新人"));
    QCOMPARE(f.nameOf(3), QStringLiteral("選手2"));
    QCOMPARE(f.timesByBib(), before);
    QVERIFY(f.messenger.messages.isEmpty());
}

void RegistrationKeyboardTest::deleteAsksNamingTheBibAndEmptiesOnlyThatSlot() {
    StartedField f;
    auto before = f.timesByBib();
    Screen s(f);
    s.correct(2);

    // No: nothing changes.
    f.messenger.answers = {false};
    s.press(s.command(3));
    const QStringList asked = f.messenger.take();
    QCOMPARE(asked.size(), 1);
    QVERIFY2(asked[0].contains(QStringLiteral("ゼッケン12")), qPrintable(asked[0]));
    QCOMPARE(f.session.folder.countCompetitors(), 4);
    QCOMPARE(f.timesByBib(), before);

    // Yes: 選手2 leaves, bib 12 is empty, everyone else keeps bib and time.
    f.messenger.answers = {true};
    s.press(s.command(3));
    QCOMPARE(f.messenger.take().size(), 1);
    QCOMPARE(f.session.folder.countCompetitors(), 3);
    before.erase(12);
    QCOMPARE(f.timesByBib(), before);
    QCOMPARE(f.session.folder.loadStartSlot(12).regNo, QStringLiteral("   "));

    // A competitor without a bib is asked for too, by number and name: one
    // stray Enter on 削除 deletes nobody.
    f.addCompetitor(QStringLiteral("番外"));
    s.correct(4);
    f.messenger.answers = {false};
    s.press(s.command(3));
    const QStringList noBib = f.messenger.take();
    QCOMPARE(noBib.size(), 1);
    QVERIFY2(noBib[0].contains(QStringLiteral("登録番号4")) &&
                 noBib[0].contains(QStringLiteral("番外")) &&
                 !noBib[0].contains(QStringLiteral("ゼッケン")),
             qPrintable(noBib[0]));
    QCOMPARE(f.session.folder.countCompetitors(), 4);
    s.press(s.command(3));
    QCOMPARE(f.messenger.take().size(), 1);
    QCOMPARE(f.session.folder.countCompetitors(), 3);
}

void RegistrationKeyboardTest::tabFollowsTheButtonsOnTheScreen() {
    ScreenFixture f;
    f.addCompetitors(3);
    Screen s(f);
    s.correct(2);
    s.box(20)->setFocus(Qt::TabFocusReason);  // the last box of the form
    for (int command : {0, 1, 2, 3, 4, 5}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), s.command(command));
    }
}

// 戻る and ending the program ask while something typed is not stored: a
// new competitor in registration mode, a correction not yet 更新.
void RegistrationKeyboardTest::leavingAsksWhileTypingIsNotStored() {
    ScreenFixture f;
    f.addCompetitors(2);
    Screen s(f);
    auto* guard = dynamic_cast<app::QuitGuard*>(s.widget.get());
    QVERIFY(guard);
    QCOMPARE(guard->quitQuestion(), QString());
    s.typeInto(s.box(6), QStringLiteral("三郎"));
    QVERIFY(!guard->quitQuestion().isEmpty());
    f.messenger.answers = {false};
    s.press(s.command(5));
    QCOMPARE(f.messenger.take().size(), 1);
    QVERIFY(f.navigator.shown.isEmpty());
    QCOMPARE(s.box(6)->text(), QStringLiteral("三郎"));

    // Stored, nothing is asked; a correction typed over it asks again.
    s.press(s.command(2));
    s.correct(3);
    s.typeInto(s.box(11), QStringLiteral("新しい所属"));
    f.messenger.answers = {true};
    s.press(s.command(5));
    QCOMPARE(f.messenger.take().size(), 1);
    QCOMPARE(f.navigator.shown, QList<app::ScreenId>{app::ScreenId::Start});
    QCOMPARE(f.nameOf(3), QStringLiteral("三郎"));
}

void RegistrationKeyboardTest::commandButtonsAnswerEnterAndSpace_data() {
    QTest::addColumn<int>("key");
    QTest::newRow("Enter") << int(Qt::Key_Return);
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
    QTest::newRow("Space") << int(Qt::Key_Space);
}

void RegistrationKeyboardTest::commandButtonsAnswerEnterAndSpace() {
    QFETCH(int, key);
    ScreenFixture f;
    f.addCompetitors(2);
    Screen s(f);
    s.typeInto(s.box(6), QStringLiteral("三郎"));
    s.press(s.command(2), Qt::Key(key));  // 登録
    QCOMPARE(f.nameOf(3), QStringLiteral("三郎"));
    s.press(s.get<QPushButton>(QStringLiteral("Command2")), Qt::Key(key));  // 変更ﾓｰﾄﾞ
    QCOMPARE(s.get<QLabel>(QStringLiteral("表示ラベル"))->text(),
             QStringLiteral("変更モードです。"));
    s.press(s.command(0), Qt::Key(key));  // 前のﾚｺｰﾄﾞ
    QCOMPARE(s.box(6)->text(), QStringLiteral("選手2"));
    s.press(s.command(5), Qt::Key(key));  // 戻る
    QCOMPARE(f.navigator.shown, QList<app::ScreenId>{app::ScreenId::Start});
}

void RegistrationKeyboardTest::boxesStoreWhatTheyShow() {
    ScreenFixture f;
    Screen s(f);
    // Longer than every field; numbers typed in full-width digits.
    const std::map<int, QString> typed = {
        {0, QStringLiteral("ｷﾘﾐｽｷｰｸﾗﾌﾞｼﾞｭﾆｱﾚｰｼﾝｸﾞﾁｰﾑｴｰｽﾌﾞﾗｯｸ")},
        {2, QStringLiteral("神奈川県庁")},
        {3, QStringLiteral("12345678")},
        {5, QStringLiteral("KIRIMI Taro Alexander Johnsons Junior")},
        {6, QStringLiteral("霧見太郎左衛門之助長谷川一")},
        {8, QStringLiteral("20010203")},
        {11, QStringLiteral("霧見高原スキークラブジュニアチーム")},
        {12, QStringLiteral("１")},
        {17, QStringLiteral("１２３４５６７８")},
        {18, QStringLiteral("１２．５")},
    };
    for (const auto& [i, text] : typed) s.typeInto(s.box(i), text);
    QCOMPARE(s.box(8)->text(), QStringLiteral("200102"));
    QCOMPARE(s.box(12)->text(), QStringLiteral("1"));
    QCOMPARE(s.box(17)->text(), QStringLiteral("1234567"));
    QCOMPARE(s.box(18)->text(), QStringLiteral("12.5"));
    std::map<int, QString> shown;
    for (const auto& [i, text] : typed) shown[i] = s.box(i)->text();
    s.press(s.command(2));
    QVERIFY(f.messenger.messages.isEmpty());

    // Every stored field is the box as it was shown, nothing cut.
    const store::CompetitorRecord r = f.session.folder.loadCompetitor(1);
    const std::map<int, QString> stored = {
        {0, r.affiliationKana}, {2, r.prefecture},   {3, r.sajCode},      {5, r.nameEnglish},
        {6, r.nameKanji},       {8, r.birthDate},    {11, r.affiliation}, {12, r.classNo},
        {17, r.sajPointsDH},    {18, r.sajPointsSL},
    };
    for (const auto& [i, text] : shown) QCOMPARE(stored.at(i).trimmed(), text);
}

void RegistrationKeyboardTest::pickListsOpenAndCloseByKeys() {
    ScreenFixture f;
    Screen s(f);
    auto* prefectures = s.get<QListWidget>(QStringLiteral("リスト県名"));
    s.box(2)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(s.box(2), Qt::Key_F4);
    QVERIFY(prefectures->isVisible());
    QCOMPARE(QApplication::focusWidget(), prefectures);
    QTest::keyClick(prefectures, Qt::Key_Down);
    QTest::keyClick(prefectures, Qt::Key_Return);
    QCOMPARE(s.box(2)->text(), QStringLiteral("青森県"));
    QVERIFY(!prefectures->isVisible());
    QCOMPARE(QApplication::focusWidget(), s.box(2));

    // Escape closes a list without a change.
    auto* regions = s.get<QListWidget>(QStringLiteral("リスト地域名"));
    s.box(4)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(s.box(4), Qt::Key_Down, Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), regions);
    QTest::keyClick(regions, Qt::Key_Escape);
    QVERIFY(!regions->isVisible());
    QCOMPARE(s.box(4)->text(), QString());
    QCOMPARE(QApplication::focusWidget(), s.box(4));

    // The class list fills the class box.
    store::ClassRecord c;
    c.className = QStringLiteral("一般");
    f.session.folder.saveClass(1, c);
    Screen t(f);
    t.box(12)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(t.box(12), Qt::Key_F4);
    QTest::keyClick(t.get<QListWidget>(QStringLiteral("リストクラス")), Qt::Key_Return);
    QCOMPARE(t.box(12)->text(), QStringLiteral("1"));
    QCOMPARE(t.get<QLabel>(QStringLiteral("属性ラベル_2"))->text(), QStringLiteral("一般"));
}

QTEST_MAIN(RegistrationKeyboardTest)
#include "tst_registration_keyboard.moc"
