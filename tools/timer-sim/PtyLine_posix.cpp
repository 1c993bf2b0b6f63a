// The pseudo-terminal of the simulated timer: the one POSIX-only part of
// the simulator.
#include "PtyLine.h"

#include <QSocketNotifier>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace ginrei::timersim {

std::unique_ptr<PtyLine> PtyLine::create(QString* error) {
    auto fail = [&](const char* what) -> std::unique_ptr<PtyLine> {
        if (error)
            *error = QStringLiteral("%1: %2").arg(QLatin1String(what),
                                                  QString::fromLocal8Bit(std::strerror(errno)));
        return nullptr;
    };
    // O_NOCTTY keeps the pseudo-terminal from becoming this process's controlling terminal;
    // grantpt and unlockpt must succeed before the slave can be opened.
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0)
        return fail("posix_openpt");
    if (::grantpt(master) != 0 || ::unlockpt(master) != 0) {
        ::close(master);
        return fail("grantpt/unlockpt");
    }
    const char* name = ::ptsname(master);
    if (!name) {
        ::close(master);
        return fail("ptsname");
    }
    const QString path = QString::fromLocal8Bit(name);
    // Each failure after posix_openpt closes the master before it returns null.
    const int slave = ::open(name, O_RDWR | O_NOCTTY);
    if (slave < 0) {
        ::close(master);
        return fail("open slave");
    }
    // Raw on both ends: every byte passes unchanged (no echo, no line
    // editing, no CR/LF mapping).
    termios t{};
    ::tcgetattr(slave, &t);
    ::cfmakeraw(&t);
    ::tcsetattr(slave, TCSANOW, &t);
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    auto line = std::unique_ptr<PtyLine>(new PtyLine(master, slave, path));
    // Unbuffered makes QIODevice pass each read and write straight to readData and writeData.
    line->open(QIODevice::ReadWrite | QIODevice::Unbuffered);
    return line;
}

PtyLine::PtyLine(int masterFd, int slaveFd, QString slavePath)
    : masterFd_(masterFd), slaveFd_(slaveFd), slavePath_(std::move(slavePath)) {
    // The notifier fires when the master has bytes and turns that into readyRead for QIODevice
    // users.
    notifier_ = new QSocketNotifier(masterFd_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] { emit readyRead(); });
}

PtyLine::~PtyLine() {
    ::close(slaveFd_);
    ::close(masterFd_);
}

// FIONREAD gives the bytes waiting on the master; an ioctl failure counts as none, and QIODevice's
// own count is added.
qint64 PtyLine::bytesAvailable() const {
    int n = 0;
    if (::ioctl(masterFd_, FIONREAD, &n) != 0)
        n = 0;
    return n + QIODevice::bytesAvailable();
}

qint64 PtyLine::readData(char* data, qint64 maxSize) {
    const ssize_t n = ::read(masterFd_, data, static_cast<size_t>(maxSize));
    // On the non-blocking master, EAGAIN or EWOULDBLOCK (nothing to read) and EINTR read as 0
    // bytes, not as an error.
    if (n < 0)
        return (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) ? 0 : -1;
    return n;
}

qint64 PtyLine::writeData(const char* data, qint64 size) {
    qint64 done = 0;
    // Loops until every byte is written, retrying on EINTR and sleeping 1 ms while the
    // pseudo-terminal is full. Any other error returns the count written so far, or -1 if none.
    while (done < size) {
        const ssize_t n = ::write(masterFd_, data + done, static_cast<size_t>(size - done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                ::usleep(1000);  // the slave's buffer is full; the program reads it soon
                continue;
            }
            return done > 0 ? done : -1;
        }
        done += n;
    }
    return done;
}

}  // namespace ginrei::timersim
