#pragma once

#include <optional>

namespace ginrei {

// The phase the user works in: set by the menus as the user goes through
// them, read by every screen opened from a menu, by the timing engine, the
// ranking and the reports to know which run they work on, which variant they
// print and which menu they return to. The numbers are the ones the timing
// journal stores and the command line takes.
enum class Phase {
    Registration = 0,     // competitor registration from the start screen
    PreRaceOneRun = 1,    // pre-race menu of a one-run event
    OneRun = 2,           // competition of a one-run event
    PreRaceTwoRuns = 3,   // pre-race menu of a two-run event
    Run1 = 4,             // first run of a two-run event
    Run2 = 5,             // second run of a two-run event
    Run2InRun1Order = 9,  // run-1 menu, the second run set to start in the first-run order
};

// The menus a screen returns to.
enum class Menu {
    Start,              // the start screen
    OneRunEvent,        // the menu of a one-run event (pre-race or competition)
    TwoRunEvent,        // the menu of a two-run event (pre-race, run 1 or run 2)
    PreRace,            // the pre-race menu
    OneRunCompetition,  // the competition menu of a one-run event
    Run1,               // the run-1 menu of a two-run event
    Run2,               // the run-2 menu of a two-run event
};

// The run a phase times, corrects and ranks: 2 in the second run, 1 in
// every other phase (the second run's results include the first run).
int runOf(Phase phase);

// Whether the phase belongs to a two-run event (pre-race, run 1, run 2 or
// the run-1 menu with the second run in the first-run order).
bool isTwoRunPhase(Phase phase);

// Whether the phase is one the timer is polled in and results are printed
// in: the one-run competition, run 1 or run 2.
bool isTimingPhase(Phase phase);

// Whether the phase is one of the two pre-race menus.
bool isPreRace(Phase phase);

// The run whose start list a print in this phase makes: the run-1 menu
// prints the second-run list (the one its order screen has built), every
// other phase the first-run list.
int startListRun(Phase phase);

// The menu a working screen opened in this phase returns to.
Menu returnMenu(Phase phase);

// The menu the pre-race menu returns to: the two-run menu from the pre-race
// phase of a two-run event, the one-run menu from every other phase.
Menu preRaceReturnMenu(Phase phase);

// The number stored for a phase, and the phase a stored number names:
// nothing for a number that names none.
int phaseNumber(Phase phase);
std::optional<Phase> phaseFromNumber(int number);

// The timing phase (OneRun, Run1 or Run2) a stored number names, or nothing.
std::optional<Phase> timingPhaseFromNumber(int number);

}  // namespace ginrei
