#pragma once

#include "core/Messenger.h"
#include "core/Session.h"
#include "core/timing/HandTimes.h"

#include <QString>
#include <map>
#include <vector>

namespace ginrei::timing {

// A replacement time for a competitor the main timing system (A, the timer
// this event folder records) missed: his net time from the backup system
// (B, a second timer recorded into another event folder) or from the hand
// timekeepers, corrected by how far that kind of time stood from A for his
// neighbours in the start order.
//
// The neighbours are the 5 competitors who started nearest before him and
// the 5 nearest after him that have both an A time and a replacement time;
// where one side has fewer than 5, the nearest further ones of the other
// side make up the 10. The correction is the sum of their ten differences
// (A minus replacement) divided by 10, rounded half up (towards the larger
// value) to the hundredth; the replacement time is his own replacement net
// time plus the correction. Everything is whole hundredths of a second.

inline constexpr int NeighboursPerSide = 5;
inline constexpr int NeighbourCount = 2 * NeighboursPerSide;

enum class ReplacementSource {
    Backup,  // the net times of a second timer, from its event folder
    Hand,    // start and finish times of day written down by hand
};

// Why a competitor near him in the start order was passed over.
enum class SkipReason {
    NoATime,        // no time from A (not finished, or DS/DF/DQ)
    ATypedByHand,   // A's time was typed by hand: it is not A's measure
    NoReplacement,  // no time of the replacement kind
};

// One competitor of the start order as A and the replacement kind saw him.
struct StarterTimes {
    int bib = 0;
    int aTime = 0;         // A's net time in hundredths; 0 none
    bool aByHand = false;  // A's time stands as typed by hand
    bool aMarked = false;  // DS, DF or DQ (or cut) in the run
    int replacement = 0;   // the replacement net time in hundredths; 0 none
};

// A neighbour taken into the correction.
struct Neighbour {
    int bib = 0;
    int position = 0;     // place in the start order, from 1
    int aTime = 0;        // hundredths
    int replacement = 0;  // hundredths
    int difference() const { return aTime - replacement; }
};

struct SkippedNeighbour {
    int bib = 0;
    SkipReason reason = SkipReason::NoATime;
};

enum class ReplacementRefusal {
    None,
    NotStarted,        // the bib is not in the start order
    HasATime,          // A has his time: nothing to replace
    MarkedOut,         // DS, DF or DQ in the run (clear the mark first)
    NoReplacement,     // his own replacement time is missing
    TooFewNeighbours,  // fewer than 10 usable neighbours
    OutOfRange,        // the result is not a time a time text can hold
};

// The calculation for one competitor, as shown, printed and journalled.
struct ReplacementCalculation {
    int bib = 0;
    int run = 1;
    bool orderFromJournal = false;  // the start order as raced, not the start list
    ReplacementRefusal refusal = ReplacementRefusal::None;
    int ownReplacement = 0;  // his replacement net time, hundredths
    // Up to 10, in start order. Fewer only when refused.
    std::vector<Neighbour> neighbours;
    // The competitors passed over between him and the farthest neighbour
    // taken on each side, nearest first.
    std::vector<SkippedNeighbour> skipped;
    int differenceSum = 0;
    int correction = 0;  // hundredths
    int time = 0;        // the replacement time, hundredths

    bool ok() const { return refusal == ReplacementRefusal::None; }
};

// The calculation on a start order (forerunners left out) for `bib`.
ReplacementCalculation calculateReplacement(const std::vector<StarterTimes>& order, int bib);

// --- from the event folders ------------------------------------------------

// The start order of `run` as it was raced: the bibs in the start list in
// the order of their last start frame in the timing journal. Where the
// journal has no start of the run (or misses `bib`), the start list: bib
// order, in run 2 without those out after run 1. `fromJournal` says which.
std::vector<int> startOrderOf(const Session& session, int run, int bib, bool* fromJournal);

// What an event folder's race file holds for one bib in one run.
struct StoredRun {
    int time = 0;    // hundredths; 0 none
    int status = 0;  // the run's DS/DF/DQ (1 to 3), else 0
    bool finished() const { return status == 0 && time > 0; }
};

// The bibs of `run` with a time or a DS/DF/DQ in the race file of an event
// folder, read without opening the folder for writing (it may be another
// timer's folder, in use). In run 2 a competitor out after run 1 is left
// out. Throws store::StoreError when the folder has no race file or it
// cannot be read.
std::map<int, StoredRun> storedRunTimes(const QString& folder, int run);

// The net times of `run` (bib -> hundredths) that a backup timer stored in
// its own event folder: finished, status 0, a time in the record.
std::map<int, int> backupTimes(const QString& backupFolder, int run);

// One line of the comparison of two timers' folders after a run.
struct ComparedBib {
    enum class Flag {
        Same,     // both have the time, within a hundredth
        Differs,  // both have a time, more than a hundredth apart
        AOnly,    // only A has a time
        BOnly,    // only B has a time
        Marks,    // neither has a time (DS, DF or DQ on one side or both)
    };
    int bib = 0;
    StoredRun a;
    StoredRun b;
    Flag flag = Flag::Same;
};
// Every bib either folder has something for in `run`, in bib order.
std::vector<ComparedBib> compareTimers(const QString& folderA, const QString& folderB, int run);

// The net times of a hand-time sheet (bib -> hundredths), where both times
// of day were taken.
std::map<int, int> handNetTimes(const HandTimes& sheet);

// Everything the calculation needs from the event (A) and the replacement
// times, for the run of the session's phase.
struct ReplacementInput {
    int run = 1;
    std::vector<StarterTimes> order;
    bool orderFromJournal = false;
};
ReplacementInput gatherReplacementInput(const Session& session, int run, int bib,
                                        const std::map<int, int>& replacementTimes);

// The calculation for `bib` on what was gathered, naming its run and where
// the start order came from.
ReplacementCalculation calculateReplacement(const ReplacementInput& input, int bib);

// The replacement time as the time boxes of a correction: the minutes digit
// and SS.hh.
QString minutesText(int hundredths);
QString secondsText(int hundredths);

// Stores an accepted calculation as a hand correction of the run of the
// session's phase (status OK), after journalling where it came from
// (`source`, `origin`: the backup folder or the hand-time file) with the
// ten neighbours. Marked on the results like every time typed by hand.
// False when the correction was refused (the messenger said why). Throws
// store::StoreError.
bool applyReplacement(Session& session, Messenger& messenger, const ReplacementCalculation& calc,
                      ReplacementSource source, const QString& origin);

// The name of a source as the journal and the command line write it.
QString sourceName(ReplacementSource source);

}  // namespace ginrei::timing
