#pragma once

#include "Messenger.h"
#include "Session.h"

#include <QString>
#include <array>
#include <vector>

namespace ginrei::results {

// One shown row of a class ranking grid of the timing screen.
struct RankingGridRow {
    int rank = 0;
    int bib = 0;
    QString time;
    QString name;
    QString affiliation;
};

// The rows of the ranking grids of classes 1..10 (index 0 unused).
struct RankingGrids {
    std::array<std::vector<RankingGridRow>, 11> classRows;
};

// The class ranking of the phase in session.menuMode (2 and 4 rank run 1,
// 5 the total of both runs): reads the start slots, competitors and race
// records, writes Soppou.dat from record 1, runs the tie pass and, when
// session.rankForPrint is 0 and `grids` is given, fills the grid rows.
void refreshRanking(Session& session, Messenger& messenger, RankingGrids* grids);

// The overall ranking of the same phase into total.dat.
void rankOverall(Session& session, Messenger& messenger);

// Re-reads Soppou.dat and puts equal times into descending bib order.
void classTiePass(Session& session, Messenger& messenger);

}  // namespace ginrei::results
