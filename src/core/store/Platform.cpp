#include "core/store/Platform.h"

#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#else
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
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
