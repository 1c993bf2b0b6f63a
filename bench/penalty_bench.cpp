// The race penalty of every class of a full event, as the penalty screen
// computes it when it opens and `ginrei-cli penalty` without --class: 999
// competitors in 9 classes, a two-run event after run 2, files in the page
// cache. The screen opens on it, so it should stay well below 20 ms; the
// "of_goal" counter gives one call as a share of those 20 ms.
#include "FullField.h"
#include "core/results/Penalty.h"

#include <benchmark/benchmark.h>

namespace {

using namespace ginrei;

constexpr double GoalSeconds = 0.020;

// Class 1 + bib % 9; most with giant slalom points, a tenth without; most
// have both runs, some DS, DF or DQ, some not admitted to run 2.
struct PenaltyField {
    PenaltyField() {
        test::openEventFolder(session, folder.path());
        store::EventSettings settings;
        settings.disciplineOption = 3;
        settings.fValueGS = 1010;
        settings.minPenalty = 15.0f;
        settings.classOption = 1;
        settings.runsOption = 1;
        session.folder.saveEventSettings(settings);
        session.settings = settings;
        session.activeClassMode = ClassOption::ByBib;
        session.classes.classCount = 9;
        session.menuMode = Phase::Run2;
        test::FieldDraw draw;
        for (int bib = 1; bib <= 999; ++bib) {
            store::CompetitorRecord c;
            c.nameKanji = QStringLiteral("雪山　太郎%1").arg(bib);
            c.classNo = QString::number(1 + bib % 9);
            const int roll = draw.roll();
            c.sajPointsGS = roll < 10 ? QString() : QString::number(500 + draw.next() % 20000);
            session.folder.saveCompetitor(1000 - bib, c);
            session.folder.saveStartSlot(bib, QString::number(1000 - bib));
            store::RaceRecord r;
            const int race = draw.roll();
            r.run1Time = draw.runTime();
            r.run2Time = race < 85 ? draw.runTime() : QString();
            r.run1Status = QString::number(race < 2 ? 1 : race < 4 ? 2 : race < 6 ? 99 : 0);
            r.run2Status = QString::number(race >= 95 ? 3 : 0);
            session.folder.saveRace(bib, r);
        }
    }
    ~PenaltyField() { store::closeEventFolder(session); }

    test::TempFolder folder;
    Session session;
};

void BM_PenaltyOfEveryClass(benchmark::State& state) {
    PenaltyField field;
    for (auto _ : state) {
        // Everything from the folder, as the screen reads it when it opens.
        const results::PenaltyRules rules = results::penaltyRules(field.session);
        const std::vector<results::Entrant> entrants = results::readEntrants(field.session.folder);
        for (int k = 1; k <= 9; ++k) {
            results::PenaltyResult r = results::classPenalty(entrants, rules, k);
            benchmark::DoNotOptimize(r);
        }
    }
    state.counters["of_goal"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * GoalSeconds,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PenaltyOfEveryClass)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
