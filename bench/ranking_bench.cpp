// The class ranking with the timing screen's grids and the overall ranking
// for a full field: 999 competitors in 10 classes, files in the page cache.
// The refresh runs after every timer event, and the next poll waits for it,
// so it must stay far below one timer exchange (about 30 ms at 9600 baud
// with two stop bits). The "of_line_time" counter gives the time of one
// call as a share of those 30 ms.
#include "Messenger.h"
#include "Session.h"
#include "TempFolder.h"
#include "results/Ranking.h"
#include "store/SessionStore.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

using namespace ginrei;

constexpr double LineTimeSeconds = 0.030;

class SilentMessenger : public Messenger {
public:
    void inform(const QString&) override {}
    bool askYesNo(const QString&) override { return false; }
};

// A two-run event in full swing: most competitors have both runs, some are
// still waiting for run 2, a few carry DS, DF, DQ or the run-2 cut.
struct Field {
    explicit Field(int menuMode) {
        store::openEventFolder(session, folder.path());
        session.settings.classOption = 1;
        session.activeClassMode = 2;
        session.classes.classCount = 10;
        session.menuMode = menuMode;
        std::mt19937 rng(7);
        const auto time = [&rng] {
            const int h = 5500 + static_cast<int>(rng() % 2500);
            return QStringLiteral("%1%2.%3 ")
                .arg(h / 6000)
                .arg((h / 100) % 60, 2, 10, QLatin1Char('0'))
                .arg(h % 100, 2, 10, QLatin1Char('0'));
        };
        for (int bib = 1; bib <= 999; ++bib) {
            const int regNo = 1000 - bib;
            store::CompetitorRecord c;
            c.nameKanji = QStringLiteral("雪山　太郎%1").arg(bib);
            // About 60 clubs, as in a regional race.
            c.affiliation = QStringLiteral("北海道スキー連盟%1クラブ").arg(rng() % 60);
            c.classNo = QString::number(1 + bib % 10);
            session.folder.saveCompetitor(regNo, c);
            session.folder.saveStartSlot(bib, QString::number(regNo));
            store::RaceRecord r;
            const int roll = static_cast<int>(rng() % 100);
            r.run1Time = time();
            r.run2Time = roll < 80 ? time() : QString();
            r.run1Status = QString::number(roll < 3 ? 2 : roll < 5 ? 99 : 0);
            r.run2Status = QString::number(roll >= 95 ? 1 : 0);
            session.folder.saveRace(bib, r);
        }
    }
    ~Field() { store::closeEventFolder(session); }

    test::TempFolder folder;
    Session session;
    SilentMessenger messenger;
};

void setLineTimeCounter(benchmark::State& state) {
    state.counters["of_line_time"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * LineTimeSeconds,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_RefreshRankingWithGrids(benchmark::State& state) {
    Field field(static_cast<int>(state.range(0)));
    results::RankingGrids grids;
    for (auto _ : state) {
        results::refreshRanking(field.session, field.messenger, &grids);
        benchmark::DoNotOptimize(grids);
    }
    setLineTimeCounter(state);
}
BENCHMARK(BM_RefreshRankingWithGrids)->Arg(4)->Arg(5)->Unit(benchmark::kMicrosecond);

// The same without the grids, as the print screens and the second-run
// order call it.
void BM_RefreshRankingForPrint(benchmark::State& state) {
    Field field(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        results::refreshRanking(field.session, field.messenger, nullptr);
        benchmark::DoNotOptimize(field.session.ranking);
    }
    setLineTimeCounter(state);
}
BENCHMARK(BM_RefreshRankingForPrint)->Arg(4)->Arg(5)->Unit(benchmark::kMicrosecond);

void BM_RankOverall(benchmark::State& state) {
    Field field(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        results::rankOverall(field.session, field.messenger);
        benchmark::DoNotOptimize(field.session.ranking);
    }
    setLineTimeCounter(state);
}
BENCHMARK(BM_RankOverall)->Arg(4)->Arg(5)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
