#pragma once

#include "core/Session.h"
#include "core/reports/Page.h"
#include "core/timing/ReplacementTime.h"

#include <QString>
#include <map>

namespace ginrei::reports {

// 代替タイム計算書: the one-page record of how a missed time was replaced,
// for the chief of timing and the technical delegate to sign: the
// competitor, where the replacement times came from, the ten neighbours
// with their times and differences, the sum, the correction and the
// result.
struct ReplacementSheet {
    store::EventSettings settings;  // event name, venue, date (title and footer)
    bool twoRuns = false;
    QString name;         // the competitor's nameKanji, trimmed
    QString affiliation;  // trimmed
    timing::ReplacementSource source = timing::ReplacementSource::Backup;
    QString origin;                       // the backup folder or the hand-time file
    std::map<int, QString> names;         // bib -> name, for the neighbours' rows
    timing::ReplacementCalculation calc;  // an accepted calculation
};

// The sheet for an accepted calculation, with the names read from the
// event folder. Throws store::StoreError.
ReplacementSheet makeReplacementSheet(const Session& session,
                                      const timing::ReplacementCalculation& calc,
                                      timing::ReplacementSource source, const QString& origin);

// Lays the sheet out on one page and ends the document; false when the page
// could not deliver it (page.error() says why).
bool printReplacementSheet(Page& page, const ReplacementSheet& sheet);

// Texts the screen shares with the sheet.
QString sheetTitle();  // 代替タイム計算書
QString sourceCaption(timing::ReplacementSource source);
QString skipCaption(timing::SkipReason reason);
// A time in hundredths as M：SS.hh, a difference as +0.02 / -0.01.
QString sheetTime(int hundredths);
QString sheetDifference(int hundredths);

}  // namespace ginrei::reports
