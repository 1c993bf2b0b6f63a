#pragma once

#include "core/Messenger.h"
#include "core/Session.h"
#include "core/store/DeferredFlush.h"
#include "core/timing/Subscribers.h"
#include "core/timing/TimerLink.h"
#include "core/timing/TimingEngine.h"
#include "core/timing/TimingEvents.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QIODevice;

namespace ginrei::timing {

// One reception of the race timer: the link that polls it, the engine that
// applies its frames to the open event folder, and the rules both follow,
// the same for the timing screen and for the command line:
//
// - every frame, applied or not, goes into the timing journal;
// - what a frame stores is on the disk before the timer is polled again
//   (flushed in place, or on the flush thread while the poll is held);
// - messages of the engine wait until it has finished with the frame, so
//   that no box opens in the middle of its work;
// - a store, journal or port failure while receiving stops reception once:
//   the listeners hear receptionStopped, the messenger says why, and the
//   timer keeps its further events until reception is started again;
// - nothing slow runs before the next poll: a view that takes time hears
//   the events behind the poll (Delivery::AfterPoll), work that blocks
//   runs on a thread of its own (ListenerThread).
//
// Whether reception is on is the link's state: isReceiving() is true from
// start() until a stop is asked for or the link has gone idle. Everything
// that happens is reported to every subscribed listener as typed events,
// in the order they happen.
class Reception : public QObject {
    Q_OBJECT
public:
    // How the records of a frame reach the disk.
    enum class Flushing {
        InPlace,   // flushed before the frame handler returns
        Deferred,  // flushed on a flush thread; the next poll waits for it
    };

    Reception(Session& session, Messenger& messenger, Flushing flushing, QObject* parent = nullptr);
    ~Reception() override;
    Reception(const Reception&) = delete;
    Reception& operator=(const Reception&) = delete;

    // Any number of listeners, each with its delivery; see Subscribers.
    void subscribe(TimingListener* listener, Delivery delivery = Delivery::InFrame) {
        subscribers_.subscribe(listener, delivery);
    }
    void unsubscribe(TimingListener* listener) { subscribers_.unsubscribe(listener); }
    bool isSubscribed(const TimingListener* listener) const {
        return subscribers_.isSubscribed(listener);
    }

    // The port as TimerLink::openPort; a device instead (tests).
    bool openPort(const QString& portName, QString* error = nullptr);
    void setDevice(QIODevice* device) { link_.setDevice(device); }
    void closePort() { link_.closePort(); }

    // Starts polling (no effect without a port), or asks the link to stop
    // at its next safe point (the answer in flight read and stored).
    void start() { link_.start(); }
    void stop() { link_.stop(); }

    // Reception is on: polling, and no stop asked for.
    bool isReceiving() const { return link_.isRunning() && !link_.stopPending(); }
    // The link has not come to rest yet (a stop may still be pending).
    bool isRunning() const { return link_.isRunning(); }
    // The flush thread, in Deferred mode (null in place).
    store::DeferredFlush* deferredFlush() { return flush_.get(); }

    TimerLink& link() { return link_; }
    const TimerLink& link() const { return link_; }
    TimingEngine& engine() { return engine_; }

private:
    // The engine's messenger: passes every message on, except while a
    // frame is applied, when it keeps them to be shown afterwards.
    class HeldMessages : public Messenger {
    public:
        explicit HeldMessages(Messenger& target) : target_(target) {}
        void inform(const QString& text) override;
        bool askYesNo(const QString& text) override { return target_.askYesNo(text); }
        void hold() { holding_ = true; }
        // Ends holding and gives the messages kept meanwhile.
        QStringList release();

    private:
        Messenger& target_;
        bool holding_ = false;
        QStringList held_;
    };

    void applyFrame(const DecodedFrame& frame);
    // A frame not applied (an alarm, an unknown channel): journalled, then
    // reported; `alarm` is null for a dropped frame.
    void rejectFrame(const QByteArray& raw, FrameRejection reason, const FrameAlarm* alarm);
    bool runWithHeldMessages(const std::function<bool()>& work);
    void holdPollWhileFlushing();
    void conditionChanged(LinkCondition condition, const QString& detail);
    void flushesEnded(const QStringList& failures);
    // Stops reception after a failure and tells the listener, once: false
    // when reception was off already. The caller gives the message.
    bool stopOnFailure(StopCause cause);

    Session& session_;
    Messenger& messenger_;
    HeldMessages heldMessages_;
    // Before the engine, which reports to them.
    Subscribers subscribers_;
    TimingEngine engine_;
    // Destroyed after the link; it waits for the flushes handed over.
    std::unique_ptr<store::DeferredFlush> flush_;
    bool waitingForDisk_ = false;
    TimerLink link_;
};

}  // namespace ginrei::timing
