/*
 * Implements every TimingListener event of EventForwarder the same way: the arguments are captured
 * by value into a lambda that replays the call on whatever listener it is later given, and that
 * lambda is handed to forward(). Because the captures are copies, arguments passed as const
 * references, such as a CourseEntry or a QString, need not outlive the call. What forward() does
 * with the event, and on which thread, is left to the subclass.
 */
#include "core/timing/EventForwarder.h"

namespace ginrei::timing {

void EventForwarder::joinedCourse(const CourseEntry& entry) {
    forward([entry](TimingListener& l) { l.joinedCourse(entry); });
}

void EventForwarder::started(int bib, int run) {
    forward([bib, run](TimingListener& l) { l.started(bib, run); });
}

void EventForwarder::refused(int bib, int run, FrameOutcome why) {
    forward([bib, run, why](TimingListener& l) { l.refused(bib, run, why); });
}

void EventForwarder::finished(const Finish& finish) {
    forward([finish](TimingListener& l) { l.finished(finish); });
}

void EventForwarder::statusSet(int bib, int run, int status) {
    forward([bib, run, status](TimingListener& l) { l.statusSet(bib, run, status); });
}

void EventForwarder::timeSet(int bib, int run, const QString& timeText) {
    forward([bib, run, timeText](TimingListener& l) { l.timeSet(bib, run, timeText); });
}

void EventForwarder::secondFinish(const SecondFinish& finish) {
    forward([finish](TimingListener& l) { l.secondFinish(finish); });
}

void EventForwarder::frameHandled(const DecodedFrame& frame, FrameOutcome outcome) {
    forward([frame, outcome](TimingListener& l) { l.frameHandled(frame, outcome); });
}

// The bytes are captured as a QByteArray copy, so a listener that receives the event later does
// not depend on the caller's buffer.
void EventForwarder::frameDropped(const QByteArray& raw, FrameRejection reason) {
    forward([raw, reason](TimingListener& l) { l.frameDropped(raw, reason); });
}

void EventForwarder::frameAlarm(const FrameAlarm& alarm) {
    forward([alarm](TimingListener& l) { l.frameAlarm(alarm); });
}

void EventForwarder::linkConditionChanged(LinkCondition condition, const QString& detail) {
    forward([condition, detail](TimingListener& l) { l.linkConditionChanged(condition, detail); });
}

void EventForwarder::receptionStopped(StopCause cause) {
    forward([cause](TimingListener& l) { l.receptionStopped(cause); });
}

void EventForwarder::waitingForDisk(bool waiting) {
    forward([waiting](TimingListener& l) { l.waitingForDisk(waiting); });
}

}  // namespace ginrei::timing
