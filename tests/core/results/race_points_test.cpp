/*
 * Checks race points computed in whole integers: racePoints takes a time and the winner's time in
 * hundredths plus the factor F, and returns hundredths of a point, or nothing when either time is
 * missing. racePointsText and decimalText print the shortest decimal, and timeTextHundredths turns
 * a stored time text into hundredths.
 */
#include "core/results/Hundredths.h"
#include "core/results/RacePoints.h"
#include "FailOnMessage.h"

#include <gtest/gtest.h>

using namespace ginrei::results;

namespace {

TEST(RacePoints, ComeOutAsPublishedResultsPrintThem) {
    const struct {
        const char* time;
        const char* winner;
        int f;
        const char* points;
    } cases[] = {
        // Exactly 14.965: single-precision seconds gave 14.96.
        {"101.23 ", "100.00 ", 730, "14.97"},
        // A single-run downhill at F 1250.
        {"222.58 ", "222.58 ", 1250, "0"},
        {"222.95 ", "222.58 ", 1250, "3.24"},
        {"223.15 ", "222.58 ", 1250, "5"},
        {"223.27 ", "222.58 ", 1250, "6.05"},
        {"059.99 ", "059.99 ", 730, "0"},
        {"130.00 ", "100.00 ", 730, "365"},
        {"100.01 ", "100.00 ", 1, "0"},  // 0.00016 rounds down to 0
        {"100.03 ", "100.00 ", 200, "0.1"},
    };
    for (const auto& c : cases) {
        // Worked row: "101.23 " is 6123 and the winner 6000, so 123 × 730 × 100 / 6000 = 1496.5,
        // which rounds half up to 1497 and prints as "14.97".
        const auto p = racePoints(timeTextHundredths(QString::fromLatin1(c.time)),
                                  timeTextHundredths(QString::fromLatin1(c.winner)), c.f);
        ASSERT_TRUE(p.has_value()) << c.time;
        EXPECT_EQ(racePointsText(*p), QString::fromLatin1(c.points)) << c.time << " F " << c.f;
    }
}

TEST(RacePoints, RoundHalfUpInHundredthsOfAPoint) {
    // (T − T0) × F × 100 / T0 exactly half way: 1 × 1 × 100 / 200 = 0.5.
    EXPECT_EQ(racePoints(201, 200, 1), 1);
    // 199 against 200 gives −0.5, and half up takes it to 0 rather than −1.
    EXPECT_EQ(racePoints(199, 200, 1), 0);  // −0.5 rounds up to 0
    EXPECT_EQ(racePoints(6123, 6000, 730), 1497);
    // Two-run totals, 2:00.06 against 2:00.00: exactly 0.365 points.
    EXPECT_EQ(racePoints(6003 + 6003, 6000 + 6000, 730), 37);
}

TEST(RacePoints, NeedTwoTimes) {
    EXPECT_EQ(racePoints(6123, 0, 730), std::nullopt);
    EXPECT_EQ(racePoints(0, 6000, 730), std::nullopt);
    EXPECT_EQ(racePoints(6123, -5, 730), std::nullopt);
}

TEST(Hundredths, TimeTextsAndShortestDecimalTexts) {
    // The first character is the minutes digit: one minute is 6000, plus 23.45 s as 2345, gives
    // 8345.
    EXPECT_EQ(timeTextHundredths(u"123.45 "), 8345);
    EXPECT_EQ(timeTextHundredths(u"959.99 "), 59999);
    EXPECT_EQ(timeTextHundredths(u"       "), 0);
    // A third decimal (a hand-typed 1.235 s) rounds half up.
    EXPECT_EQ(timeTextHundredths(u"01.235 "), 124);
    EXPECT_EQ(timeTextHundredths(u"0 5.5  "), 550);

    const struct {
        std::int64_t value;
        int decimals;
        const char* text;
    } cases[] = {
        {500, 2, "5"},
        {780, 2, "7.8"},
        {1497, 2, "14.97"},
        {5, 2, "0.05"},
        {-5, 2, "-0.05"},
        {0, 2, "0"},
        {-1234, 2, "-12.34"},
        {1235, 3, "1.235"},
        {120, 0, "120"},
        {10, 1, "1"},
        {INT64_MIN, 2, "-92233720368547758.08"},
    };
    // Each value is divided by ten to the given number of decimals, with trailing zeros and a bare
    // point dropped. The INT64_MIN row asks for every digit of the most negative value.
    for (const auto& c : cases) {
        EXPECT_EQ(decimalText(c.value, c.decimals), QString::fromLatin1(c.text))
            << c.value << "/" << c.decimals;
    }
}

}  // namespace
