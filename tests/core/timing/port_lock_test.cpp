// A serial-port lock left behind by a killed program: removed when nobody
// holds it any more (empty, or its process gone), kept with a word on what
// to do while a running program holds the port.

#include "CoreApplication.h"
#include "TempFolder.h"
#include "core/timing/PortLock.h"
#include "core/timing/TimerLink.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#ifndef Q_OS_WIN
#include <pty.h>
#include <termios.h>
#include <unistd.h>
#endif

namespace ginrei::test {
namespace {

#ifndef Q_OS_WIN

// Writes a port lock `age` seconds old.
void writeLock(const QString& path, const QByteArray& text, int ageSeconds) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
    ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(-ageSeconds),
                              QFileDevice::FileModificationTime));
}

TEST(PortLock, ALockLeftBehindIsRemovedAndAHeldOneKept) {
    const QByteArray self = QByteArray::number(QCoreApplication::applicationPid());
    const struct {
        const char* what;
        QByteArray text;
        timing::PortLock::State state;
    } cases[] = {
        {"empty, left by a kill", QByteArray(), timing::PortLock::State::Removed},
        {"its process gone", "2147483000\nginrei-cli\nhost\n", timing::PortLock::State::Removed},
        {"held by a running process", self + "\nginrei\nhost\n", timing::PortLock::State::Held},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder locks;
        const QString path = locks.file(QStringLiteral("LCK..ttyUSB0"));
        writeLock(path, c.text, 5);
        const timing::PortLock lock =
            timing::releaseStalePortLock(QStringLiteral("/dev/ttyUSB0"), {locks.path()});
        EXPECT_EQ(lock.state, c.state);
        EXPECT_EQ(lock.path, path);
        EXPECT_EQ(QFileInfo::exists(path), c.state == timing::PortLock::State::Held);
        if (c.state == timing::PortLock::State::Held) {
            EXPECT_TRUE(lock.advice().contains(QString::fromLatin1(self)))
                << lock.advice().toStdString();
        } else {
            EXPECT_TRUE(lock.advice().isEmpty());
        }
    }

    TempFolder none;
    EXPECT_EQ(timing::releaseStalePortLock(QStringLiteral("/dev/pts/3"), {none.path()}).state,
              timing::PortLock::State::None);
}

// The port on a pseudo-terminal, with the empty lock a killed program
// leaves in the system's lock folder: the port opens at once.
TEST(PortLock, APortWithAnEmptyLockLeftBehindOpensAtOnce) {
    coreApplication();
    int master = -1, slave = -1;
    char name[256] = {};
    ASSERT_EQ(::openpty(&master, &slave, name, nullptr, nullptr), 0);
    termios raw{};
    ::tcgetattr(slave, &raw);
    ::cfmakeraw(&raw);
    ::tcsetattr(slave, TCSANOW, &raw);
    const QString device = QString::fromLocal8Bit(name);
    QString lockPath;
    for (const char* folder : {"/var/lock", "/run/lock"}) {
        if (QFileInfo(QString::fromLatin1(folder)).isWritable()) {
            lockPath = QDir(QString::fromLatin1(folder))
                           .filePath(QStringLiteral("LCK..") + device.mid(5).replace(u'/', u'_'));
            break;
        }
    }
    if (lockPath.isEmpty()) {
        ::close(slave);
        ::close(master);
        GTEST_SKIP() << "no writable lock folder";
    }
    writeLock(lockPath, QByteArray(), 5);

    timing::TimerLink link;
    QString error;
    const bool opened = link.openPort(device, &error);
    EXPECT_TRUE(opened) << error.toStdString();
    link.closePort();
    EXPECT_FALSE(QFileInfo::exists(lockPath));
    QFile::remove(lockPath);
    ::close(slave);
    ::close(master);
}

#endif

}  // namespace
}  // namespace ginrei::test
