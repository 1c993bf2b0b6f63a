#pragma once

#include "core/Phase.h"
#include "core/timing/FrameDecoder.h"

#include <QString>
#include <vector>

namespace ginrei::timing {

// The alarms of a timing phase still waiting for the operator, read back
// from the event's timing journal: every frame the link could not trust
// (not the frames of unknown channels, which it drops without an alarm)
// journalled in `phase`, unless a hand change of that bib in the same
// phase was journalled after it. An alarm that names no bib is settled by
// any hand change after it. Oldest first. The timing screen lists them
// when it opens, so that closing it loses no alarm. A journal damaged part
// way gives the alarms of what could be read and says where in `error`.
std::vector<FrameAlarm> openAlarms(const QString& folderPath, Phase phase, QString* error);

}  // namespace ginrei::timing
