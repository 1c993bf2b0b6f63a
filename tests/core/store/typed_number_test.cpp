/*
 * Checks that typedNumber reads full-width digits, signs, the point and spaces like their ASCII
 * forms, and that narrowNumberText narrows only those forms, leaving other characters as they are.
 */
#include "core/store/Numbers.h"

#include <gtest/gtest.h>

using namespace ginrei::store;
using namespace Qt::StringLiterals;

// What a Japanese input method types is the same number as the ASCII text.
TEST(TypedNumber, FullWidthFormsAreNumbers) {
    struct Case {
        QString text;
        double value;
    } cases[] = {
        {u"１０１０"_s, 1010}, {u"１５"_s, 15},     {u"－２．５"_s, -2.5},
        {u"＋４"_s, 4},        {u"\u2212３"_s, -3}, {u"　１２"_s, 12},
        {u"１2３"_s, 123},     {u"．５"_s, 0.5},    {u"12"_s, 12},
        {u"ａ１"_s, 0},        {u""_s, 0},          {u"１２　３"_s, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_DOUBLE_EQ(typedNumber(c.text), c.value);
    }
}

TEST(TypedNumber, NarrowingKeepsOtherCharacters) {
    EXPECT_EQ(narrowNumberText(u"Ｆ値１０１０．５点"), u"Ｆ値1010.5点"_s);
}
