#include "core/timing/TimerLink.h"
#include "CoreApplication.h"
#include "MemoryLine.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>
#include <functional>
#include <vector>

namespace ginrei::timing {
namespace {

// The PC's end of a line to a timer that the test plays by hand.
class FakeLine : public test::MemoryLine {
public:
    int polls() const { return static_cast<int>(written.count('\xC1')); }
};

bool waitFor(const std::function<bool()>& done, int ms = 2000) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

const QByteArray kEcho("\xC1", 1);
const QByteArray kIdle = kEcho + '\x20';   // status without bit 0x40
const QByteArray kEvent = kEcho + '\x60';  // status with bit 0x40
const QByteArray kFrame("T 10042 0001:23.45 \x03");

class TimerLinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::coreApplication();
        link.setDevice(&line);
        link.setReplyTimeout(40);
        link.setAnswerSilenceLimit(300);
        QObject::connect(&link, &TimerLink::frameAlarm,
                         [this](const FrameAlarm& a) { alarms.push_back(a); });
        link.setFrameHandler([this](const DecodedFrame& f) {
            pollsWhenApplied.push_back(line.polls());
            frames.push_back(f);
            if (onFrame)
                onFrame();
        });
    }

    FakeLine line;
    TimerLink link;
    std::vector<DecodedFrame> frames;
    std::vector<int> pollsWhenApplied;
    std::vector<FrameAlarm> alarms;
    std::function<void()> onFrame;
};

TEST_F(TimerLinkTest, PollEchoStatusFrameApplyPoll) {
    link.start();
    EXPECT_EQ(line.written, kEcho);
    EXPECT_EQ(link.state(), TimerLink::State::AwaitingEcho);

    // No event waiting: the next poll follows at once, no frame is read.
    line.deliver(kIdle);
    EXPECT_EQ(line.polls(), 2);
    EXPECT_EQ(link.state(), TimerLink::State::AwaitingEcho);

    // An event arrives in pieces; it is applied before the next poll.
    line.deliver(kEvent + kFrame.left(7));
    EXPECT_EQ(link.state(), TimerLink::State::ReadingFrame);
    line.deliver(kFrame.mid(7));
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].bib, 42);
    EXPECT_EQ(frames[0].seconds, QStringLiteral("23.45"));
    EXPECT_EQ(pollsWhenApplied, std::vector<int>{2});
    EXPECT_EQ(line.polls(), 3);
    EXPECT_EQ(link.condition(), LinkCondition::Receiving);
}

TEST_F(TimerLinkTest, CharactersBeforeTheEchoAreDiscarded) {
    link.start();
    line.deliver(QByteArray("\x03T 1\x60\x20", 6) + kEvent + kFrame);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].bib, 42);
    EXPECT_EQ(link.framesDropped(), 0);
}

TEST_F(TimerLinkTest, AnAnswerLeftFromBeforeTheStartIsNotTakenForTheFirst) {
    // A receiver before this one polled and died; the timer's answer to it
    // waits in the line. Taken as the answer to the first poll, it would
    // put every later answer one poll behind.
    line.inbox = kIdle;
    link.start();
    EXPECT_EQ(line.polls(), 1);
    line.deliver(kEvent + kFrame);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(pollsWhenApplied, std::vector<int>{1});
}

TEST_F(TimerLinkTest, SilentTimerIsPolledAgainAndReportedNotAnswering) {
    int conditionChanges = 0;
    QObject::connect(&link, &TimerLink::conditionChanged, [&] { ++conditionChanges; });
    QElapsedTimer sincePoll;
    sincePoll.start();
    link.start();
    // Not answering after the reply time; polled again only once the line
    // has been silent for the silence limit (300 ms here).
    ASSERT_TRUE(waitFor([&] { return link.condition() == LinkCondition::NotAnswering; }));
    EXPECT_EQ(line.polls(), 1);
    ASSERT_TRUE(waitFor([&] { return line.polls() >= 2; }));
    EXPECT_GE(sincePoll.elapsed(), 300);
    ASSERT_TRUE(waitFor([&] { return line.polls() >= 3; }));
    EXPECT_EQ(link.condition(), LinkCondition::NotAnswering);
    // An echo alone (no status) is not an answer either.
    line.deliver(kEcho);
    const int polls = line.polls();
    ASSERT_TRUE(waitFor([&] { return line.polls() > polls; }));
    // The timer comes back.
    line.deliver(kIdle);
    EXPECT_EQ(link.condition(), LinkCondition::Receiving);
    EXPECT_GE(conditionChanges, 3);  // Receiving, NotAnswering, Receiving
}

TEST_F(TimerLinkTest, FramesThatCannotBeTrustedAreAlarmsAndTheNextOneIsApplied) {
    link.start();
    line.deliver(kEvent + kFrame);  // the timer's frames are 20 positions long
    // A frame without ETX: given up after the silence limit, then polled again.
    line.deliver(kEvent + kFrame.left(12));
    ASSERT_TRUE(waitFor([&] { return alarms.size() == 1; }));
    EXPECT_EQ(alarms[0].reason, FrameRejection::NoEtx);
    EXPECT_EQ(alarms[0].raw, kFrame.left(12));
    EXPECT_EQ(alarms[0].bib, 42);
    EXPECT_EQ(line.polls(), 3);
    // Longer than any frame: read to its ETX all the same, then an alarm.
    line.deliver(kEvent + QByteArray(23, '7') + QByteArray("777\x03", 4));
    ASSERT_EQ(alarms.size(), 2u);
    EXPECT_EQ(alarms[1].reason, FrameRejection::TooLong);
    EXPECT_EQ(alarms[1].raw.size(), 27);
    // A lost character that moves a digit into the time.
    QByteArray shifted = kFrame;
    shifted.remove(10, 1);
    line.deliver(kEvent + shifted);
    ASSERT_EQ(alarms.size(), 3u);
    EXPECT_EQ(alarms[2].reason, FrameRejection::BadTime);
    // A lost filler: every read position looks right, the length does not.
    QByteArray shorter = kFrame;
    shorter.remove(18, 1);
    line.deliver(kEvent + shorter);
    ASSERT_EQ(alarms.size(), 4u);
    EXPECT_EQ(alarms[3].reason, FrameRejection::LengthChanged);
    EXPECT_EQ(alarms[3].seconds, QStringLiteral("23.45"));
    // A lost header character moves the channel off: an alarm too, where a
    // frame of the usual length with an unknown channel is dropped silently.
    line.deliver(kEvent + kFrame.mid(1));
    ASSERT_EQ(alarms.size(), 5u);
    EXPECT_EQ(alarms[4].reason, FrameRejection::LengthChanged);
    line.deliver(kEvent + QByteArray("T X0042 0001:23.45 \x03"));
    EXPECT_EQ(alarms.size(), 5u);
    EXPECT_EQ(link.framesDropped(), 1);

    line.deliver(kEvent + kFrame);
    EXPECT_EQ(frames.size(), 2u);
    EXPECT_EQ(link.framesApplied(), 2);
    EXPECT_EQ(link.framesAlarmed(), 5);
    EXPECT_EQ(link.condition(), LinkCondition::Receiving);
}

TEST_F(TimerLinkTest, APauseInsideTheAnswerIsWaitedOutWithoutPolling) {
    link.setReplyTimeout(20);
    link.setAnswerSilenceLimit(1000);
    link.start();
    // Before the echo (a slow radio link), between the echo and the status,
    // inside the frame: the answer comes in two parts.
    const std::pair<QByteArray, QByteArray> answers[] = {
        {QByteArray(), kEvent + kFrame},
        {kEcho, QByteArray("\x60") + kFrame},
        {kEvent + kFrame.left(9), kFrame.mid(9)},
    };
    for (const auto& [first, rest] : answers) {
        const int polls = line.polls();
        const size_t applied = frames.size();
        line.deliver(first);
        QElapsedTimer t;
        t.start();
        ASSERT_TRUE(waitFor([&] { return link.condition() == LinkCondition::NotAnswering; }));
        while (t.elapsed() < 150) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        EXPECT_EQ(line.polls(), polls);  // nothing that would acknowledge the frame
        line.deliver(rest);
        ASSERT_EQ(frames.size(), applied + 1);
        EXPECT_EQ(frames.back().bib, 42);
        EXPECT_EQ(line.polls(), polls + 1);
        EXPECT_EQ(link.condition(), LinkCondition::Receiving);
    }
    EXPECT_TRUE(alarms.empty());
}

TEST_F(TimerLinkTest, StopWaitsForTheAnswerToThePollInFlight) {
    int stopped = 0;
    QObject::connect(&link, &TimerLink::stopped, [&] { ++stopped; });
    link.start();
    line.deliver(kEcho);
    link.stop();
    // The status may yet announce a frame: it is read, not left on the line.
    EXPECT_EQ(stopped, 0);
    line.deliver(QByteArray("\x60") + kFrame);
    EXPECT_EQ(frames.size(), 1u);
    EXPECT_EQ(link.state(), TimerLink::State::Idle);
    EXPECT_EQ(link.condition(), LinkCondition::Stopped);
    EXPECT_EQ(stopped, 1);
    EXPECT_EQ(line.polls(), 1);

    // An idle status ends it at once; a silent timer after the reply time.
    link.start();
    line.deliver(kEcho);
    link.stop();
    line.deliver(QByteArray("\x20"));
    EXPECT_EQ(stopped, 2);
    link.start();
    link.stop();
    ASSERT_TRUE(waitFor([&] { return stopped == 3; }));
    EXPECT_EQ(line.polls(), 3);

    // Started again before the stop took effect: polling goes on.
    link.start();
    link.stop();
    link.start();
    line.deliver(kIdle);
    EXPECT_EQ(stopped, 3);
    EXPECT_TRUE(link.isRunning());
    EXPECT_EQ(line.polls(), 5);
}

TEST_F(TimerLinkTest, StopDuringAFrameAppliesItFirst) {
    link.start();
    line.deliver(kEvent + kFrame.left(10));
    link.stop();
    EXPECT_EQ(link.state(), TimerLink::State::ReadingFrame);
    line.deliver(kFrame.mid(10));
    EXPECT_EQ(frames.size(), 1u);
    EXPECT_EQ(link.state(), TimerLink::State::Idle);
    EXPECT_EQ(line.polls(), 1);  // no poll after the stop
}

TEST_F(TimerLinkTest, StopFromInsideTheHandlerSendsNoFurtherPoll) {
    // The handler shows a message box; the operator stops reception from
    // the event loop that box runs. Characters arriving meanwhile wait.
    onFrame = [this] {
        line.deliver(kEvent + kFrame);
        QCoreApplication::processEvents();
        EXPECT_EQ(link.state(), TimerLink::State::Applying);
        link.stop();
    };
    link.start();
    line.deliver(kEvent + kFrame);
    EXPECT_EQ(frames.size(), 1u);
    EXPECT_EQ(link.state(), TimerLink::State::Idle);
    EXPECT_EQ(line.polls(), 1);
}

// A frame whose flush has not ended holds the next poll: the timer is asked
// for its next event only at the release. A stop asked for meanwhile ends
// the link there instead, with no further poll.
TEST_F(TimerLinkTest, AHeldPollWaitsForTheRelease) {
    for (const bool stopMeanwhile : {false, true}) {
        SCOPED_TRACE(stopMeanwhile);
        onFrame = [this] { link.holdPoll(); };
        link.setDevice(&line);
        link.start();
        const int before = line.polls();
        line.deliver(kEvent + kFrame);
        EXPECT_EQ(line.polls(), before);
        EXPECT_EQ(link.state(), TimerLink::State::Applying);
        waitFor([] { return false; }, 100);  // longer than the reply timeout
        EXPECT_EQ(line.polls(), before);
        if (stopMeanwhile)
            link.stop();
        link.releasePoll();
        EXPECT_EQ(line.polls(), stopMeanwhile ? before : before + 1);
        EXPECT_EQ(link.isRunning(), !stopMeanwhile);
        link.closePort();
        line.written.clear();
    }
}

// The owner of the link may be destroyed while a box shown from one of the
// link's callbacks is open (the screen closed meanwhile): the link then
// touches nothing more, and the line hears no further poll.
TEST(TimerLinkOwnerGone, NothingIsUsedAfterTheLinkIsDestroyedInACallback) {
    test::coreApplication();
    enum class Where { FrameHandler, Alarm, Condition };
    for (Where where : {Where::FrameHandler, Where::Alarm, Where::Condition}) {
        FakeLine line;
        auto* link = new TimerLink;
        link->setDevice(&line);
        bool destroyed = false;
        auto destroy = [&] {
            if (destroyed)
                return;
            destroyed = true;
            delete link;
        };
        if (where == Where::FrameHandler)
            link->setFrameHandler([&](const DecodedFrame&) { destroy(); });
        if (where == Where::Alarm)
            QObject::connect(link, &TimerLink::frameAlarm, [&](const FrameAlarm&) { destroy(); });
        if (where == Where::Condition) {
            // The timer does not answer: "not answering" is shown.
            link->setReplyTimeout(20);
            QObject::connect(link, &TimerLink::conditionChanged,
                             [&](LinkCondition c, const QString&) {
                                 if (c == LinkCondition::NotAnswering)
                                     destroy();
                             });
        }
        link->start();
        if (where == Where::Condition) {
            EXPECT_TRUE(waitFor([&] { return destroyed; }));
        } else {
            const QByteArray frame = where == Where::Alarm
                                         ? QByteArray("T 10x42 0001:23.45 \x03")  // bib unreadable
                                         : kFrame;
            line.deliver(kEvent + frame + kIdle);
        }
        EXPECT_TRUE(destroyed) << static_cast<int>(where);
        EXPECT_EQ(line.polls(), 1) << static_cast<int>(where);
        if (!destroyed)
            delete link;
    }
}

TEST(TimerLinkPort, APortThatCannotBeOpenedIsNamedWithTheReason) {
    test::coreApplication();
    TimerLink link;
    QString error;
    EXPECT_FALSE(link.openPort(QStringLiteral("/nonexistent/ttyX9"), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("/nonexistent/ttyX9"))) << error.toStdString();
    EXPECT_GT(error.size(), QStringLiteral("/nonexistent/ttyX9").size() + 10);
    EXPECT_EQ(link.condition(), LinkCondition::PortError);
    EXPECT_FALSE(link.hasDevice());
    link.start();
    EXPECT_FALSE(link.isRunning());
#ifdef Q_OS_WIN
    EXPECT_EQ(TimerLink::defaultPortName(), QStringLiteral("COM1"));
#else
    EXPECT_EQ(TimerLink::defaultPortName(), QStringLiteral("/dev/ttyS0"));
#endif
}

}  // namespace
}  // namespace ginrei::timing
