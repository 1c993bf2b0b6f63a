/*
 * Tests the race-timer simulator's pieces: the script line parser and printer, the frame encoder
 * checked against the program's own decoder, the random race generator, and TimerSimulator's
 * answers to polls over an in-memory line. The simulator tests play the PC through PcEnd, writing
 * a poll byte and taking whatever the simulator wrote back, then check both those bytes and the
 * text log. Faults such as truncation, resend, pauses and echo delay are set to probability 1.0,
 * so each test meets its fault on every try.
 */
#include "CoreApplication.h"
#include "MemoryLine.h"
#include "SimScript.h"
#include "TimerSimulator.h"
#include "core/timing/FrameDecoder.h"

#include <QCoreApplication>
#include <QThread>
#include <gtest/gtest.h>
#include <map>

namespace ginrei::timersim {
namespace {

TEST(SimScript, ParsesEveryLineForm) {
    const struct {
        const char* line;
        std::optional<ScriptItem> item;
        bool error;
    } cases[] = {
        {"S 12", ScriptItem::impulse('S', 12), false},
        {"  1 12 1:23.45 ", ScriptItem::impulse('1', 12, 8345), false},
        {"2 12 0:59.50", ScriptItem::impulse('2', 12, 5950), false},
        {"1 7 12:03.45", ScriptItem::impulse('1', 7, 72345), false},
        {"1 7 59.99", ScriptItem::impulse('1', 7, 5999), false},
        {"D 12", ScriptItem::impulse('D', 12), false},
        {"wait 2.5", ScriptItem::wait(2.5), false},
        {"", std::nullopt, false},
        {"# a comment", std::nullopt, false},
        {"X 12", std::nullopt, true},
        {"1 12", std::nullopt, true},
        {"1 12 1:63.00", std::nullopt, true},
        {"S 1000", std::nullopt, true},
        {"S 12 1:00.00", std::nullopt, true},
        {"wait soon", std::nullopt, true},
        {"raw T 10042 0001:23.45 \\x03", ScriptItem::rawFrame("T 10042 0001:23.45 \x03"), false},
        {"raw T 1\\x0", std::nullopt, true},
    };
    // Both outcomes are checked for each line, the item and whether an error text was set, so a
    // blank line (no item, no error) is told apart from a bad one (no item, error). For example '1
    // 12 1:23.45' gives (1*60+23)*100+45 = 8345 hundredths.
    for (const auto& c : cases) {
        QString error;
        EXPECT_EQ(parseScriptLine(QString::fromLatin1(c.line), &error), c.item) << c.line;
        EXPECT_EQ(!error.isEmpty(), c.error) << c.line;
    }
    // Minutes are printed unpadded and seconds padded, so 8345 becomes 1:23.45, and a 'D' impulse
    // has no time part.
    EXPECT_EQ(scriptLine(ScriptItem::impulse('1', 12, 8345)), QStringLiteral("1 12 1:23.45"));
    EXPECT_EQ(scriptLine(ScriptItem::impulse('D', 3)), QStringLiteral("D 3"));
}

TEST(SimScript, FramesDecodeToTheirImpulse) {
    // Layout of this frame: 'T ', channel 1, '0', bib 042, hours 00, minutes 01, ':', seconds 23,
    // '.', hundredths 45, a blank and ETX.
    const QByteArray f = encodeFrame('1', 42, 8345);
    EXPECT_EQ(f, QByteArray("T 10042 0001:23.45 \x03"));
    const struct {
        char channel;
        int bib;
        int hundredths;
        const char* minute;
        const char* seconds;
    } cases[] = {
        {'1', 42, 8345, "1", "23.45"}, {'2', 999, 5950, "0", "59.50"},
        {'1', 7, 72345, "2", "03.45"},  // 12:03.45: only the minutes unit is read
        {'S', 0, 3600000, "", ""},     {'D', 5, 0, "", ""},
    };
    // Each encoded frame goes through the program's decoder; for S and D the test expects minute
    // and seconds to decode empty whatever the time, and 72345 hundredths (12:03.45) to yield only
    // the minutes unit '2'.
    for (const auto& c : cases) {
        const timing::FrameDecodeResult r =
            timing::decodeFrame(encodeFrame(c.channel, c.bib, c.hundredths));
        ASSERT_TRUE(r.ok()) << c.channel << c.bib;
        EXPECT_EQ(r.frame.channel, QChar::fromLatin1(c.channel));
        EXPECT_EQ(r.frame.bib, c.bib);
        EXPECT_EQ(r.frame.minute, QString::fromLatin1(c.minute));
        EXPECT_EQ(r.frame.seconds, QString::fromLatin1(c.seconds));
    }
}

TEST(SimScript, GeneratedRaceStartsEveryoneOnceAndEndsEachRunOnce) {
    RaceOptions o;
    o.starters = 60;
    o.firstBib = 11;
    o.dfRate = 0.1;
    o.finishChannel = '2';
    const QList<ScriptItem> script = generateRace(o);
    // Sixty starters from bib 11 give bibs 11 to 70. The walk below replays the Wait items as a
    // clock, so each finish can be checked to land its run time after its own start.
    std::map<int, int> starts, ends;
    std::map<int, double> startAt;
    double clock = 0;
    int dfs = 0;
    for (const ScriptItem& i : script) {
        if (i.kind == ScriptItem::Kind::Wait) {
            EXPECT_GT(i.waitSeconds, 0);
            clock += i.waitSeconds;
            continue;
        }
        ASSERT_GE(i.bib, 11);
        ASSERT_LE(i.bib, 70);
        if (i.channel == 'S') {
            ++starts[i.bib];
            startAt[i.bib] = clock;
            continue;
        }
        ASSERT_EQ(starts[i.bib], 1) << "end before start of " << i.bib;
        ++ends[i.bib];
        if (i.channel == 'D')
            ++dfs;
        else {
            EXPECT_EQ(i.channel, '2');
            EXPECT_GT(i.hundredths, 3000);  // a plausible run
            // A tolerance of 0.02 s covers the summing of waits as doubles; the finish is
            // scheduled at start plus hundredths/100.
            EXPECT_NEAR(clock - startAt[i.bib], i.hundredths / 100.0, 0.02);
        }
    }
    EXPECT_EQ(starts.size(), 60u);
    EXPECT_EQ(ends.size(), 60u);
    for (const auto& [bib, n] : ends) EXPECT_EQ(n, 1) << bib;
    // The generator is seeded (seed 1 by default), so this count is the same on every run; the
    // bounds only require it to be plausible for 60 starters at a rate of 0.1.
    EXPECT_GT(dfs, 0);
    EXPECT_LT(dfs, 15);
}

// The timer's end of a line, played by the test as the PC.
class PcEnd : public test::MemoryLine {
public:
    // A poll is the single byte 0xC1. takeAnswer empties the written buffer, so each check sees
    // only the bytes written since the previous one.
    void poll() { deliver(QByteArray("\xC1", 1)); }
    QByteArray takeAnswer() { return std::exchange(written, {}); }
};

TEST(TimerSimulator, AnswersPollsAndLogsDeliveryOnTheNextPoll) {
    test::coreApplication();
    PcEnd line;
    QString logText;
    QTextStream log(&logText);
    TimerSimulator sim(&line, FaultOptions{}, &log);
    int finished = 0;
    QObject::connect(&sim, &TimerSimulator::finished, [&] { ++finished; });

    line.poll();
    // With nothing queued, the answer is the poll byte followed by 0x20.
    EXPECT_EQ(line.takeAnswer(), QByteArray("\xC1\x20"));
    sim.add(ScriptItem::impulse('1', 42, 8345));
    sim.endOfInput();
    line.poll();
    EXPECT_EQ(line.takeAnswer(), QByteArray("\xC1\x60") + encodeFrame('1', 42, 8345));
    EXPECT_EQ(logText, QStringLiteral("sent 1 42 1:23.45\n"));
    EXPECT_EQ(finished, 0);
    // The frame was logged 'sent' when it was answered, but it is logged 'delivered' only at this
    // next poll. Only then, with input ended, does finished fire.
    line.poll();
    EXPECT_EQ(line.takeAnswer(), QByteArray("\xC1\x20"));
    EXPECT_EQ(logText, QStringLiteral("sent 1 42 1:23.45\ndelivered 1 42 1:23.45\n"));
    EXPECT_EQ(finished, 1);
}

TEST(TimerSimulator, DamagedFramesAreSentAgain) {
    test::coreApplication();
    PcEnd line;
    FaultOptions faults;
    faults.truncate = 1.0;
    QString logText;
    QTextStream log(&logText);
    TimerSimulator sim(&line, faults, &log);
    sim.add(ScriptItem::impulse('S', 5));
    // With truncate at 1.0 every send is cut short: the frame never ends in ETX, stays pending,
    // and is logged 'damaged' each time and never 'sent'.
    for (int i = 0; i < 3; ++i) {
        line.poll();
        const QByteArray a = line.takeAnswer();
        EXPECT_TRUE(a.startsWith("\xC1\x60"));
        EXPECT_FALSE(a.endsWith('\x03'));
        EXPECT_EQ(sim.pending(), 1);
    }
    EXPECT_EQ(logText.count(QStringLiteral("damaged S 5")), 3);
    EXPECT_FALSE(logText.contains(QStringLiteral("sent")));
}

TEST(TimerSimulator, SendOnceNeverRepeatsADamagedFrame) {
    test::coreApplication();
    PcEnd line;
    FaultOptions faults;
    faults.truncate = 1.0;
    faults.sendOnce = true;
    QString logText;
    QTextStream log(&logText);
    TimerSimulator sim(&line, faults, &log);
    sim.add(ScriptItem::impulse('S', 5));
    line.poll();
    const QByteArray a = line.takeAnswer();
    EXPECT_TRUE(a.startsWith("\xC1\x60"));
    EXPECT_FALSE(a.endsWith('\x03'));
    // With sendOnce the damaged frame is dropped after its one try: pending goes from 1 to 0, and
    // the next poll gets the empty answer.
    EXPECT_EQ(sim.pending(), 0);
    line.poll();
    EXPECT_EQ(line.takeAnswer(), QByteArray("\xC1\x20"));
    EXPECT_EQ(logText, QStringLiteral("damaged S 5\n"));
}

// A timer that did not hear the poll acknowledging a frame sends the very
// same bytes again (a start keeps its time of day), then goes on.
TEST(TimerSimulator, AResentFrameComesAgainByteForByte) {
    test::coreApplication();
    PcEnd line;
    FaultOptions faults;
    faults.resend = 1.0;
    QString logText;
    QTextStream log(&logText);
    TimerSimulator sim(&line, faults, &log);
    sim.add(ScriptItem::impulse('S', 5));
    sim.add(ScriptItem::impulse('1', 5, 8345));
    line.poll();
    const QByteArray first = line.takeAnswer();
    QThread::msleep(20);
    line.poll();
    // The poll after the first answer logs it as delivered, but with resend at 1.0 the same bytes
    // come again, the start's time of day included. The poll after that gets bib 5's finish at
    // 1:23.45.
    EXPECT_EQ(line.takeAnswer(), first);
    line.poll();
    EXPECT_EQ(line.takeAnswer(), QByteArray("\xC1\x60T 10005 0001:23.45 \x03"));
    EXPECT_EQ(sim.pending(), 0);
    EXPECT_TRUE(logText.startsWith(QStringLiteral("sent S 5\ndelivered S 5\nresent S 5\n")))
        << logText.toStdString();
}

TEST(TimerSimulator, APauseSplitsTheAnswerAfterTheEcho) {
    test::coreApplication();
    PcEnd line;
    FaultOptions faults;
    faults.pause = 1.0;
    faults.pauseMs = 50;
    TimerSimulator sim(&line, faults, nullptr);
    sim.add(ScriptItem::rawFrame(QByteArray("T 10042 0001:23.45 \x03")));
    line.poll();
    const QByteArray first = line.takeAnswer();
    EXPECT_TRUE(first.startsWith("\xC1"));
    // The full answer is 22 bytes, 2 before the frame and 20 of frame; with the pause only a first
    // part beginning with the poll echo is written at once.
    EXPECT_LT(first.size(), 22);
    QThread::msleep(70);
    // Seventy milliseconds is more than the 50 ms pause; processEvents lets the queued work run so
    // the rest of the answer is written.
    QCoreApplication::processEvents();
    EXPECT_EQ(first + line.takeAnswer(), QByteArray("\xC1\x60T 10042 0001:23.45 \x03"));
}

TEST(TimerSimulator, WaitsHoldImpulsesBack) {
    test::coreApplication();
    PcEnd line;
    TimerSimulator sim(&line, FaultOptions{}, nullptr);
    sim.setSpeed(10);  // 1 s of script is 100 ms
    sim.add(ScriptItem::impulse('S', 1));
    sim.add(ScriptItem::wait(1.0));
    sim.add(ScriptItem::impulse('S', 2));
    line.poll();  // the clock starts here
    EXPECT_TRUE(line.takeAnswer().startsWith("\xC1\x60"));
    // The wait after bib 1 holds bib 2 back, so an immediate second poll gets the empty answer.
    // Only after 120 ms, more than the 100 ms the 1 s wait takes at speed 10, does bib 2's frame
    // come.
    line.poll();
    EXPECT_EQ(line.takeAnswer(), QByteArray("\xC1\x20"));
    QThread::msleep(120);
    line.poll();
    EXPECT_TRUE(line.takeAnswer().startsWith("\xC1\x60"));
}

// With a late echo, a second poll written before the first answer arrived
// is the receipt of the frame in that answer: the log says "delivered"
// although the program has not read the frame yet.
TEST(TimerSimulator, AnEchoDelayHoldsTheAnswerButNotTheReceipt) {
    test::coreApplication();
    PcEnd line;
    FaultOptions faults;
    faults.echoDelayMs = 80;
    QString logText;
    QTextStream log(&logText);
    TimerSimulator sim(&line, faults, &log);
    sim.add(ScriptItem::impulse('S', 5));
    line.poll();
    // With an 80 ms echo delay nothing is written at once, yet the second poll already counts as
    // the receipt of S 5.
    EXPECT_TRUE(line.takeAnswer().isEmpty());
    line.poll();
    EXPECT_EQ(logText, QStringLiteral("sent S 5\ndelivered S 5\n"));
    QThread::msleep(100);
    QCoreApplication::processEvents();
    // After 100 ms both answers arrive together: the frame answer ('T S0005' is channel S, '0' and
    // bib 005), then the empty answer to the second poll.
    const QByteArray both = line.takeAnswer();
    EXPECT_TRUE(both.startsWith("\xC1\x60T S0005")) << both.toStdString();
    EXPECT_TRUE(both.endsWith("\x03\xC1\x20")) << both.toStdString();
}

}  // namespace
}  // namespace ginrei::timersim
