// ginrei-cli run2: the second-run order built and stored as the order
// screen stores it, printed as position<TAB>bib, and refusals that leave
// the folder as it was.

#include "EventRecords.h"
#include "FailOnMessage.h"  // prints QStrings readably
#include "ProgramRun.h"
#include "TempFolder.h"
#include "core/store/EventFolder.h"
#include "UnlockedFolder.h"

#include <QDir>
#include <QMap>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <vector>

namespace {

using ginrei::test::le16;
using ginrei::test::ProgramRun;
using ginrei::test::TempFolder;

using Options = std::vector<const char*>;

// ginrei-cli run2 FOLDER OPTIONS...
ProgramRun run2(const QString& folder, const Options& options) {
    // The subcommand and folder come first, then each option converted from UTF-8 in the order
    // given, so a test's option order is the order the program sees.
    QStringList args{QStringLiteral("run2"), folder};
    for (const char* o : options) args << QString::fromUtf8(o);
    // GINREI_CLI_PATH is a preprocessor macro naming the program under test; the result carries
    // the exit code and the captured standard output and error.
    return ginrei::test::runProgram(QStringLiteral(GINREI_CLI_PATH), args);
}

// Builds the expected standard output of a successful run2. Positions count from 1 in the order
// the bibs are given, so lines({3, 2}) gives "1", tab, "3", newline, then "2", tab, "2", newline.
QString lines(std::initializer_list<int> bibs) {
    QString s;
    int position = 0;
    for (int bib : bibs) s += QStringLiteral("%1\t%2\n").arg(++position).arg(bib);
    return s;
}

// A two-run event after run 1. With classCount > 0 bibs 1..10 are class 1
// and bibs 11..13 class 2; without classes the class field is left "0".
// Bibs 1..10 finished in bib order (bib 1 fastest), 11..13 likewise.
// `unprocessed` adds bib 20 with neither a time nor a status.
void writeEvent(const QString& path, int classCount, bool unprocessed = false) {
    // Every test writes a fresh folder with this same layout, so the expected orders below all
    // depend on the bibs and times set here.
    ginrei::store::EventFolder folder(path);
    ginrei::test::openFolderFiles(folder);
    ginrei::store::EventSettings settings;
    settings.runsOption = 1;
    settings.classOption = classCount > 0 ? 1 : 0;
    folder.saveEventSettings(settings);
    // Run 1 was timed, so the first-run start list was registered.
    ginrei::store::ProgressRecord progress;
    progress.startListRegistered = 1;
    folder.saveProgress(progress);
    // Classes are saved under numbers 1..classCount, so class 3 lies outside the table when
    // classCount is 2, which a refusal case relies on.
    for (int k = 1; k <= classCount; ++k) {
        ginrei::store::ClassRecord c;
        c.className = QStringLiteral("クラス%1").arg(k);
        folder.saveClass(k, c);
    }
    for (int bib = 1; bib <= 13; ++bib) {
        const QString classNo =
            classCount == 0 ? QStringLiteral("0") : QString::number(bib <= 10 ? 1 : 2);
        ginrei::test::enterCompetitor(folder, bib, classNo);
        // The time is a seven-character field. Bib 3 gives "103.00 " and bib 13 gives "113.00 ",
        // so times rise with the bib and finishing order is bib order, both overall and within
        // each class.
        const QByteArray time =
            QStringLiteral("1%1.00 ").arg(bib, 2, 10, QLatin1Char('0')).toLatin1();
        ginrei::test::saveRace(folder, bib, time.constData(), 0);
    }
    // Bib 20 is entered in class 1 with a blank time, and its run-1 status is cleared after
    // saveRace has stored it. While it exists, run2 refuses both a class 1 build and an overall
    // one.
    if (unprocessed) {
        ginrei::test::enterCompetitor(folder, 20, QStringLiteral("1"));
        ginrei::test::saveRace(folder, 20, "       ", 0);
        ginrei::store::RaceRecord r = folder.loadRace(20);
        r.run1Status = QString();
        folder.saveRace(20, r);
    }
    // The folder is closed here, before the program under test opens it.
    folder.closeFolderFiles();
}

// Maps each regular file at the top of the folder to its bytes. Two equal snapshots mean no file
// there was added, removed or changed; subfolders are not listed.
QMap<QString, QByteArray> snapshot(const TempFolder& tmp) {
    QMap<QString, QByteArray> files;
    for (const QString& name : QDir(tmp.path()).entryList(QDir::Files))
        files.insert(name, tmp.read(name));
    return files;
}

// Opens the folder afresh for each query, so it reads what the program stored. The tests expect 99
// for a competitor that a build cut and 0 for one it kept.
int status1(const QString& path, int bib) {
    ginrei::store::EventFolder folder(path);
    ginrei::test::openFolderFiles(folder);
    const int s = folder.loadRace(bib).status1();
    folder.closeFolderFiles();
    return s;
}

TEST(Run2Cli, WholeFieldBuildIsPrintedAndStored) {
    TempFolder tmp;
    writeEvent(tmp.path(), 0);
    // Worked order: the eight fastest overall are bibs 1..8, since bibs 11..13 are slower than all
    // of bibs 1..10. The first three of those are reversed, giving 3, 2, 1, then 4..8.
    const ProgramRun r = run2(tmp.path(), {"--overall", "--limit", "8", "--reverse", "3"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, lines({3, 2, 1, 4, 5, 6, 7, 8}));
    // Bibs 9..13 fall outside the limit of 8, so each is marked cut, while bib 8, the last one
    // admitted, keeps status 0.
    for (int bib : {9, 10, 11, 12, 13}) EXPECT_EQ(status1(tmp.path(), bib), 99) << bib;
    EXPECT_EQ(status1(tmp.path(), 8), 0);
    // The overall cut parameters form one record of two little-endian 16-bit values: the limit,
    // then the reversal count.
    EXPECT_EQ(tmp.read(QStringLiteral("Katto2thtotal.dat")), le16(8) + le16(3));
    // The first two records of total.dat are 16-bit pairs of class and bib: class 0, since the
    // event has no classes, with bibs 1 and 2.
    EXPECT_EQ(tmp.read(QStringLiteral("total.dat")).left(8), le16(0) + le16(1) + le16(0) + le16(2));
    // Byte offset 6 is the fourth 16-bit field of the single progress record.
    EXPECT_EQ(tmp.read(QStringLiteral("sintyoku.dat")).mid(6, 2), le16(1));  // secondRunState
}

TEST(Run2Cli, ClassBuildCoversItsClassOnly) {
    TempFolder tmp;
    writeEvent(tmp.path(), 2);
    // A limit beyond the class's three finishers admits all three.
    const ProgramRun r = run2(tmp.path(), {"--class", "2", "--limit", "5", "--reverse", "2"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Class 2 is bibs 11..13, finishing in that order; reversing the first two gives 12, 11, then
    // 13.
    EXPECT_EQ(r.out, lines({12, 11, 13}));
    // Katto2th.dat keeps one four-byte record per class, so class 2's limit and reversal count sit
    // at bytes 4..7.
    EXPECT_EQ(tmp.read(QStringLiteral("Katto2th.dat")).mid(4, 4), le16(5) + le16(2));
    // Class 1's bibs keep status 0, so a class build cuts nobody outside its class.
    for (int bib = 1; bib <= 10; ++bib) EXPECT_EQ(status1(tmp.path(), bib), 0) << bib;
}

TEST(Run2Cli, RefusalExitsTwoWithTheMessageAndWritesNothing) {
    // Each case names the refusal and gives the folder to start from, the options of the refused
    // build, and the exact message expected on standard error.
    const struct {
        const char* name;
        int classCount;
        bool unprocessed;
        Options options;
        QString message;
    } cases[] = {
        {"empty limit",
         0,
         false,
         {"--overall", "--limit", "0", "--reverse", "0"},
         QStringLiteral("制限の人数確認をしてください。")},
        {"reverse above the limit",
         0,
         false,
         {"--overall", "--limit", "4", "--reverse", "5"},
         QStringLiteral("逆数の人数確認をしてください。")},
        {"class outside the table",
         2,
         false,
         {"--class", "3", "--limit", "2", "--reverse", "0"},
         QStringLiteral("クラスの選択をしてください。")},
        {"unprocessed competitor",
         2,
         true,
         {"--class", "1", "--limit", "2", "--reverse", "0"},
         QStringLiteral(" NO.  20の選手のﾃﾞｰﾀｰは未処理です。")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder tmp;
        writeEvent(tmp.path(), c.classCount, c.unprocessed);
        // A first build cuts some, so that a refused one could undo cuts.
        ASSERT_EQ(run2(tmp.path(), {"--overall", "--limit", "2", "--reverse", "0"}).exitCode,
                  c.unprocessed ? 2 : 0);
        // The snapshot is taken after the first build, so any change the refused build makes shows
        // up, including undoing the cuts of bibs 3..13.
        const auto before = snapshot(tmp);

        const ProgramRun r = run2(tmp.path(), c.options);
        EXPECT_EQ(r.exitCode, 2);
        // The message must match exactly and end with a single newline, and nothing may reach
        // standard output.
        EXPECT_EQ(r.err, c.message + u'\n');
        EXPECT_EQ(r.out, QString());
        EXPECT_TRUE(snapshot(tmp) == before) << "a refused build wrote";
    }
}

TEST(Run2Cli, SameOrderAcceptsAnyLimitAndCutsNoOne) {
    TempFolder tmp;
    writeEvent(tmp.path(), 0);
    ASSERT_EQ(run2(tmp.path(), {"--overall", "--limit", "2", "--reverse", "0"}).exitCode, 0);
    // Confirms that the first build really cut, so the checks below show the same order undoing
    // it.
    ASSERT_EQ(status1(tmp.path(), 5), 99);
    // The three cases are no limit, a zero limit, and a reversal above the limit; built orders
    // refuse the last two, yet all three succeed with --same-order.
    const Options limits[] = {{}, {"--limit", "0"}, {"--limit", "50", "--reverse", "70"}};
    for (const Options& extra : limits) {
        Options options{"--overall", "--same-order"};
        options.insert(options.end(), extra.begin(), extra.end());
        const ProgramRun r = run2(tmp.path(), options);
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        // All thirteen bibs print in bib order, including those the earlier build had cut.
        EXPECT_EQ(r.out, lines({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}));
    }
    // Every cut mark is cleared in the stored records, not only left out of the printed order.
    for (int bib = 1; bib <= 13; ++bib) EXPECT_EQ(status1(tmp.path(), bib), 0) << bib;
}

TEST(Run2Cli, BadArgumentsAreRefusedBeforeTheFolderIsTouched) {
    TempFolder tmp;
    writeEvent(tmp.path(), 2);
    const auto before = snapshot(tmp);
    // Each of these must exit with code 2 and an error message, print nothing, and leave every
    // file in the folder byte for byte as it was.
    const Options bad[] = {
        {"--limit", "2", "--reverse", "0"},                               // no scope
        {"--overall", "--class", "1", "--limit", "2", "--reverse", "0"},  // two scopes
        {"--overall", "--limit", "2"},                                    // no reversal
        {"--overall", "--limit", "x", "--reverse", "0"},
        {"--class", "11", "--limit", "2", "--reverse", "0"},
    };
    for (const Options& options : bad) {
        const ProgramRun r = run2(tmp.path(), options);
        // The option count labels a failing case, since the options themselves are not printed.
        EXPECT_EQ(r.exitCode, 2) << options.size();
        EXPECT_FALSE(r.err.isEmpty());
        EXPECT_EQ(r.out, QString());
    }
    EXPECT_TRUE(snapshot(tmp) == before);
    // A folder that does not exist is refused too, and the refusal must not create it.
    const ProgramRun missing = run2(tmp.path() + QStringLiteral("/missing"),
                                    {"--overall", "--limit", "2", "--reverse", "0"});
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_FALSE(QDir(tmp.path() + QStringLiteral("/missing")).exists());
}

// The running numbers and bibs of the rows of a start list PDF, in order.
std::vector<std::pair<int, int>> printedRows(const QString& pdf) {
    // Runs pdftotext with -layout and writes the text to standard output ("-"), so the PDF's
    // columns are read back as lines of text.
    const ProgramRun r = ginrei::test::runProgram(
        QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // A row starts, after optional blanks, with two numbers followed by another field. Headers and
    // blank lines do not match and are skipped; the pattern is static, so it is built once.
    static const QRegularExpression row(QStringLiteral(R"(^\s*(\d+)\s+(\d+)\s+\S)"));
    std::vector<std::pair<int, int>> rows;
    for (const QString& line : r.out.split(u'\n')) {
        const QRegularExpressionMatch m = row.match(line);
        if (m.hasMatch())
            rows.emplace_back(m.captured(1).toInt(), m.captured(2).toInt());
    }
    return rows;
}

TEST(Run2Cli, PrintReadsTheOrderRun2Stored) {
    const struct {
        // Each case pairs a run2 build with the --phase value given to print and with the bibs the
        // printed list must show.
        const char* name;
        Options build;
        const char* phase;
        std::vector<int> bibs;  // printed, position 1 first
    } cases[] = {
        {"built order",
         {"--class", "1", "--limit", "8", "--reverse", "3"},
         "4",
         {3, 2, 1, 4, 5, 6, 7, 8}},
        // The same order: everyone of the class who ran, in bib order.
        {"same order", {"--class", "1", "--same-order"}, "9", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder tmp;
        writeEvent(tmp.path(), 2);
        // The build must succeed, since print reads the order it stored.
        ASSERT_EQ(run2(tmp.path(), c.build).exitCode, 0);
        const QString pdf = QDir(tmp.path()).filePath(QStringLiteral("list.pdf"));
        const ProgramRun r = ginrei::test::runProgram(
            QStringLiteral(GINREI_CLI_PATH),
            {QStringLiteral("print"), tmp.path(), QStringLiteral("startlist"),
             QStringLiteral("--phase"), QString::fromUtf8(c.phase), QStringLiteral("--class"),
             QStringLiteral("1"), QStringLiteral("--no-header"), QStringLiteral("--pdf"), pdf},
            60000);
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        std::vector<std::pair<int, int>> expected;
        // The running number is computed before emplace_back adds the row, so the first bib gets 1
        // and the second gets 2.
        for (int bib : c.bibs) expected.emplace_back(static_cast<int>(expected.size()) + 1, bib);
        // Only rows matching the pattern are compared, so PDF lines that do not match it are
        // ignored.
        EXPECT_EQ(printedRows(pdf), expected);
    }
}

}  // namespace
