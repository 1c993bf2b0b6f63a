// The class ranking with the timing screen's grids and the overall ranking
// for a full field: 999 competitors in 10 classes, files in the page cache.
// The refresh runs after every timer event, and the next poll waits for it,
// so it must stay far below one timer exchange (about 30 ms at 9600 baud
// with two stop bits). The "of_line_time" counter gives the time of one
// call as a share of those 30 ms.
#include "FullField.h"
#include "core/results/Ranking.h"

#include <benchmark/benchmark.h>

namespace {

using namespace ginrei;

constexpr double LineTimeSeconds = 0.030;

// A two-run event in full swing: most competitors have both runs, some are
// still waiting for run 2, a few carry DS, DF, DQ or the run-2 cut.
// Registration numbers run backwards from the bibs, and there are about 60
// clubs, as in a regional race.
struct Field : test::FullField {
    explicit Field(int menuMode)
        : FullField(menuMode, [](int bib, test::FieldDraw& draw) {
              test::FieldEntry e;
              e.regNo = 1000 - bib;
              e.club = QStringLiteral("北海道スキー連盟%1クラブ").arg(draw.next() % 60);
              const int roll = draw.roll();
              e.race.run1Time = draw.runTime();
              e.race.run2Time = roll < 80 ? draw.runTime() : QString();
              e.race.run1Status = QString::number(roll < 3 ? 2 : roll < 5 ? 99 : 0);
              e.race.run2Status = QString::number(roll >= 95 ? 1 : 0);
              return e;
          }) {}
};

void setLineTimeCounter(benchmark::State& state) {
    state.counters["of_line_time"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * LineTimeSeconds,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_RefreshRankingWithGrids(benchmark::State& state) {
    Field field(static_cast<int>(state.range(0)));
    results::RankingGrids grids;
    RankingState ranking;
    for (auto _ : state) {
        results::refreshRanking(field.session, field.messenger, ranking, &grids);
        benchmark::DoNotOptimize(grids);
    }
    setLineTimeCounter(state);
}
BENCHMARK(BM_RefreshRankingWithGrids)->Arg(4)->Arg(5)->Unit(benchmark::kMicrosecond);

// The same without the grids, as the print screens and the second-run
// order call it.
void BM_RefreshRankingForPrint(benchmark::State& state) {
    Field field(static_cast<int>(state.range(0)));
    RankingState ranking;
    for (auto _ : state) {
        results::refreshRanking(field.session, field.messenger, ranking, nullptr);
        benchmark::DoNotOptimize(ranking);
    }
    setLineTimeCounter(state);
}
BENCHMARK(BM_RefreshRankingForPrint)->Arg(4)->Arg(5)->Unit(benchmark::kMicrosecond);

void BM_RankOverall(benchmark::State& state) {
    Field field(static_cast<int>(state.range(0)));
    RankingState ranking;
    for (auto _ : state) {
        results::rankOverall(field.session, field.messenger, ranking);
        benchmark::DoNotOptimize(ranking);
    }
    setLineTimeCounter(state);
}
BENCHMARK(BM_RankOverall)->Arg(4)->Arg(5)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
