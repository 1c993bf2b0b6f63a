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
    link.start();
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

TEST_F(TimerLinkTest, DamagedFramesAreDroppedAndTheNextOneApplied) {
    std::vector<FrameRejection> dropped;
    QObject::connect(&link, &TimerLink::frameDropped,
                     [&](const QByteArray&, FrameRejection why) { dropped.push_back(why); });
    link.start();
    // A frame without ETX: given up after the reply time, then polled again.
    line.deliver(kEvent + kFrame.left(12));
    ASSERT_TRUE(waitFor([&] { return dropped.size() == 1; }));
    EXPECT_EQ(dropped[0], FrameRejection::NoEtx);
    EXPECT_EQ(line.polls(), 2);
    // 23 positions and no ETX: dropped at once; the rest of it is discarded
    // up to the next echo.
    line.deliver(kEvent + QByteArray(23, '7') + QByteArray("777\x03", 4) + kEvent + kFrame);
    ASSERT_EQ(dropped.size(), 2u);
    EXPECT_EQ(dropped[1], FrameRejection::TooLong);
    // A frame that lost a character is not applied.
    QByteArray shifted = kFrame;
    shifted.remove(13, 1);
    line.deliver(kEvent + shifted);
    ASSERT_EQ(dropped.size(), 3u);
    EXPECT_EQ(dropped[2], FrameRejection::Malformed);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].bib, 42);
    EXPECT_EQ(link.framesApplied(), 1);
}

TEST_F(TimerLinkTest, StopWhileWaitingEndsAtOnce) {
    int stopped = 0;
    QObject::connect(&link, &TimerLink::stopped, [&] { ++stopped; });
    link.start();
    line.deliver(kEcho);
    link.stop();
    EXPECT_EQ(link.state(), TimerLink::State::Idle);
    EXPECT_EQ(link.condition(), LinkCondition::Stopped);
    EXPECT_EQ(stopped, 1);
    line.deliver(kIdle);
    EXPECT_EQ(line.polls(), 1);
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
