/*
 * Builds ResultList objects from hand-made fields of entrants and checks the finishers' order,
 * ranks, gaps, points and scores, the lists of those not classified, and the per-run counts. Each
 * Entrant carries two run times in hundredths and two status codes. The list is filtered by a
 * ResultScope and shaped by ResultRules that are set before construction. The helpers reduce each
 * list to its bib numbers, so a whole order can be compared in one expectation.
 */
#include "core/results/ResultList.h"

#include <gtest/gtest.h>

namespace ginrei::results {
namespace {

// A competitor of class `classNo` with run times in hundredths and status
// codes.
Entrant entrant(int bib, int h1, int s1, int h2 = 0, int s2 = 0, int classNo = 1) {
    Entrant e;
    e.bib = bib;
    e.regNo = bib;
    e.competitor.classNo = QString::number(classNo);
    // values holds both times first, then both status codes. A run with time 0 and status 0 counts
    // as not yet run in these tests.
    e.values = {h1, h2, s1, s2};
    return e;
}

std::vector<int> bibs(const std::vector<Entrant>& list) {
    std::vector<int> out;
    for (const Entrant& e : list) out.push_back(e.bib);
    return out;
}

std::vector<int> finisherBibs(const ResultList& list) {
    std::vector<int> out;
    for (const Finisher& f : list.finishers()) out.push_back(f.entrant.bib);
    return out;
}

TEST(ResultList, RunOneSortsFinishersAndListsTheRestInAscendingBibs) {
    // Without a time the ranking leaves them in descending bibs; the lists
    // read up the bibs. 9 and 4 are still to come.
    const std::vector<Entrant> field = {entrant(1, 6000, 0), entrant(2, 0, 2),
                                        entrant(3, 0, 1),    entrant(4, 0, 0),
                                        entrant(5, 0, 1),    entrant(6, 5950, 0),
                                        entrant(7, 0, 3),    entrant(8, 6000, 0),
                                        entrant(9, 0, 0),    entrant(10, 6100, 0, 0, 0, 2)};
    ResultRules rules;
    rules.phase = Phase::OneRun;
    rules.lastColumn = LastColumn::RacePoints;
    rules.fValue = 1000;
    // Scope class 1 drops bib 10, which is in class 2, so it appears in no list or count below.
    const ResultList list(field, rules, ResultScope::ofClass(1));

    // 6 leads at 5950. 8 and 1 tie at 6000 and come out higher bib first.
    EXPECT_EQ(finisherBibs(list), (std::vector<int>{6, 8, 1}));
    std::vector<int> ranks, gaps;
    std::vector<std::int64_t> points;
    for (const Finisher& f : list.finishers()) {
        ranks.push_back(f.rank);
        gaps.push_back(f.gap);
        points.push_back(f.racePoints.value_or(-1));
    }
    EXPECT_EQ(ranks, (std::vector<int>{1, 2, 2}));
    // Gaps are hundredths behind the leader: 6000 - 5950 = 50.
    EXPECT_EQ(gaps, (std::vector<int>{0, 50, 50}));
    // 840 agrees with 1000 × 50 / 5950 ≈ 8.40 kept in hundredths. The tied pair gets the same
    // points and the same rank 2.
    EXPECT_EQ(points, (std::vector<std::int64_t>{0, 840, 840}));
    EXPECT_EQ(bibs(list.listed(1, Outcome::DidNotStart)), (std::vector<int>{3, 5}));
    EXPECT_EQ(bibs(list.listed(1, Outcome::DidNotFinish)), std::vector<int>{2});
    EXPECT_EQ(bibs(list.listed(1, Outcome::Disqualified)), std::vector<int>{7});
    // Bibs 4 and 9 have neither a run-1 time nor a status, so they are still awaited and the list
    // is not complete.
    EXPECT_EQ(bibs(list.stillToCome()), (std::vector<int>{4, 9}));
    EXPECT_FALSE(list.complete());
    EXPECT_EQ(list.firstStillToCome(), 4);

    const RunCount c = list.count(1);
    // Started counts the 3 finishers plus the DF and the DQ. The two DS entrants count only as not
    // started.
    EXPECT_EQ(c.started, 5);
    EXPECT_EQ(c.finished, 3);
    EXPECT_EQ(c.didNotFinish, 1);
    EXPECT_EQ(c.disqualified, 1);
    EXPECT_EQ(c.didNotStart, 2);
}

TEST(ResultList, TheFinalCountsBothRunsAndWaitsOnlyForRunTwo) {
    const std::vector<Entrant> field = {
        entrant(1, 5000, 0, 5200, 0),  // finished both
        entrant(2, 5100, 0, 5100, 0),  // ties 1 on the total
        entrant(3, 0, 1),              // run 1: DS
        entrant(4, 5300, 0, 0, 2),     // run 2: DF
        entrant(5, 5400, 0, 0, 1),     // run 2: DS
        entrant(6, 6000, 99),          // not admitted
        entrant(7, 5900, 99),          // not admitted, faster
        entrant(8, 5600, 0),           // waiting for run 2
        entrant(9, 0, 2),              // run 1: DF
    };
    ResultRules rules;
    rules.phase = Phase::Run2;
    rules.lastColumn = LastColumn::Score;
    rules.scoreTable = {100, 80, 60, 10, 5};
    // The whole-field scope keeps every entrant, and in the Run2 phase finishers are ordered by
    // the sum of both times.
    const ResultList list(field, rules, ResultScope::wholeField());

    // Both total 10200 (5000 + 5200 and 5100 + 5100) and come out higher bib first again. So bib 1
    // is second in the list, yet ranked 1 with the table's first score.
    EXPECT_EQ(finisherBibs(list), (std::vector<int>{2, 1}));
    EXPECT_EQ(list.finishers()[1].rank, 1);
    EXPECT_EQ(list.finishers()[1].score, 100);
    EXPECT_EQ(list.finishers()[1].time, 10200);
    // Status-99 entrants stay out of the ranking and are listed by run-1 time, 5900 before 6000.
    EXPECT_EQ(bibs(list.notAdmitted()), (std::vector<int>{7, 6}));
    EXPECT_EQ(bibs(list.stillToCome()), std::vector<int>{8});
    EXPECT_EQ(list.firstStillToCome(), 8);

    // Run 1 counts bibs 1, 2, 4, 5, 6, 7 and 8 as finished, 3 as DS and 9 as DF, so started is 7 +
    // 1 = 8.
    const RunCount one = list.count(1);
    EXPECT_EQ(one.finished, 7);  // the held back finished run 1
    EXPECT_EQ(one.didNotStart, 1);
    EXPECT_EQ(one.didNotFinish, 1);
    EXPECT_EQ(one.started, 8);
    // Run 2 counts only those who went on: 1 and 2 finished, 4 DF, 5 DS. Bib 8, still waiting,
    // counts nowhere.
    const RunCount two = list.count(2);
    EXPECT_EQ(two.finished, 2);
    EXPECT_EQ(two.didNotFinish, 1);
    EXPECT_EQ(two.didNotStart, 1);
    EXPECT_EQ(two.started, 3);

    // Once everyone is down, nothing is still to come.
    std::vector<Entrant> done = field;
    // Index 7 is bib 8, the only entrant still waiting for run 2.
    done[7].values.h2 = 5800;
    EXPECT_TRUE(ResultList(done, rules, ResultScope::wholeField()).complete());
}

}  // namespace
}  // namespace ginrei::results
