// ginrei-cli print timesheet: a sheet for one bib on A4 or A5 landscape,
// the paper chosen on the timing screen by default, and every sheet the
// program refuses refused here too (exit 2, the message, no file).

#include "EventRecords.h"
#include "ProgramRun.h"
#include "TempFolder.h"
#include "UnlockedFolder.h"
#include "core/store/EventFolder.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <gtest/gtest.h>

namespace {

using ginrei::test::ProgramRun;
using ginrei::test::TempFolder;

// Every run of the program goes through here with a 60000 ms limit; the returned ProgramRun
// carries the exit code and stderr that the tests check.
ProgramRun cli(const QStringList& args) {
    return ginrei::test::runProgram(QStringLiteral(GINREI_CLI_PATH), args, 60000);
}

// The page size of a PDF in whole points, "W x H".
QString pageSize(const QString& pdf) {
    // Reads pdfinfo's "Page size:" line, keeps what comes before " pts" and splits it at 'x'. For
    // example, "841.89 x 595.28 pts" rounds to "842 x 595". When no such pair is found, as for a
    // missing PDF, the whole pdfinfo output is returned so the failed comparison shows it.
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {pdf});
    p.waitForFinished(30000);
    const QString info = QString::fromUtf8(p.readAllStandardOutput());
    const QString line = info.section(QStringLiteral("Page size:"), 1).section(u'\n', 0, 0);
    const QStringList wh = line.section(QStringLiteral(" pts"), 0, 0).split(u'x');
    if (wh.size() != 2)
        return info;
    return QStringLiteral("%1 x %2")
        .arg(qRound(wh[0].trimmed().toDouble()))
        .arg(qRound(wh[1].trimmed().toDouble()));
}

class TimeSheetCli : public testing::Test {
protected:
    // The config variable is set before the first run of the program, because each child process
    // takes its settings location from the environment it inherits.
    void SetUp() override {
        // The paper remembered on the timing screen lives in the user's
        // settings: the test's own.
        qputenv("XDG_CONFIG_HOME", dir.file(QStringLiteral("config")).toLocal8Bit());
        ASSERT_EQ(
            cli({QStringLiteral("make-demo"), event, QStringLiteral("--runs"), QStringLiteral("2")})
                .exitCode,
            0);
        // The folder is opened here only to rewrite races and progress, and it is closed before
        // any test starts the program. Bib 1 is printed for both phases, and bibs 3, 4 and 5 are
        // the races the refusal cases rely on.
        ginrei::store::EventFolder folder(event);
        ginrei::test::openFolderFiles(folder);
        ginrei::test::saveRace(folder, 1, "123.45 ", 0, "059.50 ", 0);
        ginrei::test::saveRace(folder, 2, "100.00 ", 0, "", 1);
        ginrei::test::saveRace(folder, 3, "", 3, "", 0, "", "");        // DQ without its gate
        ginrei::test::saveRace(folder, 4, "", 0);                       // no time yet
        ginrei::test::saveRace(folder, 5, "101.00 ", 2, "059.00 ", 0);  // out in run 1
        ginrei::store::ProgressRecord progress = folder.loadProgress();
        progress.secondRunState = 1;
        folder.saveProgress(progress);
        folder.closeFolderFiles();
    }

    ProgramRun print(const QString& args, const QString& pdf) {
        return cli(QStringList{QStringLiteral("print"), event, QStringLiteral("timesheet")} +
                   args.split(u' ', Qt::SkipEmptyParts) +
                   QStringList{QStringLiteral("--pdf"), pdf});
    }

    // dir is declared before event because members are initialised in declaration order and event
    // is built from dir.file.
    TempFolder dir;
    const QString event = dir.file(QStringLiteral("event"));
};

// The cases share one fixture and run in order, so the setting written for the fourth case is not
// yet there for the third, which gets the A5 default; an explicit --paper wins. Sizes are
// landscape points: A4 is 842 x 595 and A5 is 595 x 420.
TEST_F(TimeSheetCli, PrintsOnThePaperAskedForOrRemembered) {
    const struct {
        const char* args;
        const char* remembered;  // the timing screen's choice, or none
        const char* size;
    } cases[] = {
        {"--phase 4 --bib 1 --paper a4", nullptr, "842 x 595"},
        {"--phase 5 --bib 1 --paper a5", nullptr, "595 x 420"},
        {"--phase 5 --bib 2", nullptr, "595 x 420"},  // A5 until one is chosen
        {"--phase 5 --bib 2", "A4", "842 x 595"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        // The QSettings object is a temporary destroyed at the end of the statement, which writes
        // the INI file before the program runs.
        if (c.remembered)
            QSettings(dir.file(QStringLiteral("config/ginrei/ginrei.conf")), QSettings::IniFormat)
                .setValue(QStringLiteral("timing/timeSheetPaper"),
                          QString::fromLatin1(c.remembered));
        const QString pdf = dir.file(QStringLiteral("sheet%1.pdf").arg(++n));
        const ProgramRun r = print(QString::fromLatin1(c.args), pdf);
        // ASSERT ends the test on a failed run, so pageSize never reads a PDF that wasn't written.
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_EQ(pageSize(pdf), QString::fromLatin1(c.size));
    }
}

// Each refusal must exit with 2, put its message on stderr and leave no PDF. Bibs 0 and 900 are
// unregistered, bibs 3 to 5 hit the races saved in SetUp, and the last two cases are option errors
// refused the same way.
TEST_F(TimeSheetCli, RefusesEverySheetTheProgramRefuses) {
    const struct {
        const char* args;
        const char16_t* refusal;
    } cases[] = {
        {"--phase 4 --bib 0", u"ｾﾞｯｹﾝNOは未登録です。"},
        {"--phase 4 --bib 900", u"ｾﾞｯｹﾝNOは未登録です。"},
        {"--phase 4 --bib 3", u"ｹﾞｰﾄﾅﾝﾊﾞｰが未登録です。"},
        {"--phase 4 --bib 4", u"ｾﾞｯｹﾝ4のﾀｲﾑが未登録です。"},
        {"--phase 5 --bib 4", u"ｾﾞｯｹﾝ4の１本目のﾀｲﾑが未登録です。"},
        {"--phase 5 --bib 5", u"１本目で棄権しています。"},
        {"--phase 2 --bib 1", u"２本目のある大会です。"},
        {"--phase 4", u"--bib needs the bib number"},
        {"--phase 4 --bib 1 --paper a3", u"--paper must be a4 or a5"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const QString pdf = dir.file(QStringLiteral("refused%1.pdf").arg(++n));
        const ProgramRun r = print(QString::fromLatin1(c.args), pdf);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_TRUE(r.err.contains(QString::fromUtf16(c.refusal))) << r.err.toStdString();
        EXPECT_FALSE(QFile::exists(pdf));
    }
    // The options belong to the time sheet only.
    const ProgramRun other =
        cli({QStringLiteral("print"), event, QStringLiteral("results"), QStringLiteral("--phase"),
             QStringLiteral("4"), QStringLiteral("--bib"), QStringLiteral("1"),
             QStringLiteral("--pdf"), dir.file(QStringLiteral("results.pdf"))});
    // The results report rejects --bib with the same exit code 2, and its message names both the
    // option and the report.
    EXPECT_EQ(other.exitCode, 2);
    EXPECT_TRUE(other.err.contains(QStringLiteral("--bib is not an option of results")));
}

}  // namespace
