// ginrei-cli export-xlsx: the results workbook of the demo event written and
// read back, and the refusals that leave no file.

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

// Runs the built ginrei-cli with the given arguments and a 60-second limit; the result carries the
// exit code and the captured stdout and stderr that the tests check.
ProgramRun cli(const QStringList& args) {
    return ginrei::test::runProgram(QStringLiteral(GINREI_CLI_PATH), args, 60000);
}

// The demo event (one run, 60 competitors in three classes), scored by
// rank, every competitor timed.
struct ScoredDemo {
    TempFolder dir;
    // This initialiser reads dir, so dir must stay declared above folder: members are built in
    // declaration order.
    QString folder = QDir(dir.path()).filePath(QStringLiteral("demo"));
    ScoredDemo() {
        // A failed make-demo is recorded here, but the constructor still goes on to the change
        // below.
        EXPECT_EQ(cli({QStringLiteral("make-demo"), folder}).exitCode, 0);
        change([](EventFolder& f) {
            // Setting 1 is the one the export accepts; the last case of RefusalsWriteNothing sets
            // 0 and expects a refusal.
            f.savePointsOrScore(1);
            f.saveScoreParameters({100, 80, 60, 10, 10});
            for (int bib = 1; bib <= 60; ++bib) {
                const QByteArray time =
                    QStringLiteral("1%1.00 ").arg(bib % 60, 2, 10, QLatin1Char('0')).toLatin1();
                ginrei::test::saveRace(f, bib, time.constData(), 0);
            }
        });
    }
    // Each step gets a freshly opened folder that is closed again afterwards, so the files are
    // written out before the next CLI run reads them. The step must not keep the EventFolder
    // beyond the call.
    void change(const std::function<void(EventFolder&)>& step) const {
        EventFolder f(folder);
        ginrei::test::openFolderFiles(f);
        step(f);
        f.closeFolderFiles();
    }
};

// "sheet names | A5 of the first sheet | A41 of the first sheet" of a
// workbook, read with openpyxl.
QString readBack(const QString& path) {
    // With -c, the path that follows becomes sys.argv[1]. The script prints three fields joined by
    // '|', and the sheet names within the first field are joined by commas.
    const ProgramRun r = ginrei::test::runProgram(
        QStringLiteral("/usr/bin/python3"),
        {QStringLiteral("-c"),
         QStringLiteral("import sys, openpyxl\n"
                        "wb = openpyxl.load_workbook(sys.argv[1])\n"
                        "ws = wb.worksheets[0]\n"
                        "print(','.join(wb.sheetnames), ws['A5'].value, ws['A41'].value, "
                        "sep='|')\n"),
         path});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Trimming drops the newline that print adds, so the last field compares exactly.
    return r.out.trimmed();
}

TEST(ExportXlsxCli, WritesEverySheetAndReplacesAnOlderFile) {
    ScoredDemo demo;
    const QString out = demo.dir.file(QStringLiteral("結果.xlsx"));
    {
        // An existing file that is not a workbook. openpyxl can read the output back only if the
        // export replaced this file entirely.
        QFile old(out);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("older");
    }
    const ProgramRun r = cli({QStringLiteral("export-xlsx"), demo.folder, out,
                              QStringLiteral("--phase"), QStringLiteral("2")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith(QStringLiteral("4 sheets written to "))) << r.out.toStdString();
    // Field 0 is the list of sheet names.
    const QString names = readBack(out).section(u'|', 0, 0);
    EXPECT_EQ(names.split(u',').size(), 4);
    EXPECT_TRUE(names.endsWith(QStringLiteral(",記録（一括）"))) << names.toStdString();
    // section with a single index takes everything from field 2 to the end, which is the A41
    // value.
    EXPECT_EQ(readBack(out).section(u'|', 2), QStringLiteral("1"));

    // The same output file is written a second time, now with --no-header; the check is on A5 of
    // the first sheet.
    const ProgramRun bare =
        cli({QStringLiteral("export-xlsx"), demo.folder, out, QStringLiteral("--phase"),
             QStringLiteral("2"), QStringLiteral("--no-header")});
    ASSERT_EQ(bare.exitCode, 0) << bare.err.toStdString();
    EXPECT_EQ(readBack(out).section(u'|', 1, 1), QStringLiteral("順位"));
}

TEST(ExportXlsxCli, RefusalsWriteNothing) {
    ScoredDemo demo;
    const QString out = demo.dir.file(QStringLiteral("out.xlsx"));
    const struct {
        const char* what;
        std::function<void(EventFolder&)> change;
        // The arguments exclude the command name, which the loop prepends.
        QStringList args;  // after the command
        int exitCode;
        const char16_t* says;
    } cases[] = {
        {"phase of a two-run event",
         nullptr,
         {demo.folder, out, QStringLiteral("--phase"), QStringLiteral("5")},
         2,
         u"--phase 2"},
        {"phase without results",
         nullptr,
         {demo.folder, out, QStringLiteral("--phase"), QStringLiteral("3")},
         2,
         u"--phase must be 2, 4 or 5"},
        {"no folder",
         nullptr,
         {demo.dir.file(QStringLiteral("none")), out, QStringLiteral("--phase"),
          QStringLiteral("2")},
         2,
         u"no such folder"},
        {"folder for the file missing",
         nullptr,
         {demo.folder, demo.dir.file(QStringLiteral("no/out.xlsx")), QStringLiteral("--phase"),
          QStringLiteral("2")},
         1,
         u"no/out.xlsx"},
        // Last: the event stays changed.
        {"race points",
         [](EventFolder& f) { f.savePointsOrScore(0); },
         {demo.folder, out, QStringLiteral("--phase"), QStringLiteral("2")},
         2,
         u"レースポイント"},
    };
    // The cases share one demo event and one output path, so the order matters. An event change
    // made by one case stays for every later case, and a case that wrote the file would make all
    // later cases fail.
    for (const auto& c : cases) {
        if (c.change)
            demo.change(c.change);
        const ProgramRun r = cli(QStringList{QStringLiteral("export-xlsx")} + c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.what << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf16(c.says))) << c.what << r.err.toStdString();
        // No earlier case may create out, since the same path is checked every time.
        EXPECT_FALSE(QFile::exists(out)) << c.what;
    }
}

}  // namespace
