// The score-parameter chain of the basic settings, as a table of edits.

#include "core/setup/ScoreChain.h"

#include <gtest/gtest.h>

#include "FailOnMessage.h"

using ginrei::setup::ScoreTexts;

namespace {

// Each case gives all five inputs as they stand just after an edit, plus which input was edited.
// scoreChanged must turn them into after.
struct ChainCase {
    const char* name;
    ScoreTexts before;  // the inputs after the user's edit
    int edited;         // the input the user changed
    ScoreTexts after;
};

QString q(const char* s) {
    return QString::fromUtf8(s);
}

ScoreTexts texts(const char* a, const char* b, const char* c, const char* d, const char* e) {
    return {q(a), q(b), q(c), q(d), q(e)};
}

class ScoreChainTest : public testing::TestWithParam<ChainCase> {};

TEST_P(ScoreChainTest, Edit) {
    // t is a copy of the case's inputs, and scoreChanged changes it in place.
    ScoreTexts t = GetParam().before;
    ginrei::setup::scoreChanged(t, GetParam().edited);
    for (int k = 0; k < 5; ++k) EXPECT_EQ(t[k], GetParam().after[k]) << "input " << k;
}

// The inputs are winner, rank 2, rank 3, difference and last rank. A winner w gives w - 1 and w -
// 2, and a new rank 3 resets the difference to 1. The last rank is rank 3 / difference + 2, e.g.
// 10 / 2 + 2 = 7. It stays empty on a fraction (10 / 3) and keeps the typed text when there is no
// difference. An empty winner counts as 0: 0 - 2 = -2, then -2 / 1 + 2 = 0.
const ChainCase kCases[] = {
    {"WinnerRunsTheWholeChain", texts("20", "", "", "", "0"), 0,
     texts("20", " 19", " 18", "  1", " 20")},
    {"RankThreeResetsTheDifference", texts(" 20", " 19", "10", " 5", " 4"), 2,
     texts(" 20", " 19", "10", "  1", " 12")},
    {"FractionLeavesLastRankEmpty", texts("", "", "10", "3", "  7"), 3,
     texts("", "", "10", "3", "")},
    {"WholeQuotient", texts("", "", "10", "2", ""), 3, texts("", "", "10", "2", "  7")},
    {"TypedLastRankIsReplaced", texts("", "", " 18", "  1", "5"), 4,
     texts("", "", " 18", "  1", " 20")},
    {"NoDifferenceKeepsTypedLastRank", texts("", "", " 18", "", "5"), 4,
     texts("", "", " 18", "", "5")},
    // 1999 does not fit: rank 2 stays empty, so nothing passes on.
    {"FourDigitsAreTooLong", texts("2000", "", "", "", ""), 0, texts("2000", "", "", "", "")},
    {"EmptyWinnerGivesMinusOne", texts("", " 19", " 18", "  1", " 20"), 0,
     texts("", " -1", " -2", "  1", "  0")},
    // Rank 2 already shows 19: nothing passes on, rank 3 keeps its value.
    {"UnchangedTextPassesNothingOn", texts("20 ", " 19", " 15", "  1", " 17"), 0,
     texts("20 ", " 19", " 15", "  1", " 17")},
};

INSTANTIATE_TEST_SUITE_P(Cases, ScoreChainTest, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ScoreText, RightAlignedInThreeCharacters) {
    // Values needing four characters or carrying a fraction give an empty text, and text that is
    // not a number normalises to 0.
    EXPECT_EQ(ginrei::setup::scoreText(7), q("  7"));
    EXPECT_EQ(ginrei::setup::scoreText(100), q("100"));
    EXPECT_EQ(ginrei::setup::scoreText(1000), QString());
    EXPECT_EQ(ginrei::setup::scoreText(10.0 / 3 + 2), QString());
    EXPECT_EQ(ginrei::setup::normalisedScore(q("abc")), q("  0"));
}

}  // namespace
