// The rankings against a plain reference written from the rules: keys with
// their sentinels, a 1-based selection sort with strict comparisons, then
// equal times into descending bibs, for random fields with ties, marks,
// classes and competitors outside every class.
#include "ranking_fixture.h"

#include "core/results/TimeValues.h"
#include "UnlockedFolder.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cmath>
#include <numeric>
#include <random>
#include <string>

namespace ginrei::results::test {
namespace {

using List = store::EventFolder::RankList;

// One competitor as the reference sees it, holding the same bib, registration number, class, time
// texts and marks that makeField stores in the folder.
struct Entrant {
    int bib = 0;
    int regNo = 0;
    int classNo = 0;
    std::string run1, run2;  // time texts
    int s1 = 0, s2 = 0;
};

// A time text in whole hundredths: the minutes digit, then the seconds with
// up to three decimals, the third rounding half up; blank is 0.
int64_t hundredths(const std::string& text) {
    if (text.find_first_not_of(' ') == std::string::npos)
        return 0;
    // Worked case: "123.45 " gives 1 × 6000, then 23 × 100, then 45, for 8345.
    int64_t h = (text[0] - '0') * 6000;
    size_t i = 1;
    int64_t whole = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])))
        whole = whole * 10 + (text[i++] - '0');
    h += whole * 100;
    if (i < text.size() && text[i] == '.') {
        // Padding with "000" means a text with one or two decimals still offers three characters.
        // "01.235" gives 100 + 20 + 3, plus 1 because the third decimal is at least 5, for 124.
        const std::string decimals = text.substr(i + 1, 3) + "000";
        if (std::isdigit(static_cast<unsigned char>(decimals[0])))
            h += (decimals[0] - '0') * 10;
        if (std::isdigit(static_cast<unsigned char>(decimals[1])))
            h += decimals[1] - '0';
        if (std::isdigit(static_cast<unsigned char>(decimals[2])) && decimals[2] >= '5')
            h += 1;
    }
    return h;
}

// The rules' keys with every time in exact hundredths, sentinels included.
int64_t referenceKey(bool runTwo, const Entrant& e) {
    // The bib enters the key times 100, so marked competitors sort among themselves by bib. For
    // example, bib 7 with mark 1 in run 1 keys 100000700. Mark 99 keeps the time as the key.
    const int64_t t1 = hundredths(e.run1), t2 = hundredths(e.run2);
    const int64_t b = e.bib * 100;
    if (!runTwo) {
        if (t1 == 0 && !(e.s1 >= 1 && e.s1 <= 3))
            return 88888800;
        if (e.s1 == 1)
            return 100000000 + b;
        if (e.s1 == 2)
            return 101000000 + b;
        if (e.s1 == 3)
            return 102000000 + b;
        return t1;
    }
    // In run 2 the key is the run-1 part plus the run-2 part. Waiting for run 2 adds 88888800, so
    // a 62.00 run 1 keys 88895000. Run-2 marks count only when a run-2 time exists.
    int64_t k1 = t1;
    if (e.s1 == 1)
        k1 = 95000000 + b;
    if (e.s1 == 2)
        k1 = 96000000 + b;
    if (e.s1 == 3)
        k1 = 97000000 + b;
    int64_t k2 = 88888800;
    if (t2 != 0) {
        k2 = t2;
        if (e.s2 == 1)
            k2 = 92000000 + b;
        if (e.s2 == 2)
            k2 = 93000000 + b;
        if (e.s2 == 3)
            k2 = 94000000 + b;
    }
    return k1 + k2;
}

// The value that decides ties after sorting: the run-1 time, or the two-run sum, with marks
// ignored. Every unfinished competitor ties at 0.
int64_t referenceTie(bool runTwo, const Entrant& e) {
    const int64_t t1 = hundredths(e.run1);
    return runTwo ? hundredths(e.run2) + t1 : t1;
}

// Ranks `members` (in ascending bib order) as the rules say.
std::vector<const Entrant*> referenceOrder(bool runTwo, std::vector<const Entrant*> members) {
    const int n = static_cast<int>(members.size());
    std::vector<int64_t> key(n + 1);
    std::vector<const Entrant*> who(n + 1);
    for (int k = 1; k <= n; ++k) {
        who[k] = members[k - 1];
        key[k] = referenceKey(runTwo, *who[k]);
    }
    // The strict comparison keeps the first of equal keys as the minimum, but the swaps still move
    // equal keys past each other. That is why only the later tie pass, not this sort, fixes the
    // order of equal times.
    for (int i = 1; i <= n - 1; ++i) {
        int m = i;
        for (int j = i + 1; j <= n; ++j) {
            if (key[j] < key[m])
                m = j;
        }
        std::swap(key[i], key[m]);
        std::swap(who[i], who[m]);
    }
    std::vector<const Entrant*> out(who.begin() + 1, who.end());
    // Each run of adjacent entries with the same tie value is put into descending bibs. Entries
    // with different keys but equal sums, such as two competitors waiting with equal run-1 times,
    // are joined here.
    for (int i = 0; i < n;) {
        int j = i;
        while (j < n && referenceTie(runTwo, *out[j]) == referenceTie(runTwo, *out[i])) ++j;
        std::sort(out.begin() + i, out.begin() + j,
                  [](const Entrant* a, const Entrant* b) { return a->bib > b->bib; });
        i = j;
    }
    return out;
}

class RandomRanking : public RankingFixture {
protected:
    // A fixed seed makes every trial's field the same on each run, so a failure can be reproduced.
    std::mt19937 rng{20240611};
    int pick(int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); }

    // About 15% of texts are blank. Of the rest, about 4% carry three decimals in steps of 0.005,
    // which rank to the hundredth.
    std::string timeText() {
        if (pick(100) < 15)
            return "       ";
        char buf[16];
        if (pick(100) < 4) {
            // A hand-made text with three decimals, ranked to the hundredth.
            std::snprintf(buf, sizeof buf, "%d%d.%03d ", pick(2), pick(10), pick(20) * 5);
            return buf;
        }
        // Few distinct times, so that ties are common.
        const int h = 5900 + pick(120) * (pick(4) == 0 ? 1 : 7);
        std::snprintf(buf, sizeof buf, "%d%02d.%02d ", h / 6000, (h / 100) % 60, h % 100);
        return buf;
    }

    // Marks 1, 2 and 3 come at 5% each. Mark 99 is drawn only for run 1, at 10%.
    int status(bool runOne) {
        const int r = pick(100);
        if (r < 5)
            return 1;
        if (r < 10)
            return 2;
        if (r < 15)
            return 3;
        if (runOne && r < 25)
            return 99;
        return 0;
    }

    // `count` competitors under random bibs and registration numbers.
    std::vector<Entrant> makeField(int count, int classCount) {
        // Shuffling 1..999 gives distinct bibs and registration numbers, which is why a field can
        // hold at most 999 competitors.
        std::vector<int> bibs(999), regs(999);
        std::iota(bibs.begin(), bibs.end(), 1);
        std::iota(regs.begin(), regs.end(), 1);
        std::shuffle(bibs.begin(), bibs.end(), rng);
        std::shuffle(regs.begin(), regs.end(), rng);
        std::vector<Entrant> field(count);
        for (int i = 0; i < count; ++i) {
            Entrant& e = field[i];
            e.bib = bibs[i];
            e.regNo = regs[i];
            e.classNo = pick(classCount + 2);  // 0 and classCount + 1 are in no class
            e.run1 = timeText();
            e.run2 = timeText();
            e.s1 = status(true);
            e.s2 = status(false);

            // Stored through the folder as the screens store it: the competitor under its
            // registration number, the start slot from bib to registration number, and the race
            // record under the bib.
            store::CompetitorRecord c;
            c.nameKanji = QStringLiteral("選手%1").arg(e.regNo);
            c.classNo = QString::number(e.classNo);
            session.folder.saveCompetitor(e.regNo, c);
            session.folder.saveStartSlot(e.bib, QString::number(e.regNo));
            store::RaceRecord r;
            r.run1Time = QString::fromStdString(e.run1);
            r.run2Time = QString::fromStdString(e.run2);
            r.run1Status = QString::number(e.s1);
            r.run2Status = QString::number(e.s2);
            session.folder.saveRace(e.bib, r);
        }
        // referenceOrder takes its members in ascending bibs, so the field is returned in that
        // order.
        std::sort(field.begin(), field.end(),
                  [](const Entrant& a, const Entrant& b) { return a.bib < b.bib; });
        return field;
    }

    void compare(const std::vector<Entrant>& field, int classCount, bool classes,
                 const char* what) {
        const bool runTwo = session.menuMode == Phase::Run2;
        RankingGrids grids;
        // refreshRanking writes the class lists and fills the grids; rankOverall then writes the
        // overall list from the same folder.
        refreshRanking(session, messenger, ranking, &grids);
        rankOverall(session, messenger, ranking);

        // The class-list records run on from one class to the next, so this count is not reset for
        // each class.
        int record = 0;
        const int lists = classes ? classCount : 1;
        for (int c = 1; c <= lists; ++c) {
            std::vector<const Entrant*> members;
            for (const Entrant& e : field) {
                if (!classes || e.classNo == c)
                    members.push_back(&e);
            }
            const auto order = referenceOrder(runTwo, members);
            ASSERT_EQ(ranking.classRankCount[c], static_cast<int>(order.size()))
                << what << " class " << c;

            std::vector<std::pair<int, int>> expectedRows;  // (bib, rank)
            int64_t previous = 0;
            for (size_t k = 0; k < order.size(); ++k) {
                // Records are read in order and checked against the reference, both in the file
                // and in classRankTable.
                const auto e = session.folder.loadRankEntry(List::ClassRanking, ++record);
                ASSERT_EQ(e.entryClass, c) << what << " record " << record;
                ASSERT_EQ(e.entryBib, order[k]->bib) << what << " record " << record;
                ASSERT_EQ(ranking.classRankTable[c][k + 1], order[k]->bib);

                const Entrant& x = *order[k];
                // In run 2 the grid shows only competitors with no mark in either run. Otherwise
                // it shows those without a mark or with mark 99.
                const bool shown = runTwo ? (x.s1 == 0 && x.s2 == 0) : (x.s1 == 0 || x.s1 == 99);
                if (!shown)
                    continue;
                const int64_t tie = referenceTie(runTwo, x);
                const int row = static_cast<int>(expectedRows.size()) + 1;
                // A shown row whose tie value equals the previous one takes that row's rank; the
                // others take their row number. Tie values 5987, 5987, 6120 give ranks 1, 1, 3.
                const bool same = row > 1 && tie == previous;
                expectedRows.emplace_back(x.bib, same ? expectedRows.back().second : row);
                previous = tie;
            }
            std::vector<std::pair<int, int>> rows;
            for (const auto& r : grids.classRows[c]) rows.emplace_back(r.bib, r.rank);
            EXPECT_EQ(rows, expectedRows) << what << " grid of class " << c;
        }

        std::vector<const Entrant*> everybody;
        for (const Entrant& e : field) everybody.push_back(&e);
        const auto overall = referenceOrder(runTwo, everybody);
        ASSERT_EQ(ranking.overallCount, static_cast<int>(overall.size())) << what;
        for (size_t k = 0; k < overall.size(); ++k) {
            const auto e = session.folder.loadRankEntry(List::Total, static_cast<int>(k) + 1);
            // Every entry of the overall list is written under class 1.
            ASSERT_EQ(e.entryClass, 1) << what;
            ASSERT_EQ(e.entryBib, overall[k]->bib) << what << " overall position " << k + 1;
            ASSERT_EQ(ranking.overallOrder[k + 1], overall[k]->bib) << what;
        }
    }
};

TEST_F(RandomRanking, MatchesTheReferenceOrder) {
    const struct {
        int count;
        int classCount;  // 0: classes off
        int menuMode;
    } trials[] = {
        {1, 0, 2},   {2, 0, 4},   {37, 3, 4},   {37, 3, 5},   {250, 10, 5},
        {999, 0, 4}, {999, 0, 5}, {999, 10, 4}, {999, 10, 5},
    };
    for (const auto& t : trials) {
        // A fresh folder for every field.
        store::closeEventFolder(session);
        ginrei::test::TempFolder folder;
        ginrei::test::openEventFolder(session, folder.path());
        session.settings.classOption = t.classCount > 0 ? 1 : 0;
        session.activeClassMode = t.classCount > 0 ? ClassOption::ByBib : ClassOption::None;
        // With classes off the whole field counts as one class, and makeField then draws class
        // numbers 0 to 2.
        session.classes.classCount = t.classCount > 0 ? t.classCount : 1;
        session.menuMode = phaseFromNumber(t.menuMode).value();
        const auto field = makeField(t.count, std::max(t.classCount, 1));
        const std::string what = std::to_string(t.count) + " competitors, " +
                                 std::to_string(t.classCount) + " classes, phase " +
                                 std::to_string(t.menuMode);
        compare(field, std::max(t.classCount, 1), t.classCount > 0, what.c_str());
        store::closeEventFolder(session);
        // The fixture's folder is opened again before the trial's folder goes out of scope, so
        // TearDown closes a folder that is open.
        ginrei::test::openEventFolder(session, tmp.path());
    }
}

}  // namespace
}  // namespace ginrei::results::test
