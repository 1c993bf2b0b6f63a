#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace ginrei {

// The class and overall rankings of one refresh, as the ranking hands them
// to whoever asked for it: the timing engine keeps the last one of its
// refreshes, a report the one it prints from.
struct RankingState {
    static constexpr int MaxPositions = 1001;
    std::array<int, 11> classRankCount{};
    // classRankTable[c][k]: bib at position k (from 1) of class c.
    std::vector<std::array<int16_t, MaxPositions>> classRankTable =
        std::vector<std::array<int16_t, MaxPositions>>(11);
    std::array<int16_t, MaxPositions> overallOrder{};  // bib at position k (from 1)
    int overallCount = 0;
};

}  // namespace ginrei
