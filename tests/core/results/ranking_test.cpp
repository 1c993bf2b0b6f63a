/*
 * Tests the ranking in layers. It checks rankingKey's keys and sentinels, selectionSortByKey
 * against a literal selection sort, and ReportRanks' shared ranks. Then, on a fixture folder
 * filled through the store, it checks refreshRanking, which writes the class lists to Soppou.dat,
 * fills classRankTable and classRankCount, and fills the grids when given some. It also checks
 * rankOverall, which writes the overall list and overallOrder, and classTiePass, which reorders
 * equal times in an existing list. Each refresh reads the data files again, so changes to the
 * folder between calls show up in the next result.
 */
#include "ranking_fixture.h"

#include "RecordingMessenger.h"

#include <random>

namespace ginrei::results::test {
namespace {

using List = store::EventFolder::RankList;
using Entries = std::vector<std::pair<int, int>>;

// Marks add 100 times the bib to their sentinel base. In run 2 the key is a run-1 part plus a
// run-2 part, with 88888800 standing for a missing run-2 time.
TEST(RankingKey, SentinelsOfEachPhase) {
    const struct {
        bool runTwo;
        int bib;
        RaceValues race;  // h1, h2 (hundredths), s1, s2
        RankKey key;      // in hundredths
    } cases[] = {
        {false, 5, {5987, 0, 0, 0}, 5987},
        {false, 5, {0, 0, 0, 0}, 88888800},
        {false, 7, {0, 0, 1, 0}, 100000700},
        {false, 8, {5000, 0, 2, 0}, 101000800},  // DF beside an earlier time
        {false, 8, {5000, 0, 3, 0}, 102000800},
        {false, 8, {6120, 0, 99, 0}, 6120},  // 99 keeps the time
        {false, 8, {0, 0, 99, 0}, 88888800},
        {true, 4, {6200, 0, 0, 0}, 88895000},  // waiting for run 2
        {true, 4, {6200, 0, 0, 2}, 88895000},  // no run-2 time: status ignored
        {true, 4, {6000, 6100, 0, 0}, 12100},
        {true, 4, {6000, 6100, 1, 0}, 95000400 + 6100},
        {true, 4, {6000, 6100, 2, 0}, 96000400 + 6100},
        {true, 4, {6000, 6100, 3, 0}, 97000400 + 6100},
        {true, 4, {6000, 6100, 0, 1}, 92000400 + 6000},
        {true, 4, {6000, 6100, 0, 2}, 93000400 + 6000},
        {true, 4, {6000, 6100, 0, 3}, 94000400 + 6000},
        {true, 4, {0, 6100, 0, 0}, 6100},  // no run-1 time keys as 0
        {true, 4, {6000, 0, 99, 0}, 88894800},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rankingKey(c.runTwo, c.bib, c.race), c.key)
            << c.runTwo << " bib " << c.bib << " " << c.race.h1 << "/" << c.race.h2 << " s "
            << c.race.s1 << "/" << c.race.s2;
    }
}

TEST(SelectionSortByKey, EqualKeysComeOutInTheOrderTheSwapsGive) {
    // Keys 5a 5b 3: position 1 swaps with the 3, which sends 5a behind 5b.
    std::vector<KeyedBib> e = {{5, 1}, {5, 2}, {3, 3}};
    // Trace: at position 1 the minimum is 3, found at position 3, and the swap gives 3, 5b, 5a. At
    // position 2 the strict comparison keeps 5b, so the bibs come out 3, 2, 1.
    selectionSortByKey(e);
    std::vector<int> bibs;
    for (const auto& k : e) bibs.push_back(k.bib);
    EXPECT_EQ(bibs, (std::vector<int>{3, 2, 1}));
}

// The literal selection sort of the ranking rules, to hold the fast one to.
void literalSelectionSort(std::vector<KeyedBib>& e) {
    // The strict comparison keeps the first of equal minima; each swap can carry an equal key
    // behind its twin.
    for (size_t i = 0; i + 1 < e.size(); ++i) {
        size_t m = i;
        for (size_t j = i + 1; j < e.size(); ++j) {
            if (e[j].key < e[m].key)
                m = j;
        }
        std::swap(e[i], e[m]);
    }
}

TEST(SelectionSortByKey, GivesTheLiteralSortsOrderForManyEqualKeys) {
    std::mt19937 rng(99);
    for (int size : {2, 3, 5, 64, 65, 100, 999}) {
        // One distinct value makes every key equal, while 1000 values make most keys differ.
        for (int distinct : {1, 2, 7, 1000}) {
            std::vector<KeyedBib> e(size);
            for (int k = 0; k < size; ++k) {
                // The bib records each entry's starting position, so the order of equal keys shows
                // exactly where the swaps carried them.
                e[k] = {static_cast<RankKey>(rng() % distinct), static_cast<int16_t>(k + 1)};
            }
            auto expected = e;
            literalSelectionSort(expected);
            selectionSortByKey(e);
            std::vector<int> got, want;
            for (size_t k = 0; k < e.size(); ++k) {
                got.push_back(e[k].bib);
                want.push_back(expected[k].bib);
            }
            EXPECT_EQ(got, want) << size << " entries, " << distinct << " keys";
        }
    }
}

TEST(ReportRanks, EqualTimesShareTheRankOfTheFirst) {
    ReportRanks r;
    const float times[] = {59.87f, 59.87f, 61.2f, 62.f, 62.f, 62.f, 63.f};
    std::vector<int> ranks;
    // next gives the rank of the previous time when equal, and otherwise the count so far: 1, 1,
    // then 3; three 62s share 4; 63 takes 7.
    for (float t : times) ranks.push_back(r.next(t));
    EXPECT_EQ(ranks, (std::vector<int>{1, 1, 3, 4, 4, 4, 7}));
}

class RefreshRanking : public RankingFixture {};

TEST_F(RefreshRanking, TiedRunOneTimesShareTheGridRank) {
    session.menuMode = Phase::Run1;
    enter(5, 0, QStringLiteral("山田太郎"), QStringLiteral("札幌ｸﾗﾌﾞ"));
    enter(12);
    enter(30);
    race(5, "101.20 ");
    race(12, "059.87 ");
    race(30, "059.87 ");
    RankingGrids grids;
    refreshRanking(session, messenger, ranking, &grids);

    // Bibs 12 and 30 tie at 59.87, so the later tie pass puts them in descending bibs ahead of bib
    // 5.
    EXPECT_EQ(list(List::ClassRanking, 3), (Entries{{1, 30}, {1, 12}, {1, 5}}));
    EXPECT_EQ(classBibs(1), (std::vector<int>{30, 12, 5}));
    const auto& rows = grids.classRows[1];
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].rank, 1);
    EXPECT_EQ(rows[1].rank, 1);
    EXPECT_EQ(rows[2].rank, 3);
    EXPECT_EQ(rows[0].bib, 30);
    EXPECT_EQ(rows[1].storedTime, QStringLiteral("059.87 "));
    EXPECT_EQ(rows[2].storedTime, QStringLiteral("101.20 "));
    // In run 1 no total is filled in.
    EXPECT_FALSE(rows[2].totalHundredths);
    EXPECT_EQ(rows[2].name, QStringLiteral("山田太郎"));
    EXPECT_EQ(rows[2].affiliation, QStringLiteral("札幌ｸﾗﾌﾞ"));
}

TEST_F(RefreshRanking, CompetitorsWithoutTimeEndInDescendingBibs) {
    session.menuMode = Phase::OneRun;
    for (int bib : {3, 7, 8, 9, 11}) enter(bib);
    race(3, "101.00 ");
    race(7, "       ", 1);  // DS
    race(8, "050.00 ", 2);  // DF beside an earlier time: ranked by status
    race(9, "       ");     // not finished yet
    race(11, "100.00 ");
    RankingGrids grids;
    refreshRanking(session, messenger, ranking, &grids);

    // Keys: 11 is 10000, 3 is 10100, unfinished 9 is 88888800, DS 7 is 100000700 and DF 8 is
    // 101000800.
    EXPECT_EQ(list(List::ClassRanking, 5), (Entries{{1, 11}, {1, 3}, {1, 9}, {1, 7}, {1, 8}}));
    // The DS and DF are not shown; the unfinished shows an empty time.
    const auto& rows = grids.classRows[1];
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[2].bib, 9);
    EXPECT_EQ(rows[2].rank, 3);
    EXPECT_EQ(rows[2].storedTime.trimmed(), QString());
}

TEST_F(RefreshRanking, UnfinishedCompetitorsShareTheRankOfTheFirst) {
    session.menuMode = Phase::Run1;
    for (int bib = 1; bib <= 4; ++bib) enter(bib);
    race(2, "059.00 ");
    RankingGrids grids;
    refreshRanking(session, messenger, ranking, &grids);
    std::vector<std::pair<int, int>> shown;
    for (const auto& r : grids.classRows[1]) shown.emplace_back(r.bib, r.rank);
    // All three unfinished competitors key 88888800 and tie at 0, so they come out in descending
    // bibs and share the rank of the first of them, 2.
    EXPECT_EQ(shown, (Entries{{2, 1}, {4, 2}, {3, 2}, {1, 2}}));
}

TEST_F(RefreshRanking, RunTwoOrdersByTotalAndShowsOnlyCompetitorsWithoutMarks) {
    for (int bib = 1; bib <= 5; ++bib) enter(bib);
    race(1, "100.00 ", 0, "101.00 ");  // 121.00
    race(2, "058.00 ", 2);             // DF in run 1
    race(3, "102.00 ", 99);            // not admitted to run 2
    race(4, "102.00 ");                // waiting: key 888950
    race(5, "105.00 ", 0, "110.00 ");  // 135.00

    session.menuMode = Phase::Run2;
    RankingGrids grids;
    refreshRanking(session, messenger, ranking, &grids);
    // 3 and 4 both key 888950 and tie at 62: descending bibs. The DF in
    // run 1 keys 960002 + 888888.
    EXPECT_EQ(list(List::ClassRanking, 5), (Entries{{1, 1}, {1, 5}, {1, 4}, {1, 3}, {1, 2}}));
    std::vector<int> shown;
    for (const auto& r : grids.classRows[1]) shown.push_back(r.bib);
    // Bib 3 carries mark 99 and bib 2 a DF, so neither is shown in run 2.
    EXPECT_EQ(shown, (std::vector<int>{1, 5, 4}));
    EXPECT_EQ(grids.classRows[1][0].totalHundredths, 12100);
    // A competitor waiting for run 2 shows the run-1 time as the total.
    EXPECT_EQ(grids.classRows[1][2].totalHundredths, 6200);

    // In run 1 the competitor cut after run 1 is shown with its time.
    session.menuMode = Phase::Run1;
    refreshRanking(session, messenger, ranking, &grids);
    shown.clear();
    for (const auto& r : grids.classRows[1]) shown.push_back(r.bib);
    // Run-1 keys: 1 is 6000, 4 and 3 are 6200 (mark 99 keeps the time), 5 is 6500, and DF 2 sorts
    // last and is not shown. The tied 4 and 3 come out in descending bibs with the shared rank 2.
    EXPECT_EQ(shown, (std::vector<int>{1, 4, 3, 5}));
    EXPECT_EQ(grids.classRows[1][1].rank, 2);
    EXPECT_EQ(grids.classRows[1][2].rank, 2);
    EXPECT_EQ(grids.classRows[1][2].storedTime, QStringLiteral("102.00 "));
}

// A run-2 time with a damaged character (stored before every store was
// checked) is no time: bib 9 waits behind bib 10 instead of leading with
// 1:00.00 read from "10X.11".
TEST_F(RefreshRanking, ADamagedTimeTextIsNoTime) {
    for (int bib : {9, 10}) enter(bib);
    race(9, "108.80 ", 0, "10X.11 ");
    race(10, "107.00 ", 0, "110.00 ");
    session.menuMode = Phase::Run2;
    RankingGrids grids;
    refreshRanking(session, messenger, ranking, &grids);
    // Bib 10 totals 6700 + 7000 = 13700. Bib 9 keys 6880 + 88888800, as if it had no run-2 time.
    EXPECT_EQ(list(List::ClassRanking, 2), (Entries{{1, 10}, {1, 9}}));
    ASSERT_EQ(grids.classRows[1].size(), 2u);
    EXPECT_EQ(grids.classRows[1][0].totalHundredths, 13700);
    // Waiting for run 2, keyed by run 1 alone.
    EXPECT_EQ(grids.classRows[1][1].totalHundredths, 6880);
}

TEST_F(RefreshRanking, ARankingForAPrintWritesTheListWithoutGrids) {
    session.menuMode = Phase::Run1;
    enter(1);
    race(1, "100.00 ");
    // Without grids the class list and the ranking state are still written.
    refreshRanking(session, messenger, ranking, nullptr);
    EXPECT_EQ(list(List::ClassRanking, 1), (Entries{{1, 1}}));
    EXPECT_EQ(ranking.classRankCount[1], 1);
}

TEST_F(RefreshRanking, ClassesSplitTheListAndLeaveOutUnknownClasses) {
    session.menuMode = Phase::Run1;
    useClasses(2);
    enter(1, 2);
    enter(2, 1);
    enter(3, 0);  // no class
    enter(4, 3);  // beyond classCount
    enter(5, 2);
    enter(6, 1);
    // Odd bibs get 105.00 and even bibs 101.00, with bib 5 then set to 100.00. Class 1 has 2 and 6
    // tied, giving 6 then 2; class 2 has 5 before 1. Bibs 3 and 4 are in no class that is counted.
    for (int bib = 1; bib <= 6; ++bib) race(bib, bib % 2 ? "105.00 " : "101.00 ");
    race(5, "100.00 ");
    RankingGrids grids;
    refreshRanking(session, messenger, ranking, &grids);

    EXPECT_EQ(ranking.classRankCount[1], 2);
    EXPECT_EQ(ranking.classRankCount[2], 2);
    EXPECT_EQ(list(List::ClassRanking, 4), (Entries{{1, 6}, {1, 2}, {2, 5}, {2, 1}}));
    EXPECT_EQ(grids.classRows[1].size(), 2u);
    EXPECT_EQ(grids.classRows[2].size(), 2u);
    EXPECT_EQ(grids.classRows[2][0].bib, 5);
    EXPECT_EQ(grids.classRows[2][1].rank, 2);
    EXPECT_TRUE(grids.classRows[3].empty());
}

TEST_F(RefreshRanking, WithoutClassesEverybodyIsInClassOne) {
    session.menuMode = Phase::Run1;
    session.classes.classCount = 1;
    const auto check = [&](const char* what) {
        refreshRanking(session, messenger, ranking, nullptr);
        EXPECT_EQ(list(List::ClassRanking, 3), (Entries{{1, 3}, {1, 2}, {1, 1}})) << what;
        EXPECT_EQ(ranking.classRankCount[1], 3) << what;
    };
    enter(1, 0);
    enter(2, 4);
    enter(3, 2);
    race(1, "103.00 ");
    race(2, "102.00 ");
    race(3, "101.00 ");
    check("class mode 0");
    // A class option is set but no class mode is active, so everybody still ranks in class 1.
    session.settings.classOption = 1;  // a class mode, but classes switched off
    session.activeClassMode = ClassOption::None;
    check("classes not in use");
}

TEST_F(RefreshRanking, RewritesFromRecordOneWithoutShortening) {
    QByteArray old;
    // Ten old records, each a class and a bib as two little-endian 16-bit values. Two new records
    // are written from record 1, and the other eight stay as they were.
    for (int k = 1; k <= 10; ++k) old += ginrei::test::le16(9) + ginrei::test::le16(900 + k);
    tmp.write(QStringLiteral("Soppou.dat"), old);
    session.menuMode = Phase::Run1;
    enter(2);
    enter(1);
    race(1, "101.00 ");
    race(2, "100.00 ");
    refreshRanking(session, messenger, ranking, nullptr);
    const QByteArray now = tmp.read(QStringLiteral("Soppou.dat"));
    ASSERT_EQ(now.size(), old.size());
    EXPECT_EQ(now.left(8), ginrei::test::le16(1) + ginrei::test::le16(2) + ginrei::test::le16(1) +
                               ginrei::test::le16(1));
    EXPECT_EQ(now.mid(8), old.mid(8));
}

TEST_F(RefreshRanking, ReadsTheDataFilesAtEachCall) {
    session.menuMode = Phase::Run1;
    enter(1);
    enter(2);
    race(1, "101.00 ");
    race(2, "102.00 ");
    refreshRanking(session, messenger, ranking, nullptr);
    EXPECT_EQ(classBibs(1), (std::vector<int>{1, 2}));
    race(2, "100.00 ");  // a correction
    refreshRanking(session, messenger, ranking, nullptr);
    EXPECT_EQ(classBibs(1), (std::vector<int>{2, 1}));
    // An empty start slot takes bib 1 out of the next ranking.
    session.folder.saveStartSlot(1, QString());  // bib 1 leaves the start list
    refreshRanking(session, messenger, ranking, nullptr);
    EXPECT_EQ(classBibs(1), (std::vector<int>{2}));
}

class RankOverall : public RankingFixture {};

TEST_F(RankOverall, RanksTheWholeFieldIntoTotalDat) {
    session.menuMode = Phase::Run2;
    useClasses(2);
    enter(1, 1);
    enter(2, 2);
    // Totals: bib 3 is 5900 + 6000 = 11900, while bibs 1 and 2 both reach 12100 and tie in
    // descending bibs.
    enter(3, 0);  // no class: still in the overall ranking
    race(1, "100.00 ", 0, "101.00 ");
    race(2, "100.50 ", 0, "100.50 ");  // the same total as bib 1
    race(3, "059.00 ", 0, "100.00 ");
    rankOverall(session, messenger, ranking);
    EXPECT_EQ(list(List::Total, 3), (Entries{{1, 3}, {1, 2}, {1, 1}}));
    EXPECT_EQ(ranking.overallCount, 3);
    EXPECT_EQ(ranking.overallOrder[1], 3);
    EXPECT_EQ(ranking.overallOrder[3], 1);
}

TEST_F(RankOverall, BothRankingsRankToTheHundredth) {
    session.menuMode = Phase::Run1;
    enter(1);
    enter(2);
    // "05.129" is 512 plus 1 for the 9, and "05.125" is 512 plus 1 for the 5. Both are 513, so the
    // tie puts bib 2 first in both lists.
    race(1, "05.129 ");  // hand-edited texts with three decimals: both 5.13
    race(2, "05.125 ");
    rankOverall(session, messenger, ranking);
    EXPECT_EQ(list(List::Total, 2), (Entries{{1, 2}, {1, 1}}));
    refreshRanking(session, messenger, ranking, nullptr);
    EXPECT_EQ(list(List::ClassRanking, 2), (Entries{{1, 2}, {1, 1}}));
}

// Totals equal to the hundredth from different run times, whose
// single-precision sums differ in the last bit: one rank, descending bibs,
// in the class lists, the grid, the overall list and a report's ranks.
TEST_F(RankOverall, TotalsEqualToTheHundredthTieEverywhere) {
    session.menuMode = Phase::Run2;
    useClasses(1);
    enter(3, 1);
    enter(8, 1);
    enter(5, 1);
    // Bibs 3 and 8 both total 10001 hundredths; bib 5 totals 10002.
    race(3, "040.00 ", 0, "100.01 ");             // 40.00 + 1:00.01
    race(8, "040.02 ", 0, "059.99 ");             // 40.02 + 59.99
    race(5, "040.00 ", 0, "100.02 ");             // a hundredth behind
    ASSERT_NE(40.00f + 60.01f, 40.02f + 59.99f);  // the float sums differ

    RankingGrids grids;
    refreshRanking(session, messenger, ranking, &grids);
    EXPECT_EQ(list(List::ClassRanking, 3), (Entries{{1, 8}, {1, 3}, {1, 5}}));
    const auto& rows = grids.classRows[1];
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].rank, 1);
    EXPECT_EQ(rows[1].rank, 1);
    EXPECT_EQ(rows[2].rank, 3);
    EXPECT_EQ(rows[1].totalHundredths, 10001);

    rankOverall(session, messenger, ranking);
    EXPECT_EQ(list(List::Total, 3), (Entries{{1, 8}, {1, 3}, {1, 5}}));

    ReportRanks report;
    // The report's ranks are fed the sums as single-precision floats, yet the two equal totals
    // must still share rank 1.
    EXPECT_EQ(report.next(40.02f + 59.99f), 1);
    EXPECT_EQ(report.next(40.00f + 60.01f), 1);
    EXPECT_EQ(report.next(40.00f + 60.02f), 3);
}

TEST_F(RankOverall, ThoseWaitingForRunTwoGoByTheirExactRunOneTime) {
    // 62.01 and 62.03 key alike at the size of the "no time" sentinel in
    // single precision; as hundredths they do not.
    session.menuMode = Phase::Run2;
    enter(1);
    enter(2);
    // Both keys are the run-1 time plus 88888800: 6203 against 6201, so bib 2 ranks first.
    race(1, "102.03 ");
    race(2, "102.01 ");
    rankOverall(session, messenger, ranking);
    EXPECT_EQ(list(List::Total, 2), (Entries{{1, 2}, {1, 1}}));
}

class ClassTiePass : public RankingFixture {};

TEST_F(ClassTiePass, ReordersEqualTimesAndStopsAtBibZero) {
    session.menuMode = Phase::Run1;
    useClasses(2);
    for (int bib : {4, 5, 9}) enter(bib);
    race(4, "100.00 ");
    race(5, "100.00 ");
    race(9, "100.00 ");
    // Builds one list record in Soppou.dat's layout: a class and a bib as little-endian 16-bit
    // values.
    const auto rec = [](int c, int b) { return ginrei::test::le16(c) + ginrei::test::le16(b); };
    // Class 1: 4, 5 tied; class 2: 9, then a damaged entry with bib 0.
    tmp.write(QStringLiteral("Soppou.dat"), rec(1, 4) + rec(1, 5) + rec(2, 9) + rec(2, 0));
    // The counts are set by hand because no refresh ran; classTiePass works from the list already
    // in the file.
    ranking.classRankCount[1] = 2;
    ranking.classRankCount[2] = 2;
    ginrei::test::RecordingMessenger recorder;
    classTiePass(session, recorder, ranking);
    // The entry with bib 0 raises exactly one message.
    EXPECT_EQ(recorder.take(), QStringList{QStringLiteral("ｾﾞｯｹﾝ番号が不正です。")});
    // Class 1's tied 4 and 5 turn into descending bibs. Class 2 is left as written, with the bib 0
    // entry still in place.
    EXPECT_EQ(list(List::ClassRanking, 4), (Entries{{1, 5}, {1, 4}, {2, 9}, {2, 0}}));
    EXPECT_EQ(classBibs(1), (std::vector<int>{5, 4}));
}

}  // namespace
}  // namespace ginrei::results::test
