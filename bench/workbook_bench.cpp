// The results workbook of a two-run final of 999 finishers in ten classes,
// scored by rank: every sheet (ten classes and the whole field, 1998
// finisher rows) made from the folder and written as an .xlsx beside its
// path and renamed over it, as one export does. "of_goal" is the time of
// one export as a share of 300 ms.
#include "FullField.h"
#include "sheets/ResultsWorkbook.h"
#include "sheets/WorkbookFile.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

using namespace ginrei;

constexpr double GoalSeconds = 0.3;

void FinalWorkbook(benchmark::State& state) {
    // Everyone finishes both runs, in times drawn from the field's seed.
    test::FullField field(5, [](int bib, test::FieldDraw& draw) {
        test::FieldEntry e;
        e.regNo = bib;
        e.club = QStringLiteral("銀嶺スキークラブ%1").arg(bib % 40);
        e.race.run1Time = draw.runTime();
        e.race.run2Time = draw.runTime();
        return e;
    });
    store::EventFolder& folder = field.session.folder;
    store::EventSettings settings = folder.loadEventSettings();
    settings.eventName = QStringLiteral("第５回ぎんれいカップ大回転大会");
    settings.classOption = 1;
    settings.disciplineOption = 3;
    folder.saveEventSettings(settings);
    for (int k = 1; k <= 10; ++k) {
        store::ClassRecord c;
        c.className = QStringLiteral("クラス%1").arg(k);
        folder.saveClass(k, c);
    }
    folder.savePointsOrScore(1);
    folder.saveScoreParameters({100, 80, 60, 1, 90});
    field.session.eventRuns = EventRuns::Two;
    reports::ReportState report;
    report.noClassSplit = true;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("results.xlsx"));
    size_t rows = 0;
    for (auto _ : state) {
        const sheets::ResultsWorkbook book = sheets::buildResultsWorkbook(field.session, report);
        const QString error = sheets::writeResultsWorkbook(book, path);
        if (!error.isEmpty()) {
            state.SkipWithError(error.toUtf8().constData());
            return;
        }
        rows = book.sheets.back().tallRows.size() - 1;
    }
    state.counters["finishers"] = static_cast<double>(rows);
    state.counters["of_goal"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * GoalSeconds,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
// Wall-clock time: the export waits for the disk (the flush before the
// rename) as the user does.
BENCHMARK(FinalWorkbook)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
