// Reports of a full field drawn into PDFs: the first-run start list (999
// competitors, all classes in one list: 21 pages) and the final results of
// a two-run race. A printer of 40 pages a minute takes
// 1.5 s a page; "of_printer_page" gives the time of one drawn page as a
// share of that, so the report never keeps a printer waiting.
#include "FullField.h"
#include "core/reports/ResultsReport.h"
#include "core/reports/StartListReport.h"
#include "print/PainterPage.h"

#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

using namespace ginrei;

constexpr double PrinterPageSeconds = 1.5;

void StartListToPdf(benchmark::State& state) {
    test::FullField field(1, [](int bib, test::FieldDraw&) {
        test::FieldEntry e;
        e.regNo = bib;
        e.club = QStringLiteral("北海道スキー連盟%1クラブ").arg(bib % 60);
        return e;
    });
    field.session.prefectureMode = PrefectureColumn::Prefecture;
    field.session.eventRuns = EventRuns::Two;
    field.session.settings.eventName = QStringLiteral("第５回ぎんれいカップ大回転大会");
    reports::ReportState report;
    report.noClassSplit = true;
    report.font = {QStringLiteral("ＭＳ 明朝"), 10};
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("start.pdf"));
    int pages = 0;
    for (auto _ : state) {
        QString error;
        auto page = print::PainterPage::forPdf(path, QStringLiteral("スタートリスト"), &error);
        if (!page) {
            state.SkipWithError(error.toUtf8().constData());
            return;
        }
        const reports::StartListPrint done = reports::printStartList(*page, field.session, report);
        if (!done.delivered) {
            state.SkipWithError("the PDF was not written");
            return;
        }
        pages = done.pages;
    }
    state.counters["pages"] = pages;
    state.counters["of_printer_page"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * pages * PrinterPageSeconds,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(StartListToPdf)->Unit(benchmark::kMillisecond);

// A stored run time from whole hundredths: minutes digit, SS.hh, a blank.
QString timeText(int hundredths) {
    return QStringLiteral("%1%2.%3 ")
        .arg(hundredths / 6000)
        .arg(hundredths % 6000 / 100, 2, 10, QLatin1Char('0'))
        .arg(hundredths % 100, 2, 10, QLatin1Char('0'));
}

// The final results of a two-run race of 999 finishers in one list, with
// race points: ranking, the records of every finisher and the pages.
void FinalResultsToPdf(benchmark::State& state) {
    test::FullField field(5, [](int bib, test::FieldDraw&) {
        test::FieldEntry e;
        e.regNo = bib;
        e.club = QStringLiteral("北海道スキー連盟%1クラブ").arg(bib % 60);
        e.race.run1Time = timeText(5500 + (bib * 37) % 1500);
        e.race.run2Time = timeText(5600 + (bib * 53) % 1700);
        e.race.run1Status = QStringLiteral("0 ");
        e.race.run2Status = QStringLiteral("0 ");
        return e;
    });
    field.session.prefectureMode = PrefectureColumn::Prefecture;
    field.session.eventRuns = EventRuns::Two;
    field.session.settings.eventName = QStringLiteral("第５回ぎんれいカップ大回転大会");
    store::EventSettings stored = field.session.folder.loadEventSettings();
    stored.disciplineOption = 3;
    stored.fValueGS = 730;
    field.session.folder.saveEventSettings(stored);
    reports::ReportState report;
    report.noClassSplit = true;
    report.font = {QStringLiteral("ＭＳ 明朝"), 10};
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("results.pdf"));
    int pages = 0;
    int finishers = 0;
    for (auto _ : state) {
        QString error;
        auto page = print::PainterPage::forPdf(path, QStringLiteral("公式成績表"), &error);
        if (!page) {
            state.SkipWithError(error.toUtf8().constData());
            return;
        }
        const results::ResultList list =
            results::ResultList::read(field.session, reports::reportScope(field.session, report));
        const reports::ResultsPrint done =
            reports::printResults(*page, field.session, report, list, {}, true);
        if (!done.delivered) {
            state.SkipWithError("the PDF was not written");
            return;
        }
        pages = done.pages;
        finishers = done.finishers;
    }
    state.counters["pages"] = pages;
    state.counters["finishers"] = finishers;
    state.counters["of_printer_page"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * pages * PrinterPageSeconds,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(FinalResultsToPdf)->Unit(benchmark::kMillisecond);

}  // namespace

// Drawing text needs a QGuiApplication; offscreen, since nothing is shown.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
