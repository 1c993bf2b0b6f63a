#include "core/store/Platform.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QtGlobal>

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#else
#include <cerrno>
#include <csignal>
#include <signal.h>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace ginrei::store::platform {

bool syncToDisk(QFile& file) {
#ifdef Q_OS_WIN
    HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(file.handle()));
    return h != INVALID_HANDLE_VALUE && FlushFileBuffers(h);
#else
    return ::fsync(file.handle()) == 0;
#endif
}

bool stillAtPath(QFile& file, const QString& path) {
#ifdef Q_OS_WIN
    // Windows does not let a file be removed while it is open without
    // delete sharing, which Qt does not request.
    Q_UNUSED(file);
    Q_UNUSED(path);
    return true;
#else
    struct stat open {};
    struct stat named {};
    if (::fstat(file.handle(), &open) != 0)
        return false;
    if (::stat(QFile::encodeName(path).constData(), &named) != 0)
        return false;
    return open.st_dev == named.st_dev && open.st_ino == named.st_ino;
#endif
}

ProcessState processState(qint64 pid) {
    if (pid <= 0)
        return ProcessState::Unknown;
#ifdef Q_OS_WIN
    HANDLE h = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
    if (!h)
        return GetLastError() == ERROR_INVALID_PARAMETER ? ProcessState::Gone
                                                         : ProcessState::Unknown;
    DWORD code = 0;
    const bool ok = GetExitCodeProcess(h, &code);
    CloseHandle(h);
    if (!ok)
        return ProcessState::Unknown;
    return code == STILL_ACTIVE ? ProcessState::Running : ProcessState::Gone;
#else
    if (::kill(static_cast<pid_t>(pid), 0) == 0)
        return ProcessState::Running;
    // EPERM: the process exists but belongs to another user.
    return errno == ESRCH ? ProcessState::Gone
                          : (errno == EPERM ? ProcessState::Running : ProcessState::Unknown);
#endif
}

QString processStartTime(qint64 pid) {
    if (pid <= 0)
        return {};
#ifdef Q_OS_WIN
    HANDLE h = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
    if (!h)
        return {};
    FILETIME created{}, exited{}, kernel{}, user{};
    const bool ok = GetProcessTimes(h, &created, &exited, &kernel, &user);
    CloseHandle(h);
    if (!ok)
        return {};
    return QString::number((quint64(created.dwHighDateTime) << 32) | created.dwLowDateTime);
#elif defined(Q_OS_LINUX)
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray stat = f.readAll();
    // Field 2, the program's name in parentheses, may itself hold blanks
    // and parentheses: the fields are counted after its last ')'.
    const qsizetype close = stat.lastIndexOf(')');
    if (close < 0)
        return {};
    const QList<QByteArray> fields = stat.mid(close + 1).simplified().split(' ');
    // fields[0] is field 3 (the state): field 22 (the start time) is fields[19].
    if (fields.size() < 20)
        return {};
    return QString::fromLatin1(fields[19]);
#else
    return {};
#endif
}

QString bootId() {
#ifdef Q_OS_LINUX
    QFile f(QStringLiteral("/proc/sys/kernel/random/boot_id"));
    if (f.open(QIODevice::ReadOnly))
        return QString::fromLatin1(f.readAll().trimmed());
#endif
    return {};
}

PathKind pathKind(const QString& path) {
#ifdef Q_OS_WIN
    const QFileInfo info(path);
    if (info.isSymLink())
        return PathKind::SymbolicLink;
    if (!info.exists())
        return PathKind::Missing;
    if (info.isDir())
        return PathKind::Directory;
    return info.isFile() ? PathKind::RegularFile : PathKind::Other;
#else
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return errno == ENOENT || errno == ENOTDIR ? PathKind::Missing : PathKind::Other;
    if (S_ISLNK(st.st_mode))
        return PathKind::SymbolicLink;
    if (S_ISDIR(st.st_mode))
        return PathKind::Directory;
    return S_ISREG(st.st_mode) ? PathKind::RegularFile : PathKind::Other;
#endif
}

bool isRegularFile(QFile& file) {
#ifdef Q_OS_WIN
    return QFileInfo(file.fileName()).isFile();
#else
    struct stat st {};
    return ::fstat(file.handle(), &st) == 0 && S_ISREG(st.st_mode);
#endif
}

void reportOverLimitWrites() {
#ifndef Q_OS_WIN
    std::signal(SIGXFSZ, SIG_IGN);
#endif
}

qint64 fileSizeLimit() {
#ifdef Q_OS_WIN
    return -1;
#else
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return -1;
    return static_cast<qint64>(limit.rlim_cur);
#endif
}

ExclusiveTurn::ExclusiveTurn(const QString& path, int waitMs) : path_(path) {
    QDeadlineTimer deadline(waitMs);
#ifdef Q_OS_WIN
    // A file opened without sharing cannot be opened again until it is
    // closed; closing it (or the end of the process) also removes it.
    for (;;) {
        HANDLE h = CreateFileW(reinterpret_cast<const wchar_t*>(path.utf16()),
                               GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            handle_ = reinterpret_cast<qintptr>(h);
            held_ = true;
            return;
        }
        const DWORD error = GetLastError();
        if (error != ERROR_SHARING_VIOLATION) {
            failure_ = QStringLiteral("CreateFile error %1").arg(error);
            return;
        }
        if (deadline.hasExpired())
            return;
        QThread::msleep(10);
    }
#else
    const QByteArray name = QFile::encodeName(path);
    for (;;) {
        const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0) {
            failure_ = QString::fromLocal8Bit(std::strerror(errno));
            return;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            // The file may have been removed by the one whose turn just
            // ended, after this program opened it: a turn on a file no
            // longer at the path is nobody's turn. Opened again then.
            struct stat open {};
            struct stat named {};
            if (::fstat(fd, &open) == 0 && ::stat(name.constData(), &named) == 0 &&
                open.st_dev == named.st_dev && open.st_ino == named.st_ino) {
                handle_ = fd;
                held_ = true;
                return;
            }
            ::close(fd);
            continue;
        }
        const int error = errno;
        if (error != EWOULDBLOCK && error != EINTR) {
            // No locks on this file system: the turn is given unguarded.
            handle_ = fd;
            held_ = true;
            return;
        }
        ::close(fd);
        if (deadline.hasExpired())
            return;
        QThread::msleep(10);
    }
#endif
}

ExclusiveTurn::~ExclusiveTurn() {
    if (handle_ == -1)
        return;
#ifdef Q_OS_WIN
    CloseHandle(reinterpret_cast<HANDLE>(handle_));
#else
    // Removed while still held, so that whoever waits on this file finds
    // it gone and takes a turn on a new one.
    ::unlink(QFile::encodeName(path_).constData());
    ::close(static_cast<int>(handle_));
#endif
}

namespace {
ReplaceHook& replaceHook() {
    static ReplaceHook hook;
    return hook;
}
}  // namespace

void setReplaceHookForTesting(ReplaceHook hook) {
    replaceHook() = std::move(hook);
}

bool replaceFile(const QString& from, const QString& to, QString* error) {
    if (replaceHook())
        return replaceHook()(from, to, error);
#ifdef Q_OS_WIN
    if (!MoveFileExW(reinterpret_cast<const wchar_t*>(from.utf16()),
                     reinterpret_cast<const wchar_t*>(to.utf16()),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        if (error)
            *error = QStringLiteral("MoveFileEx error %1").arg(GetLastError());
        return false;
    }
    return true;
#else
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0) {
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    const QByteArray dir = QFile::encodeName(QFileInfo(to).absolutePath());
    const int fd = ::open(dir.constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
    return true;
#endif
}

}  // namespace ginrei::store::platform
