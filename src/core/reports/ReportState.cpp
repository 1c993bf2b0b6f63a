/*
 * Fills the report state's per-class race conditions and picks the result scope that a report made
 * with the state's choices covers.
 */
#include "core/reports/ReportState.h"

#include "core/Session.h"

namespace ginrei::reports {

void loadClassConditions(const store::EventFolder& folder, ReportState& state, int classCount) {
    // Loads at most 10 classes, to match the 1..10 rows of the array; row 0 stays unused.
    for (int k = 1; k <= std::min(classCount, 10); ++k) {
        state.classConditions[k][1] = folder.loadClassConditions(1, k);
        state.classConditions[k][2] = folder.loadClassConditions(2, k);
    }
}

results::ResultScope reportScope(const Session& session, const ReportState& state) {
    const bool byClass = classesInUse(session) && !state.noClassSplit;
    // A class number outside 1..10 falls back to the whole field.
    if (byClass && state.currentClass >= 1 && state.currentClass <= 10)
        return results::ResultScope::ofClass(state.currentClass);
    return results::ResultScope::wholeField();
}

}  // namespace ginrei::reports
