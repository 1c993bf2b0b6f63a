#include "core/store/DeferredFlush.h"

#include "core/store/Platform.h"

#include <QDir>
#include <QFile>
#include <chrono>
#include <vector>
#include <utility>

namespace ginrei::store {

namespace {

// Flushes the file at `path`; an empty text when it reached the disk, else
// the message naming the file and the reason.
QString flushFile(const QString& path) {
    QFile file(path);
    const QString name = QDir::toNativeSeparators(path);
    if (!file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly)) {
        return QStringLiteral("%1: ディスクへの書き出しに失敗しました（%2）")
            .arg(name, file.errorString());
    }
    if (!platform::syncToDisk(file))
        return QStringLiteral("%1: ディスクへの書き出しに失敗しました").arg(name);
    return {};
}

}  // namespace

QStringList flushTogether(const QStringList& paths) {
    std::vector<QString> results(static_cast<std::size_t>(paths.size()));
    std::vector<std::thread> others;
    others.reserve(results.size());
    for (qsizetype i = 1; i < paths.size(); ++i)
        others.emplace_back(
            [&results, &paths, i] { results[static_cast<std::size_t>(i)] = flushFile(paths[i]); });
    if (!paths.isEmpty())
        results[0] = flushFile(paths[0]);
    for (std::thread& t : others) t.join();
    QStringList failures;
    for (const QString& r : results) {
        if (!r.isEmpty())
            failures << r;
    }
    return failures;
}

DeferredFlush::DeferredFlush(QObject* parent) : QObject(parent), thread_([this] { run(); }) {}

DeferredFlush::~DeferredFlush() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        quit_ = true;
    }
    wake_.notify_all();
    thread_.join();  // the flushes handed over end first
}

void DeferredFlush::flush(const QString& path) {
    flushTogether(QStringList{path});
}

void DeferredFlush::flushTogether(const QStringList& paths) {
    ++pending_;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        jobs_.push_back({paths, delayMs_});
    }
    wake_.notify_one();
}

void DeferredFlush::run() {
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return quit_ || !jobs_.empty(); });
            if (jobs_.empty())
                return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        if (job.delayMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(job.delayMs));
        const QStringList failures = store::flushTogether(job.paths);
        // Back on the owner's thread. Destruction joins this thread first,
        // so the object is still there to post to; an event left over
        // after that is dropped with the object.
        QMetaObject::invokeMethod(
            this, [this, failures] { ended(failures); }, Qt::QueuedConnection);
    }
}

void DeferredFlush::ended(const QStringList& failures) {
    failures_ << failures;
    if (--pending_ > 0)
        return;
    pending_ = 0;
    emit allFlushed(std::exchange(failures_, {}));
}

}  // namespace ginrei::store
