#pragma once

#include "core/Phase.h"
#include "core/results/Ranking.h"
#include "core/store/CompetitorRecords.h"
#include "core/store/EventFolder.h"
#include "core/store/RaceRecords.h"

#include <QByteArrayView>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace ginrei {
struct Session;
}

namespace ginrei::results {

// One competitor of the start list with his records, as read at one moment.
struct Entrant {
    int bib = 0;
    int regNo = 0;
    store::CompetitorRecord competitor;  // blank when the slot names no record
    store::RaceRecord race;
    RaceValues values;  // run times in whole hundredths and status codes

    // The class number the competitor is entered in (0 for none).
    int classNo() const { return competitor.classNumber(); }
};

// Everyone in the start list (bibs 1..999 whose slot names a competitor), in
// bib order, from the bytes of Startlist.dat records 1..999, Racefile.dat
// records 1..999 and Master.dat from record 1. Bytes missing at the end read
// as blank records.
std::vector<Entrant> entrantsFromRecords(QByteArrayView startSlots, QByteArrayView races,
                                         QByteArrayView master);
// The same from the open folder. Throws store::StoreError.
std::vector<Entrant> readEntrants(const store::EventFolder& folder);

// Who a list covers: the competitors of one class, or the whole field.
struct ResultScope {
    int classNo = 0;  // 1..10, or 0 for the whole field

    static ResultScope ofClass(int k) { return {k}; }
    static ResultScope wholeField() { return {0}; }
    bool isClass() const { return classNo != 0; }
};

// What the last column of a list holds.
enum class LastColumn { None, RacePoints, Score };

// The rules a list is classified and scored by.
struct ResultRules {
    Phase phase = Phase::OneRun;  // OneRun, Run1 or Run2 (the final of two runs)
    LastColumn lastColumn = LastColumn::None;
    int fValue = 0;                       // race points: the discipline's F value
    std::array<int16_t, 5> scoreTable{};  // score: winner, 2nd, 3rd, step, last scoring rank

    bool runTwo() const { return runOf(phase) == 2; }
};

// The rules of the phase in session.menuMode, with the points or score the
// event uses (read from the folder's files, so that a list made after a
// restart of the program scores the same; the run-1 list of a two-run event
// has neither). Throws store::StoreError.
ResultRules resultRules(const Session& session);

// A ranked finisher.
struct Finisher {
    Entrant entrant;
    int position = 0;  // 1, 2, 3 ... in list order
    int rank = 0;      // equal times to the hundredth share the rank: 1, 2, 2, 4
    int time = 0;      // hundredths: the run time, or the total of both runs
    int gap = 0;       // hundredths behind the first finisher (0 for him)
    std::optional<std::int64_t> racePoints;  // hundredths of a point
    std::optional<int> score;                // empty past the last scoring rank
};

// Why a competitor is listed apart from the finishers of a run.
enum class Outcome { DidNotStart, DidNotFinish, Disqualified };

// How a run went for the competitors of the list.
struct RunCount {
    int started = 0;   // finished, did not finish or disqualified
    int finished = 0;  // with a time in this run (the disqualified not counted)
    int didNotFinish = 0;
    int disqualified = 0;
    int didNotStart = 0;
};

// The classification of one phase and scope, made once from the start list
// and the race records: the ranked finishers, those listed as not started,
// not finished or disqualified in each run, those not admitted to run 2,
// and those still to come. It is ranked in memory by the rules of the
// ranking (keys in whole hundredths, equal times in descending bib order)
// and writes nothing. Every list, page and sheet of results reads it.
class ResultList {
public:
    ResultList() = default;
    ResultList(std::span<const Entrant> field, const ResultRules& rules, ResultScope scope);

    // The list of `scope` for the phase in session.menuMode, read from the
    // open folder. Throws store::StoreError.
    static ResultList read(const Session& session, ResultScope scope);

    const ResultRules& rules() const { return rules_; }
    ResultScope scope() const { return scope_; }
    bool runTwo() const { return rules_.runTwo(); }
    // The runs the list reports: 2 in the final of two runs, otherwise 1.
    int reportedRuns() const { return runTwo() ? 2 : 1; }

    // The finishers in rank order.
    const std::vector<Finisher>& finishers() const { return finishers_; }
    // Those of `run` (1 or 2) listed under `outcome`, in ascending bib order.
    // Run-1 lists of the final hold everyone of the scope with a run-1 mark.
    const std::vector<Entrant>& listed(int run, Outcome outcome) const;
    // The final of two runs: those not admitted to run 2, in run-1 order.
    const std::vector<Entrant>& notAdmitted() const { return notAdmitted_; }
    // Those who have neither a time nor a mark in the run the list is
    // waiting for (in the final: run 2, or run 1 when even that is
    // missing), in ascending bib order.
    const std::vector<Entrant>& stillToCome() const { return stillToCome_; }

    // True when nobody of the scope is still to come.
    bool complete() const { return stillToCome_.empty(); }
    // The lowest bib still to come, or nothing when the list is complete.
    std::optional<int> firstStillToCome() const;

    // How run `run` (1 or 2) went for the scope.
    RunCount count(int run) const;

private:
    ResultRules rules_;
    ResultScope scope_;
    std::vector<Finisher> finishers_;
    // lists_[run - 1][outcome]
    std::array<std::array<std::vector<Entrant>, 3>, 2> lists_;
    std::vector<Entrant> notAdmitted_;
    std::vector<Entrant> stillToCome_;
    std::array<int, 2> finishedRun_{};  // with a time and no mark in run 1 / run 2
};

}  // namespace ginrei::results
