#include "results/Ranking.h"

// Placeholder until the ranking lands; see Ranking.h for the contract.
namespace ginrei::results {

void refreshRanking(Session&, Messenger&, RankingGrids*) {}
void rankOverall(Session&, Messenger&) {}
void classTiePass(Session&, Messenger&) {}

}  // namespace ginrei::results
