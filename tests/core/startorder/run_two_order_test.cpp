/*
 * Tests of the second-run start order built from the first-run records of a temporary event
 * folder. The fixture opens the folder's files and writes competitors with their first-run times
 * and statuses through runner. buildRunTwoOrder then admits the fastest up to the limit, reverses
 * the leaders, marks the cut with status 99, and writes rank lists and cut parameters; each test
 * checks the returned RunTwoBuild and the files read back. Refused builds and previewRunTwoOrder
 * must leave every file byte for byte as it was.
 */
#include "core/startorder/RunTwoOrder.h"

#include "EventRecords.h"
#include "FailOnMessage.h"
#include "TempFolder.h"
#include "UnlockedFolder.h"

#include <QDir>
#include <gtest/gtest.h>
#include <map>
#include <utility>

using namespace ginrei;
using startorder::ClassDivision;
using startorder::RunTwoRefusal;
using startorder::RunTwoRequest;
using startorder::RunTwoScope;
using List = store::EventFolder::RankList;

namespace {

const ClassDivision NoClasses{false, 0};

class RunTwoOrderTest : public ::testing::Test {
protected:
    void SetUp() override { ginrei::test::openFolderFiles(folder); }
    void TearDown() override { folder.closeFolderFiles(); }

    // A competitor under his bib with a run-1 time in hundredths (0: none)
    // and a run-1 status, as the timing screen leaves him.
    void runner(int bib, int hundredths, int status = 0, int classNo = 0) {
        // The time is written as minutes, two-digit seconds and two-digit hundredths, then a
        // blank: 6010 gives 6010/6000 = 1, 60 % 60 = 0 and 10, so "100.10 ". A zero time writes an
        // empty field, and status 3 also passes "12" as the last field. Calling runner again for a
        // bib rewrites its race, which the tie cases rely on.
        test::enterCompetitor(folder, bib, QString::number(classNo));
        const QByteArray time = hundredths == 0
                                    ? QByteArray()
                                    : QStringLiteral("%1%2.%3 ")
                                          .arg(hundredths / 6000)
                                          .arg(hundredths / 100 % 60, 2, 10, QLatin1Char('0'))
                                          .arg(hundredths % 100, 2, 10, QLatin1Char('0'))
                                          .toLatin1();
        test::saveRace(folder, bib, time.constData(), status, "", 0, status == 3 ? "12" : "");
    }

    // Bibs 1..10 finishing in bib order, 1:00.10 to 1:01.00.
    void tenFinishers(int classNo = 0) {
        for (int bib = 1; bib <= 10; ++bib) runner(bib, 6000 + 10 * bib, 0, classNo);
    }

    // Reads the stored run-1 status back; the tests expect 0 for admitted competitors and 99 for
    // cut ones.
    int status1(int bib) { return folder.loadRace(bib).status1(); }

    std::vector<int> bibs(const startorder::RunTwoBuild& b) {
        std::vector<int> out;
        for (const auto& s : b.runTwoSequence) out.push_back(s.bib);
        return out;
    }

    // Reads entries 1 to n of the chosen rank list as (class, bib) pairs; entries past n are not
    // read.
    std::vector<std::pair<int, int>> rankList(List which, int n) {
        std::vector<std::pair<int, int>> out;
        for (int k = 1; k <= n; ++k) {
            const auto e = folder.loadRankEntry(which, k);
            out.emplace_back(e.entryClass, e.entryBib);
        }
        return out;
    }

    // Every file of the folder, to show that nothing was written.
    std::map<QString, QByteArray> snapshot() {
        std::map<QString, QByteArray> files;
        // Holds each file's full contents by name, so comparing two snapshots catches any written
        // byte as well as any new or missing file.
        for (const QString& name : QDir(tmp.path()).entryList(QDir::Files))
            files[name] = tmp.read(name);
        return files;
    }

    test::TempFolder tmp;
    // Declared after tmp, so tmp already exists when folder is built from its path.
    store::EventFolder folder{tmp.path()};
};

RunTwoRequest field(int limit, int reverse, bool sameOrder = false) {
    return {RunTwoScope::wholeField(), limit, reverse, sameOrder};
}

TEST_F(RunTwoOrderTest, AdmitsTheBestAndReversesTheLeadersWideningByTies) {
    const struct {
        const char* name;
        int tiedWithBib;  // this bib gets the time of the bib before it (0: none)
        int limit, reverse;
        std::vector<int> order;
        std::vector<int> cut;
    } cases[] = {
        {"all different", 0, 8, 3, {3, 2, 1, 4, 5, 6, 7, 8}, {9, 10}},
        // Tied 8th and 9th both start; the tie puts them in descending bibs.
        {"tie at the limit", 9, 8, 3, {3, 2, 1, 4, 5, 6, 7, 9, 8}, {10}},
        // Tied 3rd and 4th (bibs 4, 3 in the first-run order) are both
        // reversed: the 4th, 3rd, 2nd and 1st of the first run.
        {"tie at the reversal", 4, 8, 3, {3, 4, 2, 1, 5, 6, 7, 8}, {9, 10}},
        {"no reversal", 0, 8, 0, {1, 2, 3, 4, 5, 6, 7, 8}, {9, 10}},
        {"limit equal to the eligible count", 0, 10, 3, {3, 2, 1, 4, 5, 6, 7, 8, 9, 10}, {}},
        {"everyone reversed", 0, 4, 4, {4, 3, 2, 1}, {5, 6, 7, 8, 9, 10}},
        // Beyond the eligible count a limit admits everyone and a reversal
        // reverses everyone admitted.
        {"limit beyond the eligible count", 0, 15, 3, {3, 2, 1, 4, 5, 6, 7, 8, 9, 10}, {}},
        {"both beyond the eligible count", 0, 12, 11, {10, 9, 8, 7, 6, 5, 4, 3, 2, 1}, {}},
    };
    // Each case first rewrites all ten bibs with status 0, which undoes the tie and the 99 marks
    // left by the previous case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tenFinishers();
        // The tied bib takes the previous bib's time: with tiedWithBib 9 it gets 6000 + 80, the
        // time of bib 8.
        if (c.tiedWithBib != 0)
            runner(c.tiedWithBib, 6000 + 10 * (c.tiedWithBib - 1));

        const auto b = startorder::buildRunTwoOrder(folder, NoClasses, field(c.limit, c.reverse));
        ASSERT_FALSE(b.refused()) << refusalMessage(b).toStdString();
        EXPECT_EQ(bibs(b), c.order);
        EXPECT_EQ(b.cutBibs, c.cut);
        EXPECT_EQ(b.cutCount, static_cast<int>(c.cut.size()));
        EXPECT_EQ(b.eligibleCount, 10);
        for (int bib : c.order) EXPECT_EQ(status1(bib), 0) << "bib " << bib;
        for (int bib : c.cut) EXPECT_EQ(status1(bib), 99) << "bib " << bib;
        // Without classes both order columns carry the second-run order
        // head, then the cut competitors.
        std::vector<int> column = c.order;
        column.insert(column.end(), c.cut.begin(), c.cut.end());
        EXPECT_EQ(b.runTwoOrder[0], column);
        EXPECT_EQ(b.runTwoOrder[1], column);
    }
}

// The first build cuts bibs 6 to 10 and marks them 99. The second build still counts them among
// the ten eligible and clears their marks, so a 99 left by an earlier build does not keep a
// competitor out.
TEST_F(RunTwoOrderTest, RebuildWithAHigherLimitReturnsTheCutCompetitors) {
    tenFinishers();
    auto b = startorder::buildRunTwoOrder(folder, NoClasses, field(5, 0));
    EXPECT_EQ(b.cutBibs, (std::vector<int>{6, 7, 8, 9, 10}));
    EXPECT_EQ(status1(8), 99);

    b = startorder::buildRunTwoOrder(folder, NoClasses, field(10, 0));
    EXPECT_EQ(b.cutCount, 0);
    EXPECT_EQ(b.eligibleCount, 10);
    EXPECT_EQ(bibs(b), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    for (int bib = 1; bib <= 10; ++bib) EXPECT_EQ(status1(bib), 0) << "bib " << bib;
}

TEST_F(RunTwoOrderTest, DsDfDqStayOutAndKeepTheirRecords) {
    for (int bib = 1; bib <= 4; ++bib) runner(bib, 6000 + bib);
    runner(5, 0, 1);     // DS
    runner(6, 5990, 2);  // DF beside a time
    runner(7, 5980, 3);  // DQ with its time and gate
    // Records are 22 bytes each and bib n sits at record n - 1, so the 66 bytes from byte 88 are
    // the records of bibs 5, 6 and 7.
    const QByteArray before = tmp.read(QStringLiteral("Racefile.dat")).mid(4 * 22, 3 * 22);

    // Only bibs 1 to 4 are eligible, although bibs 6 and 7 have faster times; with reverse 2 the
    // order is 2, 1, 3, 4.
    const auto b = startorder::buildRunTwoOrder(folder, NoClasses, field(4, 2));
    EXPECT_EQ(bibs(b), (std::vector<int>{2, 1, 3, 4}));
    EXPECT_EQ(b.cutCount, 0);
    EXPECT_EQ(tmp.read(QStringLiteral("Racefile.dat")).mid(4 * 22, 3 * 22), before);
    // The first-run order ends with DS, DF, DQ; the file is the field's.
    EXPECT_EQ(
        rankList(List::Total, 7),
        (std::vector<std::pair<int, int>>{{0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}, {0, 6}, {0, 7}}));
    const auto counts = b.runOne.counts(RunTwoScope::wholeField());
    EXPECT_EQ(counts.entrants, 7);
    EXPECT_EQ(counts.abstentions, 3);
    EXPECT_EQ(counts.eligible, 4);
}

TEST_F(RunTwoOrderTest, EqualTimesGoInDescendingBibOrderInBothOrderFiles) {
    runner(7, 6100, 0, 1);
    runner(12, 6100, 0, 1);
    runner(15, 6100, 0, 1);
    runner(3, 6050, 0, 1);
    runner(20, 6200, 0, 1);
    const ClassDivision oneClass{true, 1};

    // Bib 3 is fastest at 6050 and bib 20 slowest at 6200. The three tied at 6100 come between
    // them as 15, 12, 7, in the class build and in the whole-field build alike.
    auto b = startorder::buildRunTwoOrder(folder, oneClass, {RunTwoScope::ofClass(1), 5, 0});
    EXPECT_EQ(bibs(b), (std::vector<int>{3, 15, 12, 7, 20}));
    EXPECT_EQ(rankList(List::Run1Class, 5),
              (std::vector<std::pair<int, int>>{{1, 3}, {1, 15}, {1, 12}, {1, 7}, {1, 20}}));

    b = startorder::buildRunTwoOrder(folder, oneClass, field(5, 0));
    EXPECT_EQ(bibs(b), (std::vector<int>{3, 15, 12, 7, 20}));
    // The whole-field build puts class 0 in each Total entry, where the class build wrote class 1
    // to the run-1 class list.
    EXPECT_EQ(rankList(List::Total, 5),
              (std::vector<std::pair<int, int>>{{0, 3}, {0, 15}, {0, 12}, {0, 7}, {0, 20}}));
}

TEST_F(RunTwoOrderTest, RefusalsNameTheProblemAndWriteNothing) {
    const struct {
        const char* name;
        bool unprocessed12;  // bib 12: in the start list, neither time nor status
        RunTwoRequest request;
        RunTwoRefusal refusal;
        QString message;
    } cases[] = {
        {"empty limit box", false, field(0, 0), RunTwoRefusal::CheckLimit,
         QStringLiteral("制限の人数確認をしてください。")},
        {"reverse above the limit", false, field(8, 9), RunTwoRefusal::CheckReverse,
         QStringLiteral("逆数の人数確認をしてください。")},
        // Checked as typed, before both are cut to the eligible count.
        {"reverse above a limit beyond the list", false, field(11, 12), RunTwoRefusal::CheckReverse,
         QStringLiteral("逆数の人数確認をしてください。")},
        {"negative reverse", false, field(8, -1), RunTwoRefusal::CheckReverse,
         QStringLiteral("逆数の人数確認をしてください。")},
        {"class outside the table",
         false,
         {RunTwoScope::ofClass(2), 5, 0},
         RunTwoRefusal::ClassNotSelected,
         QStringLiteral("クラスの選択をしてください。")},
        {"unprocessed competitor", true, field(5, 0), RunTwoRefusal::Unprocessed,
         QStringLiteral(" NO.  12の選手のﾃﾞｰﾀｰは未処理です。")},
        {"unprocessed, same order", true, field(0, 0, true), RunTwoRefusal::Unprocessed,
         QStringLiteral(" NO.  12の選手のﾃﾞｰﾀｰは未処理です。")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tenFinishers();
        // Bib 12 is re-entered in every case with no class. With an empty time and status 0 it is
        // unprocessed; otherwise it has 109.00 and is the slowest finisher.
        test::enterCompetitor(folder, 12, QString());
        test::saveRace(folder, 12, c.unprocessed12 ? "" : "109.00 ", 0);
        const auto before = snapshot();

        // The same-order case has a limit of 0, which a same-order build otherwise accepts, so it
        // is the unprocessed bib 12 that refuses it.
        const auto b = startorder::buildRunTwoOrder(folder, NoClasses, c.request);
        EXPECT_EQ(b.refusal, c.refusal);
        EXPECT_EQ(refusalMessage(b), c.message);
        EXPECT_TRUE(b.runTwoSequence.empty());
        EXPECT_TRUE(snapshot() == before) << "a refused build wrote";
    }
}

TEST_F(RunTwoOrderTest, SameOrderCutsNoOneWhateverTheLimit) {
    for (int bib = 1; bib <= 6; ++bib) runner(bib, 7000 - 10 * bib);  // bib 6 fastest
    runner(7, 0, 2);
    // Bib 6 at 6940 and bib 5 at 6950 are the two fastest, so limit 2 cuts bibs 1 to 4 and marks
    // them 99 before the same-order build.
    startorder::buildRunTwoOrder(folder, NoClasses, field(2, 0));
    ASSERT_EQ(status1(1), 99);

    // With sameOrder a limit of 0 is not refused. The order follows the start list, the earlier 99
    // marks return to 0, the DF status of bib 7 stays 2, and the second-run state becomes 1.
    const auto b = startorder::buildRunTwoOrder(folder, NoClasses, field(0, 0, true));
    ASSERT_FALSE(b.refused());
    EXPECT_EQ(bibs(b), (std::vector<int>{1, 2, 3, 4, 5, 6}));  // start-list order
    EXPECT_EQ(b.cutCount, 0);
    for (int bib = 1; bib <= 6; ++bib) EXPECT_EQ(status1(bib), 0) << "bib " << bib;
    EXPECT_EQ(status1(7), 2);
    EXPECT_EQ(folder.loadProgress().secondRunState, 1);
}

TEST_F(RunTwoOrderTest, ClassBuildCoversItsClassFromTheOrderItJustBuilt) {
    const ClassDivision twoClasses{true, 2};
    // Bib 4 of class 1 already carries a 99 mark. Class 2 runs from 6095 down to 6091 for bibs 5
    // to 9, so with bib 10 its first-run order is 10, 9, 8, 7, 6, 5.
    for (int bib = 1; bib <= 4; ++bib) runner(bib, 6000 + bib, bib == 4 ? 99 : 0, 1);
    for (int bib = 5; bib <= 9; ++bib) runner(bib, 6100 - bib, 0, 2);  // bib 9 fastest
    runner(10, 5000, 0, 2);                                            // fastest of class 2
    runner(11, 0, 0, 3);  // class outside the table, untimed: not in a class
    // A stale class ranking (a run-2 ranking, say) and a longer earlier list:
    // neither is read, and the list's old tail stays.
    folder.saveRankEntries(List::ClassRanking, 1, {{2, 5}, {2, 6}, {2, 7}});
    QList<store::RankEntryRecord> stale(14, store::RankEntryRecord{9, 999});
    // The new list fills entries 1 to 10, so entry 11 keeps the stale class 9, bib 999 pair.
    folder.saveRankEntries(List::Run1Class, 1, stale);
    const QByteArray totalBefore = tmp.read(QStringLiteral("total.dat"));

    const auto b =
        startorder::buildRunTwoOrder(folder, twoClasses, {RunTwoScope::ofClass(2), 3, 2});
    ASSERT_FALSE(b.refused()) << refusalMessage(b).toStdString();
    // Limit 3 admits 10, 9 and 8, and reverse 2 swaps the first two, giving 9, 10, 8; bibs 7, 6
    // and 5 are cut in first-run order.
    EXPECT_EQ(bibs(b), (std::vector<int>{9, 10, 8}));
    EXPECT_EQ(b.cutBibs, (std::vector<int>{7, 6, 5}));
    EXPECT_EQ(status1(6), 99);
    EXPECT_EQ(status1(4), 99);  // class 1 is left as it was
    EXPECT_EQ(status1(11), 0);
    // The run-1 class list is rewritten for both classes, class 1 first, though only class 2 was
    // requested; bib 11, outside the table and untimed, gets no entry.
    EXPECT_EQ(rankList(List::Run1Class, 11), (std::vector<std::pair<int, int>>{{1, 1},
                                                                               {1, 2},
                                                                               {1, 3},
                                                                               {1, 4},
                                                                               {2, 10},
                                                                               {2, 9},
                                                                               {2, 8},
                                                                               {2, 7},
                                                                               {2, 6},
                                                                               {2, 5},
                                                                               {9, 999}}));
    EXPECT_EQ(tmp.read(QStringLiteral("total.dat")), totalBefore);
    EXPECT_EQ(folder.loadCutParameters(2).startLimit, 3);
    EXPECT_EQ(folder.loadCutParameters(2).reverseCount, 2);
    EXPECT_EQ(folder.loadCutParametersTotal().startLimit, 0);
    EXPECT_EQ(folder.loadProgress().secondRunState, 1);
    EXPECT_EQ(b.runTwoOrder[2], (std::vector<int>{9, 10, 8, 7, 6, 5}));
    EXPECT_EQ(b.runTwoOrder[1], (std::vector<int>{1, 2, 3, 4}));
    const auto counts = b.runOne.counts(RunTwoScope::ofClass(2));
    EXPECT_EQ(counts.entrants, 6);
    EXPECT_EQ(counts.eligible, 6);
}

TEST_F(RunTwoOrderTest, PreviewWritesNothingAndTakesTheLimitsAsFarAsTheyGo) {
    tenFinishers();
    // Bib 4 takes bib 3's time of 6030, so the first-run order becomes 1, 2, 4, 3, 5 and onward.
    runner(4, 6000 + 30);  // tied with bib 3
    const auto before = snapshot();
    const struct {
        int limit, reverse;
        std::vector<int> order;
    } cases[] = {
        {8, 3, {3, 4, 2, 1, 5, 6, 7, 8}},
        {0, 0, {}},
        {50, 2, {2, 1, 4, 3, 5, 6, 7, 8, 9, 10}},
        {2, 9, {2, 1}},
    };
    // Unlike a build, the preview refuses neither a limit of 0, which gives an empty order, nor a
    // reverse above the limit: (2, 9) reverses only the two admitted. With (8, 3) the reversal
    // widens over the tie to the first four, giving 3, 4, 2, 1.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.limit);
        // The folder is passed as const, so the preview gets a read-only folder; the snapshot
        // comparison after the loop checks that nothing was written.
        const auto b = startorder::previewRunTwoOrder(std::as_const(folder), NoClasses,
                                                      field(c.limit, c.reverse));
        ASSERT_FALSE(b.refused());
        EXPECT_EQ(bibs(b), c.order);
    }
    EXPECT_TRUE(snapshot() == before) << "the preview wrote";
}

}  // namespace
