#pragma once

#include "core/startorder/RunTwoOrderState.h"
#include "core/store/EventFolder.h"

#include <QString>
#include <array>
#include <vector>

namespace ginrei {
struct RankingState;
}

namespace ginrei::startorder {

// The second-run start order of a two-run race. The best first-run
// finishers of a class (or of the whole field) are admitted to run 2, up to
// a limit L widened by a tie with the L-th; the best R of them start in
// reverse order, R widened by a tie with the R-th; the others start in
// their first-run order. Those not admitted get run1Status 99. Every build
// starts from the stored first-run data, so a competitor cut by an earlier
// build comes back when the limit is raised.
//
// Times are compared as whole hundredths of a second. Equal first-run times
// are ordered by descending bib (15, 12, 7), in every list built here.

// How the field divides into classes. With classes in use (the event's
// class option is on and classes are active) a competitor belongs to the
// class of his class number when it lies in 1..classCount, and to no class
// otherwise; without, the whole field is class 1.
struct ClassDivision {
    bool classesInUse = false;
    int classCount = 0;

    // The classes an order is built for: classCount (at most 10) with
    // classes in use, else 1.
    int groupCount() const;
};

// A competitor of the start list as his first run left him.
struct RunOneEntry {
    int bib = 0;
    int classNo = 0;  // his class (1 without classes); 0 when he has none
    int time = 0;     // run-1 time in hundredths of a second; 0 none
    int status = 0;   // run1Status: 0, 1 DS, 2 DF, 3 DQ, 99 cut
};

// The figures the order screen shows for a class or the field.
struct RunOneCounts {
    int entrants = 0;     // competitors in the first-run order
    int abstentions = 0;  // DS, DF or DQ in run 1
    int eligible = 0;     // status 0 or 99 with a run-1 time: may start run 2
    int unprocessed = 0;  // status 0 or 99 without a run-1 time
};

// The first-run orders: competitors by run-1 time, then those without a
// time, then DS, DF and DQ (each by bib), with every run of equal times
// (all "no time" entries count as equal) in descending bib order.
struct RunOneOrders {
    ClassDivision classes;
    std::vector<RunOneEntry> field;  // everyone with a start slot
    // byClass[c]: class c (1..groupCount()); entry 0 is unused.
    std::array<std::vector<RunOneEntry>, MaxOrderClasses + 1> byClass;

    // The order of a class, or the field's; empty for a class outside
    // 1..classes.groupCount().
    const std::vector<RunOneEntry>& list(RunTwoScope scope) const;
    RunOneCounts counts(RunTwoScope scope) const;
};

// Builds both first-run orders from Startlist.dat, Racefile.dat and (with
// classes in use) Master.dat, as they are on disk now. Reads the files
// through handles of its own and writes nothing; the folder need not be
// open. Throws store::StoreError.
RunOneOrders buildRunOneOrders(const store::EventFolder& folder, const ClassDivision& classes);

// buwake1jyuni.dat from record 1: each class's order, class after class,
// as (class, bib). Records past the new end keep what they held.
void writeClassRunOneOrder(store::EventFolder& folder, const RunOneOrders& orders);
// total.dat from record 1: the field's order as (0, bib).
void writeFieldRunOneOrder(store::EventFolder& folder, const RunOneOrders& orders);

// What the official asks for.
struct RunTwoRequest {
    RunTwoScope scope;
    int startLimit = 0;    // L, スタート制限人数
    int reverseCount = 0;  // R, スタート順の逆数; 0 reverses no one
    // "１本目と同順": the second run starts in the first run's order (bib
    // order); nobody is cut, L and R are not used.
    bool sameOrderAsRunOne = false;
};

// Why a build was refused; a refused build writes nothing.
enum class RunTwoRefusal {
    None,
    ClassNotSelected,  // the class is outside the class table
    Unprocessed,       // a competitor of the scope has neither time nor status
    CheckLimit,        // L is 0 (or less)
    CheckReverse,      // R is below 0 or above L
};

struct RunTwoBuild {
    RunTwoRefusal refusal = RunTwoRefusal::None;
    int unprocessedBib = 0;  // with Unprocessed: the lowest such bib of the scope

    RunTwoScope scope;
    bool sameOrderAsRunOne = false;
    // The second-run start order, position 1 first; its size is the
    // admitted count.
    std::vector<RunTwoStarter> runTwoSequence;
    int reversedCount = 0;     // the first reversedCount positions are reversed
    int eligibleCount = 0;     // the scope's eligible competitors (n)
    int cutCount = 0;          // eligible but not admitted: run1Status 99
    std::vector<int> cutBibs;  // those, in first-run order

    // The first-run orders the build started from (the screen's figures
    // and the class ranking table come from them).
    RunOneOrders runOne;
    // Every column holds its first-run order (column 0 the field's), with
    // the head of the built column replaced by runTwoSequence. Without
    // classes columns 0 and 1 are both the field and both replaced.
    OrderColumns runTwoOrder;

    bool refused() const { return refusal != RunTwoRefusal::None; }
    int admittedCount() const { return static_cast<int>(runTwoSequence.size()); }
};

// ｿｰﾄ / 印刷 of the second-run order screen and `ginrei-cli run2`: builds the
// order of the scope from the first-run data on disk and, unless it is
// refused, stores it:
// - the first-run order: buwake1jyuni.dat (every class) for a class,
//   total.dat for the whole field;
// - L and R as typed: record scope.classNo of Katto2th.dat, or record 1 of
//   Katto2thtotal.dat;
// - the race records of the scope's eligible competitors: run1Status 99 for
//   those cut, 0 for those admitted (an earlier cut is undone), run2Status
//   rewritten as the number it holds; records that do not change are not
//   written, and the race file is flushed;
// - secondRunState 1 in the progress record, last.
// Checks, in this order: the class, unprocessed competitors, and (unless
// the same order is asked for) L at least 1 and R in 0..L as typed; L and
// R above the eligible count are then taken as the eligible count. The
// parameters files keep them as typed. The folder must be open. Throws
// store::StoreError.
RunTwoBuild buildRunTwoOrder(store::EventFolder& folder, const ClassDivision& classes,
                             const RunTwoRequest& request);

// The same order built without writing anything, for the finish announcer
// display. L and R are not refused but taken as far as they go: L is cut
// to the eligible count (0 admits no one), R to L. The class and
// unprocessed refusals stay. Reads through handles of its own. Throws
// store::StoreError.
RunTwoBuild previewRunTwoOrder(const store::EventFolder& folder, const ClassDivision& classes,
                               const RunTwoRequest& request);

// The message a refused build shows, empty when it was not refused.
QString refusalMessage(const RunTwoBuild& build);

// Keeps a build that was not refused as the last one.
void keepRunTwoBuild(RunTwoState& state, const RunTwoBuild& build);

// The class ranking table as the first-run order of each class: position k
// of class c is byClass[c][k - 1], kept by the second-run order screen
// beside the orders it shows.
void keepClassRunOneOrder(RankingState& ranking, const RunOneOrders& orders);

}  // namespace ginrei::startorder
