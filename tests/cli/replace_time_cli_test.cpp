// ginrei-cli replace-time and compare on two event folders written
// directly: the main timer's (A) and a backup timer's (B).

#include "EventRecords.h"
#include "FailOnMessage.h"  // prints QStrings readably
#include "ProgramRun.h"
#include "TempFolder.h"
#include "core/store/EventFolder.h"
#include "core/timing/Journal.h"

#include <QDir>
#include <QMap>
#include <functional>
#include <gtest/gtest.h>

namespace {

using ginrei::test::ProgramRun;
using ginrei::test::TempFolder;

ProgramRun cli(const QStringList& args) {
    return ginrei::test::runProgram(QStringLiteral(GINREI_CLI_PATH), args);
}

// A one-run event of bibs 1..count. `times` gives each bib's stored run
// time text ("" none); statuses are 0 unless `df` names the bib.
void writeFolder(const QString& path, int count, const std::function<QByteArray(int)>& times,
                 int df = 0) {
    // The folder files stay open across every save below and are closed only after the last race
    // is saved.
    ginrei::store::EventFolder folder(path);
    folder.openFolderFiles();
    ginrei::store::EventSettings settings;
    settings.runsOption = 0;
    folder.saveEventSettings(settings);
    for (int bib = 1; bib <= count; ++bib) {
        ginrei::test::enterCompetitor(folder, bib, QStringLiteral("0"));
        // A bib whose `times` result is empty stores no run time. Status 2 on the `df` bib is what
        // the compare test prints as DF.
        ginrei::test::saveRace(folder, bib, times(bib).constData(), bib == df ? 2 : 0);
    }
    folder.closeFolderFiles();
}

// 1:00.00 + bib hundredths.
QByteArray aTime(int bib) {
    // Bib 8 gives "100.08 " with a trailing space. The two-digit padding holds only up to bib 99,
    // which every test here stays within.
    return QStringLiteral("100.%1 ").arg(bib, 2, 10, QLatin1Char('0')).toLatin1();
}

// Maps each file name at the top of the folder to its full contents. QDir::Files leaves out
// subfolders such as journal, and a file that cannot be opened is recorded with empty contents.
QMap<QString, QByteArray> snapshot(const QString& path) {
    QMap<QString, QByteArray> files;
    QDir dir(path);
    for (const QString& name : dir.entryList(QDir::Files)) {
        QFile f(dir.filePath(name));
        f.open(QIODevice::ReadOnly);
        files.insert(name, f.readAll());
    }
    return files;
}

// A: bibs 1..15 with 1:00.bb, bib 8 missed. B: every bib 0.01 faster than
// A, except bib 3 (0.02 slower) and bib 9 (0.03 faster); B has 1:00.13 for
// bib 8. Neighbours of 8: 3..7 and 9..13, differences +0.01 x 8, -0.02
// (bib 3), +0.03 (bib 9): sum 0.09, correction 0.9 hundredths, half up
// 0.01; replacement 1:00.13 + 0.01 = 1:00.14.
class ReplaceTimeCli : public ::testing::Test {
protected:
    void SetUp() override {
        writeFolder(a.path(), 15, [](int bib) { return bib == 8 ? QByteArray() : aTime(bib); });
        writeFolder(b.path(), 15, [](int bib) {
            // Hundredths past zero, turned into the stored text. Bib 3: 6000+3+2 = 6005 gives
            // "100.05 ". Bib 8: 6000+8-1+6 = 6013 gives "100.13 ". Bib 9: 6000+9-3 = 6006 gives
            // "100.06 ". h/100-60 is 0 for all fifteen bibs, so the leading "1" makes "100".
            const int h = 6000 + bib + (bib == 3 ? 2 : bib == 9 ? -3 : -1) + (bib == 8 ? 6 : 0);
            return QStringLiteral("1%1.%2 ")
                .arg(h / 100 - 60, 2, 10, QLatin1Char('0'))
                .arg(h % 100, 2, 10, QLatin1Char('0'))
                .toLatin1();
        });
    }
    // Without a trailing --apply these arguments ask for a dry run that only prints the
    // calculation.
    QStringList args(int bib) const {
        return {QStringLiteral("replace-time"), a.path(),
                QStringLiteral("--run"),        QStringLiteral("1"),
                QStringLiteral("--bib"),        QString::number(bib),
                QStringLiteral("--backup"),     b.path()};
    }
    // Each test gets fresh folders, because SetUp rewrites both before every test.
    TempFolder a, b;
};

TEST_F(ReplaceTimeCli, PrintsTheCalculationAndStoresOnlyWithApply) {
    const auto before = snapshot(a.path());
    const ProgramRun dry = cli(args(8));
    ASSERT_EQ(dry.exitCode, 0) << dry.err.toStdString();
    // Each neighbour line gives bib, A time, B time and A-B. Bib 8 is skipped, and the list stops
    // five bibs either side of it.
    EXPECT_EQ(dry.out, QStringLiteral("neighbour\t3\t1:00.03\t1:00.05\t-0.02\n"
                                      "neighbour\t4\t1:00.04\t1:00.03\t+0.01\n"
                                      "neighbour\t5\t1:00.05\t1:00.04\t+0.01\n"
                                      "neighbour\t6\t1:00.06\t1:00.05\t+0.01\n"
                                      "neighbour\t7\t1:00.07\t1:00.06\t+0.01\n"
                                      "neighbour\t9\t1:00.09\t1:00.06\t+0.03\n"
                                      "neighbour\t10\t1:00.10\t1:00.09\t+0.01\n"
                                      "neighbour\t11\t1:00.11\t1:00.10\t+0.01\n"
                                      "neighbour\t12\t1:00.12\t1:00.11\t+0.01\n"
                                      "neighbour\t13\t1:00.13\t1:00.12\t+0.01\n"
                                      "correction\t+0.01\n"
                                      "time\t1:00.14\n"));
    // Comparing whole snapshots also catches any file newly created at the top of A.
    EXPECT_EQ(snapshot(a.path()), before);  // nothing written, no lock taken
    EXPECT_FALSE(QDir(a.path()).exists(QStringLiteral("journal")));

    // The same request with --apply must print exactly what the dry run printed.
    QStringList apply = args(8);
    apply << QStringLiteral("--apply");
    const ProgramRun stored = cli(apply);
    ASSERT_EQ(stored.exitCode, 0) << stored.err.toStdString();
    EXPECT_EQ(stored.out, dry.out);
    ginrei::store::EventFolder folder(a.path());
    folder.openFolderFiles();
    EXPECT_EQ(folder.loadRace(8).run1Time, QStringLiteral("100.14 "));
    folder.closeFolderFiles();
    QString error;
    // On failure readJournal leaves its reason in `error`, which the assertion prints.
    const auto entries = ginrei::timing::readJournal(a.path(), &error);
    ASSERT_FALSE(entries.empty()) << error.toStdString();
    EXPECT_EQ(entries.front().kind, ginrei::timing::Journal::Kind::Replacement);
    EXPECT_EQ(entries.front().replacement.source, QStringLiteral("backup"));
    EXPECT_EQ(entries.front().replacement.origin, QDir(b.path()).absolutePath());
    // Ten neighbours, matching the ten printed neighbour lines.
    EXPECT_EQ(entries.front().replacement.neighbours.size(), 10u);

    // The journal command tells where the time came from.
    const ProgramRun journal = cli({QStringLiteral("journal"), a.path()});
    EXPECT_EQ(journal.exitCode, 0);
    EXPECT_TRUE(journal.out.contains(QStringLiteral("replacement time from backup")));

    // Stored once: the competitor has a time now.
    const ProgramRun again = cli(apply);
    // Exit code 2 marks a refusal. After the first store, bib 8 no longer qualifies for a
    // replacement.
    EXPECT_EQ(again.exitCode, 2);
    EXPECT_TRUE(again.err.contains(QStringLiteral("has a time"))) << again.err.toStdString();
}

TEST_F(ReplaceTimeCli, RefusalsExitTwoWithTheReasonAndWriteNothing) {
    // Bib 8's usable neighbours are bibs 5, 6, 7, 9, 10, 11 and 12, since 3, 4 and 13 have no B
    // time. That is 7, matching the expected message.
    TempFolder sparse;  // B with times for bibs 5..12 only
    writeFolder(sparse.path(), 15,
                [](int bib) { return bib >= 5 && bib <= 12 ? aTime(bib) : QByteArray(); });
    TempFolder noOwn;  // B without bib 8
    // Every neighbour has a B time here, but bib 8 itself has none to carry over.
    writeFolder(noOwn.path(), 15, [](int bib) { return bib == 8 ? QByteArray() : aTime(bib); });
    const struct {
        const char* name;
        int bib;
        QString backup;
        const char* reason;
    } cases[] = {
        {"fewer than ten neighbours", 8, sparse.path(), "only 7 usable neighbours"},
        {"has an A time", 9, b.path(), "has a time"},
        {"no replacement time", 8, noOwn.path(), "no replacement time"},
        {"no backup folder", 8, b.path() + QStringLiteral("/none"), "Racefile.dat"},
    };
    const auto before = snapshot(a.path());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList arguments = args(c.bib);
        // Swaps only the backup folder, keeping the rest of the request.
        arguments[arguments.indexOf(QStringLiteral("--backup")) + 1] = c.backup;
        // --apply makes each refusal happen where the command would otherwise write.
        arguments << QStringLiteral("--apply");
        const ProgramRun r = cli(arguments);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.reason))) << r.err.toStdString();
    }
    // Only Racefile.dat is compared here, not the whole-folder snapshot the first test checks.
    EXPECT_EQ(snapshot(a.path()).value(QStringLiteral("Racefile.dat")),
              before.value(QStringLiteral("Racefile.dat")));
    EXPECT_FALSE(QDir(a.path()).exists(QStringLiteral("journal")));
}

TEST_F(ReplaceTimeCli, CompareListsEveryBibAndFlagsWhatAChiefLooksFor) {
    TempFolder other;  // B: bib 2 missing, bib 4 DF, bib 5 0.02 apart, bib 6 0.01
    writeFolder(
        other.path(), 6,
        [](int bib) {
            // Indexed by bib, so index 0 is unused. Bib 4's empty text comes with status 2,
            // because `df` is 4.
            const QByteArray t[] = {"", "100.01 ", "", "100.03 ", "", "100.03 ", "100.05 "};
            return t[bib];
        },
        4);
    TempFolder first;  // A: bib 3 missing
    // A lacks bib 3, so compare must list a bib that only B has.
    writeFolder(first.path(), 6, [](int bib) { return bib == 3 ? QByteArray() : aTime(bib); });
    const ProgramRun r = cli({QStringLiteral("compare"), first.path(), other.path(),
                              QStringLiteral("--run"), QStringLiteral("1")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // A row with a time on one side only (B's DF counts as none) is flagged by the side that has
    // it. Bib 5's +0.02 is flagged as differs, while bib 6's +0.01 is left unflagged.
    EXPECT_EQ(r.out, QStringLiteral("bib\tA\tB\tA-B\tflag\n"
                                    "1\t1:00.01\t1:00.01\t+0.00\t\n"
                                    "2\t1:00.02\t\t\tA-only\n"
                                    "3\t\t1:00.03\t\tB-only\n"
                                    "4\t1:00.04\tDF\t\tA-only\n"
                                    "5\t1:00.05\t1:00.03\t+0.02\tdiffers\n"
                                    "6\t1:00.06\t1:00.05\t+0.01\t\n"));
}

}  // namespace
