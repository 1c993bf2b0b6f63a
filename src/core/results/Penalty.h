#pragma once

#include "core/Phase.h"
#include "core/results/ResultList.h"
#include "core/store/CompetitorRecords.h"
#include "core/store/SettingsRecords.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace ginrei {
struct Session;
}

namespace ginrei::results {

// The SAJ points of a competitor in the event's discipline (0 downhill,
// 1 super-G, 2 slalom, 3 giant slalom), in hundredths of a point; empty for
// a blank or zero field, and for training, which has no points field.
std::optional<std::int64_t> sajPoints(const store::CompetitorRecord& c, int discipline);

// Whether the event ranks and reports by class (classes set up and the
// class mode active), read through this one place.
bool ranksByClass(const Session& session);

// Whether the event's results carry race points (rather than a score or
// nothing), as the folder stores it.
bool usesRacePoints(int pointsOrScore);

// What the penalty of a class is computed with: the phase whose results it
// uses and the event's settings as stored.
struct PenaltyRules {
    Phase phase = Phase::OneRun;      // OneRun, or Run2 (the final of a two-run event)
    int discipline = 0;               // 0..3; 4 training has no F value
    int fValue = 0;                   // the discipline's F value
    std::int64_t minimumPenalty = 0;  // hundredths of a point
    bool byClass = true;              // false: the whole field is the one class

    bool training() const { return discipline == 4; }
};

// The rules of the phase in session.menuMode, with the F value and the
// minimum penalty read from the folder's settings now, so that they never
// depend on a screen having been confirmed earlier. Throws store::StoreError.
PenaltyRules penaltyRules(const Session& session);

// One of the ten best finishers of the class.
struct PenaltyFinisher {
    Finisher finisher;                   // rank, position, time and race points
    std::optional<std::int64_t> points;  // SAJ points, hundredths
    bool counted = false;                // one of the five of sum A
};

// One of the five best competitors at the start, by SAJ points.
struct PenaltyStarter {
    Entrant entrant;                     // with his bib and records
    std::optional<std::int64_t> points;  // SAJ points, hundredths
    std::optional<int> position;         // his position among the finishers of the class
    std::optional<Outcome> outcome;      // or how his run went (run 1 in phase 2, run 2 in 5)
};

// Why a penalty cannot be computed.
enum class PenaltyRefusal {
    NoWinner,  // nobody of the class has finished: there is no best time
    Training,  // a training run has no F value
};

// The penalty of one class. All sums are exact in hundredths of a point.
struct ClassPenalty {
    int classNo = 1;
    std::vector<PenaltyFinisher> topTen;      // in rank order
    std::vector<PenaltyStarter> bestAtStart;  // up to five, best points first
    std::int64_t sumA = 0;                    // SAJ points of the five best-pointed of the ten best
    std::int64_t sumB = 0;                    // SAJ points of the five best-pointed who started
    std::int64_t sumC = 0;                    // race points of the five of sum A
    std::int64_t total = 0;                   // A + B − C
    std::int64_t calculated = 0;              // total / 10, rounded half up to hundredths
    std::int64_t minimum = 0;                 // the event's minimum penalty
    std::int64_t adopted = 0;                 // calculated when above the minimum, else the minimum
};

// The outcome of one class: its penalty or the reason there is none.
struct PenaltyResult {
    std::optional<PenaltyRefusal> refusal;
    ClassPenalty penalty;

    bool refused() const { return refusal.has_value(); }
};

// The penalty of class `classNo` (ignored without classes) from the start
// list's entrants `field`:
// - the ten best finishers of the class in the order of its result list (in
//   the final a finisher has both runs timed and no mark);
// - sum A: of those ten, the five with the lowest SAJ points among those
//   who hold points (a finisher without points is passed over); at equal
//   points the one with the higher race points is taken. Fewer than five
//   holders give a sum over those there are. Sum C: their race points;
// - sum B: the five lowest SAJ points of the competitors of the class who
//   hold a bib and did not miss the start of run 1 (those without points
//   last, counting 0; equal points in registration order);
// - the penalty (A + B − C) / 10, and the adopted one against the minimum.
PenaltyResult classPenalty(std::span<const Entrant> field, const PenaltyRules& rules, int classNo);

// The same read from the open folder. Throws store::StoreError.
PenaltyResult classPenalty(const Session& session, int classNo);

}  // namespace ginrei::results
