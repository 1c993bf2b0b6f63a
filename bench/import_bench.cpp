// Importing a full list of 999 competitors: reading the file (text in code
// page 932, or a workbook) and storing it as the master, as 変換登録 does.

#include "RecordingMessenger.h"
#include "TempFolder.h"
#include "UnlockedFolder.h"
#include "core/competitors/MasterImport.h"
#include "core/store/Cp932.h"
#include "core/store/SessionStore.h"
#include "sheets/ListLoader.h"

#include <QFile>
#include <benchmark/benchmark.h>
#include <xlsxwriter.h>

using namespace ginrei;

namespace {

// Row i of an SAJ master: every one of the 19 columns filled.
QStringList sajRow(int i) {
    // Builds the 19 fields of competitor i. For i = 1 this gives "100001", "F1", and points 537,
    // 653, 771 and 889 (500 + 37, 600 + 53, 700 + 71, 800 + 89). The class is 1 + i % 3, so it
    // cycles 2, 3, 1 as i goes 1, 2, 3.
    return {QStringLiteral("%1").arg(100000 + i),
            QStringLiteral("F%1").arg(i),
            QStringLiteral("YAMADA Taro%1").arg(i),
            QStringLiteral("山田 太郎%1").arg(i),
            QStringLiteral("JPN"),
            QStringLiteral("長野県"),
            QStringLiteral("1000"),
            QStringLiteral("1100"),
            QStringLiteral("1200"),
            QStringLiteral("1300"),
            QString::number(500 + (i * 37) % 4000),
            QString::number(600 + (i * 53) % 4000),
            QString::number(700 + (i * 71) % 4000),
            QString::number(800 + (i * 89) % 4000),
            QStringLiteral("白馬スキークラブ"),
            QStringLiteral("900101"),
            QString::number(1 + i % 3),
            QStringLiteral("ﾔﾏﾀﾞ ﾀﾛｳ"),
            QStringLiteral("ﾊｸﾊﾞｽｷｰｸﾗﾌﾞ")};
}

// Holds the same 999 rows in two forms inside one temporary folder: a code page 932 text file and
// a workbook. Both benchmarks use these files.
struct Lists {
    test::TempFolder dir;
    QString text, xlsx;
    Lists() {
        QStringList lines;
        // The fields are joined with bare commas and no quoting. This works only because no field
        // from sajRow contains a comma.
        for (int i = 1; i <= 999; ++i) lines << sajRow(i).join(u',');
        text = dir.file(QStringLiteral("saj.txt"));
        dir.write(QStringLiteral("saj.txt"),
                  store::cp932::encode(lines.join(QStringLiteral("\r\n"))));
        xlsx = dir.file(QStringLiteral("saj.xlsx"));
        lxw_workbook* wb = workbook_new(QFile::encodeName(xlsx).constData());
        lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
        // Only cell A1 holds "SAJ". Competitor i goes on zero-based sheet row i, so the 999 data
        // rows sit directly below that cell.
        worksheet_write_string(ws, 0, 0, "SAJ", nullptr);
        for (int i = 1; i <= 999; ++i) {
            const QStringList row = sajRow(i);
            for (int c = 0; c < row.size(); ++c)
                worksheet_write_string(ws, lxw_row_t(i), lxw_col_t(c), row[c].toUtf8().constData(),
                                       nullptr);
        }
        // The workbook is written to disk here, at close.
        workbook_close(wb);
    }
};

// The static is built on the first call. That happens while the benchmark's arguments are
// evaluated, before any timed loop, so building the files is never timed.
Lists& lists() {
    static Lists l;
    return l;
}

void importList(benchmark::State& state, const QString& path, competitors::ListKind kind) {
    // Each run gets a new event folder. Every iteration stores the master again into the same
    // session.
    test::TempFolder event;
    Session session;
    test::openEventFolder(session, event.path());
    test::RecordingMessenger messenger;
    for (auto _ : state) {
        const sheets::LoadedList loaded = sheets::loadCompetitorList(path, kind);
        // If the list fails to load or holds fewer than 999 rows, the run stops, so a partial
        // import is never timed.
        if (!loaded.loaded || loaded.list.rows.size() != 999) {
            state.SkipWithError("the list did not load");
            return;
        }
        competitors::storeAsMaster(session, loaded.list, messenger, true);
    }
    // Checked once, after the loop, against the folder that the last iteration left.
    if (session.folder.countCompetitors() != 999)
        state.SkipWithError("the master was not stored");
}

void BM_ImportText999(benchmark::State& state) {
    importList(state, lists().text, competitors::ListKind::SajText);
}
void BM_ImportXlsx999(benchmark::State& state) {
    importList(state, lists().xlsx, competitors::ListKind::SajWorkbook);
}

}  // namespace

BENCHMARK(BM_ImportText999)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportXlsx999)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
