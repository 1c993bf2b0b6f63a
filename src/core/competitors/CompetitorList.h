#pragma once

#include "core/Session.h"

#include <QString>
#include <vector>

namespace ginrei::competitors {

// What the competitor grids show of one registration number.
struct CompetitorListEntry {
    QString nameKanji;    // trimmed; empty for an empty slot
    QString affiliation;  // trimmed
};

// nameKanji and affiliation of registration numbers 1..competitorCount
// (entry i-1 is number i), read from Master.dat in one read so that a
// full field of 999 fills a grid at once. Throws StoreError.
std::vector<CompetitorListEntry> readCompetitorList(const Session& session);

}  // namespace ginrei::competitors
