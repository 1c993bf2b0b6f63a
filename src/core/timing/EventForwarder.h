#pragma once

#include "core/timing/TimingEvents.h"

#include <functional>

namespace ginrei::timing {

// One event of a TimingListener with its arguments copied: a call to make
// later, or on another thread, on any listener.
using TimingEvent = std::function<void(TimingListener&)>;

// A listener that turns every event it hears into a TimingEvent and hands
// it to forward(): the way to pass the events on behind the poll or to a
// thread of their own. The ranking, whose grids are only lent for the
// call, is each forwarder's own business.
class EventForwarder : public TimingListener {
public:
    void joinedCourse(const CourseEntry& entry) override;
    void started(int bib, int run) override;
    void refused(int bib, int run, FrameOutcome why) override;
    void finished(const Finish& finish) override;
    void statusSet(int bib, int run, int status) override;
    void timeSet(int bib, int run, const QString& timeText) override;
    void secondFinish(const SecondFinish& finish) override;
    void frameHandled(const DecodedFrame& frame, FrameOutcome outcome) override;
    void frameDropped(const QByteArray& raw, FrameRejection reason) override;
    void frameAlarm(const FrameAlarm& alarm) override;
    void linkConditionChanged(LinkCondition condition, const QString& detail) override;
    void receptionStopped(StopCause cause) override;
    void waitingForDisk(bool waiting) override;

protected:
    virtual void forward(TimingEvent event) = 0;
};

}  // namespace ginrei::timing
