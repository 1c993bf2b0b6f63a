#include "core/timing/Subscribers.h"

#include <QPointer>
#include <algorithm>

namespace ginrei::timing {

void Subscribers::subscribe(TimingListener* listener, Delivery delivery) {
    if (!listener)
        return;
    for (Entry& e : entries_) {
        if (e.listener == listener) {
            e.delivery = delivery;
            return;
        }
    }
    entries_.push_back({listener, delivery});
}

void Subscribers::unsubscribe(TimingListener* listener) {
    std::erase_if(entries_, [listener](const Entry& e) { return e.listener == listener; });
    std::erase_if(queue_, [listener](const auto& q) { return q.first == listener; });
}

void Subscribers::clear() {
    entries_.clear();
    queue_.clear();
}

bool Subscribers::isSubscribed(const TimingListener* listener) const {
    return find(listener) != nullptr;
}

const Subscribers::Entry* Subscribers::find(const TimingListener* listener) const {
    for (const Entry& e : entries_) {
        if (e.listener == listener)
            return &e;
    }
    return nullptr;
}

void Subscribers::setHeld(bool held) {
    held_ = held;
    schedule();
}

bool Subscribers::wantsRankingGrids() const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [](const Entry& e) { return e.listener->wantsRankingGrids(); });
}

void Subscribers::rankingChanged(const results::RankingGrids* grids) {
    // The engine's grids live until this call returns: what waits behind
    // the poll holds a copy of its own, made only when someone waits for it.
    std::shared_ptr<const results::RankingGrids> copy;
    if (grids) {
        for (const Entry& e : entries_) {
            if (e.delivery == Delivery::AfterPoll && e.listener->wantsRankingGrids()) {
                copy = std::make_shared<const results::RankingGrids>(*grids);
                break;
            }
        }
    }
    const auto lent = std::make_shared<const TimingEvent>(
        [grids](TimingListener& l) { l.rankingChanged(l.wantsRankingGrids() ? grids : nullptr); });
    const auto copied = std::make_shared<const TimingEvent>([copy](TimingListener& l) {
        l.rankingChanged(l.wantsRankingGrids() ? copy.get() : nullptr);
    });
    dispatch(lent, copied);
}

void Subscribers::forward(TimingEvent event) {
    const auto shared = std::make_shared<const TimingEvent>(std::move(event));
    dispatch(shared, shared);
}

void Subscribers::dispatch(const std::shared_ptr<const TimingEvent>& inFrame,
                           const std::shared_ptr<const TimingEvent>& afterPoll) {
    std::vector<TimingListener*> now;
    for (const Entry& e : entries_) {
        if (e.delivery == Delivery::AfterPoll)
            queue_.emplace_back(e.listener, afterPoll);
        else
            now.push_back(e.listener);
    }
    // A listener may unsubscribe itself or another, or close the owner of
    // this reception, while it is called.
    const QPointer<Subscribers> alive(this);
    for (TimingListener* l : now) {
        const Entry* e = find(l);
        if (!e || e->delivery != Delivery::InFrame)
            continue;
        (*inFrame)(*l);
        if (!alive)
            return;
    }
    schedule();
}

// The queue is worked off from the event loop, never inside the call that
// filled it: by then the link has written the next poll.
void Subscribers::schedule() {
    if (posted_ || held_ || queue_.empty())
        return;
    posted_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            posted_ = false;
            deliverQueued();
        },
        Qt::QueuedConnection);
}

void Subscribers::deliverQueued() {
    // A listener that runs an event loop of its own (a message box) does
    // not get its next event before the last has returned.
    if (delivering_)
        return;
    delivering_ = true;
    const QPointer<Subscribers> alive(this);
    while (!held_ && !queue_.empty()) {
        const auto item = std::move(queue_.front());
        queue_.pop_front();
        (*item.second)(*item.first);
        if (!alive)
            return;
    }
    delivering_ = false;
}

}  // namespace ginrei::timing
