#include "core/timing/Reception.h"

#include <QPointer>
#include <utility>

namespace ginrei::timing {

void Reception::HeldMessages::inform(const QString& text) {
    if (holding_)
        held_ << text;
    else
        target_.inform(text);
}

QStringList Reception::HeldMessages::release() {
    holding_ = false;
    return std::exchange(held_, {});
}

Reception::Reception(Session& session, Messenger& messenger, Flushing flushing, QObject* parent)
    : QObject(parent),
      session_(session),
      messenger_(messenger),
      heldMessages_(messenger),
      engine_(session, heldMessages_, &subscribers_) {
    if (flushing == Flushing::Deferred) {
        // Every flush of the folder goes to the flush thread while this
        // reception exists, corrections included; a frame's flushes end
        // before the link polls the timer again.
        flush_ = std::make_unique<store::DeferredFlush>();
        session_.folder.setDeferredFlush(flush_.get());
        connect(flush_.get(), &store::DeferredFlush::allFlushed, this, &Reception::flushesEnded);
    }
    link_.setFrameHandler([this](const DecodedFrame& frame) { applyFrame(frame); });
    connect(&link_, &TimerLink::conditionChanged, this, &Reception::conditionChanged);
    connect(&link_, &TimerLink::frameDropped, this,
            [this](const QByteArray& raw, FrameRejection reason) {
                rejectFrame(raw, reason, nullptr);
            });
    connect(&link_, &TimerLink::frameAlarm, this,
            [this](const FrameAlarm& alarm) { rejectFrame(alarm.raw, alarm.reason, &alarm); });
    // Listeners behind the poll hear nothing while a frame is in hand: the
    // link polls again first.
    connect(&link_, &TimerLink::stateChanged, this, [this](TimerLink::State state) {
        subscribers_.setHeld(state == TimerLink::State::Applying);
    });
}

Reception::~Reception() {
    // The owner may be half gone: nothing is reported from here on.
    subscribers_.clear();
    engine_.setListener(nullptr);
    disconnect(&link_, nullptr, this, nullptr);
    link_.setFrameHandler({});
    link_.closePort();
    if (flush_) {
        disconnect(flush_.get(), nullptr, this, nullptr);
        // Flushes from now on are done in place again; those handed over
        // end before flush_ is gone.
        if (session_.folder.deferredFlush() == flush_.get())
            session_.folder.setDeferredFlush(nullptr);
    }
}

bool Reception::openPort(const QString& portName, QString* error) {
    return link_.openPort(portName, error);
}

void Reception::applyFrame(const DecodedFrame& frame) {
    const QPointer<Reception> alive(this);
    if (!runWithHeldMessages([&] { return engine_.applyFrame(frame); }))
        return;
    subscribers_.frameHandled(frame, engine_.lastOutcome());
    if (alive)
        holdPollWhileFlushing();
}

// A frame not applied (an alarm, an unknown channel) is journalled all the
// same: the journal keeps every frame the timer sent, and the timer is
// polled past it only once its entry is on the disk, as for a stored time.
// The listeners hear of it even when the journal failed (reception has
// stopped then, and they have heard that first).
void Reception::rejectFrame(const QByteArray& raw, FrameRejection reason, const FrameAlarm* alarm) {
    const QPointer<Reception> alive(this);
    const bool journalled =
        runWithHeldMessages([&] { return engine_.journalRejectedFrame(raw, reason); });
    if (!alive)
        return;
    if (alarm)
        subscribers_.frameAlarm(*alarm);
    else
        subscribers_.frameDropped(raw, reason);
    if (journalled && alive)
        holdPollWhileFlushing();
}

// The engine finishes with the frame first; its messages are shown
// afterwards, one at a time, while the link waits. The owner may be closed
// while a box is open: then nothing of this reception is touched again and
// the answer is false. A frame that could not be stored or journalled (the
// engine has said why) stops reception, and the answer is false too.
bool Reception::runWithHeldMessages(const std::function<bool()>& work) {
    heldMessages_.hold();
    const bool done = work();
    const QStringList messages = heldMessages_.release();
    const QPointer<Reception> alive(this);
    Messenger& messenger = messenger_;  // outlives the reception
    for (const QString& text : messages) {
        messenger.inform(text);
        if (!alive)
            return false;
    }
    if (!done) {
        stopOnFailure(StopCause::StoreFailed);
        return false;
    }
    return true;
}

// What the frame wrote is flushed on the flush thread; the timer is polled
// again only once that has ended, and the event loop turns meanwhile.
void Reception::holdPollWhileFlushing() {
    if (flush_ && flush_->pending()) {
        link_.holdPoll();
        waitingForDisk_ = true;
        subscribers_.waitingForDisk(true);
    }
}

void Reception::conditionChanged(LinkCondition condition, const QString& detail) {
    const bool inExchange = link_.isRunning();
    const QPointer<Reception> alive(this);
    subscribers_.linkConditionChanged(condition, detail);
    if (!alive || condition != LinkCondition::PortError || !inExchange)
        return;
    // The port failed while the link was polling (an adapter pulled out):
    // reception is off now, and the user must know it. The message is the
    // last thing done: the owner may be closed while it is shown.
    stopOnFailure(StopCause::PortFailed);
    if (alive && !detail.isEmpty())
        messenger_.inform(detail);
}

void Reception::flushesEnded(const QStringList& failures) {
    const QPointer<Reception> alive(this);
    if (std::exchange(waitingForDisk_, false)) {
        subscribers_.waitingForDisk(false);
        if (!alive)
            return;
    }
    // A time that may not be on the disk is never acknowledged by the next
    // poll: the stop comes before the release.
    if (!failures.isEmpty()) {
        stopOnFailure(StopCause::StoreFailed);
        if (!alive)
            return;
    }
    link_.releasePoll();
    if (!failures.isEmpty())
        messenger_.inform(failures.join(u'\n'));  // the last thing done here
}

bool Reception::stopOnFailure(StopCause cause) {
    if (!isReceiving())
        return false;
    link_.stop();
    subscribers_.receptionStopped(cause);
    return true;
}

}  // namespace ginrei::timing
