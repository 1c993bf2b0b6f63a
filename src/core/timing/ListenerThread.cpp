/*
 * Hands each timing event from the caller's thread to one worker thread through a queue guarded by
 * a mutex and woken by a condition variable. The worker takes one event at a time and calls the
 * target with the lock released. The destructor sets quit and joins the worker.
 */
#include "core/timing/ListenerThread.h"

#include <memory>
#include <utility>

namespace ginrei::timing {

ListenerThread::ListenerThread(TimingListener& target)
    : target_(target), wantsGrids_(target.wantsRankingGrids()), thread_([this] { run(); }) {}

ListenerThread::~ListenerThread() {
    {
        const std::lock_guard lock(mutex_);
        quit_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void ListenerThread::rankingChanged(const results::RankingGrids* grids) {
    // The grids are only lent for this call: the thread gets a copy.
    std::shared_ptr<const results::RankingGrids> copy;
    if (grids && wantsGrids_)
        copy = std::make_shared<const results::RankingGrids>(*grids);
    forward([copy](TimingListener& l) { l.rankingChanged(copy.get()); });
}

int ListenerThread::pending() const {
    const std::lock_guard lock(mutex_);
    // The event being called has already left the queue, so calling_ adds it back to the count
    // until its call ends.
    return static_cast<int>(events_.size()) + (calling_ ? 1 : 0);
}

void ListenerThread::forward(TimingEvent event) {
    {
        const std::lock_guard lock(mutex_);
        events_.push_back(std::move(event));
    }
    wake_.notify_one();
}

void ListenerThread::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return quit_ || !events_.empty(); });
        // Quit is obeyed only once the queue is empty, so events queued before destruction are
        // still delivered.
        if (events_.empty())
            return;  // asked to quit with nothing left to deliver
        TimingEvent event = std::move(events_.front());
        events_.pop_front();
        calling_ = true;
        // Releasing the lock during the call lets forward() and pending() go on while a slow
        // listener blocks.
        lock.unlock();
        event(target_);
        lock.lock();
        calling_ = false;
    }
}

}  // namespace ginrei::timing
