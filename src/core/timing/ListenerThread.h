#pragma once

#include "core/timing/EventForwarder.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace ginrei::timing {

// Runs a listener on a thread of its own: each event is copied, in order,
// into a queue that the thread works off, so that a listener that blocks
// (a printer taking seconds per sheet) holds up neither the timer link nor
// the screen. Subscribe it InFrame: handing an event over takes no time.
//
// The listener is called on that thread only. It must touch neither the
// event folder nor a widget: the events carry what it needs (a finish
// comes with its race and competitor records). It belongs to whoever owns
// this object, not to a reception, so the events handed over are delivered
// even after the reception is gone; destroying this object waits until
// they have been.
class ListenerThread : public EventForwarder {
public:
    // `target` must outlive this object. Whether it wants the ranking grids
    // is asked once, here.
    explicit ListenerThread(TimingListener& target);
    ~ListenerThread() override;
    ListenerThread(const ListenerThread&) = delete;
    ListenerThread& operator=(const ListenerThread&) = delete;

    bool wantsRankingGrids() const override { return wantsGrids_; }
    void rankingChanged(const results::RankingGrids* grids) override;

    // Events handed over whose call has not ended yet.
    int pending() const;

protected:
    void forward(TimingEvent event) override;

private:
    void run();

    TimingListener& target_;
    const bool wantsGrids_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<TimingEvent> events_;  // guarded by mutex_
    bool calling_ = false;            // guarded by mutex_
    bool quit_ = false;               // guarded by mutex_
    std::thread thread_;              // last: started once everything above exists
};

}  // namespace ginrei::timing
