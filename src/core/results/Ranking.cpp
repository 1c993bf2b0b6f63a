#include "core/results/Ranking.h"

#include "core/results/RaceField.h"
#include "core/results/TimeValues.h"
#include "core/store/Cp932.h"
#include "core/store/Numbers.h"

#include <algorithm>
#include <cmath>
#include <array>
#include <string_view>
#include <unordered_map>

namespace ginrei::results {

namespace {

using Folder = store::EventFolder::FolderFile;
constexpr int MaxClasses = 10;

const QString& badBibMessage() {
    static const QString text = QStringLiteral("ｾﾞｯｹﾝ番号が不正です。");
    return text;
}

int rankedClassCount(const Session& session) {
    if (!classesInUse(session))
        return 1;
    return std::clamp(session.classes.classCount, 0, MaxClasses);
}

// One entry of a ranking list file.
struct ListEntry {
    int16_t entryClass = 0;
    int16_t bib = 0;
    RankKey tie = 0;
};

// Puts every maximal run of equal tie values into descending bib order;
// the entry moves whole (class and bib together).
void orderTieRuns(std::span<ListEntry> entries) {
    size_t start = 0;
    while (start < entries.size()) {
        size_t end = start + 1;
        while (end < entries.size() && entries[end].tie == entries[start].tie) ++end;
        if (end - start > 1) {
            std::stable_sort(entries.begin() + start, entries.begin() + end,
                             [](const ListEntry& a, const ListEntry& b) { return a.bib > b.bib; });
        }
        start = end;
    }
}

// Writes the entries from record 1 in one write. An entry with bib 0 is
// refused: the records before it are written, the rest are left as they
// were. Returns the number of entries written. A folder opened read-only
// (a print, which holds no lock) is ranked in memory only.
int writeList(store::RecordFile& file, Messenger& messenger, std::span<const ListEntry> entries) {
    size_t n = 0;
    while (n < entries.size() && entries[n].bib != 0) ++n;
    if (n > 0 && file.isWritable()) {
        QByteArray bytes(qsizetype(n) * store::RankEntryRecord::Size, '\0');
        for (size_t i = 0; i < n; ++i) {
            store::writeInt16(bytes.data() + i * 4, entries[i].entryClass);
            store::writeInt16(bytes.data() + i * 4 + 2, entries[i].bib);
        }
        file.writeRange(1, bytes);
    }
    if (n < entries.size())
        messenger.inform(badBibMessage());
    return static_cast<int>(n);
}

// The class lists after sorting and the tie pass, in list-file order.
struct ClassRanking {
    std::vector<ListEntry> entries;
    std::array<int, MaxClasses + 1> counts{};
};

ClassRanking buildClassRanking(const Session& session, RaceField& field) {
    const bool runTwo = runOf(session.menuMode) == 2;
    const bool withClasses = classesInUse(session);
    const int classCount = rankedClassCount(session);

    std::array<std::vector<KeyedBib>, MaxClasses + 1> lists;
    for (int bib = 1; bib <= RaceField::MaxBib; ++bib) {
        const int reg = field.regNo(bib);
        if (reg == 0)
            continue;
        int c = 1;
        if (withClasses) {
            c = field.classNumber(reg);
            if (c < 1 || c > classCount)
                continue;  // in no class: not ranked
        }
        lists[c].push_back({rankingKey(runTwo, bib, field.race(bib)), static_cast<int16_t>(bib)});
    }

    ClassRanking r;
    for (int c = 1; c <= classCount; ++c) {
        selectionSortByKey(lists[c]);
        const size_t first = r.entries.size();
        for (const KeyedBib& e : lists[c]) {
            r.entries.push_back(
                {static_cast<int16_t>(c), e.bib, tieValue(runTwo, field.race(e.bib))});
        }
        orderTieRuns(std::span(r.entries).subspan(first));
        r.counts[c] = static_cast<int>(lists[c].size());
    }
    return r;
}

void storeClassTable(RankingState& ranking, const ClassRanking& r, int written) {
    ranking.classRankCount.fill(0);
    int n = 0;
    for (int c = 1; c <= MaxClasses; ++c) {
        ranking.classRankCount[c] = r.counts[c];
        for (int k = 1; k <= r.counts[c] && n < written; ++k, ++n) {
            ranking.classRankTable[c][k] = r.entries[n].bib;
        }
    }
}

void fillGrids(const Session& session, const RaceField& field, const ClassRanking& r,
               RankingGrids& grids) {
    const bool runTwo = runOf(session.menuMode) == 2;
    for (int c = 0; c <= MaxClasses; ++c) {
        grids.classRows[c].clear();
        grids.classRows[c].reserve(r.counts[c]);
    }
    std::array<RankKey, MaxClasses + 1> previousTie{};
    // Clubs repeat across a field: each distinct affiliation is decoded once
    // per refresh.
    std::unordered_map<std::string_view, QString> clubs;
    for (const ListEntry& e : r.entries) {
        const RaceValues v = field.race(e.bib);
        const bool shown = runTwo ? (v.s1 == 0 && v.s2 == 0) : (v.s1 == 0 || v.s1 == 99);
        if (!shown)
            continue;
        auto& rows = grids.classRows[e.entryClass];
        // Equal times to the hundredth share the rank.
        const RankKey tie = tieValue(runTwo, v);
        RankingGridRow row;
        const int position = static_cast<int>(rows.size()) + 1;
        row.rank =
            (position == 1 || tie != previousTie[e.entryClass]) ? position : rows.back().rank;
        previousTie[e.entryClass] = tie;
        row.bib = e.bib;
        if (runTwo)
            row.totalHundredths = tie;
        else
            row.storedTime = field.run1Time(e.bib);
        const int reg = field.regNo(e.bib);
        row.name = field.nameKanji(reg);
        const QByteArrayView club = field.affiliationBytes(reg);
        auto [known, added] = clubs.try_emplace(std::string_view(club.data(), club.size()));
        if (added)
            known->second = store::cp932::decode(club);
        row.affiliation = known->second;
        rows.push_back(std::move(row));
    }
}

// A run's part of a ranking key: a DS, DF or DQ (statuses 1 to 3) keys at
// its base plus the bib, behind every time; any other status keeps `time`.
RankKey statusKey(int status, const std::array<RankKey, 3>& dsDfDqBases, int bib, RankKey time) {
    if (status >= 1 && status <= 3)
        return dsDfDqBases[static_cast<std::size_t>(status - 1)] + RankKey{bib} * 100;
    return time;
}

}  // namespace

RankKey rankingKey(bool runTwo, int bib, const RaceValues& race) {
    const RankKey t1 = race.h1;
    const RankKey t2 = race.h2;
    if (!runTwo) {
        if (t1 == 0 && (race.s1 < 1 || race.s1 > 3))
            return NoTimeKey;
        // A time, also beside status 99.
        return statusKey(race.s1, {RunOneDsKey, RunOneDfKey, RunOneDqKey}, bib, t1);
    }
    // No "not timed" case: a missing run 1 keys as 0.
    const RankKey run1 =
        statusKey(race.s1, {TotalRunOneDsKey, TotalRunOneDfKey, TotalRunOneDqKey}, bib, t1);
    // Not timed whatever the status, until a time is there. Those waiting
    // for run 2 are thus ordered by their exact run-1 time.
    const RankKey run2 =
        t2 != 0 ? statusKey(race.s2, {RunTwoDsKey, RunTwoDfKey, RunTwoDqKey}, bib, t2) : NoTimeKey;
    return run1 + run2;
}

RankKey tieValue(bool runTwo, const RaceValues& race) {
    if (!runTwo)
        return race.h1;
    return RankKey{race.h1} + race.h2;
}

void selectionSortByKey(std::span<KeyedBib> entries) {
    // The selection sort's outcome, found without its n² scans: step i
    // takes the first position from i on that holds the smallest key (a key
    // wins only when strictly smaller, so equal keys go to the lower
    // position) and swaps it with position i. A tournament tree over the
    // positions yields that winner at its root; after each swap only the two
    // changed positions are replayed. The full field (999 entries) would
    // otherwise cost half a million comparisons at every refresh.
    const size_t n = entries.size();
    if (n < 2)
        return;
    size_t leaves = 1;
    while (leaves < n) leaves *= 2;
    constexpr int None = -1;
    std::vector<int> tree(2 * leaves, None);
    const auto winner = [&](int low, int high) {
        // `low` covers lower positions than `high`.
        if (low == None)
            return high;
        if (high == None)
            return low;
        return entries[high].key < entries[low].key ? high : low;
    };
    const auto replay = [&](size_t node) {
        for (node /= 2; node >= 1; node /= 2)
            tree[node] = winner(tree[2 * node], tree[2 * node + 1]);
    };
    for (size_t p = 0; p < n; ++p) tree[leaves + p] = static_cast<int>(p);
    for (size_t node = leaves - 1; node >= 1; --node) {
        tree[node] = winner(tree[2 * node], tree[2 * node + 1]);
    }
    for (size_t i = 0; i + 1 < n; ++i) {
        const auto smallest = static_cast<size_t>(tree[1]);
        std::swap(entries[i], entries[smallest]);
        tree[leaves + i] = None;  // position i is settled
        replay(leaves + i);
        if (smallest != i)
            replay(leaves + smallest);  // it now holds i's old entry
    }
}

void tieOrder(std::span<int16_t> bibs, std::span<const RankKey> ties) {
    std::vector<ListEntry> entries(bibs.size());
    for (size_t i = 0; i < bibs.size(); ++i) entries[i] = {0, bibs[i], ties[i]};
    orderTieRuns(entries);
    for (size_t i = 0; i < bibs.size(); ++i) bibs[i] = entries[i].bib;
}

int ReportRanks::nextHundredths(RankKey hundredths) {
    ++position_;
    if (position_ == 1 || hundredths != previous_)
        rank_ = position_;
    previous_ = hundredths;
    return rank_;
}

int ReportRanks::next(double seconds) {
    return nextHundredths(static_cast<RankKey>(std::llround(seconds * 100)));
}

void refreshRanking(Session& session, Messenger& messenger, RankingState& ranking,
                    RankingGrids* grids) {
    RaceField field(session.folder);
    const bool showGrids = grids != nullptr;
    if (classesInUse(session) || showGrids)
        field.readCompetitors(session.folder);

    const ClassRanking r = buildClassRanking(session, field);
    // The list is written once, already in tie order: the same records the
    // write followed by the tie pass's rewrite leave behind.
    const int written = writeList(session.folder.file(Folder::ClassRanking), messenger, r.entries);
    storeClassTable(ranking, r, written);
    if (showGrids)
        fillGrids(session, field, r, *grids);
}

void rankOverall(Session& session, Messenger& messenger, RankingState& ranking) {
    const bool runTwo = runOf(session.menuMode) == 2;
    RaceField field(session.folder);
    std::vector<KeyedBib> list;
    list.reserve(RaceField::MaxBib);
    for (int bib = 1; bib <= RaceField::MaxBib; ++bib) {
        if (field.regNo(bib) == 0)
            continue;
        list.push_back({rankingKey(runTwo, bib, field.race(bib)), static_cast<int16_t>(bib)});
    }
    selectionSortByKey(list);

    std::vector<ListEntry> entries;
    entries.reserve(list.size());
    for (const KeyedBib& e : list)
        entries.push_back({1, e.bib, tieValue(runTwo, field.race(e.bib))});
    orderTieRuns(entries);

    const int written = writeList(session.folder.file(Folder::TotalRanking), messenger, entries);
    ranking.overallOrder.fill(0);
    for (int k = 0; k < written; ++k) ranking.overallOrder[k + 1] = entries[k].bib;
    ranking.overallCount = static_cast<int>(entries.size());
}

void classTiePass(Session& session, Messenger& messenger, RankingState& ranking) {
    const bool runTwo = runOf(session.menuMode) == 2;
    const int classCount = rankedClassCount(session);

    int total = 0;
    for (int c = 1; c <= classCount; ++c) {
        ranking.classRankCount[c] = std::clamp(ranking.classRankCount[c], 0, 999);
        total += ranking.classRankCount[c];
    }
    store::RecordFile& list = session.folder.file(Folder::ClassRanking);
    const QByteArray bytes = readRecords(list, total);
    RaceField field(session.folder);

    std::vector<ListEntry> entries(total);
    for (int n = 0; n < total; ++n) {
        ListEntry& e = entries[n];
        e.entryClass = store::readInt16(bytes.constData() + n * 4);
        e.bib = store::readInt16(bytes.constData() + n * 4 + 2);
        // A bib outside the race file has no time.
        e.tie =
            (e.bib >= 1 && e.bib <= RaceField::MaxBib) ? tieValue(runTwo, field.race(e.bib)) : 0;
    }
    int first = 0;
    for (int c = 1; c <= classCount; ++c) {
        orderTieRuns(std::span(entries).subspan(first, ranking.classRankCount[c]));
        first += ranking.classRankCount[c];
    }

    const int written = writeList(list, messenger, entries);
    int n = 0;
    for (int c = 1; c <= classCount; ++c) {
        for (int k = 1; k <= ranking.classRankCount[c] && n < written; ++k, ++n) {
            ranking.classRankTable[c][k] = entries[n].bib;
        }
    }
}

}  // namespace ginrei::results
