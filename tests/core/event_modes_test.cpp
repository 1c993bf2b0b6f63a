#include "core/EventModes.h"

#include <gtest/gtest.h>

namespace ginrei {
namespace {

// Every number a data file can hold reads as a mode: the numbers the
// settings screen writes as their modes, any other (a damaged file) as the
// mode the program has always treated it as. A mode written back is the
// number it was read from.
TEST(EventModes, StoredNumbersReadAsTheModesTheProgramWorksWith) {
    for (int stored : {0, 1, 2, 3, -1}) {
        SCOPED_TRACE(stored);
        const ClassOption classes = classOptionFromStored(stored);
        EXPECT_EQ(classes, stored == 0   ? ClassOption::None
                           : stored == 2 ? ClassOption::ByBib
                                         : ClassOption::Normal);
        const PointsOrScore points = pointsOrScoreFromStored(stored);
        EXPECT_EQ(points, stored == 0   ? PointsOrScore::RacePoints
                          : stored == 1 ? PointsOrScore::Score
                                        : PointsOrScore::Neither);
        const PrefectureColumn column = prefectureColumnFromOption(stored);
        EXPECT_EQ(column, stored == 0   ? PrefectureColumn::Prefecture
                          : stored == 1 ? PrefectureColumn::Region
                                        : PrefectureColumn::None);
        store::ProgressRecord progress;
        progress.secondRunState = static_cast<int16_t>(stored);
        // Only an order the second-run screen made is one; any other number
        // than none opens the run without it, as the broadcast monitor does.
        EXPECT_EQ(secondRunStateOf(progress), stored == 0   ? SecondRunState::None
                                              : stored == 1 ? SecondRunState::Made
                                                            : SecondRunState::Forced);
        EXPECT_EQ(isProgressFlagSet(static_cast<int16_t>(stored)), stored == 1);
        if (stored >= 0 && stored <= 2) {
            EXPECT_EQ(storedClassOption(classes), stored);
            EXPECT_EQ(storedPointsOrScore(points), stored);
            EXPECT_EQ(prefectureOptionOf(column), stored);
        }
    }
    // A run count other than one or two names no event: the competition is
    // not entered on it.
    EXPECT_EQ(eventRunsFromOption(0), EventRuns::One);
    EXPECT_EQ(eventRunsFromOption(1), EventRuns::Two);
    EXPECT_EQ(eventRunsFromOption(2), std::nullopt);
}

// The prefecture column prints the prefecture's first four characters or
// the region's eight, and nothing when the event prints neither.
TEST(EventModes, ThePrefectureColumnPrintsTheChosenFieldCutToItsWidth) {
    store::CompetitorRecord c;
    c.prefecture = QStringLiteral("北海道庁所在");
    c.region = QStringLiteral("道央ブロック北部地区");
    EXPECT_EQ(prefectureColumnText(PrefectureColumn::Prefecture, c), QStringLiteral("北海道庁"));
    EXPECT_EQ(prefectureColumnText(PrefectureColumn::Region, c),
              QStringLiteral("道央ブロック北部"));
    EXPECT_EQ(prefectureColumnText(PrefectureColumn::None, c), QString());
    EXPECT_EQ(prefectureColumnHeading(PrefectureColumn::Region), QStringLiteral("地域名"));
    EXPECT_EQ(prefectureColumnHeading(PrefectureColumn::None), QString());
}

}  // namespace
}  // namespace ginrei
