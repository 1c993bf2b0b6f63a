#include "core/reports/ReportState.h"

namespace ginrei::reports {

void loadClassConditions(const store::EventFolder& folder, ReportState& state, int classCount) {
    for (int k = 1; k <= std::min(classCount, 10); ++k) {
        state.classConditions[k][1] = folder.loadClassConditions(1, k);
        state.classConditions[k][2] = folder.loadClassConditions(2, k);
    }
}

}  // namespace ginrei::reports
