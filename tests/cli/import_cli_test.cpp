// ginrei-cli import: a list file stored as the master the way the file
// conversion screen stores it, and refusals that change nothing.

#include "EventRecords.h"
#include "FailOnMessage.h"  // prints QStrings readably
#include "ProgramRun.h"
#include "TempFolder.h"
#include "UnlockedFolder.h"
#include "core/store/Cp932.h"
#include "core/store/EventFolder.h"

#include <gtest/gtest.h>

namespace {

using ginrei::test::ProgramRun;
using ginrei::test::TempFolder;

// Narrow literals in these tests hold UTF-8, so they are decoded explicitly rather than by
// QString's implicit conversion.
QString u8(const char* s) {
    return QString::fromUtf8(s);
}

ProgramRun import(const QStringList& args) {
    return ginrei::test::runProgram(QStringLiteral(GINREI_CLI_PATH),
                                    QStringList{QStringLiteral("import")} + args);
}

// An SAJ text line (18 columns) with a kanji name and SL points.
QString sajLine(const char* name, const char* slPoints) {
    // QStringList(18) holds 18 empty strings, so the joined line has 17 commas. Column 3 carries
    // the name and column 11 the SL points.
    QStringList cells(18);
    cells[3] = u8(name);
    cells[11] = u8(slPoints);
    return cells.join(u',');
}

}  // namespace

TEST(ImportCli, TextInAnyEncodingGivesTheSameMaster) {
    TempFolder files;
    // Two CRLF lines, so every import stores two competitors; 髙 and ① need more than plain
    // Shift_JIS, and the half-width kana test single-byte CP932.
    const QString text = u8("髙橋 ①,白馬ＳＣ,2,ﾀｶﾊｼ,ﾊｸﾊﾞ\r\n伊藤,蔵王,1\r\n");
    // The same text is stored as CP932, as UTF-8 and as UTF-8 with a BOM, so the master must come
    // out the same for all three.
    files.write(QStringLiteral("cp932.txt"), ginrei::store::cp932::encode(text));
    files.write(QStringLiteral("utf8.csv"), text.toUtf8());
    files.write(QStringLiteral("bom.txt"), "\xEF\xBB\xBF" + text.toUtf8());
    QByteArray first;
    for (const char* name : {"cp932.txt", "utf8.csv", "bom.txt"}) {
        SCOPED_TRACE(name);
        // A new event folder for each file, so each master holds only that import.
        TempFolder event;
        const ProgramRun r = import({event.path(), files.file(QString::fromLatin1(name)),
                                     QStringLiteral("--kind"), QStringLiteral("own")});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_TRUE(r.out.startsWith(u8("2 competitors stored"))) << r.out.toStdString();
        const QByteArray master = event.read(QStringLiteral("Master.dat"));
        // 285 bytes per competitor, so two lines give 570.
        EXPECT_EQ(master.size(), 2 * 285);
        // The first file's master becomes the reference, and the other two must match it byte for
        // byte.
        if (first.isEmpty())
            first = master;
        EXPECT_EQ(master, first);
    }
    // The second argument of mid is a length: bytes 72 to 91 of the first record, compared with
    // the name as encodeField renders it for a width of 20.
    EXPECT_EQ(first.mid(72, 20), ginrei::store::cp932::encodeField(u8("髙橋 ①"), 20));
}

TEST(ImportCli, SortsReplacesOnlyWhenToldAndWritesTheTimerFile) {
    TempFolder files;
    // The SL points are 3000, empty, 1250 and "x": a number, a blank and a value that is not a
    // number.
    files.write(QStringLiteral("saj.txt"), QStringList{sajLine("甲", "3000"), sajLine("乙", ""),
                                                       sajLine("丙", "1250"), sajLine("丁", "x")}
                                               .join(u'\n')
                                               .toUtf8());
    files.write(QStringLiteral("own.txt"), u8("一,a,1\n二,b,1,ﾆ\n").toUtf8());
    files.write(QStringLiteral("list.doc"), "x");
    // An existing file used as the timer output target; it must still read "keep" after the
    // refusal.
    files.write(QStringLiteral("taken.txt"), "keep");
    TempFolder event;
    {
        ginrei::store::EventFolder folder(event.path());
        ginrei::test::openFolderFiles(folder);
        // One competitor already in the master, so an import without --replace is refused.
        ginrei::test::enterCompetitor(folder, 1, QStringLiteral("1"), u8("元の選手"));
    }
    // Every refusal below must leave these bytes unchanged.
    const QByteArray before = event.read(QStringLiteral("Master.dat"));
    const QString saj = files.file(QStringLiteral("saj.txt"));
    const QString own = files.file(QStringLiteral("own.txt"));

    struct Refusal {
        const char* what;
        QStringList args;
        QString message;
    };
    // list.xlsx is never created, so its refusal comes from the kind and the file name alone.
    const Refusal refusals[] = {
        {"competitors held",
         {event.path(), saj, QStringLiteral("--kind"), QStringLiteral("saj-text")},
         u8("--replace")},
        {"workbook for the text kind",
         {event.path(), files.file(QStringLiteral("list.xlsx")), QStringLiteral("--kind"),
          QStringLiteral("saj-text"), QStringLiteral("--replace")},
         u8("テキストファイルではありません。")},
        {"other extension",
         {event.path(), files.file(QStringLiteral("list.doc")), QStringLiteral("--kind"),
          QStringLiteral("own"), QStringLiteral("--replace")},
         u8("変換ファイル形式は、エクセルファイルかテキストファイルのみです。")},
        {"timer file exists",
         {event.path(), own, QStringLiteral("--kind"), QStringLiteral("own"),
          QStringLiteral("--replace"), QStringLiteral("--timer-file"),
          files.file(QStringLiteral("taken.txt"))},
         u8("exists already")},
        {"unknown kind",
         {event.path(), own, QStringLiteral("--kind"), QStringLiteral("fis")},
         u8("--kind")},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.what);
        const ProgramRun run = import(r.args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.err.contains(r.message)) << run.err.toStdString();
        EXPECT_EQ(event.read(QStringLiteral("Master.dat")), before);
    }
    // The refused timer-file run did not overwrite the existing file.
    EXPECT_EQ(files.read(QStringLiteral("taken.txt")), QByteArray("keep"));

    ProgramRun run =
        import({event.path(), saj, QStringLiteral("--kind"), QStringLiteral("saj-text"),
                QStringLiteral("--sort"), QStringLiteral("sl"), QStringLiteral("--replace")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // The bad points value "x" is reported on stderr in 「」 quotes, yet the import succeeds.
    EXPECT_TRUE(run.err.contains(u8("「x」"))) << run.err.toStdString();
    ginrei::store::EventFolder folder(event.path());
    ginrei::test::openFolderFiles(folder);
    QStringList names;
    for (int n = 1; n <= folder.countCompetitors(); ++n)
        names << folder.loadCompetitor(n).nameKanji.trimmed();
    // Sorting by SL points puts 丙 (1250) before 甲 (3000); 乙 (empty) and 丁 ("x") follow in file
    // order.
    EXPECT_EQ(names, (QStringList{u8("丙"), u8("甲"), u8("乙"), u8("丁")}));
    folder.closeFolderFiles();

    // seiko.txt does not exist yet, so this time the timer file is written.
    const QString timer = files.file(QStringLiteral("seiko.txt"));
    run = import({event.path(), own, QStringLiteral("--kind"), QStringLiteral("own"),
                  QStringLiteral("--replace"), QStringLiteral("--timer-file"), timer});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // The expected file is CP932 with CRLF line ends and 18 fields per line, numbered 000001 and
    // 000002. The first line's last field holds ｱ even though own.txt gave 一 no reading.
    EXPECT_EQ(files.read(QStringLiteral("seiko.txt")),
              ginrei::store::cp932::encode(u8("000001, , ,一,,,,,,,,,,,a,,1,ｱ\r\n"
                                              "000002, , ,二,,,,,,,,,,,b,,1,ﾆ\r\n")));
}
