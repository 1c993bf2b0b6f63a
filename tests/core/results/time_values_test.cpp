/*
 * Checks the time helpers against tables of inputs and expected texts. The helpers show seconds as
 * minutes and hundredths with a full-width colon, read and sum stored time texts, and turn the
 * typed minutes and seconds boxes into such a text. A stored text keeps one minute digit at
 * position 0 and the seconds from position 1, so "123.45 " is 60 + 23.45 = 83.45 seconds. Several
 * cases pass single-precision values, so float rounding noise has to vanish at two decimals.
 */
#include "core/results/TimeValues.h"

#include "FailOnMessage.h"  // QString printing

#include <gtest/gtest.h>

namespace ginrei::results {
namespace {

struct SecondsCase {
    double seconds;
    const char* shown;
};

TEST(FormatSeconds, ComputedTimesAsMinutesAndHundredths) {
    // The f suffixes mean 83.45f reaches formatSeconds as a double slightly off 83.45, and it must
    // still show .45.
    const SecondsCase cases[] = {
        {83.45f, "1：23.45"},
        {23.4f, "0：23.40"},
        {60, "1：00.00"},
        {605.5f, "10：05.50"},
        {59.5f, "0：59.50"},
        {600, "10：00.00"},
        {7, "0：07.00"},
        {12, "0：12.00"},
        {0.5f, "0：00.50"},
        {1.234f, "0：01.234"},  // a third decimal stays
        // Float noise of a sum: 120.00000762939453 is the float 120.00001.
        {120.00000762939453, "2：00.00"},
        // A difference of two float totals a hair below two minutes
        // (180.15 - 60.15) carries into the minutes instead of 1：60.00.
        {static_cast<float>(180.15f - 60.15f), "2：00.00"},
        // A difference below the leader keeps its sign.
        {-61.13f, "-1：01.13"},
        {-0.5f, "-0：00.50"},
        // No time and the sentinels show nothing.
        {0, ""},
        {888888, ""},
        {888888.5, ""},
        {1000012, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatSeconds(c.seconds), QString::fromUtf8(c.shown)) << c.seconds;
    }
}

TEST(RunTotal, SumsInSinglePrecision) {
    const float total = runTotal(u"123.45 ", u"130.12 ");
    // The expected value is the float sum 83.45f + 90.12f, so exact equality holds.
    EXPECT_EQ(total, 83.45f + 90.12f);
    EXPECT_EQ(formatSeconds(total), QStringLiteral("2：53.57"));
    // A blank text reads as 0, so a missing run adds nothing; "102.00 " alone is 60 + 2 = 62.
    EXPECT_EQ(runTotal(u"       ", u"       "), 0.0f);
    EXPECT_EQ(runTotal(u"102.00 ", u"       "), 62.0f);
}

TEST(TimeTextSeconds, ReadsTheFixedPositions) {
    const struct {
        const char16_t* text;
        double seconds;
    } cases[] = {
        {u"123.45 ", 83.45}, {u"059.99 ", 59.99}, {u"959.99 ", 599.99}, {u"       ", 0}, {u"", 0},
        {u"000.5  ", 0.5},    // typed ".5" with minutes 0
        {u"1203.45", 263.4},  // minutes typed as 12: one digit is taken
    };
    // An over-long text is not rejected. For "1203.45", minute 1 and seconds "203.4" are taken
    // from positions 1 to 5, giving 60 + 203.4 = 263.4.
    for (const auto& c : cases) {
        EXPECT_NEAR(timeTextSeconds(QStringView(c.text)), c.seconds, 1e-9)
            << QString::fromUtf16(c.text).toStdString();
    }
}

TEST(ShowTimeText, PutsTheColonAfterTheMinutesDigit) {
    EXPECT_EQ(showTimeText(u"123.45 "), QStringLiteral("1：23.45"));
    // An empty or blank text still gets the colon, with space-padded positions on both sides.
    EXPECT_EQ(showTimeText(u"       "), QStringLiteral(" ：     "));
    EXPECT_EQ(showTimeText(u""), QStringLiteral(" ：     "));
}

TEST(NearestHundredth, RoundsHalfUp) {
    // 59.875 goes up to 59.88 and 59.874 goes down. The float result is compared exactly.
    EXPECT_EQ(nearestHundredth(59.875), 59.88f);
    EXPECT_EQ(nearestHundredth(59.874), 59.87f);
    EXPECT_EQ(nearestHundredth(83.45f), 83.45f);
    EXPECT_EQ(nearestHundredth(0), 0.0f);
}

TEST(NormaliseTypedTime, FillsAndPadsTheBoxes) {
    const struct {
        const char* minutes;
        const char* seconds;
        const char* minutesShown;
        const char* secondsShown;
        const char* text;
    } cases[] = {
        {"1", "23.45", "1", "23.45", "123.45 "},
        {" 1 ", " 3.45", "1", "03.45", "103.45 "},
        {"0", ".5", "0", "00.5", "000.5  "},
        {"", "", "0", "00", "000    "},
        {"12", "03.45", "12", "03.45", "1203.45"},
        {"1", "12345.6", "1", "12345.6", "112345.6"},  // point past position 5
    };
    // Minutes are trimmed and default to 0. Seconds get leading zeros until two characters stand
    // before the point. The joined text is padded with spaces to seven characters but never cut,
    // as the eight-character last case shows.
    for (const auto& c : cases) {
        const TypedTime t =
            normaliseTypedTime(QString::fromUtf8(c.minutes), QString::fromUtf8(c.seconds));
        EXPECT_EQ(t.minutes, QString::fromUtf8(c.minutesShown));
        EXPECT_EQ(t.seconds, QString::fromUtf8(c.secondsShown));
        EXPECT_EQ(t.timeText, QString::fromUtf8(c.text));
    }
    // A ".5" typed alone becomes "000.5  ", which reads back as 0.5 seconds.
    EXPECT_NEAR(timeTextSeconds(normaliseTypedTime({}, QStringLiteral(".5")).timeText), 0.5, 1e-9);
}

TEST(StatusMark, MarksTheThreeCodesAndKeepsTheRest) {
    EXPECT_EQ(statusMark(1), QStringLiteral("DS"));
    EXPECT_EQ(statusMark(2), QStringLiteral("DF"));
    EXPECT_EQ(statusMark(3), QStringLiteral("DQ"));
    // Codes other than 1 to 3 return the second argument unchanged, so an existing mark survives.
    EXPECT_EQ(statusMark(0, QStringLiteral("DF")), QStringLiteral("DF"));
    EXPECT_EQ(statusMark(99, QStringLiteral("x")), QStringLiteral("x"));
}

}  // namespace
}  // namespace ginrei::results
