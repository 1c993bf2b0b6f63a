#pragma once

// A print system of the test's own: cupsd on a private socket with one
// queue that writes each job as a PDF (the cups-pdf backend, into the
// PDF folder of the user's home). Only this process and its children see it,
// through CUPS_SERVER, which must be set before the process first asks for
// printers. Everything waits a bounded time.

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace ginrei::test {

class CupsQueue {
public:
    static constexpr const char* Ppd = "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd";

    // Why the queue cannot run here, or empty when it can.
    static QString unavailable() {
#ifdef Q_OS_UNIX
        if (geteuid() != 0)
            return QStringLiteral("the PDF backend runs only for root");
#else
        return QStringLiteral("no cupsd on this system");
#endif
        for (const char* f :
             {"/usr/sbin/cupsd", "/usr/sbin/lpadmin", "/usr/lib/cups/backend/cups-pdf", Ppd})
            if (!QFileInfo::exists(QString::fromLatin1(f)))
                return QStringLiteral("%1 is not installed (scripts/deps)")
                    .arg(QString::fromLatin1(f));
        return {};
    }

    // Starts cupsd and adds the queue `name`; ok() tells whether it runs.
    explicit CupsQueue(const QString& name) : name_(name) {
        if (!unavailable().isEmpty() || !dir_.isValid())
            return;
        // Every queue writes into the same folder: one queue at a time, so a
        // test never takes another test's job for its own.
        if (!outputLock_.tryLock(120000))
            return;
        const QDir d(dir_.path());
        for (const char* sub : {"root", "spool/tmp", "cache", "state", "log"})
            d.mkpath(QString::fromLatin1(sub));
        QFile::setPermissions(dir_.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                               QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                               QFileDevice::ExeOther);
        socket_ = d.filePath(QStringLiteral("cups.sock"));
        write(QStringLiteral("cupsd.conf"),
              QStringLiteral("Listen %1\nLogLevel warn\nWebInterface No\nBrowsing No\n"
                             "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                             "<Location /admin>\n  Order allow,deny\n  Allow all\n</Location>\n"
                             "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n"
                             "</Policy>\n")
                  .arg(socket_));
        const QString p = dir_.path();
        write(QStringLiteral("cups-files.conf"),
              QStringLiteral(
                  "ServerRoot %1/root\nRequestRoot %1/spool\nTempDir %1/spool/tmp\n"
                  "CacheDir %1/cache\nStateDir %1/state\nErrorLog %1/log/error_log\n"
                  "AccessLog %1/log/access_log\nPageLog %1/log/page_log\nSystemGroup root\n")
                  .arg(p));
        cupsd_.start(
            QStringLiteral("/usr/sbin/cupsd"),
            {QStringLiteral("-f"), QStringLiteral("-c"), d.filePath(QStringLiteral("cupsd.conf")),
             QStringLiteral("-s"), d.filePath(QStringLiteral("cups-files.conf"))});
        if (!cupsd_.waitForStarted(5000) ||
            !waitFor([&] { return QFileInfo::exists(socket_); }, 10000))
            return;
        QProcess lpadmin;
        lpadmin.start(QStringLiteral("/usr/sbin/lpadmin"),
                      {QStringLiteral("-h"), socket_, QStringLiteral("-p"), name_,
                       QStringLiteral("-v"), QStringLiteral("cups-pdf:/"), QStringLiteral("-E"),
                       QStringLiteral("-P"), QString::fromLatin1(Ppd)});
        if (!lpadmin.waitForFinished(20000) || lpadmin.exitCode() != 0)
            return;
        qputenv("CUPS_SERVER", socket_.toLocal8Bit());
        ok_ = true;
    }
    ~CupsQueue() {
        stop();
    }

    bool ok() const {
        return ok_;
    }
    QString socket() const {
        return socket_;
    }

    // Stops the print system, as when it is not running.
    void stop() {
        if (cupsd_.state() != QProcess::NotRunning) {
            cupsd_.terminate();
            if (!cupsd_.waitForFinished(5000))
                cupsd_.kill();
            cupsd_.waitForFinished(2000);
        }
        QFile::remove(socket_);
    }

    // Where the queue writes its jobs, and the files there now.
    static QString outputFolder() {
        return QDir::home().filePath(QStringLiteral("PDF"));
    }
    static QSet<QString> outputFiles() {
        const QStringList names =
            QDir(outputFolder()).entryList({QStringLiteral("*.pdf")}, QDir::Files);
        return QSet<QString>(names.begin(), names.end());
    }
    // The files written since `before`, once one has been complete for a
    // moment, or none after `ms`.
    static QStringList newOutput(const QSet<QString>& before, int ms = 30000) {
        QStringList found;
        waitFor(
            [&] {
                found.clear();
                for (const QString& f : outputFiles())
                    if (!before.contains(f))
                        found << QDir(outputFolder()).filePath(f);
                return !found.isEmpty();
            },
            ms);
        QThread::msleep(500);  // the backend closes the file after the last write
        return found;
    }

private:
    template <class F>
    static bool waitFor(F done, int ms) {
        QElapsedTimer t;
        t.start();
        while (!done()) {
            if (t.elapsed() > ms)
                return false;
            QThread::msleep(100);
        }
        return true;
    }
    void write(const QString& name, const QString& text) {
        QFile f(QDir(dir_.path()).filePath(name));
        if (f.open(QIODevice::WriteOnly))
            f.write(text.toUtf8());
    }

    QString name_;
    QLockFile outputLock_{QDir::temp().filePath(QStringLiteral("ginrei-cups-pdf-output.lock"))};
    QTemporaryDir dir_;
    QString socket_;
    QProcess cupsd_;
    bool ok_ = false;
};

}  // namespace ginrei::test
