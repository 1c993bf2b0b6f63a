// The second-run start order of a full field: 999 competitors in 10 classes,
// files in the page cache. The official presses ｿｰﾄ between the runs and
// waits for it; the goal is well under 50 ms. The "of_goal" counter gives
// the time of one build as a share of those 50 ms.
#include "FullField.h"
#include "core/startorder/RunTwoOrder.h"

#include <benchmark/benchmark.h>

namespace {

using namespace ginrei;

constexpr double GoalSeconds = 0.050;

// Run 1 of a two-run event just finished: nearly everyone has a time, a
// few did not start, did not finish or were disqualified. Registration
// numbers run backwards from the bibs.
struct Field : test::FullField {
    Field()
        : FullField(4, [](int bib, test::FieldDraw& draw) {
              test::FieldEntry e;
              e.regNo = 1000 - bib;
              e.club = QStringLiteral("北海道スキー連盟%1クラブ").arg(draw.next() % 60);
              const int roll = draw.roll();
              e.race.run1Time = roll < 2 ? QString() : draw.runTime();
              e.race.run1Status = QString::number(roll < 2 ? 1 : roll < 5 ? 2 : roll < 7 ? 3 : 0);
              e.race.run2Status = QStringLiteral("0");
              return e;
          }) {}

    const startorder::ClassDivision classes{true, 10};
};

void setGoalCounter(benchmark::State& state) {
    state.counters["of_goal"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * GoalSeconds,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Each build alternates between two limits, so every build moves the cut
// and rewrites the statuses of the competitors between them.
void runBuilds(benchmark::State& state, startorder::RunTwoScope scope, int lowLimit, int highLimit,
               int reverse) {
    Field field;
    bool high = false;
    for (auto _ : state) {
        high = !high;
        const auto b =
            startorder::buildRunTwoOrder(field.session.folder, field.classes,
                                         {scope, high ? highLimit : lowLimit, reverse, false});
        if (b.refused())
            state.SkipWithError("the build was refused");
        benchmark::DoNotOptimize(b);
    }
    setGoalCounter(state);
}

void BM_BuildRunTwoOrderWholeField(benchmark::State& state) {
    runBuilds(state, startorder::RunTwoScope::wholeField(), 300, 600, 30);
}
BENCHMARK(BM_BuildRunTwoOrderWholeField)->Unit(benchmark::kMillisecond);

void BM_BuildRunTwoOrderOneClass(benchmark::State& state) {
    runBuilds(state, startorder::RunTwoScope::ofClass(3), 30, 60, 15);
}
BENCHMARK(BM_BuildRunTwoOrderOneClass)->Unit(benchmark::kMillisecond);

// The finish announcer display's build: the same order, nothing written.
void BM_PreviewRunTwoOrderWholeField(benchmark::State& state) {
    Field field;
    for (auto _ : state) {
        const auto b =
            startorder::previewRunTwoOrder(std::as_const(field.session.folder), field.classes,
                                           {startorder::RunTwoScope::wholeField(), 300, 30, false});
        benchmark::DoNotOptimize(b);
    }
    setGoalCounter(state);
}
BENCHMARK(BM_PreviewRunTwoOrderWholeField)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
