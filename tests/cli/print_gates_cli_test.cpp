// ginrei-cli print applies the program's gates to every report, and refuses
// what the program's menus never offer (a phase or a class the event does
// not have), each from both sides: refused with exit 2, the message on
// stderr and no file written, or printed.

#include "EventRecords.h"
#include "ProgramRun.h"
#include "TempFolder.h"
#include "UnlockedFolder.h"
#include "core/store/EventFolder.h"

#include <QDir>
#include <QFile>
#include <functional>
#include <gtest/gtest.h>

namespace {

using ginrei::store::EventFolder;
using ginrei::test::ProgramRun;
using ginrei::test::TempFolder;

ProgramRun cli(const QStringList& args) {
    return ginrei::test::runProgram(QStringLiteral(GINREI_CLI_PATH), args, 60000);
}

// The demo event (one run, 60 competitors in three classes, start list
// registered) made a two-run event with every competitor timed in run 1
// and, when `runTwo`, in run 2 with the second-run order marked as made.
void makeTwoRuns(EventFolder& folder, bool runTwo) {
    // Setting runsOption to 1 turns the demo into a two-run event; the refusal for "--phase 2"
    // against these folders depends on it.
    ginrei::store::EventSettings settings = folder.loadEventSettings();
    settings.runsOption = 1;
    folder.saveEventSettings(settings);
    for (int bib = 1; bib <= 60; ++bib) {
        // The time text is "1", then bib % 60 and bib, each padded to two digits: bib 5 gives
        // "105.05 " and bib 60 gives "100.60 ". Each bib gets its own run-1 time.
        const QByteArray run1 = QStringLiteral("1%1.%2 ")
                                    .arg(bib % 60, 2, 10, QLatin1Char('0'))
                                    .arg(bib, 2, 10, QLatin1Char('0'))
                                    .toLatin1();
        // With runTwo the run-1 text is also stored as the run-2 time; otherwise run 2 is left
        // blank, so the second run has not been raced.
        ginrei::test::saveRace(folder, bib, run1.constData(), 0, runTwo ? run1.constData() : "", 0);
    }
    if (runTwo) {
        ginrei::store::ProgressRecord progress = folder.loadProgress();
        // State 1 marks the second-run order as made. The cases below also use 0 (no order built)
        // and 2 (broadcast monitor).
        progress.secondRunState = 1;
        folder.saveProgress(progress);
    }
}

struct Case {
    const char* what;
    // Index into the events array, which is built in the same order: demo, twoRuns, built.
    int event;  // 0 the demo; 1 two runs after run 2; 2 two runs, class 1's order built
    // Applied with changeFolder to the case's own copy after it is copied and before print runs.
    std::function<void(EventFolder&)> change;  // or null
    QStringList args;                          // after FOLDER
    // Text that stderr must contain. Such a case must also exit 2 and leave no PDF.
    QString refusal;                           // empty: printed
};

TEST(PrintGatesCli, EveryReportPassesTheProgramsGatesFromBothSides) {
    TempFolder dir;
    const QString demo = dir.file(QStringLiteral("demo"));
    // Every event folder below is a copy of this demo folder.
    ASSERT_EQ(cli({QStringLiteral("make-demo"), demo}).exitCode, 0);

    // Splits on single spaces only, so no argument in the table may contain a space.
    auto args = [](const char* text) { return QString::fromLatin1(text).split(u' '); };
    // Clearing bib 6's run-2 time and status leaves one competitor unprocessed, which the
    // final-results gate refuses.
    auto blankRunTwoOfBib6 = [](EventFolder& f) {
        ginrei::store::RaceRecord r = f.loadRace(6);
        r.run2Time = QString();
        r.run2Status = QString();
        f.saveRace(6, r);
    };
    // State 2 is the broadcast-monitor run 2 that official final results refuse.
    auto broadcastMonitor = [](EventFolder& f) {
        ginrei::store::ProgressRecord p = f.loadProgress();
        p.secondRunState = 2;
        f.saveProgress(p);
    };
    // Each refusal sits next to a case that prints through the same report and phase, so each gate
    // is checked from both sides.
    const Case cases[] = {
        {"final results", 1, nullptr, args("results --phase 5"), {}},
        {"broadcast-monitor run 2", 1, broadcastMonitor, args("results --phase 5"),
         QStringLiteral("放送ﾓﾆﾀｰ用です。公式成績の印刷には進めません。")},
        {"bib 6 without a run-2 status", 1, blankRunTwoOfBib6, args("results --phase 5"),
         QStringLiteral(" NO.  6の選手のﾃﾞｰﾀｰは未処理です。")},
        {"one-run phase of a two-run event", 1, nullptr, args("results --phase 2"),
         QStringLiteral("２本目のある大会です。--phase 4 か 5 を指定してください。")},
        {"first-run start list", 0, nullptr, args("startlist --phase 1"), {}},
        {"two-run start list of a one-run event", 0, nullptr, args("startlist --phase 3"),
         QStringLiteral("１本だけの大会です。--phase 1 を指定してください。")},
        {"second-run table of a one-run event", 0, nullptr, args("passing --phase 4"),
         QStringLiteral("１本だけの大会です。--phase 1 を指定してください。")},
        {"the last class", 0, nullptr, args("startlist --phase 1 --class 3"), {}},
        {"a class beyond the event's", 0, nullptr, args("flash --phase 2 --class 4"),
         QStringLiteral("クラス4はこの大会にありません。クラスは1から3までです。")},
        {"second-run list of the class built",
         2,
         nullptr,
         args("startlist --phase 4 --class 1"),
         {}},
        {"second-run list of the field, only classes built", 2, nullptr,
         args("startlist --phase 4 --overall"),
         QStringLiteral("ｸﾗｽ分しない（全員）の２本目スタート順は作成されていません。")},
        {"second-run table in the first-run order", 2, nullptr, args("passing --phase 9"), {}},
        {"second-run list before any order is built", 2,
         [](EventFolder& f) {
             // Resetting the built folder's state to 0 removes the second-run order, so the
             // phase-9 start list has nothing to print.
             ginrei::store::ProgressRecord p = f.loadProgress();
             p.secondRunState = 0;
             f.saveProgress(p);
         },
         args("startlist --phase 9"), QStringLiteral("２本目のスタート順が作成されていません。")},
        {"second-run table of a class not built", 2, nullptr, args("passing --phase 4 --class 2"),
         QStringLiteral("２本目スタート順は作成されていません。")},
    };

    // The three events, each copied afresh for every case.
    const QString twoRuns = dir.file(QStringLiteral("two-runs"));
    // Two runs with only run 1 timed. The run2 command below builds class 1's second-run order in
    // this folder.
    const QString built = dir.file(QStringLiteral("built"));
    for (const QString& event : {twoRuns, built}) {
        QDir().mkpath(event);
        // Only plain files are copied (QDir::Files), so subfolders of the demo are not carried
        // over.
        for (const QString& name : QDir(demo).entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(QDir(demo).filePath(name), QDir(event).filePath(name)));
    }
    ginrei::test::changeFolder(twoRuns, [](EventFolder& f) { makeTwoRuns(f, true); });
    ginrei::test::changeFolder(built, [](EventFolder& f) { makeTwoRuns(f, false); });
    // Only class 1 gets a second-run order. That is why class 2 and "--overall" are refused for
    // phase 4 in the built event.
    const ProgramRun run2 =
        cli({QStringLiteral("run2"), built, QStringLiteral("--class"), QStringLiteral("1"),
             QStringLiteral("--limit"), QStringLiteral("5"), QStringLiteral("--reverse"),
             QStringLiteral("2")});
    ASSERT_EQ(run2.exitCode, 0) << run2.err.toStdString();
    const QString events[] = {demo, twoRuns, built};

    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case prints from its own fresh copy (case1, case2, ...), so one case's change never
        // reaches the next.
        const QString folder = dir.file(QStringLiteral("case%1").arg(++n));
        QDir().mkpath(folder);
        const QString from = events[c.event];
        for (const QString& name : QDir(from).entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(QDir(from).filePath(name), QDir(folder).filePath(name)));
        if (c.change)
            ginrei::test::changeFolder(folder, c.change);
        // The PDF path is unique per case, so a refused case can check that no file appeared.
        const QString pdf = dir.file(QStringLiteral("case%1.pdf").arg(n));
        const ProgramRun r = cli(QStringList{QStringLiteral("print"), folder} + c.args +
                                 QStringList{QStringLiteral("--pdf"), pdf});
        if (c.refusal.isEmpty()) {
            EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
            // A size above zero only shows that something was written to the PDF path.
            EXPECT_GT(QFile(pdf).size(), 0);
        } else {
            EXPECT_EQ(r.exitCode, 2);
            EXPECT_TRUE(r.err.contains(c.refusal)) << r.err.toStdString();
            EXPECT_FALSE(QFile::exists(pdf));
        }
    }
}

}  // namespace
