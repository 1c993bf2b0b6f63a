#include "core/Phase.h"

#include <gtest/gtest.h>

namespace ginrei {
namespace {

// What every layer asks of each phase, from one table: the run it works
// on, whether it belongs to a two-run event, whether the timer is polled in
// it, which start list it prints and which menu its screens return to.
TEST(Phase, EachPhaseAnswersForItsRunAndMenu) {
    struct Case {
        Phase phase;
        int run;
        bool twoRuns;
        bool timing;
        bool preRace;
        int startListRun;
        Menu returnsTo;
        Menu preRaceReturn;
    };
    const Case cases[] = {
        {Phase::Registration, 1, false, false, false, 1, Menu::Start, Menu::OneRunEvent},
        {Phase::PreRaceOneRun, 1, false, false, true, 1, Menu::PreRace, Menu::OneRunEvent},
        {Phase::OneRun, 1, false, true, false, 1, Menu::OneRunCompetition, Menu::OneRunEvent},
        {Phase::PreRaceTwoRuns, 1, true, false, true, 1, Menu::PreRace, Menu::TwoRunEvent},
        {Phase::Run1, 1, true, true, false, 2, Menu::Run1, Menu::OneRunEvent},
        {Phase::Run2, 2, true, true, false, 1, Menu::Run2, Menu::OneRunEvent},
        {Phase::Run2InRun1Order, 1, true, false, false, 2, Menu::Run1, Menu::OneRunEvent},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(phaseNumber(c.phase));
        EXPECT_EQ(runOf(c.phase), c.run);
        EXPECT_EQ(isTwoRunPhase(c.phase), c.twoRuns);
        EXPECT_EQ(isTimingPhase(c.phase), c.timing);
        EXPECT_EQ(isPreRace(c.phase), c.preRace);
        EXPECT_EQ(startListRun(c.phase), c.startListRun);
        EXPECT_EQ(returnMenu(c.phase), c.returnsTo);
        EXPECT_EQ(preRaceReturnMenu(c.phase), c.preRaceReturn);
    }
}

// The journal and the command line carry the phase as its number: every
// phase comes back as itself, and a number that names no phase is refused
// instead of becoming a phase nobody set.
TEST(Phase, StoredNumberRoundTripsAndUnknownNumbersAreRefused) {
    const Phase all[] = {Phase::Registration,   Phase::PreRaceOneRun, Phase::OneRun,
                         Phase::PreRaceTwoRuns, Phase::Run1,          Phase::Run2,
                         Phase::Run2InRun1Order};
    const int numbers[] = {0, 1, 2, 3, 4, 5, 9};
    for (std::size_t i = 0; i < std::size(all); ++i) {
        EXPECT_EQ(phaseNumber(all[i]), numbers[i]);
        EXPECT_EQ(phaseFromNumber(numbers[i]), all[i]);
    }
    for (const int unknown : {-1, 6, 7, 8, 10, 99}) {
        EXPECT_EQ(phaseFromNumber(unknown), std::nullopt) << unknown;
        EXPECT_EQ(timingPhaseFromNumber(unknown), std::nullopt) << unknown;
    }
    // Only the three timing phases are taken where a run is timed.
    for (const int n : {0, 1, 3, 9}) EXPECT_EQ(timingPhaseFromNumber(n), std::nullopt) << n;
    EXPECT_EQ(timingPhaseFromNumber(2), Phase::OneRun);
    EXPECT_EQ(timingPhaseFromNumber(4), Phase::Run1);
    EXPECT_EQ(timingPhaseFromNumber(5), Phase::Run2);
}

}  // namespace
}  // namespace ginrei
