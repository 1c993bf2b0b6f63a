#pragma once

#include "core/timing/EventForwarder.h"

#include <QObject>
#include <deque>
#include <memory>
#include <utility>
#include <vector>

namespace ginrei::timing {

// When a subscriber of a reception hears its events.
enum class Delivery {
    // At once, while the frame is applied and before the timer is polled
    // again: for views that must be current before the next frame and take
    // no time (the timing screen, the command line).
    InFrame,
    // Behind the poll: the events are copied into a queue and delivered in
    // order from the event loop once the timer has been polled again (or
    // the link has come to rest). For views that may take a while on the
    // interface thread (the announcer windows). Work that blocks (a printer)
    // goes on a thread of its own instead (ListenerThread).
    AfterPoll,
};

// The listeners of one reception: every event goes to each of them, in the
// order the events happen, as its delivery says. Listeners may subscribe
// and unsubscribe at any time, from inside an event too; one unsubscribed
// hears nothing more, not even the events queued for it.
class Subscribers : public QObject, public EventForwarder {
    Q_OBJECT
public:
    using QObject::QObject;

    // Subscribes `listener` (again: with the new delivery). Null is ignored.
    void subscribe(TimingListener* listener, Delivery delivery);
    void unsubscribe(TimingListener* listener);
    void clear();
    bool isSubscribed(const TimingListener* listener) const;

    // While held (a frame is being applied), events for AfterPoll
    // listeners wait; released, they are delivered from the event loop.
    void setHeld(bool held);
    // Events queued for AfterPoll listeners and not yet delivered.
    int queued() const { return static_cast<int>(queue_.size()); }

    bool wantsRankingGrids() const override;
    // The grids go to InFrame listeners as lent; AfterPoll listeners that
    // want them get a copy.
    void rankingChanged(const results::RankingGrids* grids) override;

protected:
    void forward(TimingEvent event) override;

private:
    struct Entry {
        TimingListener* listener;
        Delivery delivery;
    };
    const Entry* find(const TimingListener* listener) const;
    // Calls `event` on every InFrame listener and queues it for every
    // AfterPoll one.
    void dispatch(const std::shared_ptr<const TimingEvent>& inFrame,
                  const std::shared_ptr<const TimingEvent>& afterPoll);
    void schedule();
    void deliverQueued();

    std::vector<Entry> entries_;
    std::deque<std::pair<TimingListener*, std::shared_ptr<const TimingEvent>>> queue_;
    bool held_ = false;
    bool posted_ = false;
    bool delivering_ = false;
};

}  // namespace ginrei::timing
