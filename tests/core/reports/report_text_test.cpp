/*
 * Checks that padRight trims a value and right-aligns it in a width counted in characters, giving
 * an empty string when the trimmed value is longer; "  42 " in width 4 becomes two spaces then 42,
 * and a blank value still fills its width.
 */
#include "core/reports/ReportText.h"

#include <gtest/gtest.h>

namespace ginrei::reports {
namespace {

TEST(PadRight, RightAlignsTheTrimmedValueOrGivesNothingWhenTooLong) {
    const struct {
        QString value;
        int width;
        QString expected;
    } cases[] = {
        {QStringLiteral("7"), 3, QStringLiteral("  7")},
        {QStringLiteral("  42 "), 4, QStringLiteral("  42")},
        {QStringLiteral("123"), 3, QStringLiteral("123")},
        {QStringLiteral("1234"), 3, QString()},
        {QStringLiteral("   "), 2, QStringLiteral("  ")},
        // Widths count characters: three full-width characters fit in 3.
        {QStringLiteral("１２３"), 3, QStringLiteral("１２３")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(padRight(c.value, c.width), c.expected) << c.value.toStdString();
    // The integer overload pads its decimal form the same way.
    EXPECT_EQ(padRight(7, 3), QStringLiteral("  7"));
}

}  // namespace
}  // namespace ginrei::reports
