/*
 * Builds the results of one phase and scope from the event folder's records. readEntrants turns
 * the start list, race records and competitor master into Entrants in bib order, and resultRules
 * picks the last column for the phase. The constructor then ranks the scope's entrants once and
 * splits them into finishers, per-run outcome lists, the not admitted and those still to come.
 * Every accessor afterwards only reads what the constructor built.
 */
#include "core/results/ResultList.h"

#include "core/Session.h"
#include "core/results/Hundredths.h"
#include "core/results/RacePoints.h"
#include "core/setup/Settings.h"

#include <algorithm>

namespace ginrei::results {

namespace {

using Folder = store::EventFolder::FolderFile;
constexpr int MaxBib = store::EventFolder::MaxBib;

// Record n (from 1) of `all`; blank bytes past its end.
template <class R>
R recordAt(QByteArrayView all, int n) {
    // The offset is taken in qsizetype so a high record number cannot overflow int. With a size of
    // 20, record 3 starts at 40 and needs 60 bytes present; record 0 or a record past the end
    // decodes as blank.
    const qsizetype at = qsizetype(n - 1) * R::Size;
    if (at < 0 || at + R::Size > all.size())
        return store::decodeRecord<R>(QByteArray());
    return store::decodeRecord<R>(all.sliced(at, R::Size));
}

bool isMark(int status) {
    return status >= store::StatusDS && status <= store::StatusDQ;
}

// The cast maps the first mark code to DidNotStart and the next two to DidNotFinish and
// Disqualified. It is only called after isMark has passed.
Outcome outcomeOf(int status) {
    return static_cast<Outcome>(status - store::StatusDS);
}

// The last-rank test comes first, so it cuts off ranks 1 to 3 as well. With {100, 80, 60, 5, 20},
// rank 2 scores 80, rank 5 scores 60 - 2*5 = 50, and rank 21 scores nothing.
std::optional<int> scoreOf(int rank, const std::array<int16_t, 5>& table) {
    if (rank > table[4])
        return std::nullopt;
    if (rank <= 3)
        return table[static_cast<size_t>(rank - 1)];
    // The step down per rank in 16-bit arithmetic, as the score table holds it.
    return static_cast<int16_t>(table[2] - (rank - 3) * table[3]);
}

}  // namespace

std::vector<Entrant> entrantsFromRecords(QByteArrayView startSlots, QByteArrayView races,
                                         QByteArrayView master) {
    // Only whole master records count. A registration number outside 1..masterCount leaves the
    // competitor a default record.
    const int masterCount = static_cast<int>(master.size() / store::CompetitorRecord::Size);
    std::vector<Entrant> field;
    for (int bib = 1; bib <= MaxBib; ++bib) {
        const auto slot = recordAt<store::StartSlotRecord>(startSlots, bib);
        if (slot.isEmpty())
            continue;
        Entrant e;
        e.bib = bib;
        e.regNo = slot.regNumber();
        if (e.regNo >= 1 && e.regNo <= masterCount)
            e.competitor = recordAt<store::CompetitorRecord>(master, e.regNo);
        e.race = recordAt<store::RaceRecord>(races, bib);
        e.values = {timeTextHundredths(e.race.run1Time), timeTextHundredths(e.race.run2Time),
                    e.race.status1(), e.race.status2()};
        field.push_back(std::move(e));
    }
    return field;
}

std::vector<Entrant> readEntrants(const store::EventFolder& folder) {
    const QByteArray startSlots = folder.readRecords(Folder::StartList, 1, MaxBib);
    const QByteArray races = folder.readRecords(Folder::Race, 1, MaxBib);
    // Master is read only up to the highest registration number a slot names, and never past the
    // records the file holds. When that count is 0, no master bytes are read.
    int highest = 0;
    for (int bib = 1; bib <= MaxBib; ++bib)
        highest = std::max(highest, recordAt<store::StartSlotRecord>(startSlots, bib).regNumber());
    const int count = std::min(highest, folder.recordCount(Folder::Master));
    const QByteArray master =
        count > 0 ? folder.readRecords(Folder::Master, 1, count) : QByteArray();
    return entrantsFromRecords(startSlots, races, master);
}

ResultRules resultRules(const Session& session) {
    ResultRules rules;
    rules.phase = session.menuMode;
    if (session.menuMode == Phase::Run1)
        return rules;  // run 1 of two runs is neither scored nor pointed
    switch (pointsOrScoreFromStored(session.folder.loadPointsOrScore())) {
        case PointsOrScore::RacePoints:
            rules.lastColumn = LastColumn::RacePoints;
            rules.fValue = setup::fValueInForce(session.folder.loadEventSettings());
            break;
        case PointsOrScore::Score:
            rules.lastColumn = LastColumn::Score;
            rules.scoreTable = session.folder.loadScoreParameters();
            break;
        case PointsOrScore::Neither:
            break;
    }
    return rules;
}

ResultList::ResultList(std::span<const Entrant> field, const ResultRules& rules, ResultScope scope)
    : rules_(rules), scope_(scope) {
    const bool runTwo = rules.runTwo();

    // The scope in ranking order: the ranking's keys, its selection sort and
    // its tie rule, so that every list orders as the timing screen does.
    std::vector<KeyedBib> keyed;
    // These are pointers into `field`, used only inside this constructor. Finishers and list
    // entries copy the Entrant, so the list keeps no pointer.
    std::array<const Entrant*, MaxBib + 1> byBib{};
    for (const Entrant& e : field) {
        // Bibs outside 1..MaxBib would index byBib out of range, so they are dropped before
        // ranking.
        if (e.bib < 1 || e.bib > MaxBib || (scope.isClass() && e.classNo() != scope.classNo))
            continue;
        keyed.push_back({rankingKey(runTwo, e.bib, e.values), static_cast<int16_t>(e.bib)});
        byBib[e.bib] = &e;
    }
    selectionSortByKey(keyed);
    std::vector<int16_t> order;
    std::vector<RankKey> ties;
    for (const KeyedBib& k : keyed) {
        order.push_back(k.bib);
        ties.push_back(tieValue(runTwo, byBib[k.bib]->values));
    }
    tieOrder(order, ties);

    ReportRanks ranks;
    for (const int16_t bib : order) {
        const Entrant& e = *byBib[bib];
        const RaceValues& v = e.values;
        // These counts run over every entrant of the scope before the still-to-come test. A run-1
        // time therefore counts even for one held back from run 2.
        if ((v.s1 == store::StatusNone || v.s1 == store::StatusNotAdmitted) && v.h1 > 0)
            ++finishedRun_[0];
        if (v.s1 == store::StatusNone && v.s2 == store::StatusNone && v.h1 > 0 && v.h2 > 0)
            ++finishedRun_[1];
        // In the final, a run-1 mark is listed here, and the entrant is skipped further down
        // because s1 is not StatusNone.
        if (runTwo && isMark(v.s1))
            lists_[0][static_cast<size_t>(outcomeOf(v.s1))].push_back(e);
        if (runTwo && v.s1 == store::StatusNotAdmitted)
            notAdmitted_.push_back(e);

        // Nothing yet in the run the list reports.
        const bool runOneToCome = v.h1 == 0 && v.s1 == store::StatusNone;
        // Run 2 is awaited only from those with a clean run 1. A run-1 mark or a hold-back never
        // puts anyone here.
        const bool runTwoToCome =
            runTwo && v.s1 == store::StatusNone && v.h2 == 0 && v.s2 == store::StatusNone;
        if (runOneToCome || runTwoToCome) {
            stillToCome_.push_back(e);
            continue;
        }

        int mark = 0;
        bool finished = false;
        if (runTwo) {
            // Run-1 marks and the not admitted have their own sections.
            if (v.s1 != store::StatusNone)
                continue;
            finished = v.s2 == store::StatusNone;
            mark = v.s2;
        } else {
            finished = v.s1 == store::StatusNone || v.s1 == store::StatusNotAdmitted;
            mark = v.s1;
        }
        if (!finished) {
            if (isMark(mark))
                lists_[runTwo ? 1 : 0][static_cast<size_t>(outcomeOf(mark))].push_back(e);
            continue;  // any other status is listed nowhere
        }

        Finisher f;
        f.entrant = e;
        // Position counts up in tie-resolved order, while rank repeats on equal hundredths. Times
        // 5843, 5843, 5901 get positions 1, 2, 3 and ranks 1, 1, 3.
        f.position = static_cast<int>(finishers_.size()) + 1;
        f.time = runTwo ? v.h1 + v.h2 : v.h1;
        f.rank = ranks.nextHundredths(f.time);
        // The first finisher is measured against his own time. For a winner on 5843 and this time
        // 5901, the gap is 58 hundredths.
        const int winner = finishers_.empty() ? f.time : finishers_.front().time;
        f.gap = f.time - winner;
        if (rules.lastColumn == LastColumn::RacePoints)
            f.racePoints = f.position == 1 ? std::optional<std::int64_t>(0)
                                           : racePoints(f.time, winner, rules.fValue);
        else if (rules.lastColumn == LastColumn::Score)
            f.score = scoreOf(f.rank, rules.scoreTable);
        finishers_.push_back(std::move(f));
    }

    const auto byBibAscending = [](const Entrant& a, const Entrant& b) { return a.bib < b.bib; };
    for (auto& run : lists_) {
        for (auto& list : run) std::sort(list.begin(), list.end(), byBibAscending);
    }
    std::sort(stillToCome_.begin(), stillToCome_.end(), byBibAscending);
    // Those held back after run 1 in their run-1 order (by bib at equal times).
    std::sort(notAdmitted_.begin(), notAdmitted_.end(), byBibAscending);
    // The stable sort keeps the bib order among equal run-1 times: bibs 12 and 7, both on 6120,
    // list as 7 then 12.
    std::stable_sort(notAdmitted_.begin(), notAdmitted_.end(),
                     [](const Entrant& a, const Entrant& b) { return a.values.h1 < b.values.h1; });
}

ResultList ResultList::read(const Session& session, ResultScope scope) {
    const std::vector<Entrant> field = readEntrants(session.folder);
    return ResultList(field, resultRules(session), scope);
}

const std::vector<Entrant>& ResultList::listed(int run, Outcome outcome) const {
    // A run below 1 reads as run 1 and a run above 2 as run 2, so lists_ is never indexed out of
    // range.
    return lists_[static_cast<size_t>(std::clamp(run, 1, 2) - 1)][static_cast<size_t>(outcome)];
}

std::optional<int> ResultList::firstStillToCome() const {
    if (stillToCome_.empty())
        return std::nullopt;
    // stillToCome_ is sorted by bib, so its front is the lowest bib.
    return stillToCome_.front().bib;
}

RunCount ResultList::count(int run) const {
    RunCount c;
    const size_t r = static_cast<size_t>(std::clamp(run, 1, 2) - 1);
    c.finished = finishedRun_[r];
    c.didNotStart = static_cast<int>(lists_[r][0].size());
    c.didNotFinish = static_cast<int>(lists_[r][1].size());
    c.disqualified = static_cast<int>(lists_[r][2].size());
    // Those who did not start are counted on their own and are not added to the starters.
    c.started = c.finished + c.didNotFinish + c.disqualified;
    return c;
}

}  // namespace ginrei::results
