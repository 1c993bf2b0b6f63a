#pragma once

#include "core/Messenger.h"
#include "core/Session.h"

#include <QString>
#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace ginrei::results {

// One shown row of a class ranking grid of the timing screen.
struct RankingGridRow {
    int rank = 0;
    int bib = 0;
    QString time;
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

// The class ranking of the phase in session.menuMode (2 and 4 rank run 1,
// 5 the total of both runs): reads the start slots, competitors and race
// records, writes Soppou.dat from record 1, runs the tie pass and, when
// session.rankForPrint is 0 and `grids` is given, fills the grid rows.
void refreshRanking(Session& session, Messenger& messenger, RankingGrids* grids);

// The overall ranking of the same phase into total.dat.
void rankOverall(Session& session, Messenger& messenger);

// Re-reads Soppou.dat and puts equal times into descending bib order.
void classTiePass(Session& session, Messenger& messenger);

// ---------------------------------------------------------------------------
// The pieces the rankings are made of, for the screens and the second-run
// order that rank by the same rules.

// Ranking keys are 32-bit floats; a run time in seconds or a sentinel.
inline constexpr float NoTimeKey = 888888.0f;     // run not timed yet
inline constexpr float RunOneDsKey = 1000000.0f;  // + bib, run-1 ranking
inline constexpr float RunOneDfKey = 1010000.0f;
inline constexpr float RunOneDqKey = 1020000.0f;
inline constexpr float TotalRunOneDsKey = 950000.0f;  // + bib, run-2 ranking
inline constexpr float TotalRunOneDfKey = 960000.0f;
inline constexpr float TotalRunOneDqKey = 970000.0f;
inline constexpr float RunTwoDsKey = 920000.0f;  // + bib, run-2 ranking
inline constexpr float RunTwoDfKey = 930000.0f;
inline constexpr float RunTwoDqKey = 940000.0f;

// menuMode 5 ranks the total of both runs; every other phase ranks run 1
// (2 single run, 4 run 1 of two).
bool ranksRunTwo(int menuMode);

// What the ranking reads of one race record: the run times in seconds
// (timeTextSeconds) and the status codes.
struct RaceValues {
    double t1 = 0;
    double t2 = 0;
    int s1 = 0;
    int s2 = 0;
};

// The sort key of one competitor. The class ranking passes times already
// brought to the hundredth (nearestHundredth), the overall ranking as read.
float rankingKey(bool runTwo, int bib, const RaceValues& race);

// The value that decides ties: run 1 the run-1 time, run 2 the float sum
// of both times; 0 without a time.
float tieValue(bool runTwo, const RaceValues& race);

// An entry of a list being ranked.
struct KeyedBib {
    float key = 0;
    int16_t bib = 0;
};

// Selection sort with strict comparisons: at each position the first
// smallest key met from there on is swapped in. Equal keys keep the order
// this gives (which the swaps can change); the tie pass settles them.
void selectionSortByKey(std::span<KeyedBib> entries);

// Orders every maximal run of consecutive equal tie values by descending
// bib; `ties[i]` belongs to `bibs[i]`. Entries of other values stay put.
void tieOrder(std::span<int16_t> bibs, std::span<const float> ties);

// Rank numbers of a printed report: positions count the rows printed; a
// row whose time equals the previous printed row's (as the shortest text
// of the 32-bit value) shares that row's rank.
class ReportRanks {
public:
    // The rank of the next printed row with time `time`.
    int next(float time);

private:
    int position_ = 0;
    int rank_ = 0;
    float previous_ = 0;
};

}  // namespace ginrei::results
