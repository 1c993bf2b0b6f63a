// The program's way in: the data folder screen, the start screen, the file
// initialisation and the main window that moves between the screens.

#include "ShellHarness.h"
#include "app/shell/FolderScreen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileSystemModel>
#include <QSettings>
#include <QStorageInfo>
#include <QSysInfo>
#include <QTreeView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

using namespace ginrei;
using namespace ginrei::test;
using app::ScreenId;

namespace {

// Computed once, when the test program starts. Several tests check that each of these files exists
// after a folder is opened.
const QStringList kFolderFiles = eventFolderFiles();

// Cleans the path and turns its separators to the platform's, as the folder screen shows paths.
// For example, "C:/a/./b" becomes "C:\a\b" on Windows, so comparisons fail neither on separators
// nor on dots.
QString native(const QString& path) {
    return QDir::toNativeSeparators(QDir::cleanPath(path));
}

}  // namespace

class ShellStartTest : public QObject {
    Q_OBJECT

private slots:
    void firstStartRemembersTheChosenFolder();
    void aStoredFolderThatIsGoneOpensOnTheWorkingFolder();
    void driveListOffersTheRoots();
    void aFolderThatCannotBeRememberedInTheOldRecordIsOpenedAndRemembered();
    void theRememberedFolderIsScrolledIntoView();
    void aTypedPathThatNamesNoFolderIsOfferedToBeMade();
    void aTypedPathThatNamesAFileIsRefused();
    void aFolderHeldByAnotherProgramIsOpenedOnlyAsItsLockAllows_data();
    void aFolderHeldByAnotherProgramIsOpenedOnlyAsItsLockAllows();
    void aLockThatCannotBeWrittenIsReported();
    void aFolderThatCannotBeOpenedStaysOnTheFolderScreen();
    void anEmptyFolderBecomesAnEventWithCompetitionClosed();
    void initialisationAndSettingsOpenTheCompetition();
    void initialisationClearsOnlyWhatIsTicked();
    void backLeavesTheFolderClosedAndAnotherCanBeChosen();
    void competitionEntryFollowsTheRuns_data();
    void competitionEntryFollowsTheRuns();
    void navigatorStackAndCaptions();
    void enterMovesOnAndClicks();
    void tabReachesEveryControlOfTheFolderScreen();
    void quitEndsTheProgram();
};

void ShellStartTest::firstStartRemembersTheChosenFolder() {
    {
        ShellHarness h;
        h.show(ScreenId::Folder);
        // With nothing remembered the folder screen opens on the working
        // folder, and looking creates nothing there.
        QCOMPARE(h.find<QLineEdit>(QStringLiteral("Text1"))->text(), native(h.work.path()));
        // forudaname.dat is the older record kept in the working folder; merely showing the folder
        // screen must not create it.
        QVERIFY(!h.work.exists(QStringLiteral("forudaname.dat")));

        auto* screen = h.find<app::FolderScreen>(QStringLiteral("ホルダー設定画面"));
        // setFolderPath must succeed and put the folder into Text1, as the next comparison checks.
        QVERIFY(screen->setFolderPath(h.event.path()));
        QCOMPARE(h.find<QLineEdit>(QStringLiteral("Text1"))->text(), native(h.event.path()));
        QVERIFY(h.click(QStringLiteral("選択ボタン_0")));

        QCOMPARE(h.currentName(), QStringLiteral("スタート画面"));
        // The session keeps the path in native form, the same text that Text1 and the ホルダー label
        // show.
        QCOMPARE(h.session.DataFolderPath, native(h.event.path()));
        QCOMPARE(h.find<QLabel>(QStringLiteral("ホルダー"))->text(), native(h.event.path()));
        QVERIFY(h.messenger.messages.isEmpty());
        // Remembered for the user, not in the working folder.
        QVERIFY(!h.work.exists(QStringLiteral("forudaname.dat")));

        // The next start opens on the remembered folder.
        Session next;
        // A second MainWindow with a fresh Session and the same working folder stands for the next
        // start of the program; it must read back the folder remembered for the user.
        next.workingFolder = h.work.path();
        RecordingMessenger m;
        app::MainWindow w(next, m, h.registry);
        w.show(ScreenId::Folder);
        QCOMPARE(w.findChild<QLineEdit*>(QStringLiteral("Text1"))->text(), native(h.event.path()));
    }
    {
        // Nothing remembered for the user yet: an older forudaname.dat in
        // the working folder still names the last folder.
        ShellHarness h;
        // An older record: the path is converted to UTF-8 and written by sjis into a 60-byte
        // field.
        h.work.write(QStringLiteral("forudaname.dat"),
                     sjis(native(h.event.path()).toUtf8().constData(), 60));
        h.show(ScreenId::Folder);
        QCOMPARE(h.find<QLineEdit>(QStringLiteral("Text1"))->text(), native(h.event.path()));
    }
}

void ShellStartTest::aStoredFolderThatIsGoneOpensOnTheWorkingFolder() {
    ShellHarness h;
    // A stored path that does not exist is passed over silently: there is no message and the
    // working folder is shown instead.
    h.work.write(QStringLiteral("forudaname.dat"), sjis("/no/such/folder/anywhere", 60));
    h.show(ScreenId::Folder);
    QCOMPARE(h.find<QLineEdit>(QStringLiteral("Text1"))->text(), native(h.work.path()));
    QVERIFY(h.messenger.messages.isEmpty());
}

void ShellStartTest::aFolderThatCannotBeRememberedInTheOldRecordIsOpenedAndRemembered() {
    // Characters code page 932 lacks, and a path longer than the old
    // 60-byte record (whose first 60 bytes name another folder).
    const QStringList names = {QStringLiteral("café"), QStringLiteral("스키대회"),
                               QStringLiteral("race🎿"),
                               QStringLiteral("大会/") + QString(70, u'x')};
    for (const QString& name : names) {
        ShellHarness h;
        // A working folder nothing can be written to.
        h.session.workingFolder = h.work.file(QStringLiteral("not-a-folder"));
        h.work.write(QStringLiteral("not-a-folder"), QByteArray("x"));
        const QString folder = h.event.file(name);
        // mkpath also makes the intermediate 大会 folder that the last name needs.
        QVERIFY(QDir().mkpath(folder));
        h.show(ScreenId::Folder);
        h.find<QLineEdit>(QStringLiteral("Text1"))->setText(native(folder));
        QVERIFY(h.click(QStringLiteral("選択ボタン_0")));
        QCOMPARE(h.currentName(), QStringLiteral("スタート画面"));
        // Opening must neither be stopped nor reported because the name cannot go into the old
        // record.
        QVERIFY2(h.messenger.messages.isEmpty(), qPrintable(h.messenger.messages.join(u'|')));
        QCOMPARE(h.session.DataFolderPath, native(folder));

        // A fresh Session over the same unwritable working folder still finds the folder, so it
        // was remembered somewhere other than forudaname.dat.
        Session next;
        next.workingFolder = h.session.workingFolder;
        RecordingMessenger m;
        app::MainWindow w(next, m, h.registry);
        w.show(ScreenId::Folder);
        QCOMPARE(w.findChild<QLineEdit*>(QStringLiteral("Text1"))->text(), native(folder));
    }
}

void ShellStartTest::theRememberedFolderIsScrolledIntoView() {
    ShellHarness h;
    // Many folders beside the remembered one, which comes last.
    for (int i = 0; i < 80; ++i)
        QVERIFY(QDir(h.event.path()).mkdir(QStringLiteral("a%1").arg(i, 2, 10, QLatin1Char('0'))));
    const QString last = h.event.file(QStringLiteral("z-event"));
    QVERIFY(QDir().mkdir(last));
    // Stored under data/lastFolder in the ginrei/ginrei QSettings, the place this test expects the
    // folder screen to read.
    QSettings(QStringLiteral("ginrei"), QStringLiteral("ginrei"))
        .setValue(QStringLiteral("data/lastFolder"), last);

    // A real window size gives the folder list a viewport of known height for the in-view check.
    h.window->resize(800, 600);
    h.window->show();
    h.show(ScreenId::Folder);
    auto* list = h.find<QTreeView>(QStringLiteral("Dir1"));
    auto* model = qobject_cast<QFileSystemModel*>(list->model());
    QVERIFY(model);
    // Once the folder list has filled in around it, the folder is in view.
    QTRY_COMPARE_WITH_TIMEOUT(model->rowCount(model->index(h.event.path())), 81, 5000);
    // The list sorts and scrolls in the background: wait for it to settle
    // rather than for a fixed time, which a loaded machine overruns.
    QTRY_VERIFY_WITH_TIMEOUT(
        list->viewport()->rect().contains(list->visualRect(model->index(last)).center()), 5000);
    // Scrolled into view is not enough: the remembered folder must also be the list's current
    // item.
    QTRY_COMPARE_WITH_TIMEOUT(list->currentIndex(), model->index(last), 5000);
}

void ShellStartTest::driveListOffersTheRoots() {
    ShellHarness h;
    h.show(ScreenId::Folder);
    auto* drives = h.find<QComboBox>(QStringLiteral("Drive1"));
    // The root is found by its path: in a chroot or a sandbox "/" need not
    // be a mount point of its own.
    const QString root = QDir::cleanPath(QDir::rootPath());
    // The root must be among the list's entries.
    const int index = drives->findText(root);
    QVERIFY(index >= 0);
    // The drive shown is one that holds the working folder.
    const QString shown = drives->currentText();
    const QString work = QDir::cleanPath(h.work.path());
    // The shown drive must equal the working folder or be a prefix of it ending at a separator. A
    // root "/" already ends with '/', while "/home" gets one added, so "/homework" is not taken as
    // lying on it.
    QVERIFY2(work == shown || work.startsWith(shown.endsWith(u'/') ? shown : shown + u'/'),
             qPrintable(shown));
    // Choosing a drive puts the folder list on it.
    emit drives->activated(index);
    // Text1 shows the native form, while folderPath returns the cleaned root as listed.
    QCOMPARE(h.find<QLineEdit>(QStringLiteral("Text1"))->text(), native(root));
    QCOMPARE(h.find<app::FolderScreen>(QStringLiteral("ホルダー設定画面"))->folderPath(), root);
}

void ShellStartTest::aTypedPathThatNamesNoFolderIsOfferedToBeMade() {
    ShellHarness h;
    h.show(ScreenId::Folder);
    auto* text = h.find<QLineEdit>(QStringLiteral("Text1"));

    // An empty path box: 実　行 does nothing.
    text->clear();
    // An empty path box: the click succeeds, no screen changes and no message is recorded.
    QVERIFY(h.click(QStringLiteral("選択ボタン_0")));
    QCOMPARE(h.currentName(), QStringLiteral("ホルダー設定画面"));
    QVERIFY(h.messenger.messages.isEmpty());

    // A path naming no folder is not replaced by the folder list's: the
    // user is asked whether to make it. No leaves everything as it was.
    const QString missing = h.event.file(QStringLiteral("2026/新しい大会"));
    const QString question =
        native(missing) + QStringLiteral(" はありません。フォルダーを作成しますか？");
    text->setText(missing);
    // The answers are consumed one per question. false declines the offer to make the folder.
    h.messenger.answers = {false};
    QVERIFY(h.click(QStringLiteral("選択ボタン_0")));
    QCOMPARE(h.currentName(), QStringLiteral("ホルダー設定画面"));
    QCOMPARE(h.messenger.take(), QStringList{question});
    // Declining creates neither level.
    QVERIFY(!QFileInfo::exists(missing));

    // Yes makes it, and the new folder becomes the event.
    h.messenger.answers = {true};
    QVERIFY(h.click(QStringLiteral("選択ボタン_0")));
    QCOMPARE(h.messenger.take(), QStringList{question});
    QCOMPARE(h.currentName(), QStringLiteral("スタート画面"));
    QCOMPARE(h.session.DataFolderPath, native(missing));
    // Master.dat in the new folder shows it was both made and opened as an event.
    QVERIFY(QFileInfo::exists(QDir(missing).filePath(QStringLiteral("Master.dat"))));
}

void ShellStartTest::aTypedPathThatNamesAFileIsRefused() {
    ShellHarness h;
    h.show(ScreenId::Folder);
    h.event.write(QStringLiteral("notes.txt"), QByteArray("x"));
    const QString file = h.event.file(QStringLiteral("notes.txt"));
    h.find<QLineEdit>(QStringLiteral("Text1"))->setText(file);
    // A path naming an ordinary file is refused with one message that carries the file's native
    // path.
    QVERIFY(h.click(QStringLiteral("選択ボタン_0")));
    QCOMPARE(h.currentName(), QStringLiteral("ホルダー設定画面"));
    QCOMPARE(h.messenger.take(),
             QStringList{native(file) + QStringLiteral(" はフォルダーではありません。")});

    // A typed path naming a folder is the folder chosen.
    h.find<QLineEdit>(QStringLiteral("Text1"))->setText(h.event.path());
    QVERIFY(h.click(QStringLiteral("選択ボタン_0")));
    QCOMPARE(h.currentName(), QStringLiteral("スタート画面"));
    QCOMPARE(h.session.DataFolderPath, native(h.event.path()));
    QVERIFY(h.messenger.messages.isEmpty());
}

void ShellStartTest::aFolderHeldByAnotherProgramIsOpenedOnlyAsItsLockAllows_data() {
    // Each row: the lock file's text, the answers given to any question, whether the folder opens,
    // and a part of the single message.
    QTest::addColumn<QByteArray>("lock");
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<QString>("told");  // a part of the one message

    // Builds a lock file's text for the given host and pid. The since, program and boot lines are
    // the same in every row, and program is the name the messages must mention.
    auto lock = [](const QString& host, qint64 pid) {
        return "ginrei folder lock\nhost=" + host.toUtf8() + "\npid=" + QByteArray::number(pid) +
               "\nsince=2026-01-17T08:30:00Z\nprogram=ginrei-cli receive\nboot=\n";
    };
    const QString here = QSysInfo::machineHostName();
    const qint64 self = QCoreApplication::applicationPid();
    // This process's own pid on this host is a holder still running, so the folder is refused
    // without a question.
    QTest::newRow("running here") << lock(here, self) << QList<bool>{} << false
                                  << QStringLiteral("使用中のため開けません");
    // The same host with a pid no process here is expected to have: the holder has ended, so the
    // lock is taken over with a note and no question.
    QTest::newRow("gone from here") << lock(here, 2147483000) << QList<bool>{} << true
                                    << QStringLiteral("終了しているため、使用を引き継ぎました");
    // Another host's process cannot be checked, so the user is asked. No leaves the folder
    // unopened.
    QTest::newRow("another machine, No")
        << lock(QStringLiteral("timing-pc-2"), 4242) << QList<bool>{false} << false
        << QStringLiteral("使用を引き継ぎますか");
    QTest::newRow("another machine, Yes")
        << lock(QStringLiteral("timing-pc-2"), 4242) << QList<bool>{true} << true
        << QStringLiteral("使用を引き継ぎますか");
}

void ShellStartTest::aFolderHeldByAnotherProgramIsOpenedOnlyAsItsLockAllows() {
    QFETCH(QByteArray, lock);
    QFETCH(QList<bool>, answers);
    QFETCH(bool, opens);
    QFETCH(QString, told);

    ShellHarness h;
    h.event.write(QStringLiteral("ginrei.lock"), lock);
    h.show(ScreenId::Folder);
    h.find<QLineEdit>(QStringLiteral("Text1"))->setText(h.event.path());
    // The row's answers are copied into the messenger's queue; an empty list means any question
    // would find no answer.
    h.messenger.answers.assign(answers.begin(), answers.end());
    QVERIFY(h.click(QStringLiteral("選択ボタン_0")));
    const QStringList messages = h.messenger.take();
    // Exactly one message in every row: the refusal, the takeover note or the question.
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages[0].contains(told), qPrintable(messages[0]));
    // Every word to the user names the program that held the folder.
    QVERIFY2(messages[0].contains(QStringLiteral("ginrei-cli receive")), qPrintable(messages[0]));

    // Refused: the folder stays closed, the lock is unchanged byte for byte and Master.dat is not
    // created.
    if (!opens) {
        QCOMPARE(h.currentName(), QStringLiteral("ホルダー設定画面"));
        QVERIFY(!h.session.folder.isOpen());
        QCOMPARE(h.event.read(QStringLiteral("ginrei.lock")), lock);
        QVERIFY(!h.event.exists(QStringLiteral("Master.dat")));  // nothing written
        return;
    }
    QCOMPARE(h.currentName(), QStringLiteral("スタート画面"));
    // Opened: the lock file now carries this process's pid.
    const QByteArray ours = h.event.read(QStringLiteral("ginrei.lock"));
    QVERIFY2(ours.contains("pid=" + QByteArray::number(QCoreApplication::applicationPid())),
             ours.constData());
    // Leaving the folder gives the lock back.
    QVERIFY(h.click(QStringLiteral("JOBボタン_9")));
    QCOMPARE(h.currentName(), QStringLiteral("ホルダー設定画面"));
    // Going back from the start screen removes the lock file; emptying it would not be enough.
    QVERIFY(!h.event.exists(QStringLiteral("ginrei.lock")));
}

void ShellStartTest::aLockThatCannotBeWrittenIsReported() {
    ShellHarness h;
    // A folder in the lock file's place: it can be neither read nor replaced.
    QVERIFY(QDir(h.event.path()).mkdir(QStringLiteral("ginrei.lock")));
    h.show(ScreenId::Folder);
    h.find<QLineEdit>(QStringLiteral("Text1"))->setText(h.event.path());
    h.messenger.answers = {true};  // take it over
    QVERIFY(h.click(QStringLiteral("選択ボタン_0")));
    QCOMPARE(h.currentName(), QStringLiteral("ホルダー設定画面"));
    const QStringList messages = h.messenger.take();
    // Two messages, the second naming ginrei.lock. The folder stays closed and Master.dat is not
    // created, even though the takeover was accepted.
    QCOMPARE(messages.size(), 2);
    QVERIFY2(messages[1].contains(QStringLiteral("ginrei.lock")), qPrintable(messages[1]));
    QVERIFY(!h.session.folder.isOpen());
    QVERIFY(!h.event.exists(QStringLiteral("Master.dat")));
}

void ShellStartTest::aFolderThatCannotBeOpenedStaysOnTheFolderScreen() {
    ShellHarness h;
    // A folder where Racefile.dat is a folder: the folder files cannot all
    // be opened.
    QVERIFY(QDir(h.event.path()).mkdir(QStringLiteral("Racefile.dat")));
    h.show(ScreenId::Folder);
    h.find<QLineEdit>(QStringLiteral("Text1"))->setText(h.event.path());
    QVERIFY(h.click(QStringLiteral("選択ボタン_0")));
    QCOMPARE(h.currentName(), QStringLiteral("ホルダー設定画面"));
    const QStringList messages = h.messenger.take();
    // One message naming the file that could not be opened; the folder is then left closed.
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages[0].contains(QStringLiteral("Racefile.dat")), qPrintable(messages[0]));
    QVERIFY(!h.session.folder.isOpen());
}

void ShellStartTest::anEmptyFolderBecomesAnEventWithCompetitionClosed() {
    ShellHarness h;
    h.show(ScreenId::Folder);
    h.find<QLineEdit>(QStringLiteral("Text1"))->setText(h.event.path());
    QVERIFY(h.click(QStringLiteral("選択ボタン_0")));
    QCOMPARE(h.currentName(), QStringLiteral("スタート画面"));

    // Every folder file exists and is empty: opening an empty folder creates them with no records.
    for (const QString& name : kFolderFiles) {
        QVERIFY2(h.event.exists(name), qPrintable(name));
        QCOMPARE(h.event.read(name).size(), 0);
    }
    // The start screen's load creates the two one-record settings files.
    for (const QString& name :
         {QStringLiteral("insatusutairu.dat"), QStringLiteral("tokuten.dat")}) {
        QVERIFY2(h.event.exists(name), qPrintable(name));
        QCOMPARE(h.event.read(name).size(), 0);
    }
    // A new event has not had its initialisation and basic settings done, so JOBボタン_7, which leads
    // to 処理メニュー画面, stays disabled.
    QVERIFY(!h.find<QAbstractButton>(QStringLiteral("JOBボタン_7"))->isEnabled());
    // No finishers are counted for run 1 in the empty event.
    QCOMPARE(h.session.folder.countFinishers(1), 0);
}

void ShellStartTest::initialisationAndSettingsOpenTheCompetition() {
    ShellHarness h;
    h.openFolder();
    h.show(ScreenId::Start);
    auto* competition = h.find<QAbstractButton>(QStringLiteral("JOBボタン_7"));
    QVERIFY(!competition->isEnabled());

    // 実　行 with nothing ticked still marks the time data as initialised;
    // the start screen stays loaded under the initialisation screen.
    QVERIFY(h.click(QStringLiteral("JOBボタン_2")));
    QCOMPARE(h.currentName(), QStringLiteral("ファイル初期化画面"));
    // Depth 2: the start screen stays loaded under the initialisation screen.
    QCOMPARE(h.window->depth(), 2);
    QVERIFY(h.click(QStringLiteral("実行ボタン_0")));
    QCOMPARE(h.currentName(), QStringLiteral("スタート画面"));
    // The first field becomes 1 and the other three stay 0. The button stays disabled while the
    // second field is 0.
    QCOMPARE(h.event.read(QStringLiteral("sintyoku.dat")), le16(1) + le16(0) + le16(0) + le16(0));
    QVERIFY(!competition->isEnabled());
    // With no box ticked, Racefile.dat is left empty.
    QCOMPARE(h.event.read(QStringLiteral("Racefile.dat")).size(), 0);

    // Saving the basic settings sets the other flag: 競技処理 opens.
    QVERIFY(h.click(QStringLiteral("JOBボタン_0")));
    QCOMPARE(h.currentName(), QStringLiteral("基本設定画面"));
    h.find<QLineEdit>(QStringLiteral("基本入力_7"))->setText(QStringLiteral("1"));
    QVERIFY(h.click(QStringLiteral("選択ボタン_0")));
    QCOMPARE(h.currentName(), QStringLiteral("スタート画面"));
    // Saving the basic settings sets the second field. With both fields at 1, JOBボタン_7 is enabled.
    QCOMPARE(h.event.read(QStringLiteral("sintyoku.dat")), le16(1) + le16(1) + le16(0) + le16(0));
    QVERIFY(h.find<QAbstractButton>(QStringLiteral("JOBボタン_7"))->isEnabled());
    QVERIFY(h.click(QStringLiteral("JOBボタン_7")));
    QCOMPARE(h.currentName(), QStringLiteral("処理メニュー画面"));
    // The runs come from the settings just saved, so the one-run menu opens and no message is
    // shown.
    QCOMPARE(h.session.eventRuns, EventRuns::One);
    QVERIFY(h.messenger.messages.isEmpty());
}

void ShellStartTest::initialisationClearsOnlyWhatIsTicked() {
    ShellHarness h;
    h.openFolder();
    h.show(ScreenId::Start);

    // 戻る writes nothing.
    const auto before = h.snapshot();
    QVERIFY(h.click(QStringLiteral("JOBボタン_2")));
    h.find<QCheckBox>(QStringLiteral("チェックボックス_0"))->setChecked(true);
    // 実行ボタン_1 leaves even with a box ticked, and the snapshot shows nothing was cleared or
    // written.
    QVERIFY(h.click(QStringLiteral("実行ボタン_1")));
    QCOMPARE(h.currentName(), QStringLiteral("スタート画面"));
    QCOMPARE(h.snapshot(), before);

    // Both boxes start clear; ticking both clears both files.
    QVERIFY(h.click(QStringLiteral("JOBボタン_2")));
    // The boxes start clear each time the screen opens, even after one was ticked on the previous
    // visit.
    QVERIFY(!h.find<QCheckBox>(QStringLiteral("チェックボックス_0"))->isChecked());
    QVERIFY(!h.find<QCheckBox>(QStringLiteral("チェックボックス_1"))->isChecked());
    h.find<QCheckBox>(QStringLiteral("チェックボックス_0"))->setChecked(true);
    h.find<QCheckBox>(QStringLiteral("チェックボックス_1"))->setChecked(true);
    QVERIFY(h.click(QStringLiteral("実行ボタン_0")));
    const QByteArray race = h.event.read(QStringLiteral("Racefile.dat"));
    // Clearing writes 999 fresh 22-byte records, 21978 bytes, instead of leaving an empty file.
    QCOMPARE(race.size(), 999 * 22);
    // Each fresh record holds "0 " at bytes 14 and 15.
    QCOMPARE(race.left(22).mid(14, 2), QByteArray("0 "));
    // The two tyakujyun files get 999 four-byte entries each, 3996 bytes.
    QCOMPARE(h.event.read(QStringLiteral("tyakujyun1")).size(), 999 * 4);
    QCOMPARE(h.event.read(QStringLiteral("tyakujyun2")).size(), 999 * 4);
}

void ShellStartTest::backLeavesTheFolderClosedAndAnotherCanBeChosen() {
    ShellHarness h;
    h.openFolder();
    h.show(ScreenId::Start);
    // JOBボタン_9 closes the folder and returns to the folder screen.
    QVERIFY(h.click(QStringLiteral("JOBボタン_9")));
    QCOMPARE(h.currentName(), QStringLiteral("ホルダー設定画面"));
    QVERIFY(!h.session.folder.isOpen());

    // A fresh, empty folder. Choosing it creates the folder files there, just as for the first
    // folder.
    TempFolder other;
    h.find<QLineEdit>(QStringLiteral("Text1"))->setText(other.path());
    QVERIFY(h.click(QStringLiteral("選択ボタン_0")));
    QCOMPARE(h.currentName(), QStringLiteral("スタート画面"));
    QVERIFY(h.session.folder.isOpen());
    for (const QString& name : kFolderFiles) QVERIFY2(other.exists(name), qPrintable(name));
    QCOMPARE(h.session.DataFolderPath, native(other.path()));
}

void ShellStartTest::competitionEntryFollowsTheRuns_data() {
    QTest::addColumn<int>("runsOption");
    QTest::addColumn<int>("classOption");
    QTest::addColumn<QByteArray>("classNoOfCompetitor2");
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("message");

    const QString stay = QStringLiteral("スタート画面");
    const QString one = QStringLiteral("処理メニュー画面");
    const QString two = QStringLiteral("処理メニュー2画面");
    // The refusal names the first competitor without a class.
    const QString noClass = QStringLiteral("クラスが未設定です。（登録番号 2　佐藤）");
    // With classOption 0 the class number of competitor 2 is not checked, so the blank is
    // accepted.
    QTest::newRow("one run") << 0 << 0 << QByteArray("  ") << one << QString();
    QTest::newRow("two runs") << 1 << 0 << QByteArray("  ") << two << QString();
    // Neither one run nor two: a damaged Kihon.dat, said with the file.
    QTest::newRow("runs option out of range")
        << 2 << 0 << QByteArray("1 ") << stay
        << QStringLiteral(
               "Kihon.dat: 本数が 3 になっています（1 か 2 のはずです）。"
               "基本設定で本数を選び直してください。");
    // kurasu.dat holds two classes, so class 2 is valid.
    QTest::newRow("classes, all set") << 1 << 1 << QByteArray("2 ") << two << QString();
    // Class 0 is refused, a blank class is refused when classOption is 2, and class 3 is refused
    // because it lies past the two-class table.
    QTest::newRow("classes, one without") << 0 << 1 << QByteArray("0 ") << stay << noClass;
    QTest::newRow("classes, blank class") << 0 << 2 << QByteArray("  ") << stay << noClass;
    QTest::newRow("classes, beyond the table") << 0 << 1 << QByteArray("3 ") << stay << noClass;
}

void ShellStartTest::competitionEntryFollowsTheRuns() {
    QFETCH(int, runsOption);
    QFETCH(int, classOption);
    QFETCH(QByteArray, classNoOfCompetitor2);
    QFETCH(QString, screen);
    QFETCH(QString, message);

    ShellHarness h;
    // Kihon.dat is built as 150 bytes of spaces. Bytes 96 to 137 are zeroed, then two fields are
    // set inside and after that range.
    QByteArray settings(150, ' ');
    settings.replace(96, 42, QByteArray(42, '\0'));
    // le16(7) at byte 102 is what the session later reads as bibOffset 7.
    settings.replace(102, 2, le16(7));
    // Six le16 values at bytes 138 to 149; the fourth is runsOption and the sixth is classOption.
    settings.replace(138, 12,
                     le16(0) + le16(0) + le16(0) + le16(runsOption) + le16(1) + le16(classOption));
    h.event.write(QStringLiteral("Kihon.dat"), settings);
    // Two 64-byte class records, each 32 blanks then a 32-byte name, so class 1 is 一般 and class 2
    // is 少年.
    h.event.write(QStringLiteral("kurasu.dat"),
                  QByteArray(32, ' ') + sjis("一般", 32) + QByteArray(32, ' ') + sjis("少年", 32));
    // Competitor 1 in class 1; competitor 2 as the row says; record 3 an
    // empty slot, which is no one.
    auto competitor = [](const char* name, const QByteArray& classNo) {
        // A 285-byte record with the name at byte 72 and a two-byte class number at byte 189.
        QByteArray r(285, ' ');
        r.replace(72, 20, sjis(name, 20));
        r.replace(189, 2, classNo);
        return r;
    };
    h.event.write(
        QStringLiteral("Master.dat"),
        competitor("山田", "1 ") + competitor("佐藤", classNoOfCompetitor2) + competitor("", "  "));
    // Both flags are set, so JOBボタン_7 is enabled and only the runs and classes decide the outcome.
    h.writeProgress(1, 1, 0, 0);
    h.openFolder();
    h.show(ScreenId::Start);
    QVERIFY(h.click(QStringLiteral("JOBボタン_7")));

    QCOMPARE(h.currentName(), screen);
    // The Kihon.dat message is prefixed by the folder's native path and a separator, so the
    // expected text is built from h.event.
    const QString expected =
        message.startsWith(QStringLiteral("Kihon.dat"))
            ? QDir::toNativeSeparators(QDir(h.event.path()).path()) + QDir::separator() + message
            : message;
    QCOMPARE(h.messenger.take(), message.isEmpty() ? QStringList() : QStringList{expected});
    if (screen != QStringLiteral("スタート画面")) {
        // runCount is runsOption + 1: 0 gives one run, 1 gives two.
        QCOMPARE(runCount(h.session.eventRuns), runsOption + 1);
        QCOMPARE(h.session.prefectureMode, PrefectureColumn::Region);
        QCOMPARE(h.session.bibOffset, 7);
        // Among the rows that pass, classOption 0 gives no classes and 1 gives classes by bib.
        QCOMPARE(h.session.activeClassMode,
                 classOption == 0 ? ClassOption::None : ClassOption::ByBib);
    }
}

void ShellStartTest::navigatorStackAndCaptions() {
    // Built with false, so screens such as Registration and Penalty are not available, and show
    // and push return nullptr for them.
    ShellHarness h(false);
    h.openFolder();
    QWidget* start = h.show(ScreenId::Start);
    QCOMPARE(h.window->windowTitle(), QStringLiteral("   カルネア計時処理システム   Ver 2.22"));

    // A screen that is not part of the program yet changes nothing.
    QCOMPARE(h.window->show(ScreenId::Registration), nullptr);
    // A push of a missing screen leaves the stack and the current screen as they were.
    QCOMPARE(h.window->push(ScreenId::Penalty), nullptr);
    // The click sets menuMode to Registration even though no registration screen can open, and the
    // start screen stays current.
    QVERIFY(h.click(QStringLiteral("JOBボタン_1")));
    QCOMPARE(h.window->current(), start);
    QCOMPARE(h.session.menuMode, Phase::Registration);

    // Pushing FileInit returns the new screen, hides the start screen and takes the screen's
    // caption.
    QVERIFY(h.window->push(ScreenId::FileInit));
    QCOMPARE(h.window->windowTitle(), QStringLiteral("　　　　ファイル初期化"));
    QVERIFY(start->isHidden());
    h.window->pop();
    // h.flush() runs before the checks, so they see the stack after the pop has fully taken
    // effect.
    h.flush();
    QCOMPARE(h.window->current(), start);
    QCOMPARE(h.window->windowTitle(), QStringLiteral("   カルネア計時処理システム   Ver 2.22"));

    // show replaces the whole stack: depth 1, with the start screen no longer among the window's
    // children.
    h.show(ScreenId::Folder);
    QCOMPARE(h.window->depth(), 1);
    QCOMPARE(h.window->windowTitle(), QStringLiteral("           カルネア計時処理システム"));
    QCOMPARE(h.find<QWidget>(QStringLiteral("スタート画面")), nullptr);
}

void ShellStartTest::enterMovesOnAndClicks() {
    ShellHarness h;
    h.window->show();
    // Focus only moves on a window that is shown, so the window is waited for until it is exposed.
    QVERIFY(QTest::qWaitForWindowExposed(h.window.get()));
    h.show(ScreenId::Folder);
    // The folder shown opens with one Enter.
    QCOMPARE(QApplication::focusWidget(), h.find<QWidget>(QStringLiteral("選択ボタン_0")));

    auto* text = h.find<QLineEdit>(QStringLiteral("Text1"));
    text->setFocus();
    text->setText(h.event.path());
    // Return in the path box moves the focus to 実行 instead of opening the folder.
    QTest::keyClick(text, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), h.find<QWidget>(QStringLiteral("選択ボタン_0")));
    // A second Return on the focused button clicks it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    h.flush();
    QCOMPARE(h.currentName(), QStringLiteral("スタート画面"));
}

// Tab from the button the screen opens on reaches every control of the
// form: the drive list, the folder list, the path box and both buttons.
void ShellStartTest::tabReachesEveryControlOfTheFolderScreen() {
    ShellHarness h;
    h.window->show();
    // Without an active window there is no focusWidget to send Tab to.
    QVERIFY(QTest::qWaitForWindowActive(h.window.get()));
    h.show(ScreenId::Folder);
    QStringList reached;
    // Eight presses, more than the five controls, so the controls can come round in any order;
    // only whether each one is reached is checked.
    for (int i = 0; i < 8; ++i) {
        QWidget* focus = QApplication::focusWidget();
        QVERIFY(focus);
        reached << focus->objectName();
        QTest::keyClick(focus, Qt::Key_Tab);
    }
    for (const char* name : {"Drive1", "Dir1", "Text1", "選択ボタン_0", "選択ボタン_1"})
        QVERIFY2(
            reached.contains(QString::fromUtf8(name)),
            qPrintable(QString::fromUtf8(name) + QStringLiteral(" not in ") + reached.join(u' ')));
}

void ShellStartTest::quitEndsTheProgram() {
    ShellHarness h;
    h.show(ScreenId::Folder);
    // QSignalSpy counts quitRequested. The window only emits it, so the test application keeps
    // running.
    QSignalSpy quit(h.window.get(), &app::MainWindow::quitRequested);
    QVERIFY(h.click(QStringLiteral("選択ボタン_1")));
    // Exactly one emission for one click of 選択ボタン_1.
    QCOMPARE(quit.count(), 1);
}

QTEST_MAIN(ShellStartTest)
#include "tst_shell_start.moc"
