#pragma once

#include "core/Session.h"
#include "core/reports/Page.h"
#include "core/reports/ReportState.h"
#include "core/store/CompetitorRecords.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace ginrei::reports {

// One competitor of the points list.
struct PointsListEntry {
    int regNo = 0;
    store::CompetitorRecord competitor;
    std::optional<std::int64_t> points;  // SAJ points of the discipline, hundredths
};

// The competitors the points list covers, in its order: those of class
// state.currentClass, or everyone when the event has no classes or the
// whole field is asked for (ｸﾗｽ分しない); by SAJ points of the event's
// discipline, lowest first, those without points last; equal points in
// registration order, so that a seeding list comes out the same every time.
// Reads the master and the settings only. Throws store::StoreError.
std::vector<PointsListEntry> pointsListEntries(const Session& session, const ReportState& state);

// The list "競技者ＳＡＪポイント一覧表" of `entries`: the header on every page,
// the title on page 1, 40 competitors a page. Ends the document; whether
// the page delivered it.
bool printPointsList(Page& page, const Session& session, const ReportState& state,
                     const std::vector<PointsListEntry>& entries);

// The closing message once the list went out.
QString pointsListPrintedMessage();

}  // namespace ginrei::reports
