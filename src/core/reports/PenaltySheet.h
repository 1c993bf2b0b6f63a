#pragma once

#include "core/Messenger.h"
#include "core/Phase.h"
#include "core/Session.h"
#include "core/reports/Page.h"
#include "core/reports/ReportState.h"
#include "core/results/Penalty.h"

#include <QString>
#include <cstdint>

namespace ginrei::reports {

// A figure of the penalty (points, sums, penalties) as every view shows it:
// hundredths of a point with both decimals, 1234 as "12.34".
QString penaltyFigure(std::int64_t hundredths);
// The same for a value that may be missing (empty text).
QString penaltyFigure(const std::optional<std::int64_t>& hundredths);

// A competitor's SAJ code as a number, padRight to `width`; empty for none.
QString sajCodeText(const store::CompetitorRecord& c, int width);

// The prefecture column as the event chose it (prefectureMode): the
// competitor's prefecture, his region, or nothing; and its heading "県　名",
// "地域名" or nothing. The one place the penalty and points reports read it.
QString prefectureColumn(const Session& session, const store::CompetitorRecord& c);
QString prefectureHeading(const Session& session);

// A starter's result column: his position in the class, or "DNS1", "DNF1",
// "DQ1" (run 1, one-run event) / "DNS2", "DNF2", "DQ2" (the final), or empty.
QString starterResult(const results::PenaltyStarter& starter, Phase phase);

// The message a refused penalty is shown with.
QString penaltyRefusalMessage(results::PenaltyRefusal refusal, Phase phase);

// Computes the penalty of state.currentClass for the phase in
// session.menuMode; false, with the message given, when it is refused (no
// best time, a training run, or the whole field asked for in an event with
// classes). Throws store::StoreError.
bool penaltyAvailable(const Session& session, const ReportState& state, Messenger& messenger);

// The calculation sheet of `penalty`, one page: the ten best finishers with
// the five of sums A and C marked, the five best at the start with sum B,
// the calculation and the three penalties, the technical delegate's line.
// Ends the document; whether the page delivered it. Throws store::StoreError
// (the officials' record).
bool printPenaltySheet(Page& page, const Session& session, const ReportState& state,
                       const results::ClassPenalty& penalty);

}  // namespace ginrei::reports
