#include "core/results/Penalty.h"

#include <gtest/gtest.h>

namespace ginrei::results {
namespace {

constexpr int kGiantSlalom = 3;

// A competitor of class `classNo` with giant slalom SAJ points in
// hundredths (0 for none), run times in hundredths and status codes.
Entrant entrant(int bib, int points, int h1, int s1 = 0, int h2 = 0, int s2 = 0, int classNo = 1) {
    Entrant e;
    e.bib = bib;
    e.regNo = bib;
    e.competitor.nameKanji = QStringLiteral("選手%1").arg(bib);
    e.competitor.classNo = QString::number(classNo);
    e.competitor.sajPointsGS = points > 0 ? QString::number(points) : QString();
    e.values = {h1, h2, s1, s2};
    return e;
}

PenaltyRules rules(Phase phase = Phase::OneRun, std::int64_t minimum = 1500) {
    PenaltyRules r;
    r.phase = phase;
    r.discipline = kGiantSlalom;
    r.fValue = 1010;
    r.minimumPenalty = minimum;
    return r;
}

// The worked example, giant slalom, F = 1010, one run, class 1.
//
//  bib  time   SAJ    race points (T - 60.00) / 60.00 x 1010, half up
//   1  60.00  20.00   0
//   2  60.12  -       (no points: passed over, not the end of the candidates)
//   3  60.20  12.00   20 x 1010 / 6000 = 3.3667  -> 3.37
//   4  60.33  45.50
//   5  60.41  20.00   41 x 1010 / 6000 = 6.9017  -> 6.90
//   6  60.55  20.00   55 x 1010 / 6000 = 9.2583  -> 9.26
//   7  60.60   8.25   60 x 1010 / 6000 = 10.10
//   8  60.78  50.00
//   9  60.90  18.00   90 x 1010 / 6000 = 15.15
//  10  61.00  60.00
//  11  61.25   1.00   (eleventh: not one of the ten)
//  12  DNS     2.00   (did not start: not at the start)
//  14  DNF     5.00   (started)
//
// Sum A: the lowest points of the ten: 8.25 (7), 12.00 (3), 18.00 (9), then
// three of 20.00 for two places: the slower 6 and 5, not the winner 1.
//   A = 8.25 + 12.00 + 18.00 + 20.00 + 20.00 = 78.25
//   C = 10.10 + 3.37 + 15.15 + 9.26 + 6.90 = 44.78
// Sum B: the five best who started: 1.00 (11), 5.00 (14), 8.25 (7),
// 12.00 (3), 18.00 (9).
//   B = 44.25
// Penalty: (78.25 + 44.25 - 44.78) / 10 = 77.72 / 10 = 7.772 -> 7.77.
std::vector<Entrant> workedExample(int bib14Points = 500) {
    return {entrant(1, 2000, 6000),        entrant(2, 0, 6012),    entrant(3, 1200, 6020),
            entrant(4, 4550, 6033),        entrant(5, 2000, 6041), entrant(6, 2000, 6055),
            entrant(7, 825, 6060),         entrant(8, 5000, 6078), entrant(9, 1800, 6090),
            entrant(10, 6000, 6100),       entrant(11, 100, 6125), entrant(12, 200, 0, 1),
            entrant(14, bib14Points, 0, 2)};
}

TEST(Penalty, WorkedExampleAgainstTheHandComputation) {
    const PenaltyResult r = classPenalty(workedExample(), rules(), 1);
    ASSERT_FALSE(r.refused());
    const ClassPenalty& p = r.penalty;

    ASSERT_EQ(p.topTen.size(), 10u);
    std::vector<int> counted;
    std::vector<std::int64_t> countedRace;
    for (const PenaltyFinisher& f : p.topTen) {
        EXPECT_EQ(f.finisher.rank, f.finisher.entrant.bib);
        if (f.counted) {
            counted.push_back(f.finisher.entrant.bib);
            countedRace.push_back(*f.finisher.racePoints);
        }
    }
    EXPECT_EQ(counted, (std::vector<int>{3, 5, 6, 7, 9}));
    EXPECT_EQ(countedRace, (std::vector<std::int64_t>{337, 690, 926, 1010, 1515}));
    EXPECT_FALSE(p.topTen[1].points);  // bib 2 without points

    std::vector<int> starters;
    for (const PenaltyStarter& s : p.bestAtStart) starters.push_back(s.entrant.bib);
    EXPECT_EQ(starters, (std::vector<int>{11, 14, 7, 3, 9}));
    EXPECT_EQ(p.bestAtStart[0].position, 11);
    EXPECT_EQ(p.bestAtStart[1].outcome, Outcome::DidNotFinish);
    EXPECT_FALSE(p.bestAtStart[1].position);

    EXPECT_EQ(p.sumA, 7825);
    EXPECT_EQ(p.sumB, 4425);
    EXPECT_EQ(p.sumC, 4478);
    EXPECT_EQ(p.total, 7772);
    EXPECT_EQ(p.calculated, 777);
}

TEST(Penalty, AdoptedAgainstTheMinimumAndRoundingHalfUp) {
    struct Case {
        const char* what;
        int bib14Points;
        std::int64_t minimum;
        std::int64_t calculated, adopted;
    };
    const Case cases[] = {
        {"minimum above", 500, 1500, 777, 1500},
        {"minimum equal", 500, 777, 777, 777},
        {"minimum below", 500, 500, 777, 777},
        {"settings never confirmed: minimum 0", 500, 0, 777, 777},
        // B 44.28: (78.25 + 44.28 - 44.78) / 10 = 7.775 -> 7.78
        {"a half hundredth rounds up", 503, 0, 778, 778},
    };
    for (const Case& c : cases) {
        const PenaltyResult r =
            classPenalty(workedExample(c.bib14Points), rules(Phase::OneRun, c.minimum), 1);
        ASSERT_FALSE(r.refused()) << c.what;
        EXPECT_EQ(r.penalty.calculated, c.calculated) << c.what;
        EXPECT_EQ(r.penalty.minimum, c.minimum) << c.what;
        EXPECT_EQ(r.penalty.adopted, c.adopted) << c.what;
    }
}

TEST(Penalty, FewerThanFiveHoldersSumOverThoseThereAre) {
    // Two of four finishers hold points; the starters hold three.
    const std::vector<Entrant> field = {entrant(1, 0, 6000), entrant(2, 3000, 6100),
                                        entrant(3, 0, 6200), entrant(4, 1000, 6300)};
    const ClassPenalty p = classPenalty(field, rules(), 1).penalty;
    EXPECT_EQ(p.sumA, 4000);
    // 100 x 1010 / 6000 = 16.8333 -> 16.83; 300 x 1010 / 6000 = 50.50
    EXPECT_EQ(p.sumC, 1683 + 5050);
    ASSERT_EQ(p.bestAtStart.size(), 4u);
    EXPECT_EQ(p.bestAtStart[3].entrant.bib, 3);  // without points: last, registration order
    EXPECT_EQ(p.sumB, 4000);
    EXPECT_EQ(p.total, 4000 + 4000 - 6733);
    EXPECT_EQ(p.calculated, 127);  // 12.67 / 10 = 1.267
}

TEST(Penalty, FinalNeedsTheSecondRunAndReportsItsMarks) {
    // Bib 3 has both statuses 0 but no run-2 time yet: not a finisher, even
    // with the best run 1. Bib 4 missed run 2's finish, bib 5 missed run 1's
    // start and is not at the start.
    const std::vector<Entrant> field = {
        entrant(1, 2000, 6000, 0, 6100), entrant(2, 1000, 6050, 0, 6000),
        entrant(3, 500, 5900, 0, 0), entrant(4, 800, 6010, 0, 0, 2), entrant(5, 100, 0, 1)};
    const PenaltyResult r = classPenalty(field, rules(Phase::Run2), 1);
    ASSERT_FALSE(r.refused());
    std::vector<int> top;
    for (const PenaltyFinisher& f : r.penalty.topTen) top.push_back(f.finisher.entrant.bib);
    EXPECT_EQ(top, (std::vector<int>{2, 1}));
    std::vector<int> starters;
    for (const PenaltyStarter& s : r.penalty.bestAtStart) starters.push_back(s.entrant.bib);
    EXPECT_EQ(starters, (std::vector<int>{3, 4, 2, 1}));
    EXPECT_EQ(r.penalty.bestAtStart[1].outcome, Outcome::DidNotFinish);
    EXPECT_FALSE(r.penalty.bestAtStart[0].outcome);  // still to come: no result
    EXPECT_EQ(r.penalty.bestAtStart[2].position, 1);
}

TEST(Penalty, ClassesAndRefusals) {
    std::vector<Entrant> field = {entrant(1, 1000, 6000, 0, 0, 0, 1),
                                  entrant(2, 2000, 6100, 0, 0, 0, 2),
                                  entrant(3, 3000, 0, 2, 0, 0, 3)};
    // With classes: class 2 holds bib 2 only; class 3 has no finisher.
    PenaltyResult r = classPenalty(field, rules(), 2);
    ASSERT_FALSE(r.refused());
    EXPECT_EQ(r.penalty.sumA, 2000);
    EXPECT_EQ(r.penalty.sumB, 2000);
    r = classPenalty(field, rules(), 3);
    EXPECT_EQ(r.refusal, PenaltyRefusal::NoWinner);

    // Without classes everyone is of the one class, whatever his class number.
    PenaltyRules none = rules();
    none.byClass = false;
    r = classPenalty(field, none, 1);
    ASSERT_FALSE(r.refused());
    EXPECT_EQ(r.penalty.topTen.size(), 2u);
    EXPECT_EQ(r.penalty.bestAtStart.size(), 3u);
    EXPECT_EQ(r.penalty.sumB, 6000);

    // Training has no F value.
    PenaltyRules training = rules();
    training.discipline = 4;
    EXPECT_EQ(classPenalty(field, training, 1).refusal, PenaltyRefusal::Training);
}

}  // namespace
}  // namespace ginrei::results
