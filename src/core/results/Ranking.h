#pragma once

#include "core/Messenger.h"
#include "core/Session.h"
#include "core/results/RankingState.h"

#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace ginrei::results {

// One shown row of a class ranking grid of the timing screen.
// One row of a class's ranking grid. The time is given as data; each view
// writes it its own way.
struct RankingGridRow {
    int rank = 0;
    int bib = 0;
    QString storedTime;  // run 1 or a single run: the time as stored ("059.87 ")
    // Run 2: the total of both runs in hundredths (the run-1 time is then
    // not given).
    std::optional<std::int64_t> totalHundredths;
    QString name;         // nameKanji without trailing blanks
    QString affiliation;  // without trailing blanks
};

// The rows of the ranking grids of classes 1..10 (index 0 unused).
struct RankingGrids {
    std::array<std::vector<RankingGridRow>, 11> classRows;
};

// The three rankings read the data files afresh at every call and keep
// nothing between calls. They throw store::StoreError when a file cannot be
// read or written.

// The class ranking of the phase in session.menuMode (runOf: run 1 ranks
// run 1, run 2 the total of both runs): reads the start slots, competitors and race
// records, writes Soppou.dat from record 1, runs the tie pass and, when
// `grids` is given (the timing screen's ranking grids; a ranking made for
// a print passes none), fills the grid rows.
// The class table of that ranking goes into `ranking`.
void refreshRanking(Session& session, Messenger& messenger, RankingState& ranking,
                    RankingGrids* grids);

// The overall ranking of the same phase into total.dat.
// The overall order of that ranking goes into `ranking`.
void rankOverall(Session& session, Messenger& messenger, RankingState& ranking);

// Re-reads Soppou.dat and puts equal times into descending bib order.
void classTiePass(Session& session, Messenger& messenger, RankingState& ranking);

// ---------------------------------------------------------------------------
// The pieces the rankings are made of, for the screens and the second-run
// order that rank by the same rules.

// Ranking keys are exact integers: a run time in whole hundredths of a
// second, or a sentinel (its value in seconds, times 100). Single-precision
// sums split equal totals now and then (40.00 + 1:00.01 against
// 40.02 + 59.99); integers never do, and the keys keep the order of the
// sentinels (DS, DF, DQ behind every time, bib order among them).
using RankKey = std::int64_t;
inline constexpr RankKey NoTimeKey = 88888800;     // run not timed yet (888888 s)
inline constexpr RankKey RunOneDsKey = 100000000;  // + bib × 100, run-1 ranking
inline constexpr RankKey RunOneDfKey = 101000000;
inline constexpr RankKey RunOneDqKey = 102000000;
inline constexpr RankKey TotalRunOneDsKey = 95000000;  // + bib × 100, run-2 ranking
inline constexpr RankKey TotalRunOneDfKey = 96000000;
inline constexpr RankKey TotalRunOneDqKey = 97000000;
inline constexpr RankKey RunTwoDsKey = 92000000;  // + bib × 100, run-2 ranking
inline constexpr RankKey RunTwoDfKey = 93000000;
inline constexpr RankKey RunTwoDqKey = 94000000;

// What the ranking reads of one race record: the run times in whole
// hundredths (timeTextHundredths, 0 for none) and the status codes.
struct RaceValues {
    int h1 = 0;
    int h2 = 0;
    int s1 = 0;
    int s2 = 0;
};

// The sort key of one competitor, for the class and the overall ranking.
RankKey rankingKey(bool runTwo, int bib, const RaceValues& race);

// The value that decides ties: run 1 the run-1 time, run 2 the sum of both
// times, in hundredths; 0 without a time.
RankKey tieValue(bool runTwo, const RaceValues& race);

// An entry of a list being ranked.
struct KeyedBib {
    RankKey key = 0;
    int16_t bib = 0;
};

// Selection sort with strict comparisons: at each position the first
// smallest key met from there on is swapped in. Equal keys keep the order
// this gives (which the swaps can change); the tie pass settles them.
void selectionSortByKey(std::span<KeyedBib> entries);

// Orders every maximal run of consecutive equal tie values by descending
// bib; `ties[i]` belongs to `bibs[i]`. Entries of other values stay put.
void tieOrder(std::span<int16_t> bibs, std::span<const RankKey> ties);

// Rank numbers of a printed report: positions count the rows printed; a
// row whose time equals the previous printed row's to the hundredth shares
// that row's rank.
class ReportRanks {
public:
    // The rank of the next printed row with time `hundredths`.
    int nextHundredths(RankKey hundredths);
    // The same for a time in seconds, brought to the nearest hundredth
    // first, so that float sums equal to the hundredth rank alike.
    int next(double seconds);

private:
    int position_ = 0;
    int rank_ = 0;
    RankKey previous_ = 0;
};

}  // namespace ginrei::results
