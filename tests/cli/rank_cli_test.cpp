// ginrei-cli rank: the session set up from the folder as the program sets
// it up, the list written, and the three output forms.

#include "FailOnMessage.h"  // prints QStrings readably
#include "ProgramRun.h"
#include "TempFolder.h"
#include "core/store/EventFolder.h"
#include "UnlockedFolder.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

using ginrei::test::TempFolder;

using CliRun = ginrei::test::ProgramRun;

// Puts the "rank" subcommand before the given arguments. No timeout is passed, unlike the print
// tests.
CliRun rank(const QStringList& args) {
    return ginrei::test::runProgram(QStringLiteral(GINREI_CLI_PATH),
                                    QStringList{QStringLiteral("rank")} + args);
}

// Every row ends with a newline, including the last, matching how the CLI ends its output. An
// empty list gives an empty string.
QString lines(std::initializer_list<const char*> rows) {
    QString s;
    for (const char* r : rows) s += QString::fromUtf8(r) + u'\n';
    return s;
}

// A two-run event; with classCount > 0 it uses that many classes and bib
// 41 is in class bib41Class (0: in none, which refuses the entry).
void writeEvent(const QString& path, int classCount, int bib41Class = 1) {
    ginrei::store::EventFolder folder(path);
    // The folder files stay open from here until closeFolderFiles at the end. All saves must
    // happen in between.
    ginrei::test::openFolderFiles(folder);
    ginrei::store::EventSettings settings;
    settings.runsOption = 1;
    // Classes are switched on only when classCount is above zero. With zero, every competitor
    // falls into one class.
    settings.classOption = classCount > 0 ? 1 : 0;
    folder.saveEventSettings(settings);
    for (int k = 1; k <= classCount; ++k) {
        ginrei::store::ClassRecord c;
        c.className = QStringLiteral("クラス%1").arg(k);
        folder.saveClass(k, c);
    }
    // Times are stored as 7-character text such as "101.20 ", which the grid shows as "1：01.20".
    // Blank text means no time. In the rows, s1 is the run-1 status; bib 7's 1 is the DS in the
    // tests.
    const struct {
        int bib, classNo;
        const char* name;
        const char* club;
        const char* run1;
        int s1;
        const char* run2;
    } field[] = {
        {5, 1, "山田　太郎", "野沢温泉ＳＣ", "101.20 ", 0, "100.00 "},
        {12, 2, "佐藤　次郎", "白馬ｸﾗﾌﾞ", "059.87 ", 0, "101.00 "},
        {30, 1, "鈴木　三郎", "", "059.87 ", 0, "       "},
        {41, 0, "高橋　四郎", "妙高ＳＣ", "058.00 ", 0, "100.50 "},
        {7, 2, "田中　五郎", "ニセコＳＣ", "       ", 1, "       "},
    };
    // Registration numbers run 1..5 in table order. Each bib's start slot names its registration
    // number, so bib order and registration order differ.
    int regNo = 0;
    for (const auto& f : field) {
        ginrei::store::CompetitorRecord c;
        c.nameKanji = QString::fromUtf8(f.name);
        c.affiliation = QString::fromUtf8(f.club);
        // bib41Class overrides bib 41's table class only when classes are on. With classes off,
        // the table's value is written unchanged.
        c.classNo = QString::number(f.bib == 41 && classCount > 0 ? bib41Class : f.classNo);
        folder.saveCompetitor(++regNo, c);
        folder.saveStartSlot(f.bib, QString::number(regNo));
        ginrei::store::RaceRecord r;
        r.run1Time = QString::fromUtf8(f.run1);
        r.run2Time = QString::fromUtf8(f.run2);
        r.run1Status = QString::number(f.s1);
        // Run-2 status is "0" for everyone, so bib 30's blank run-2 time counts as waiting for run
        // 2.
        r.run2Status = QStringLiteral("0");
        folder.saveRace(f.bib, r);
    }
    folder.closeFolderFiles();
}

TEST(RankCli, ClassRankingListsEachClassInFileOrder) {
    // A competitor in none of the classes refuses the entry, as in the
    // program: he would be missing from every class list.
    TempFolder unclassed;
    writeEvent(unclassed.path(), 2, 0);
    const CliRun refused = rank({unclassed.path(), QStringLiteral("--phase"), QStringLiteral("4")});
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("クラスが未設定です。")))
        << refused.err.toStdString();
    // A refused entry writes no ranking list.
    EXPECT_TRUE(unclassed.read(QStringLiteral("Soppou.dat")).isEmpty());

    TempFolder tmp;
    writeEvent(tmp.path(), 2);
    const CliRun r = rank({tmp.path(), QStringLiteral("--phase"), QStringLiteral("4")});
    // Rows are class, position and bib. Phase 4 ranks run 1: class 1 is 41 (58.00), 30 (59.87), 5
    // (1:01.20); class 2 is 12 (59.87), then 7 with DS.
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Bib 41 leads class 1. Bib 7 (DS) ends class 2.
    EXPECT_EQ(r.out, lines({"1\t1\t41", "1\t2\t30", "1\t3\t5", "2\t1\t12", "2\t2\t7"}));
    using ginrei::test::le16;
    // The ranking file holds each row's class and bib as two little-endian 16-bit values, in the
    // same order as stdout.
    EXPECT_EQ(tmp.read(QStringLiteral("Soppou.dat")), le16(1) + le16(41) + le16(1) + le16(30) +
                                                          le16(1) + le16(5) + le16(2) + le16(12) +
                                                          le16(2) + le16(7));
}

TEST(RankCli, GridRowsOfRunOneAndRunTwo) {
    TempFolder tmp;
    writeEvent(tmp.path(), 0);  // classes off: one class of everybody
    CliRun r = rank(
        {tmp.path(), QStringLiteral("--phase"), QStringLiteral("4"), QStringLiteral("--grid")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The grid adds time, name and club. Bibs 30 and 12 tie on 59.87 and share rank 2, so the next
    // rank is 4. The higher bib, 30, comes first. Bib 7 (DS) gets no grid row.
    EXPECT_EQ(r.out, lines({
                         "1\t1\t41\t0：58.00\t高橋　四郎\t妙高ＳＣ",
                         "1\t2\t30\t0：59.87\t鈴木　三郎\t",
                         "1\t2\t12\t0：59.87\t佐藤　次郎\t白馬ｸﾗﾌﾞ",
                         "1\t4\t5\t1：01.20\t山田　太郎\t野沢温泉ＳＣ",
                     }));

    // The options may come in either order. Phase 5 ranks totals: 41 is 58.00 + 1:00.50 = 1:58.50,
    // 12 is 59.87 + 1:01.00 = 2:00.87, 5 is 1:01.20 + 1:00.00 = 2:01.20.
    r = rank(
        {tmp.path(), QStringLiteral("--grid"), QStringLiteral("--phase"), QStringLiteral("5")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Bib 30 waits for run 2 and shows its run-1 time at the end.
    EXPECT_EQ(r.out, lines({
                         "1\t1\t41\t1：58.50\t高橋　四郎\t妙高ＳＣ",
                         "1\t2\t12\t2：00.87\t佐藤　次郎\t白馬ｸﾗﾌﾞ",
                         "1\t3\t5\t2：01.20\t山田　太郎\t野沢温泉ＳＣ",
                         "1\t4\t30\t0：59.87\t鈴木　三郎\t",
                     }));
}

TEST(RankCli, OverallRankingOfTheWholeField) {
    TempFolder tmp;
    writeEvent(tmp.path(), 2);
    // With "--overall" the whole field is ranked as one list under class 1, though the event has
    // two classes.
    const CliRun r = rank(
        {tmp.path(), QStringLiteral("--phase"), QStringLiteral("5"), QStringLiteral("--overall")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // 30 waits for run 2 (888888 + 59.87); 7 has DS in run 1.
    EXPECT_EQ(r.out, lines({"1\t1\t41", "1\t2\t12", "1\t3\t5", "1\t4\t30", "1\t5\t7"}));
}

// Two-run totals equal to the hundredth from different run times share
// the rank in every form, the higher bib first.
TEST(RankCli, TotalsEqualToTheHundredthShareTheRank) {
    TempFolder tmp;
    {
        ginrei::store::EventFolder folder(tmp.path());
        ginrei::test::openFolderFiles(folder);
        ginrei::store::EventSettings settings;
        settings.runsOption = 1;
        folder.saveEventSettings(settings);
        const struct {
            int bib;
            const char* run1;
            const char* run2;
        } field[] = {
            {3, "040.00 ", "100.01 "}, {8, "040.02 ", "059.99 "}, {5, "040.00 ", "100.02 "}};
        int regNo = 0;
        for (const auto& f : field) {
            ginrei::store::CompetitorRecord c;
            c.nameKanji = QStringLiteral("選手%1").arg(f.bib);
            folder.saveCompetitor(++regNo, c);
            folder.saveStartSlot(f.bib, QString::number(regNo));
            ginrei::store::RaceRecord r;
            r.run1Time = QString::fromLatin1(f.run1);
            r.run2Time = QString::fromLatin1(f.run2);
            r.run1Status = r.run2Status = QStringLiteral("0");
            folder.saveRace(f.bib, r);
        }
        folder.closeFolderFiles();
    }
    const QStringList phase5{tmp.path(), QStringLiteral("--phase"), QStringLiteral("5")};
    CliRun r = rank(phase5 + QStringList{QStringLiteral("--grid")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, lines({"1\t1\t8\t1：40.01\t選手8\t", "1\t1\t3\t1：40.01\t選手3\t",
                            "1\t3\t5\t1：40.02\t選手5\t"}));
    r = rank(phase5 + QStringList{QStringLiteral("--overall")});
    // The list forms order the tied bibs as the grid does, 8 before 3, with the second column
    // counting 1, 2, 3.
    EXPECT_EQ(r.out, lines({"1\t1\t8", "1\t2\t3", "1\t3\t5"}));
    r = rank(phase5);
    EXPECT_EQ(r.out, lines({"1\t1\t8", "1\t2\t3", "1\t3\t5"}));
}

TEST(RankCli, FolderWithoutCompetitorsPrintsNothing) {
    // The temporary folder holds no event files at all.
    TempFolder tmp;
    for (const char* extra : {"", "--grid", "--overall"}) {
        QStringList args{tmp.path(), QStringLiteral("--phase"), QStringLiteral("2")};
        // The first pass adds no option and runs the default form.
        if (*extra)
            args << QString::fromLatin1(extra);
        const CliRun r = rank(args);
        EXPECT_EQ(r.exitCode, 0) << extra << r.err.toStdString();
        EXPECT_EQ(r.out, QString()) << extra;
    }
}

TEST(RankCli, RefusesBadArgumentsWithExitCode2) {
    TempFolder tmp;
    const QString missing = tmp.file(QStringLiteral("no-such-event"));
    // Refused cases, in order: a phase rank does not take, a non-numeric phase, a missing phase
    // value, no phase, no folder, an unknown option, a folder that does not exist, and "--overall"
    // together with "--grid".
    const QStringList cases[] = {
        {tmp.path(), QStringLiteral("--phase"), QStringLiteral("3")},
        {tmp.path(), QStringLiteral("--phase"), QStringLiteral("x")},
        {tmp.path(), QStringLiteral("--phase")},
        {tmp.path()},
        {QStringLiteral("--phase"), QStringLiteral("4")},
        {tmp.path(), QStringLiteral("--phase"), QStringLiteral("4"), QStringLiteral("--bogus")},
        {missing, QStringLiteral("--phase"), QStringLiteral("4")},
        {tmp.path(), QStringLiteral("--phase"), QStringLiteral("4"), QStringLiteral("--overall"),
         QStringLiteral("--grid")},
    };
    for (const QStringList& args : cases) {
        const CliRun r = rank(args);
        EXPECT_EQ(r.exitCode, 2) << args.join(u' ').toStdString();
        EXPECT_FALSE(r.err.isEmpty()) << args.join(u' ').toStdString();
        // A refusal prints nothing to stdout, only its message to stderr.
        EXPECT_TRUE(r.out.isEmpty());
    }
    // Refusing a missing folder does not create it.
    EXPECT_FALSE(QFileInfo::exists(missing));
}

}  // namespace
