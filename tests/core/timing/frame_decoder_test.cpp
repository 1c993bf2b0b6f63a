#include "core/timing/FrameDecoder.h"

#include <gtest/gtest.h>

namespace ginrei::timing {
namespace {

// A frame from its positions 1.. as text; '|' stands for ETX.
QByteArray frame(const char* positions) {
    QByteArray f(positions);
    f.replace('|', '\x03');
    return f;
}

TEST(FrameDecoder, FinishFrameGivesChannelBibAndTimeText) {
    // Positions 3 to 18: 1, x, 0, 4, 2, four fillers, 1, a filler, 2, 3,
    // a filler, 4, 5; then fillers up to ETX.
    const FrameDecodeResult r = decodeFrame(frame("..1x042----1:23.45 |"));
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.frame.channel, u'1');
    EXPECT_EQ(r.frame.code, u'x');
    EXPECT_EQ(r.frame.bib, 42);
    EXPECT_EQ(r.frame.minute, QStringLiteral("1"));
    EXPECT_EQ(r.frame.seconds, QStringLiteral("23.45"));
    // The filler at position 16 is not read: a point takes its place.
    EXPECT_EQ(decodeFrame(frame("..2x042----1:23,45 |")).frame.seconds, QStringLiteral("23.45"));
}

TEST(FrameDecoder, StartAndDidNotFinishCarryNoTime) {
    for (const char* f : {"T S0000 0010:12.34 |", "T D0007|", "T S0 12|"}) {
        const FrameDecodeResult r = decodeFrame(frame(f));
        ASSERT_TRUE(r.ok()) << f;
        EXPECT_TRUE(r.frame.minute.isEmpty()) << f;
        EXPECT_TRUE(r.frame.seconds.isEmpty()) << f;
    }
    EXPECT_EQ(decodeFrame(frame("T S0000 0010:12.34 |")).frame.bib, 0);
    EXPECT_EQ(decodeFrame(frame("T D0007|")).frame.bib, 7);
    EXPECT_EQ(decodeFrame(frame("T S0 12|")).frame.bib, 12);  // leading blank
}

TEST(FrameDecoder, OnlyTheMinutesUnitIsRead) {
    // 12 minutes 3.45 seconds: the tens of minutes sit at position 11.
    const FrameDecodeResult r = decodeFrame(frame("T 10042 0012:03.45 |"));
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.frame.minute, QStringLiteral("2"));
    EXPECT_EQ(r.frame.seconds, QStringLiteral("03.45"));
}

TEST(FrameDecoder, EveryFrameTheTimingRulesReadIsDecoded) {
    // Positions that are not read may hold anything, digits too; the bib
    // may stand anywhere in its three positions; a blank minute is 0.
    const struct {
        const char* positions;
        int bib;
        const char* minute;
        const char* seconds;
    } cases[] = {
        {"9913042777718239456789|", 42, "1", "23.45"},  // digit fillers everywhere
        {"T 10042 000 :23.45 |", 42, "0", "23.45"},     // blank minute
        {"T 1042  0001:23.45 |", 42, "1", "23.45"},     // left-aligned bib
        {"T 10 4  0001:23.45 |", 4, "1", "23.45"},     {"T 20999 0009:59.99 |", 999, "9", "59.99"},
    };
    for (const auto& c : cases) {
        const FrameDecodeResult r = decodeFrame(frame(c.positions));
        ASSERT_TRUE(r.ok()) << c.positions;
        EXPECT_EQ(r.frame.bib, c.bib) << c.positions;
        EXPECT_EQ(r.frame.minute, QString::fromLatin1(c.minute)) << c.positions;
        EXPECT_EQ(r.frame.seconds, QString::fromLatin1(c.seconds)) << c.positions;
    }
}

TEST(FrameDecoder, Rejections) {
    const struct {
        const char* positions;
        FrameRejection why;
    } cases[] = {
        {"T X0042 0001:23.45 |", FrameRejection::UnknownChannel},
        {"T 1", FrameRejection::NoEtx},  // truncated
        {"", FrameRejection::NoEtx},
        {"T 10042 0001:23.45 ....|", FrameRejection::TooLong},  // 24 positions
        {"T 1004", FrameRejection::NoEtx},
        {"T 104x 0001:23.45 |", FrameRejection::BadBib},          // bib not digits
        {"T 104 2 0001:23.45 |", FrameRejection::BadBib},         // blank inside the bib
        {"T S|", FrameRejection::BadBib},                         // no bib at all
        {"T 10042 0001:23|", FrameRejection::BadTime},            // time cut short
        {"T 10042 000:23.45 |", FrameRejection::BadTime},         // lost char: ':' at 12
        {"T 10042 0001:2x.45 |", FrameRejection::BadTime},        // damaged seconds
        {"T 10042 0001:23.4 |", FrameRejection::BadTime},         // lost hundredth
        {"T 1042 0001:23.45 |", FrameRejection::BadTime},         // lost bib digit moves the time
        {"T \xc1\x60\xff\x80|", FrameRejection::UnknownChannel},  // noise
    };
    for (const auto& c : cases) {
        EXPECT_EQ(decodeFrame(frame(c.positions)).rejection, c.why) << c.positions;
    }
    // 23 positions with ETX last is the longest frame taken.
    EXPECT_TRUE(decodeFrame(frame("T 10042 0001:23.45 ...|")).ok());
}

TEST(FrameDecoder, AnAlarmShowsWhatWasReadAndTheRawFrame) {
    const QTime at(10, 11, 12);
    const FrameAlarm a = frameAlarm(frame("T 10042 0001:2x.45 |"), FrameRejection::BadTime, at);
    EXPECT_EQ(a.raw, frame("T 10042 0001:2x.45 |"));
    EXPECT_EQ(a.channel, QStringLiteral("1"));
    EXPECT_EQ(a.bib, 42);
    EXPECT_EQ(a.minute, QStringLiteral("1"));
    EXPECT_EQ(a.seconds, QStringLiteral("2x.45"));
    EXPECT_EQ(describeAlarm(a), QStringLiteral("alarm 10:11:12 time unreadable: channel 1 bib 42 "
                                               "time 1:2x.45 frame \"T 10042 0001:2x.45 \\x03\""));
    // A frame cut off early: what came, nothing invented.
    const FrameAlarm cut = frameAlarm(QByteArray("T 1004"), FrameRejection::NoEtx, at);
    EXPECT_EQ(cut.bib, 4);
    EXPECT_TRUE(cut.seconds.isEmpty());
}

TEST(FrameDecoder, DescribeFrameIsTheReceiverLine) {
    EXPECT_EQ(describeFrame(decodeFrame(frame("T 20042 0001:23.45 |")).frame),
              QStringLiteral("2\t42\t1:23.45"));
    EXPECT_EQ(describeFrame(decodeFrame(frame("T D0007|")).frame), QStringLiteral("D\t7"));
}

}  // namespace
}  // namespace ginrei::timing
