// ginrei-cli show: folders written byte by byte from the record layouts,
// printed back exactly; and the refusals.

#include "ProgramRun.h"
#include "TempFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <sys/stat.h>

using ginrei::test::le16;
using ginrei::test::lef32;
using ginrei::test::sjis;
using ginrei::test::TempFolder;

namespace {

using CliRun = ginrei::test::ProgramRun;

// Runs the program at GINREI_CLI_PATH with the arguments exactly as given.
CliRun runCli(const QStringList& args) {
    return ginrei::test::runProgram(QStringLiteral(GINREI_CLI_PATH), args);
}

// Lists files and subfolders, hidden ones included, leaving out . and ..; any lock or scratch file
// left by a run would show here.
QStringList entries(const QString& dir) {
    return QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

// One table check: the table name passed to show, the file written for it, the file's raw bytes,
// and the full standard output expected.
struct ShowCase {
    const char* table;
    const char* file;
    QByteArray bytes;
    const char* expected;  // UTF-8, exactly as printed
};

// Joins the parts in order; the fixed-width record layouts below are assembled this way.
QByteArray cat(std::initializer_list<QByteArray> parts) {
    QByteArray b;
    for (const QByteArray& p : parts) b += p;
    return b;
}

// Each case writes a single file, so a table's output depends on nothing else in the folder.
std::vector<ShowCase> showCases() {
    std::vector<ShowCase> cases;
    // Master.dat, 285 bytes a record, field by field.
    const QByteArray competitor1 = cat({sjis("0", 6),
                                        sjis("001234", 6),
                                        sjis("YAMADA Taro", 30),
                                        sjis("ﾔﾏﾀﾞ ﾀﾛｳ", 30),
                                        sjis("山田　太郎", 20),
                                        sjis("", 23),
                                        sjis("長野県", 8),
                                        sjis("北信越", 8),
                                        sjis("野沢温泉ＳＣ", 28),
                                        sjis("ﾉｻﾞﾜｵﾝｾﾝｴｽｼｰ", 30),
                                        sjis("2", 2),
                                        sjis("JPN", 8),
                                        sjis("日本", 20),
                                        sjis("0", 7),
                                        sjis("1523", 7),
                                        sjis("0", 7),
                                        sjis("0", 7),
                                        sjis("2345", 7),
                                        sjis("1234", 7),
                                        sjis("0", 7),
                                        sjis("987", 7),
                                        sjis("050312", 6),
                                        sjis("0", 1),
                                        sjis("1", 1),
                                        sjis("1", 1),
                                        sjis("0", 1)});
    // An empty slot written with zero bytes, and leading blanks that stay.
    QByteArray competitor2(285, '\0');
    // Offset 72 is nameKanji, after the 6+6+30+30 bytes of spareNo, sajCode and the two earlier
    // name fields. Its output column keeps the two leading blanks, while the all-zero fields print
    // empty.
    competitor2.replace(72, 20, sjis("  鈴木", 20));
    // The record column counts records from 1, so the zeroed second slot is still listed as record
    // 2.
    cases.push_back({"competitors", "Master.dat", competitor1 + competitor2,
                     "record\tspareNo\tsajCode\tnameEnglish\tnameKana\tnameKanji\tspareText\t"
                     "prefecture\tregion\taffiliation\taffiliationKana\tclassNo\tcountryEnglish\t"
                     "countryJapanese\tfisPointsDH\tfisPointsSL\tfisPointsGS\tfisPointsSG\t"
                     "sajPointsDH\tsajPointsSL\tsajPointsGS\tsajPointsSG\tbirthDate\tentryDH\t"
                     "entrySL\tentryGS\tentrySG\n"
                     "1\t0\t001234\tYAMADA Taro\tﾔﾏﾀﾞ ﾀﾛｳ\t山田　太郎\t\t長野県\t北信越\t"
                     "野沢温泉ＳＣ\tﾉｻﾞﾜｵﾝｾﾝｴｽｼｰ\t2\tJPN\t日本\t0\t1523\t0\t0\t2345\t1234\t0\t"
                     "987\t050312\t0\t1\t1\t0\n"
                     "2\t\t\t\t\t  鈴木\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\n"});

    // Kihon.dat: texts, integers (one negative) and reals.
    const QByteArray settings = cat({sjis("第１回　市民スキー大会", 40),
                                     sjis("白馬村", 30),
                                     sjis("2025/02/09", 10),
                                     sjis("市民大会", 16),
                                     le16(2),
                                     le16(30),
                                     le16(1234),
                                     le16(100),
                                     lef32(0.1f),
                                     lef32(270.0f),
                                     lef32(-1.5f),
                                     lef32(12.25f),
                                     le16(-3),
                                     le16(1330),
                                     le16(1),
                                     le16(1300),
                                     le16(2),
                                     le16(730),
                                     le16(3),
                                     le16(1010),
                                     le16(4),
                                     le16(0),
                                     le16(2),
                                     le16(3),
                                     le16(1),
                                     le16(1),
                                     le16(2)});
    // Integers are read as signed 16-bit values, so le16(-3) prints -3. Reals print in their
    // shortest form, so 270.0f shows as 270 and 0.1f as 0.1.
    cases.push_back(
        {"settings", "Kihon.dat", settings,
         "record\teventName\tvenue\teventDate\tdisplayTitle\tsplitCount\t"
         "secondRunLimit\tcodexNo\tbibOffsetSetting\tminPenalty\tmaxPenalty\t"
         "maxPenaltyLimit\taddValue\tzValue\tfValueDH\tmaxValueDH\tfValueSG\t"
         "maxValueSG\tfValueSL\tmaxValueSL\tfValueGS\tmaxValueGS\tlanguageOption\t"
         "sexOption\tdisciplineOption\trunsOption\tprefectureOption\tclassOption\n"
         "1\t第１回　市民スキー大会\t白馬村\t2025/02/09\t市民大会\t2\t30\t1234\t100\t"
         "0.1\t270\t-1.5\t12.25\t-3\t1330\t1\t1300\t2\t730\t3\t1010\t4\t0\t2\t3\t1\t1\t2\n"});

    // Four 16-bit fields make one 8-byte record, with secondRunState last at byte offset 6.
    cases.push_back({"progress", "sintyoku.dat", cat({le16(1), le16(1), le16(0), le16(2)}),
                     "record\ttimeDataCleared\tsettingsSaved\tstartListRegistered\tsecondRunState\n"
                     "1\t1\t1\t0\t2\n"});
    // A file holding a single 16-bit value gives one record.
    cases.push_back(
        {"points-or-score", "insatusutairu.dat", le16(1), "record\tpointsOrScore\n1\t1\n"});
    // Five 16-bit values form one record whose array fields are numbered from 0.
    cases.push_back({"score-parameters", "tokuten.dat",
                     cat({le16(100), le16(80), le16(60), le16(5), le16(30)}),
                     "record\tscoreParameters0\tscoreParameters1\tscoreParameters2\t"
                     "scoreParameters3\tscoreParameters4\n1\t100\t80\t60\t5\t30\n"});
    // Records are 64 bytes, spare text then class name; the empty spare of record 1 prints as an
    // empty column.
    cases.push_back({"classes", "kurasu.dat",
                     cat({sjis("", 32), sjis("少年男子", 32), sjis("予備", 32), sjis("一般", 32)}),
                     "record\tclassSpare\tclassName\n1\t\t少年男子\n2\t予備\t一般\n"});
    // One record holds the class name, the sex, then the first and last numbers as 16-bit values.
    cases.push_back({"bib-classes", "zkurasu.dat",
                     cat({sjis("少年男子", 20), sjis("男", 4), le16(1), le16(25)}),
                     "record\tclassName\tsex\tfirstRegNo\tlastRegNo\n1\t少年男子\t男\t1\t25\n"});
    // A short last record shows with its missing bytes as blanks.
    cases.push_back({"startlist", "Startlist.dat", QByteArray("12 0  5", 7),
                     "record\tregNo\n1\t12\n2\t0\n3\t5\n"});
    // Two records of limit and reversal count; the total file below has the same fields in a
    // single record.
    cases.push_back({"cut-parameters", "Katto2th.dat", cat({le16(30), le16(15), le16(20), le16(0)}),
                     "record\tstartLimit\treverseCount\n1\t30\t15\n2\t20\t0\n"});
    cases.push_back({"cut-parameters-total", "Katto2thtotal.dat", cat({le16(50), le16(30)}),
                     "record\tstartLimit\treverseCount\n1\t50\t30\n"});
    // Each race record is 7+7+2+2+2+2 bytes. In the second record, the blank times and gate fields
    // print empty, while statuses 99 and 2 print as written.
    cases.push_back({"race", "Racefile.dat",
                     cat({sjis("123.45", 7), sjis("059.99", 7), sjis("0", 2), sjis("", 2),
                          sjis("3", 2), sjis("12", 2), sjis("", 7), sjis("", 7), sjis("99", 2),
                          sjis("", 2), sjis("2", 2), sjis("", 2)}),
                     "record\trun1Time\trun2Time\trun1Status\trun1Gate\trun2Status\trun2Gate\n"
                     "1\t123.45\t059.99\t0\t\t3\t12\n2\t\t\t99\t\t2\t\n"});
    // These three tables share one layout, records of a 16-bit class and a 16-bit bib, so one byte
    // string and one expected output serve all of them.
    for (const auto& [table, file] :
         {std::pair{"class-ranking", "Soppou.dat"}, std::pair{"total", "total.dat"},
          std::pair{"run1-ranking", "buwake1jyuni.dat"}}) {
        cases.push_back({table, file, cat({le16(1), le16(17), le16(2), le16(305)}),
                         "record\tentryClass\tentryBib\n1\t1\t17\n2\t2\t305\n"});
    }
    for (const auto& [table, file] :
         {std::pair{"finish-order1", "tyakujyun1"}, std::pair{"finish-order2", "tyakujyun2"}}) {
        // Records are four bytes, a three-byte bib and a one-byte flag: "12 0", "7  1" and "   0".
        // The third record therefore has an empty bib but still a flag of 0; these file names
        // carry no extension.
        cases.push_back({table, file, QByteArray("12 07  1   0", 12),
                         "record\tarrivalBib\tannounced\n1\t12\t0\n2\t7\t1\n3\t\t0\n"});
    }
    for (const auto& [table, file] :
         {std::pair{"conditions1", "jikan"}, std::pair{"conditions2", "jikan2"}}) {
        // Both files hold one record of text fields only, so temperatures such as -5.5 and -2 come
        // back exactly as written.
        cases.push_back({table, file,
                         cat({sjis("45", 5), sjis("43", 5), sjis("10:00", 5), sjis("11:30", 5),
                              sjis("晴れ", 10), sjis("圧雪", 10), sjis("-5.5", 5), sjis("-2", 5)}),
                         "record\tgateCount\tturnCount\tstartTime\tfinishTime\tweather\tsnow\t"
                         "startTemperature\tfinishTemperature\n"
                         "1\t45\t43\t10:00\t11:30\t晴れ\t圧雪\t-5.5\t-2\n"});
    }
    // Every course field is text, numbers included. Times take eight-byte fields, and gate and
    // turn counts take two.
    cases.push_back({"course", "kousupuro.dat",
                     cat({sjis("チャンピオンコース", 40), sjis("2025/02/09", 10), sjis("1250", 6),
                          sjis("850", 6), sjis("1400", 6), sjis("400", 6), sjis("SAJ-123/45", 40),
                          sjis("45", 2), sjis("10:00", 8), sjis("11:30", 8), sjis("43", 2),
                          sjis("47", 2), sjis("13:00", 8), sjis("14:15", 8), sjis("45", 2)}),
                     "record\tcourseName\traceDate\tstartAltitude\tfinishAltitude\tcourseLength\t"
                     "verticalDrop\thomologationNo\tgatesRun1\tstartTimeRun1\tfinishTimeRun1\t"
                     "turnsRun1\tgatesRun2\tstartTimeRun2\tfinishTimeRun2\tturnsRun2\n"
                     "1\tチャンピオンコース\t2025/02/09\t1250\t850\t1400\t400\tSAJ-123/45\t45\t"
                     "10:00\t11:30\t43\t47\t13:00\t14:15\t45\n"});
    // One record holds both runs' weather, snow and temperatures, run 1 first.
    cases.push_back(
        {"weather", "kisyoudata.dat",
         cat({sjis("快晴", 10), sjis("パウダースノー", 20), sjis("-8", 5), sjis("-3", 5),
              sjis("曇り", 10), sjis("湿雪", 20), sjis("-1", 5), sjis("2", 5)}),
         "record\tweatherRun1\tsnowRun1\tstartTempRun1\tfinishTempRun1\tweatherRun2\t"
         "snowRun2\tstartTempRun2\tfinishTempRun2\n"
         "1\t快晴\tパウダースノー\t-8\t-3\t曇り\t湿雪\t-1\t2\n"});
    // Two eight-byte place-name records, one per name.
    cases.push_back({"prefectures", "ken.dat", cat({sjis("北海道", 8), sjis("神奈川県", 8)}),
                     "record\tplaceName\n1\t北海道\n2\t神奈川県\n"});
    // A file of exactly one record.
    cases.push_back({"regions", "tiiki.dat", sjis("東北", 8), "record\tplaceName\n1\t東北\n"});
    // Twelve-byte name records; the zeroed middle one prints as an empty name but still counts as
    // record 2.
    cases.push_back({"forerunners", "zensou.dat",
                     sjis("佐藤一郎", 12) + QByteArray(12, '\0') + sjis("高橋", 12),
                     "record\tpersonName\n1\t佐藤一郎\n2\t\n3\t高橋\n"});
    // Setters use the same twelve-byte name record, here a single one.
    cases.push_back({"setters", "setta.dat", sjis("田中", 12), "record\tpersonName\n1\t田中\n"});
    return cases;
}

}  // namespace

// Each table gets its own folder holding only its file, so the output and the folder's contents
// after the run are checked in isolation.
TEST(ShowCommand, PrintsEveryTableExactlyAsWritten) {
    for (const ShowCase& c : showCases()) {
        SCOPED_TRACE(c.table);
        // A new temporary folder per case, so files from earlier cases cannot leak in.
        TempFolder folder;
        // The bytes are written exactly as given, so show must parse the raw record layout.
        folder.write(QString::fromLatin1(c.file), c.bytes);
        const CliRun r =
            runCli({QStringLiteral("show"), folder.path(), QString::fromLatin1(c.table)});
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_EQ(r.out.toStdString(), std::string(c.expected));
        // Nothing else appeared in the folder.
        EXPECT_EQ(entries(folder.path()), QStringList{QString::fromLatin1(c.file)});
    }
}

// yakuinsimei.dat is one 622-byte record filled with blanks, so every untouched field prints
// empty. Fields are written at chosen offsets and then found by header name, which checks both the
// numbered header and each field's offset and width.
TEST(ShowCommand, OfficialsHeaderNumbersTheArraysAndTheFieldsLandInPlace) {
    TempFolder folder;
    QByteArray b(622, ' ');
    b.replace(126, 14, sjis("ポイント委員", 14));  // juryName10
    b.replace(226, 8, sjis("新潟県", 8));          // juryPrefecture10
    b.replace(418, 14, sjis("セッター二", 14));    // setterNameRun2
    b.replace(544, 14, sjis("北海道札幌市", 14));  // setterPrefectureRun2, 14 bytes
    // 614 plus 8 ends at byte 622, so this is the record's last field.
    b.replace(614, 8, sjis("沖縄県", 8));          // forerunnerPrefectureRun2 8 (H)
    folder.write(QStringLiteral("yakuinsimei.dat"), b);
    const CliRun r = runCli({QStringLiteral("show"), folder.path(), QStringLiteral("officials")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QStringList lines = r.out.split(u'\n');
    ASSERT_EQ(lines.size(), 3);  // header, record 1, the empty rest after the last newline
    const QStringList header = lines[0].split(u'\t');
    const QStringList values = lines[1].split(u'\t');
    // The 57 columns are the record number and 56 fields.
    ASSERT_EQ(header.size(), 57);
    ASSERT_EQ(values.size(), 57);
    EXPECT_EQ(header[0], QStringLiteral("record"));
    EXPECT_EQ(header[1], QStringLiteral("juryName1"));
    EXPECT_EQ(header[10], QStringLiteral("juryName10"));
    EXPECT_EQ(header[11], QStringLiteral("setterNameRun1"));
    EXPECT_EQ(header[56], QStringLiteral("forerunnerPrefectureRun28"));
    // Looks up a value by its column name in the header, so the checks below do not depend on
    // column positions.
    const auto value = [&](const char* name) {
        return values[header.indexOf(QString::fromLatin1(name))];
    };
    EXPECT_EQ(value("juryName10"), QStringLiteral("ポイント委員"));
    EXPECT_EQ(value("juryPrefecture10"), QStringLiteral("新潟県"));
    EXPECT_EQ(value("setterNameRun2"), QStringLiteral("セッター二"));
    EXPECT_EQ(value("setterPrefectureRun2"), QStringLiteral("北海道札幌市"));
    EXPECT_EQ(value("forerunnerPrefectureRun28"), QStringLiteral("沖縄県"));
    // A field made only of blanks prints as an empty string.
    EXPECT_EQ(value("juryName1"), QString());
}

// A table whose file is absent prints only its header, with exit code 0.
TEST(ShowCommand, MissingFileShowsOnlyTheHeaderAndCreatesNothing) {
    TempFolder folder;
    const CliRun r = runCli({QStringLiteral("show"), folder.path(), QStringLiteral("progress")});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out,
              QStringLiteral(
                  "record\ttimeDataCleared\tsettingsSaved\tstartListRegistered\tsecondRunState\n"));
    // entries counts hidden files too, so reading the absent file must create neither it nor
    // anything else.
    EXPECT_TRUE(entries(folder.path()).isEmpty());
}

// Refusals exit with 2 and print nothing on standard output. Standard error names the offending
// item: the missing folder, the unknown table name, or TABLE from the usage when the table
// argument is absent.
TEST(ShowCommand, RefusesMissingFolderUnknownTableAndBadArguments) {
    TempFolder folder;
    // A path inside the temporary folder that is never created.
    const QString missing = folder.file(QStringLiteral("no-such-event"));
    struct Case {
        QStringList args;
        const char* errorMentions;
    } cases[] = {
        {{QStringLiteral("show"), missing, QStringLiteral("competitors")}, "no-such-event"},
        {{QStringLiteral("show"), folder.path(), QStringLiteral("competitor")}, "competitor"},
        {{QStringLiteral("show"), folder.path()}, "TABLE"},
        {{QStringLiteral("show")}, "TABLE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        const CliRun r = runCli(c.args);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_TRUE(r.out.isEmpty());
        EXPECT_TRUE(r.err.contains(QString::fromLatin1(c.errorMentions))) << r.err.toStdString();
    }
    // Refusing the missing folder must not create it, and nothing may appear in the temporary
    // folder.
    EXPECT_FALSE(QFileInfo::exists(missing));
    EXPECT_TRUE(entries(folder.path()).isEmpty());
}

// A folder standing where Racefile.dat belongs makes the read fail. That gives exit code 1, unlike
// the code 2 of refused arguments, and the error names the file.
TEST(ShowCommand, UnreadableFileIsAFailureNamingIt) {
    TempFolder folder;
    QDir(folder.path()).mkdir(QStringLiteral("Racefile.dat"));  // a folder where the file should be
    const CliRun r = runCli({QStringLiteral("show"), folder.path(), QStringLiteral("race")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("Racefile.dat"))) << r.err.toStdString();
}

// Opening a FIFO for reading normally blocks until a writer opens it, and no writer ever does
// here. The run must instead reject the file with exit code 1, naming it, rather than wait.
TEST(ShowCommand, AFifoIsRefusedWithoutWaiting) {
    TempFolder folder;
    // mkfifo returns 0 on success; mode 0600 makes the FIFO readable and writable by its owner
    // only.
    ASSERT_EQ(
        mkfifo(QFile::encodeName(folder.file(QStringLiteral("Racefile.dat"))).constData(), 0600),
        0);
    const CliRun r = runCli({QStringLiteral("show"), folder.path(), QStringLiteral("race")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("Racefile.dat"))) << r.err.toStdString();
}

TEST(ShowCommand, ControlCharactersOfADamagedFileArePrintedEscaped) {
    TempFolder folder;
    // An escape sequence that would clear the terminal, a bell, DEL.
    folder.write(QStringLiteral("ken.dat"), QByteArray("\x1b[2J\x07\x7f  ", 8));
    const CliRun r = runCli({QStringLiteral("show"), folder.path(), QStringLiteral("prefectures")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Each control byte prints as a backslash, x and two hex digits. Printable bytes such as [2J
    // stay as they are, and the two trailing blanks are dropped.
    EXPECT_EQ(r.out, QStringLiteral("record\tplaceName\n1\t\\x1b[2J\\x07\\x7f\n"));
}

// Both the show help and the top-level help must succeed and list what show accepts.
TEST(ShowCommand, HelpListsEveryTable) {
    const CliRun r = runCli({QStringLiteral("show"), QStringLiteral("--help")});
    EXPECT_EQ(r.exitCode, 0);
    for (const char* t : {"settings",
                          "progress",
                          "points-or-score",
                          "score-parameters",
                          "competitors",
                          "classes",
                          "bib-classes",
                          "startlist",
                          "cut-parameters",
                          "cut-parameters-total",
                          "race",
                          "class-ranking",
                          "total",
                          "run1-ranking",
                          "finish-order1",
                          "finish-order2",
                          "conditions1",
                          "conditions2",
                          "course",
                          "weather",
                          "officials",
                          "prefectures",
                          "regions",
                          "forerunners",
                          "setters"}) {
        // Each name must start a line after two spaces and be followed by a space. That keeps
        // "cut-parameters" from matching inside "cut-parameters-total", and "total" from matching
        // inside either.
        EXPECT_TRUE(r.out.contains(QStringLiteral("\n  %1 ").arg(QLatin1String(t)))) << t;
    }
    // The top-level help must list show with its FOLDER and TABLE arguments.
    const CliRun top = runCli({QStringLiteral("--help")});
    EXPECT_EQ(top.exitCode, 0);
    EXPECT_TRUE(top.out.contains(QStringLiteral("show FOLDER TABLE")));
}
