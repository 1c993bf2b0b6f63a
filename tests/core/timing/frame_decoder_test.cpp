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
        {"T 104x 0001:23.45 |", FrameRejection::Malformed},       // bib not digits
        {"T S|", FrameRejection::Malformed},                      // no bib at all
        {"T 10042 0001:23|", FrameRejection::Malformed},          // time cut short
        {"T 10042 000:23.45 |", FrameRejection::Malformed},       // lost char: ':' at 12
        {"T 10042 0001:2345 |", FrameRejection::Malformed},       // lost '.': digit at 16
        {"T 10042 000123.45 |", FrameRejection::Malformed},       // lost ':': digit at 13
        {"T 10042 0001:23.4 |", FrameRejection::Malformed},       // lost hundredth
        {"T 1042 0001:23.45 |", FrameRejection::Malformed},       // lost bib digit
        {"T \xc1\x60\xff\x80|", FrameRejection::UnknownChannel},  // noise
    };
    for (const auto& c : cases) {
        EXPECT_EQ(decodeFrame(frame(c.positions)).rejection, c.why) << c.positions;
    }
    // 23 positions with ETX last is the longest frame taken.
    EXPECT_TRUE(decodeFrame(frame("T 10042 0001:23.45 ...|")).ok());
}

TEST(FrameDecoder, DescribeFrameIsTheReceiverLine) {
    EXPECT_EQ(describeFrame(decodeFrame(frame("T 20042 0001:23.45 |")).frame),
              QStringLiteral("2\t42\t1:23.45"));
    EXPECT_EQ(describeFrame(decodeFrame(frame("T D0007|")).frame), QStringLiteral("D\t7"));
}

}  // namespace
}  // namespace ginrei::timing
