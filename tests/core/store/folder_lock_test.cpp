// One writer per event folder: the lock file, who holds it, and when it may
// be taken over.

#include "core/store/FolderLock.h"
#include "core/store/Platform.h"
#include "core/store/StoreError.h"
#include "TempFolder.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSysInfo>
#include <QThread>
#include <cstdio>
#include <gtest/gtest.h>
#include <thread>

using namespace ginrei::store;
using ginrei::test::TempFolder;

namespace {

const QString kLock = QStringLiteral("ginrei.lock");

// A lock file as another program would have written it.
// Without `start` it is a lock as written before process start times were
// recorded.
QByteArray lockText(const QString& host, qint64 pid, const QString& boot = {},
                    const QString& start = {}) {
    return "ginrei folder lock\nhost=" + host.toUtf8() + "\npid=" + QByteArray::number(pid) +
           "\nsince=2026-01-17T08:30:00Z\nprogram=ginrei-cli receive\nboot=" + boot.toUtf8() +
           "\n" + (start.isEmpty() ? QByteArray() : "start=" + start.toUtf8() + "\n");
}

QString thisHost() {
    return QSysInfo::machineHostName();
}

qint64 thisPid() {
    return QCoreApplication::applicationPid();
}

// A process number no process can have (above the system's largest).
constexpr qint64 kGonePid = 2147483000;

QString thisBoot() {
    QFile f(QStringLiteral("/proc/sys/kernel/random/boot_id"));
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll().trimmed()) : QString();
}

}  // namespace

TEST(FolderLock, AFreeFolderIsTakenAndGivenBack) {
    TempFolder dir;
    FolderLock lock;
    const FolderLock::Result r = lock.acquire(dir.path(), QStringLiteral("ginrei"));
    EXPECT_EQ(r.outcome, FolderLock::Outcome::Acquired);
    EXPECT_TRUE(lock.holds());

    LockHolder h;
    ASSERT_TRUE(FolderLock::readHolder(dir.path(), &h));
    EXPECT_EQ(h.host, thisHost());
    EXPECT_EQ(h.pid, thisPid());
    EXPECT_EQ(h.program, QStringLiteral("ginrei"));
    EXPECT_LE(qAbs(h.since.secsTo(QDateTime::currentDateTimeUtc())), 5);

    // Taking the same folder again is no second claim.
    EXPECT_EQ(lock.acquire(dir.path(), QStringLiteral("ginrei")).outcome,
              FolderLock::Outcome::Acquired);
    lock.release();
    EXPECT_FALSE(dir.exists(kLock));
}

TEST(FolderLock, ASecondWriterIsRefusedAndToldWhoHoldsTheFolder) {
    TempFolder dir;
    FolderLock first;
    ASSERT_TRUE(first.acquire(dir.path(), QStringLiteral("ginrei")).holds());
    const QByteArray held = dir.read(kLock);

    // Another writer in a running process of this machine (here: this one),
    // even when asked to take over.
    for (bool takeOver : {false, true}) {
        FolderLock second;
        const FolderLock::Result r =
            second.acquire(dir.path(), QStringLiteral("ginrei-cli receive"), takeOver);
        EXPECT_EQ(r.outcome, FolderLock::Outcome::HeldHere);
        EXPECT_FALSE(second.holds());
        EXPECT_EQ(r.holder.pid, thisPid());
        EXPECT_EQ(r.holder.program, QStringLiteral("ginrei"));
    }
    EXPECT_EQ(dir.read(kLock), held);

    first.release();
    FolderLock second;
    EXPECT_EQ(second.acquire(dir.path(), QStringLiteral("ginrei-cli receive")).outcome,
              FolderLock::Outcome::Acquired);
}

TEST(FolderLock, ALockLeftBehindIsJudgedByWhereAndWhetherItsHolderRuns) {
    struct Case {
        const char* what;
        QByteArray lock;
        bool takeOver;
        FolderLock::Outcome outcome;
    };
    const QString boot = thisBoot();
    std::vector<Case> cases = {
        {"a process of this machine that is gone", lockText(thisHost(), kGonePid), false,
         FolderLock::Outcome::TookOverStale},
        {"another machine", lockText(QStringLiteral("timing-pc-2"), thisPid()), false,
         FolderLock::Outcome::HeldElsewhere},
        {"another machine, confirmed", lockText(QStringLiteral("timing-pc-2"), thisPid()), true,
         FolderLock::Outcome::TookOverConfirmed},
        {"a damaged lock", QByteArray("\x01\x02garbage"), false,
         FolderLock::Outcome::HeldElsewhere},
        {"a damaged lock, confirmed", QByteArray(), true, FolderLock::Outcome::TookOverConfirmed},
    };
    if (!boot.isEmpty()) {
        // The number of a process from before this machine last started may
        // belong to another process now.
        cases.push_back({"this machine before its last start",
                         lockText(thisHost(), thisPid(), QStringLiteral("an-earlier-boot")), false,
                         FolderLock::Outcome::TookOverStale});
    }
    const QString started = platform::processStartTime(thisPid());
    if (!started.isEmpty()) {
        // A number now used by a process that started at another time is
        // not the lock's holder, even that of the system's first process.
        const QString other = QStringLiteral("999999999999");
        cases.push_back({"a number now used by another program",
                         lockText(thisHost(), thisPid(), boot, other), false,
                         FolderLock::Outcome::TookOverStale});
        cases.push_back({"pid 1", lockText(thisHost(), 1, boot, other), false,
                         FolderLock::Outcome::TookOverStale});
        cases.push_back({"the running holder, started when its lock says",
                         lockText(thisHost(), thisPid(), boot, started), true,
                         FolderLock::Outcome::HeldHere});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder dir;
        dir.write(kLock, c.lock);
        FolderLock lock;
        const FolderLock::Result r = lock.acquire(dir.path(), QStringLiteral("ginrei"), c.takeOver);
        EXPECT_EQ(r.outcome, c.outcome);
        EXPECT_EQ(lock.holds(), r.holds());
        LockHolder now;
        ASSERT_TRUE(FolderLock::readHolder(dir.path(), &now));
        if (r.holds()) {
            EXPECT_EQ(now.pid, thisPid());
        } else {
            EXPECT_EQ(dir.read(kLock), c.lock);  // refused: the holder's lock stays
        }
        if (c.lock.startsWith("ginrei folder lock")) {
            EXPECT_TRUE(r.holder.readable);
            EXPECT_EQ(r.holder.program, QStringLiteral("ginrei-cli receive"));
        } else {
            EXPECT_FALSE(r.holder.readable);
        }
    }
}

TEST(FolderLock, ReleasingKeepsALockThatWasTakenOverMeanwhile) {
    TempFolder dir;
    {
        FolderLock lock;
        ASSERT_TRUE(lock.acquire(dir.path(), QStringLiteral("ginrei")).holds());
        dir.write(kLock, lockText(QStringLiteral("timing-pc-2"), 4242));
    }
    EXPECT_EQ(dir.read(kLock), lockText(QStringLiteral("timing-pc-2"), 4242));
}

TEST(FolderLock, AFolderThatCannotHoldTheLockIsReported) {
    TempFolder dir;
    FolderLock lock;
    // A folder in the lock file's place: nothing can be written there.
    ASSERT_TRUE(QDir(dir.path()).mkdir(kLock));
    const FolderLock::Result refused = lock.acquire(dir.path(), QStringLiteral("ginrei"));
    EXPECT_EQ(refused.outcome, FolderLock::Outcome::HeldElsewhere);
    EXPECT_FALSE(refused.holder.readable);
    try {
        lock.acquire(dir.path(), QStringLiteral("ginrei"), true);
        ADD_FAILURE() << "no error";
    } catch (const StoreError& e) {
        EXPECT_TRUE(e.message().contains(kLock)) << e.message().toStdString();
    }
    EXPECT_FALSE(lock.holds());

    try {
        lock.acquire(dir.file(QStringLiteral("missing")), QStringLiteral("ginrei"));
        ADD_FAILURE() << "no error";
    } catch (const StoreError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("missing"))) << e.message().toStdString();
    }
    EXPECT_FALSE(dir.exists(QStringLiteral("missing")));
}

TEST(FolderLock, TwoTakeOversOfOneStaleLockLeaveOneHolder) {
    TempFolder dir;
    const QByteArray stale = lockText(thisHost(), kGonePid);
    dir.write(kLock, stale);
    // Each replacing step takes long, as on a network share: two programs
    // that judged the same lock stale are inside their take-overs at once.
    platform::setReplaceHookForTesting([](const QString& from, const QString& to, QString* error) {
        QThread::msleep(150);
        if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) ==
            0)
            return true;
        *error = QStringLiteral("rename failed");
        return false;
    });
    FolderLock a, b;
    FolderLock::Result ra, rb;
    auto take = [&dir](FolderLock& lock, FolderLock::Result& r, const char* program) {
        try {
            r = lock.acquire(dir.path(), QString::fromLatin1(program));
        } catch (const StoreError& e) {
            ADD_FAILURE() << e.message().toStdString();
        }
    };
    std::thread first(take, std::ref(a), std::ref(ra), "A");
    std::thread second(take, std::ref(b), std::ref(rb), "B");
    first.join();
    second.join();
    platform::setReplaceHookForTesting({});

    ASSERT_NE(ra.holds(), rb.holds());
    const FolderLock::Result& won = ra.holds() ? ra : rb;
    const FolderLock::Result& lost = ra.holds() ? rb : ra;
    EXPECT_EQ(won.outcome, FolderLock::Outcome::TookOverStale);
    EXPECT_EQ(won.holder.pid, kGonePid);
    EXPECT_EQ(lost.outcome, FolderLock::Outcome::HeldHere);
    LockHolder now;
    ASSERT_TRUE(FolderLock::readHolder(dir.path(), &now));
    EXPECT_EQ(now.program, QString::fromLatin1(ra.holds() ? "A" : "B"));
    EXPECT_EQ(lost.holder.program, now.program);  // told who won
    // Nothing is left beside the lock.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{kLock});
}
