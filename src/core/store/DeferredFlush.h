#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace ginrei::store {

// Flushes files to the disk on a thread of its own, so that a slow disk
// holds up neither the caller nor the event loop. The caller learns from
// allFlushed() when every flush handed over has ended, and waits for that
// where it matters (the timer link polls again only then).
//
// A flush opens the file afresh by its path: flushing any handle of a file
// writes out everything written to it through any other, and the caller
// may close its own handle meanwhile. Destroying the object waits for the
// flushes already handed over.
class DeferredFlush : public QObject {
    Q_OBJECT
public:
    explicit DeferredFlush(QObject* parent = nullptr);
    ~DeferredFlush() override;

    // Hands the file at `path` over to be flushed.
    void flush(const QString& path);
    // Hands files over to be flushed at the same time (flushTogether).
    void flushTogether(const QStringList& paths);
    // Whether a flush handed over has not ended yet.
    bool pending() const { return pending_ > 0; }

    // Tests only: every flush takes `ms` longer, as on a slow disk.
    void setFlushDelay(int ms) { delayMs_ = ms; }

signals:
    // Every flush handed over so far has ended. `failures` holds one
    // message for each file that could not be flushed, naming it and the
    // reason; empty when all went to the disk.
    void allFlushed(const QStringList& failures);

private:
    struct Job {
        QStringList paths;
        int delayMs = 0;
    };
    void run();
    void ended(const QStringList& failures);

    int pending_ = 0;
    int delayMs_ = 0;
    QStringList failures_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;  // guarded by mutex_
    bool quit_ = false;     // guarded by mutex_
    std::thread thread_;    // last: started once everything above exists
};

// Flushes the files at `paths` to the disk at the same time, one thread
// each (the first on the calling thread), and returns when all have ended.
// One message per file that could not be flushed, naming it and the
// reason; empty when all reached the disk. Files opened afresh by path, as
// DeferredFlush does.
QStringList flushTogether(const QStringList& paths);

}  // namespace ginrei::store
