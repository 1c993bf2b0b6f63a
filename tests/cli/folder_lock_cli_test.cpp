// Two programs on one event folder: the commands that write take the
// folder's lock, a second writer is refused and told who holds the folder,
// reading stays allowed, and a lock left by a killed program is taken over
// with a word. The receiver needs the simulated timer's pseudo-terminal.
#ifdef GINREI_SIM_HAS_PTY

#include "CoreApplication.h"
#include "EventRecords.h"
#include "ProgramRun.h"
#include "TempFolder.h"
#include "core/Session.h"
#include "core/store/SessionStore.h"
#include "UnlockedFolder.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QSysInfo>
#include <QThread>
#include <gtest/gtest.h>

namespace ginrei::test {
namespace {

// The lock file's presence in the event folder is what the tests watch. Its text is a header line
// followed by key=value lines, as written in the second test.
const QString kLock = QStringLiteral("ginrei.lock");

// A one-run event of two competitors.
void makeEvent(const QString& folder) {
    // The Session opens the folder the way the program does; closeEventFolder is called at the end
    // so the CLI runs see the written files.
    Session s;
    test::openEventFolder(s, folder);
    store::EventSettings settings;
    settings.eventName = QStringLiteral("テスト大会");
    s.folder.saveEventSettings(settings);
    for (int bib = 1; bib <= 2; ++bib) enterCompetitor(s.folder, bib, QStringLiteral("1"));
    store::closeEventFolder(s);
}

ProgramRun cli(const QStringList& args) {
    // This limit is 15 seconds, shorter than the 60 seconds used by the other CLI tests.
    return runProgram(QStringLiteral(GINREI_CLI_PATH), args, 15000);
}

// The simulated timer on a pseudo-terminal, playing `script` and then
// staying silent until it is stopped.
class Timer {
public:
    // The simulator prints its pseudo-terminal path as its first line. If nothing arrives within 5
    // s, device stays empty, and each test asserts on that.
    explicit Timer(const QString& script) {
        process.start(QStringLiteral(GINREI_TIMER_SIM_PATH), {script});
        if (process.waitForReadyRead(5000))
            device = QString::fromLocal8Bit(process.readLine()).trimmed();
    }
    // The simulator never ends by itself after its script, so it is killed here to free its
    // pseudo-terminal.
    ~Timer() {
        process.kill();
        process.waitForFinished(2000);
    }
    QProcess process;
    QString device;
};

// Polls every 20 ms until the condition holds, returning false once ms has passed. The condition
// is checked before the deadline, so ms 0 still tests it once.
bool waitFor(const std::function<bool()>& condition, int ms = 5000) {
    QDeadlineTimer deadline(ms);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(20);
    }
    return true;
}

class FolderLockCli : public ::testing::Test {
protected:
    void SetUp() override {
        coreApplication();
        makeEvent(tmp.path());
        // The empty script keeps the first receiver waiting for frames, so it holds the lock for
        // the whole test.
        tmp.write(QStringLiteral("silent.txt"), QByteArray());
        // The timer script that lets a receiver record bib 1; the tests check that tyakujyun1 then
        // starts with "1  ".
        tmp.write(QStringLiteral("one.txt"), QByteArray("S 1\n1 1 0:58.12\n"));
    }
    QString folder() const { return tmp.path(); }
    // Every receive here uses phase 2, and the extra options are appended after the port.
    QStringList receiveArgs(const QString& device, const QStringList& more = {}) const {
        return QStringList{QStringLiteral("receive"), folder(),
                           QStringLiteral("--phase"), QStringLiteral("2"),
                           QStringLiteral("--port"),  device} +
               more;
    }
    TempFolder tmp;
};

TEST_F(FolderLockCli, ASecondWriterIsRefusedWhileAReceiverRunsAndTakesOverAfterItIsKilled) {
    Timer silent(tmp.file(QStringLiteral("silent.txt")));
    ASSERT_FALSE(silent.device.isEmpty());
    QProcess first;
    first.start(QStringLiteral(GINREI_CLI_PATH), receiveArgs(silent.device));
    ASSERT_TRUE(first.waitForStarted(5000));
    // The lock file appearing is the only sign that the first receiver has entered the folder; its
    // stderr is shown if it never does.
    ASSERT_TRUE(waitFor([&] { return tmp.exists(kLock); })) << first.readAllStandardError().data();
    const QString pid = QString::number(first.processId());
    // These bytes are taken while the lock is held, so that after the refused writers the test can
    // prove nothing changed.
    const QByteArray finishOrder = tmp.read(QStringLiteral("tyakujyun1"));
    const QByteArray race = tmp.read(QStringLiteral("Racefile.dat"));

    // Every command that writes is refused and names the holder.
    Timer one(tmp.file(QStringLiteral("one.txt")));
    const QList<QStringList> writers = {
        receiveArgs(one.device, {QStringLiteral("--frames"), QStringLiteral("2")}),
        {QStringLiteral("rank"), folder(), QStringLiteral("--phase"), QStringLiteral("2")},
        {QStringLiteral("make-demo"), folder(), QStringLiteral("--force")},
        // A running process of this machine is never taken over.
        receiveArgs(one.device, {QStringLiteral("--take-over")}),
    };
    for (const QStringList& args : writers) {
        SCOPED_TRACE(args.join(u' ').toStdString());
        const ProgramRun r = cli(args);
        EXPECT_EQ(r.exitCode, 2) << r.err.toStdString();
        // The refusal names the holding command, its pid and this machine's host name, which are
        // taken from the first receiver.
        EXPECT_TRUE(r.err.contains(QStringLiteral("in use by ginrei-cli receive (process ") + pid +
                                   QStringLiteral(" on ") + QSysInfo::machineHostName()))
            << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty());
    }
    EXPECT_EQ(tmp.read(QStringLiteral("tyakujyun1")), finishOrder);
    EXPECT_EQ(tmp.read(QStringLiteral("Racefile.dat")), race);

    // Reading is still allowed.
    const ProgramRun shown = cli({QStringLiteral("show"), folder(), QStringLiteral("startlist")});
    EXPECT_EQ(shown.exitCode, 0) << shown.err.toStdString();

    // Killed, the receiver leaves its lock behind; the next one takes over.
    first.kill();
    ASSERT_TRUE(first.waitForFinished(5000));
    ASSERT_TRUE(tmp.exists(kLock));
    const ProgramRun next =
        cli(receiveArgs(one.device, {QStringLiteral("--frames"), QStringLiteral("2")}));
    EXPECT_EQ(next.exitCode, 0) << next.err.toStdString();
    // The takeover message names the pid of the dead receiver and says that it has stopped
    // running.
    EXPECT_TRUE(next.err.contains(QStringLiteral("took over")) &&
                next.err.contains(QStringLiteral("process ") + pid) &&
                next.err.contains(QStringLiteral("no longer running")))
        << next.err.toStdString();
    EXPECT_EQ(tmp.read(QStringLiteral("tyakujyun1")).left(3), QByteArray("1  "));
    EXPECT_FALSE(tmp.exists(kLock));  // given back at the end
}

TEST_F(FolderLockCli, ALockFromAnotherMachineIsTakenOnlyOnRequest) {
    // The lock names a different host, so the CLI cannot check whether that pid still runs;
    // without --take-over it refuses.
    const QByteArray other =
        "ginrei folder lock\nhost=timing-pc-2\npid=4242\nsince=2026-01-17T08:30:00Z\n"
        "program=ginrei\nboot=\n";
    tmp.write(kLock, other);
    Timer one(tmp.file(QStringLiteral("one.txt")));
    ASSERT_FALSE(one.device.isEmpty());

    const ProgramRun refused =
        cli(receiveArgs(one.device, {QStringLiteral("--frames"), QStringLiteral("2")}));
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("timing-pc-2")) &&
                refused.err.contains(QStringLiteral("--take-over")))
        << refused.err.toStdString();
    // The refusal leaves the foreign lock byte for byte and records nothing.
    EXPECT_EQ(tmp.read(kLock), other);
    EXPECT_EQ(tmp.read(QStringLiteral("tyakujyun1")), QByteArray());

    const ProgramRun taken =
        cli(receiveArgs(one.device, {QStringLiteral("--frames"), QStringLiteral("2"),
                                     QStringLiteral("--take-over")}));
    // With --take-over the same run succeeds, records bib 1 and removes the lock at its end.
    EXPECT_EQ(taken.exitCode, 0) << taken.err.toStdString();
    EXPECT_TRUE(taken.err.contains(QStringLiteral("took over"))) << taken.err.toStdString();
    EXPECT_EQ(tmp.read(QStringLiteral("tyakujyun1")).left(3), QByteArray("1  "));
    EXPECT_FALSE(tmp.exists(kLock));
}

}  // namespace
}  // namespace ginrei::test

#endif
