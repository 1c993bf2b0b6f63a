#include "core/Phase.h"

#include <array>

namespace ginrei {
namespace {

// Everything the layers ask of a phase, in one place.
struct PhaseFacts {
    Phase phase;
    int run;
    bool twoRunEvent;
    bool timing;
    int startListRun;
    Menu returnsTo;
};

constexpr std::array<PhaseFacts, 7> kPhases = {{
    {Phase::Registration, 1, false, false, 1, Menu::Start},
    {Phase::PreRaceOneRun, 1, false, false, 1, Menu::PreRace},
    {Phase::OneRun, 1, false, true, 1, Menu::OneRunCompetition},
    {Phase::PreRaceTwoRuns, 1, true, false, 1, Menu::PreRace},
    {Phase::Run1, 1, true, true, 2, Menu::Run1},
    {Phase::Run2, 2, true, true, 1, Menu::Run2},
    // Set by the second-run order screen, which is opened from the run-1
    // menu: it stands in for Run1 while that list is in the first-run order.
    {Phase::Run2InRun1Order, 1, true, false, 2, Menu::Run1},
}};

const PhaseFacts& factsOf(Phase phase) {
    for (const PhaseFacts& f : kPhases) {
        if (f.phase == phase)
            return f;
    }
    // Only a value cast from an unchecked number gets here; the store
    // boundary refuses those, so the registration entry is never wrongly used.
    return kPhases[0];
}

}  // namespace

int runOf(Phase phase) {
    return factsOf(phase).run;
}

bool isTwoRunPhase(Phase phase) {
    return factsOf(phase).twoRunEvent;
}

bool isTimingPhase(Phase phase) {
    return factsOf(phase).timing;
}

bool isPreRace(Phase phase) {
    return phase == Phase::PreRaceOneRun || phase == Phase::PreRaceTwoRuns;
}

int startListRun(Phase phase) {
    return factsOf(phase).startListRun;
}

Menu returnMenu(Phase phase) {
    return factsOf(phase).returnsTo;
}

Menu preRaceReturnMenu(Phase phase) {
    return phase == Phase::PreRaceTwoRuns ? Menu::TwoRunEvent : Menu::OneRunEvent;
}

int phaseNumber(Phase phase) {
    return static_cast<int>(phase);
}

std::optional<Phase> phaseFromNumber(int number) {
    for (const PhaseFacts& f : kPhases) {
        if (phaseNumber(f.phase) == number)
            return f.phase;
    }
    return std::nullopt;
}

std::optional<Phase> timingPhaseFromNumber(int number) {
    const std::optional<Phase> phase = phaseFromNumber(number);
    if (phase && isTimingPhase(*phase))
        return phase;
    return std::nullopt;
}

}  // namespace ginrei
