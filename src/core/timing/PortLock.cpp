#include "core/timing/PortLock.h"

#include "core/store/Platform.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QThread>

namespace ginrei::timing {

namespace {

// An empty lock younger than this may be one being written right now.
constexpr qint64 kEmptyLockGraceMs = 1000;

// The folders the serial port library looks in for port locks, in its order.
QStringList systemLockFolders() {
    return {QStringLiteral("/var/lock"),
            QStringLiteral("/etc/locks"),
            QStringLiteral("/var/spool/locks"),
            QStringLiteral("/var/spool/uucp"),
            QStringLiteral("/tmp"),
            QStringLiteral("/var/tmp"),
            QStringLiteral("/var/lock/lockdev"),
            QStringLiteral("/run/lock")};
}

// LCK..ttyS0 for /dev/ttyS0 (or ttyS0), LCK..pts_3 for /dev/pts/3: the
// device's name below /dev with its slashes made underscores.
QString lockName(const QString& portName) {
    QString name = portName;
    if (name.startsWith(QStringLiteral("/dev/")))
        name.remove(0, 5);
    name.replace(u'/', u'_');
    return QStringLiteral("LCK..") + name;
}

QByteArray readLock(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.read(4096) : QByteArray();
}

}  // namespace

QString PortLock::advice() const {
    const QString shown = QDir::toNativeSeparators(path);
    switch (state) {
        case State::Held:
            return QStringLiteral(
                       "ポートはプロセス %1 が使用中です（%2）。そのプログラムを終了してから"
                       "受信を始めてください。")
                .arg(pid)
                .arg(shown);
        case State::Stuck:
            return QStringLiteral(
                       "終了したプログラムのロックファイル %1 が残っています。"
                       "このファイルを削除してから受信を始めてください。（%2）")
                .arg(shown, reason);
        case State::None:
        case State::Removed:
            break;
    }
    return {};
}

PortLock releaseStalePortLock(const QString& portName, const QStringList& lockFolders) {
    PortLock lock;
#ifdef Q_OS_WIN
    Q_UNUSED(portName);
    Q_UNUSED(lockFolders);
    return lock;
#else
    const QString name = lockName(portName);
    for (const QString& folder : lockFolders.isEmpty() ? systemLockFolders() : lockFolders) {
        const QString path = QDir(folder).filePath(name);
        if (store::platform::pathKind(path) == store::platform::PathKind::RegularFile) {
            lock.path = path;
            break;
        }
    }
    if (lock.path.isEmpty())
        return lock;

    QByteArray text = readLock(lock.path);
    if (text.trimmed().isEmpty()) {
        // Give a lock that is being written its moment.
        const qint64 age =
            QFileInfo(lock.path).lastModified().msecsTo(QDateTime::currentDateTime());
        if (age >= 0 && age < kEmptyLockGraceMs) {
            QThread::msleep(static_cast<unsigned long>(kEmptyLockGraceMs - age));
            text = readLock(lock.path);
        }
    }
    // The first line is the holder's process number; an empty file names
    // nobody and was left by a program killed while taking the port.
    lock.pid = text.split('\n').first().trimmed().toLongLong();
    const bool leftBehind =
        text.trimmed().isEmpty() || (lock.pid > 0 && store::platform::processState(lock.pid) ==
                                                         store::platform::ProcessState::Gone);
    if (!leftBehind) {
        lock.state = PortLock::State::Held;
        return lock;
    }
    QFile file(lock.path);
    if (file.remove() || !QFileInfo::exists(lock.path)) {
        lock.state = PortLock::State::Removed;
    } else {
        lock.state = PortLock::State::Stuck;
        lock.reason = file.errorString();
    }
    return lock;
#endif
}

}  // namespace ginrei::timing
