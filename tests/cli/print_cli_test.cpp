// ginrei-cli print: the start list as a PDF read back at its twip
// positions, in embedded IPA fonts, and the gate and printer refusals.

#include "../print/CupsQueue.h"
#include "ProgramRun.h"
#include "EventRecords.h"
#include "TempFolder.h"
#include "core/Session.h"
#include "core/store/EventFolder.h"
#include "core/store/SessionStore.h"
#include "core/timing/Correction.h"
#include "RecordingMessenger.h"
#include "UnlockedFolder.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

using ginrei::test::ProgramRun;
using ginrei::test::TempFolder;

namespace {

// Each test drives the real program through its command line and judges it by exit code, standard
// error and the files it writes.
ProgramRun cli(const QStringList& args) {
    return ginrei::test::runProgram(QStringLiteral(GINREI_CLI_PATH), args, 60000);
}

// A word of `pdftotext -bbox`, in points from the top left of its page.
struct Word {
    // Page counts from 1 at the first page tag. Only the left, top and right edges are kept, all
    // in points.
    int page;
    double xMin, yMin, xMax;
    QString text;
};

// The words of a PDF, with the words that touch on one line joined (the
// reader splits a run where the script changes), and ～ read back as 〜
// mapped to the form the reports print.
QList<Word> readWords(const QString& pdf) {
    // pdftotext writes its bounding-box listing to standard output (the "-" argument). The
    // line-by-line match below expects each word on a line of its own.
    const ProgramRun r = ginrei::test::runProgram(
        QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    QList<Word> words;
    int page = 0;
    // Captures xMin, yMin, xMax and the text; yMax must be present but is not kept. The expression
    // is static so it is built once for all calls.
    static const QRegularExpression word(QStringLiteral(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="[\d.]+">([^<]*)</word>)re"));
    for (const QString& line : r.out.split(u'\n')) {
        // A page tag raises the count before any word on that line is matched, so each word takes
        // the number of the page it follows.
        if (line.contains(QStringLiteral("<page ")))
            ++page;
        const QRegularExpressionMatch m = word.match(line);
        if (!m.hasMatch())
            continue;
        Word w{page, m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
               m.captured(4).replace(QChar(0x301C), QChar(0xFF5E))};
        if (!words.isEmpty()) {
            Word& last = words.last();
            // Joins only words on the same page whose tops differ by under half a point and where
            // the new word starts within half a point of the previous end. For example, an end at
            // 100.2 and a start at 100.5 join, while a gap of 1.0 does not. The joined word keeps
            // the first xMin and takes the new xMax.
            if (last.page == w.page && std::abs(last.yMin - w.yMin) < 0.5 &&
                std::abs(last.xMax - w.xMin) < 0.5) {
                last.text += w.text;
                last.xMax = w.xMax;
                continue;
            }
        }
        words << w;
    }
    return words;
}

// The word whose top left corner is at twips (x, y) of the report on
// `page`, after the PDF's margin of 18 points; nullptr when there is none.
const Word* wordAt(const QList<Word>& words, int page, int x, int y) {
    // Both edges may miss by one point, and the first match wins. For (800, 3160) it looks near
    // (58, 176) points. The returned pointer points into words and is valid only while that list
    // lives.
    for (const Word& w : words)
        if (w.page == page && std::abs(w.xMin - (x / 20.0 + 18)) <= 1 &&
            std::abs(w.yMin - (y / 20.0 + 18)) <= 1)
            return &w;
    return nullptr;
}

struct DemoEvent {
    // Each fixture makes its own demo event in its own temporary folder, so a test may change it
    // freely. A failed make-demo is only reported, and the later checks then fail.
    TempFolder dir;
    QString folder = QDir(dir.path()).filePath(QStringLiteral("demo"));
    DemoEvent() { EXPECT_EQ(cli({QStringLiteral("make-demo"), folder}).exitCode, 0); }
};

TEST(PrintCli, StartListPdfReadsBackAtTheReportPositionsInEmbeddedIpaFonts) {
    DemoEvent demo;
    // Bibs of class 2 in order, and the first one's name, as stored.
    QStringList names;
    {
        // The stored names are read through a session, which is closed again before the program
        // runs on the same folder.
        ginrei::Session s;
        ginrei::test::openEventFolder(s, demo.folder);
        // Bibs are scanned upward and empty slots skipped, so names follows bib order. The row
        // checks below take that as the printed order.
        for (int bib = 1; bib <= 999; ++bib) {
            const auto slot = s.folder.loadStartSlot(bib);
            if (slot.isEmpty())
                continue;
            const auto c = s.folder.loadCompetitor(slot.regNumber());
            if (c.classNumber() == 2)
                names << c.nameKanji.trimmed();
        }
        ginrei::store::closeEventFolder(s);
    }
    ASSERT_GT(names.size(), 15);  // page 1 under the header holds 15

    const QString pdf = demo.dir.file(QStringLiteral("start.pdf"));
    const ProgramRun r =
        cli({QStringLiteral("print"), demo.folder, QStringLiteral("startlist"),
             QStringLiteral("--phase"), QStringLiteral("1"), QStringLiteral("--class"),
             QStringLiteral("2"), QStringLiteral("--pdf"), pdf});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QList<Word> words = readWords(pdf);
    ASSERT_FALSE(words.isEmpty());

    // The title is centred: its x depends on the glyphs, so find it by text.
    const Word* title = nullptr;
    for (const Word& w : words)
        if (w.page == 1 && w.text == QStringLiteral("スタートリスト"))
            title = &w;
    ASSERT_TRUE(title);
    // The top must lie at 1350 twips, which is 85.5 points with the margin. The centre must lie
    // within a point of half the A4 width of 595.28 points.
    EXPECT_NEAR(title->yMin, 1350 / 20.0 + 18, 1);
    EXPECT_NEAR((title->xMin + title->xMax) / 2, 595.28 / 2, 1);

    const Word* jury = wordAt(words, 1, 800, 3160);
    ASSERT_TRUE(jury);
    EXPECT_EQ(jury->text, QStringLiteral("ジュリー"));
    const Word* heading = wordAt(words, 1, 1300, 9800);
    ASSERT_TRUE(heading);
    EXPECT_EQ(heading->text, QStringLiteral("ゼッケン"));

    // The first row at line 36, the sixteenth at line 1 of page 2: the
    // name's family part (the reader splits at the ideographic space).
    const Word* first = wordAt(words, 1, 2200, 3100 + 205 * 36);
    ASSERT_TRUE(first);
    EXPECT_TRUE(names[0].startsWith(first->text)) << first->text.toStdString();
    const Word* sixteenth = wordAt(words, 2, 2200, 3100 + 205);
    ASSERT_TRUE(sixteenth);
    EXPECT_TRUE(names[15].startsWith(sixteenth->text)) << sixteenth->text.toStdString();
    const Word* footer = wordAt(words, 2, 9500, 13750);
    ASSERT_TRUE(footer);
    EXPECT_EQ(footer->text, QStringLiteral("Page"));

    const ProgramRun fonts = ginrei::test::runProgram(QStringLiteral("pdffonts"), {pdf});
    // Each line of the pdffonts table naming IPAMincho or IPAGothic must hold " yes " as a field.
    // A family absent from the table fails first.
    for (const char* family : {"IPAMincho", "IPAGothic"}) {
        const QStringList lines = fonts.out.split(u'\n').filter(QString::fromLatin1(family));
        ASSERT_FALSE(lines.isEmpty()) << family;
        for (const QString& line : lines)
            EXPECT_TRUE(line.contains(QStringLiteral(" yes "))) << line.toStdString();
    }
}

TEST(PrintCli, RefusalsWriteNoFileAndExitNonZeroWithTheReason) {
    TempFolder dir;
    // An empty folder with no event in it, so no start list is registered there.
    const QString fresh = QDir(dir.path()).filePath(QStringLiteral("fresh"));
    QDir().mkpath(fresh);
    DemoEvent demo;
    const QString pdf = dir.file(QStringLiteral("out.pdf"));
    // Exit code 2 marks a refused request and 1 a failed print. The reason need only occur
    // somewhere in standard error.
    const struct {
        QStringList args;
        int exitCode;
        QString reason;
    } cases[] = {
        // The menu's gate: no registered start list.
        {{fresh, QStringLiteral("startlist"), QStringLiteral("--phase"), QStringLiteral("1"),
          QStringLiteral("--pdf"), pdf},
         2,
         QStringLiteral("スタート順登録をしないと印刷できません。")},
        // A second-run table of a one-run event.
        {{demo.folder, QStringLiteral("passing"), QStringLiteral("--phase"), QStringLiteral("4"),
          QStringLiteral("--pdf"), pdf},
         2,
         QStringLiteral("１本だけの大会です。")},
        // A printer that is not there: named in the message.
        {{demo.folder, QStringLiteral("startlist"), QStringLiteral("--phase"), QStringLiteral("1"),
          QStringLiteral("--printer"), QStringLiteral("ないプリンター")},
         1,
         QStringLiteral("ないプリンター")},
        {{demo.folder, QStringLiteral("startlist"), QStringLiteral("--phase"), QStringLiteral("2"),
          QStringLiteral("--pdf"), pdf},
         2,
         QStringLiteral("--phase")},
    };
    // All cases share one output path, so a file written by any case also fails the file check of
    // every case after it.
    for (const auto& c : cases) {
        const ProgramRun r = cli(QStringList{QStringLiteral("print")} + c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args.join(u' ').toStdString();
        EXPECT_TRUE(r.err.contains(c.reason)) << r.err.toStdString();
        EXPECT_FALSE(QFile::exists(pdf));
    }
}

TEST(PrintCli, StartListGoesOutOnARealQueueAndFailsWhenThePrintSystemStops) {
    // The test is skipped, with the reason reported, when no print system is usable for a test
    // queue.
    if (const QString why = ginrei::test::CupsQueue::unavailable(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    DemoEvent demo;
    ginrei::test::CupsQueue queue(QStringLiteral("ginrei-cli-test"));
    ASSERT_TRUE(queue.ok());
    const QStringList args = {QStringLiteral("print"),
                              demo.folder,
                              QStringLiteral("startlist"),
                              QStringLiteral("--phase"),
                              QStringLiteral("1"),
                              QStringLiteral("--class"),
                              QStringLiteral("2"),
                              QStringLiteral("--printer"),
                              QStringLiteral("ginrei-cli-test")};
    // A snapshot of the existing output files, so newOutput reports only files added by this run.
    const QSet<QString> before = ginrei::test::CupsQueue::outputFiles();
    const ProgramRun r = cli(args);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QStringList out = ginrei::test::CupsQueue::newOutput(before);
    ASSERT_EQ(out.size(), 1);
    // Class 2 of the demo: 15 rows under the header, the rest on page 2.
    const ProgramRun info = ginrei::test::runProgram(QStringLiteral("pdfinfo"), {out[0]});
    // The \b keeps a count such as 20 from matching. Class 2 needs two pages because page 1 holds
    // fifteen rows under the header.
    EXPECT_TRUE(info.out.contains(QRegularExpression(QStringLiteral(R"(Pages:\s+2\b)"))))
        << info.out.toStdString();
    // The job's file is removed, but before still holds the earlier snapshot, so any file the next
    // run adds counts as new output.
    QFile::remove(out[0]);

    // Once the queue is stopped, the same request must exit with 1, name the queue in its error
    // and leave no new output file.
    queue.stop();
    const ProgramRun stopped = cli(args);
    EXPECT_EQ(stopped.exitCode, 1);
    EXPECT_TRUE(stopped.err.contains(QStringLiteral("ginrei-cli-test")))
        << stopped.err.toStdString();
    EXPECT_TRUE(ginrei::test::CupsQueue::newOutput(before, 1000).isEmpty());
}

}  // namespace

TEST(PrintCli, ResultsPrintRacePointsUnlessToldNotTo) {
    DemoEvent demo;
    // Three finishers of class 1 at F 1250 (the event's stored discipline
    // is giant slalom; its F value is set in the settings file).
    QList<int> bibs;
    {
        ginrei::Session s;
        ginrei::test::openEventFolder(s, demo.folder);
        auto settings = s.folder.loadEventSettings();
        // The F value is saved in the settings before the times, so the printed race points follow
        // from 1250.
        settings.fValueGS = 1250;
        s.folder.saveEventSettings(settings);
        // Stops after three bibs of class 1; if fewer are found, the assert after the block fails.
        for (int bib = 1; bib <= 999 && bibs.size() < 3; ++bib) {
            const auto slot = s.folder.loadStartSlot(bib);
            if (!slot.isEmpty() && s.folder.loadCompetitor(slot.regNumber()).classNumber() == 1)
                bibs << bib;
        }
        // Race points are F × (t / best − 1) to two places. With best 2:22.58 (142.58 s), 2:22.95
        // gives 1250 × 0.37 / 142.58 ≈ 3.24 and 2:23.15 gives 1250 × 0.57 / 142.58 ≈ 5.00; the
        // winner gets 0.00.
        const char* times[] = {"222.58 ", "222.95 ", "223.15 "};
        for (int i = 0; i < bibs.size(); ++i)
            ginrei::test::saveRace(s.folder, bibs[i], times[i], 0);
        ginrei::store::closeEventFolder(s);
    }
    ASSERT_EQ(bibs.size(), 3);

    const struct {
        const char* option;  // nullptr: the event's setting decides
        bool points;
    } cases[] = {{nullptr, true}, {"--points", true}, {"--no-points", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option ? c.option : "default");
        const QString pdf = demo.dir.file(QStringLiteral("results.pdf"));
        // The rest of the class is still to come.
        QStringList args{QStringLiteral("print"),
                         demo.folder,
                         QStringLiteral("results"),
                         QStringLiteral("--phase"),
                         QStringLiteral("2"),
                         QStringLiteral("--pdf"),
                         pdf,
                         QStringLiteral("--provisional")};
        if (c.option)
            args << QString::fromLatin1(c.option);
        // --provisional is needed because the rest of class 1 has no time; without it the program
        // refuses, as the last test shows.
        const ProgramRun r = cli(args);
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        const QList<Word> words = readWords(pdf);
        // Rows begin under the header block at row 36; ranks and points are
        // right-aligned, so their words start a little right of the column.
        auto column = [&](int x) {
            // Accepts words on page 1 starting 17 to 30 points past the column's twips, which for
            // x = 900 is 62 to 75 points. The words must also lie below the top of row 36 and
            // above 13400 twips.
            QStringList texts;
            for (const Word& w : words)
                if (w.page == 1 && w.xMin >= x / 20.0 + 17 && w.xMin <= x / 20.0 + 30 &&
                    w.yMin > (3100 + 205 * 36) / 20.0 + 17 && w.yMin < 13400 / 20.0 + 18)
                    texts << w.text;
            return texts;
        };
        EXPECT_EQ(column(900),
                  QStringList({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
        const QStringList points = column(9600);
        EXPECT_EQ(points, c.points ? QStringList({QStringLiteral("0.00"), QStringLiteral("3.24"),
                                                  QStringLiteral("5.00")})
                                   : QStringList());
        // Removed so the next case reads only the file its own run wrote.
        QFile::remove(pdf);
    }

    // A two-run phase on a one-run event, and both point options at once.
    const QString pdf = demo.dir.file(QStringLiteral("refused.pdf"));
    // Phase 5 asks for a second run the demo does not have, and --points with --no-points
    // contradict each other. Both must exit with 2, give a message and write nothing.
    for (const QStringList& extra :
         {QStringList{QStringLiteral("--phase"), QStringLiteral("5")},
          QStringList{QStringLiteral("--phase"), QStringLiteral("2"), QStringLiteral("--points"),
                      QStringLiteral("--no-points")}}) {
        const ProgramRun r =
            cli(QStringList{QStringLiteral("print"), demo.folder, QStringLiteral("results"),
                            QStringLiteral("--pdf"), pdf} +
                extra);
        EXPECT_EQ(r.exitCode, 2) << extra.join(u' ').toStdString();
        EXPECT_FALSE(r.err.isEmpty());
        EXPECT_FALSE(QFile::exists(pdf));
    }
}

namespace {
// The first three bibs of class 1 in the start list, given 1:00.00, 1:01.50
// and 1:02.00 in that order; the bibs.
QList<int> timeThreeOfClassOne(ginrei::Session& s) {
    // Bibs are scanned upward, and the first three of class 1 are timed in that order. If class 1
    // has fewer, fewer are timed and returned, and each caller asserts three.
    QList<int> bibs;
    for (int bib = 1; bib <= 999 && bibs.size() < 3; ++bib) {
        const auto slot = s.folder.loadStartSlot(bib);
        if (!slot.isEmpty() && s.folder.loadCompetitor(slot.regNumber()).classNumber() == 1)
            bibs << bib;
    }
    const char* times[] = {"100.00 ", "101.50 ", "102.00 "};
    for (int i = 0; i < bibs.size(); ++i) ginrei::test::saveRace(s.folder, bibs[i], times[i], 0);
    return bibs;
}
}  // namespace

TEST(PrintCli, FlashPrintsTheLeadingPlacesOfTheClass) {
    DemoEvent demo;
    QList<int> bibs;
    {
        ginrei::Session s;
        ginrei::test::openEventFolder(s, demo.folder);
        bibs = timeThreeOfClassOne(s);
        ginrei::store::closeEventFolder(s);
    }
    ASSERT_EQ(bibs.size(), 3);
    const QString pdf = demo.dir.file(QStringLiteral("flash.pdf"));
    const ProgramRun r =
        cli({QStringLiteral("print"), demo.folder, QStringLiteral("flash"),
             QStringLiteral("--phase"), QStringLiteral("2"), QStringLiteral("--places"),
             QStringLiteral("2"), QStringLiteral("--pdf"), pdf});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Times print at 7600 twips, so words starting within a point of 398 points make up the time
    // column. With two places asked for, only two such words may appear.
    QStringList times;
    for (const Word& w : readWords(pdf))
        if (std::abs(w.xMin - (7600 / 20.0 + 18)) <= 1)
            times << w.text;
    // Two places: the third is left out; the gap of the second.
    EXPECT_EQ(times, QStringList({QStringLiteral("1:00.00"), QStringLiteral("1:01.50")}));
    bool gap = false;
    // The gap 1:01.50 − 1:00.00 prints with a full-width colon as 0：01.50 and is matched anywhere
    // in the file.
    for (const Word& w : readWords(pdf)) gap = gap || w.text == QStringLiteral("0：01.50");
    EXPECT_TRUE(gap);
}

TEST(PrintCli, ResultsPdfMarksATimeTypedByHandAndEndsWithTheLegend) {
    DemoEvent demo;
    QList<int> bibs;
    {
        ginrei::Session s;
        ginrei::test::openEventFolder(s, demo.folder);
        bibs = timeThreeOfClassOne(s);
        // The second time typed over by hand on the timing screen, which
        // journals the change.
        s.eventRuns = ginrei::EventRuns::One;
        s.menuMode = ginrei::Phase::OneRun;
        ginrei::test::RecordingMessenger messenger;
        // Retypes the second timed bib as 1:01.40. bibs.value(1) gives 0 when fewer than two bibs
        // were found, and the assert after the block then fails.
        EXPECT_TRUE(ginrei::timing::storeCorrection(s, messenger, bibs.value(1),
                                                    QStringLiteral("1"), QStringLiteral("01.40"), 0,
                                                    {})
                        .stored);
        ginrei::store::closeEventFolder(s);
    }
    ASSERT_EQ(bibs.size(), 3);
    const QString pdf = demo.dir.file(QStringLiteral("results.pdf"));
    const ProgramRun r = cli({QStringLiteral("print"), demo.folder, QStringLiteral("results"),
                              QStringLiteral("--phase"), QStringLiteral("2"),
                              QStringLiteral("--pdf"), pdf, QStringLiteral("--provisional")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QList<Word> words = readWords(pdf);
    QStringList times;
    for (const Word& w : words)
        if (std::abs(w.xMin - (7600 / 20.0 + 18)) <= 1)
            times << w.text;
    // The mark is read as part of the time's word, so only the retyped time ends in ＊.
    EXPECT_EQ(times, QStringList({QStringLiteral("1:00.00"), QStringLiteral("1:01.40＊"),
                                  QStringLiteral("1:02.00")}));
    // The legend: the mark and its meaning on one line at the left.
    bool legend = false;
    // Looks for ＊ immediately followed, in word order, by 手動修正 with tops within a point of each
    // other, and with ＊ at 1700 twips (103 points).
    for (qsizetype i = 0; i + 1 < words.size(); ++i)
        legend = legend || (words[i].text == QStringLiteral("＊") &&
                            words[i + 1].text == QStringLiteral("手動修正") &&
                            std::abs(words[i].yMin - words[i + 1].yMin) < 1 &&
                            std::abs(words[i].xMin - (1700 / 20.0 + 18)) <= 1);
    EXPECT_TRUE(legend);
}

TEST(PrintCli, ResultsWithCompetitorsStillToComePrintOnlyAsProvisional) {
    DemoEvent demo;
    int firstToCome = 0;
    {
        ginrei::Session s;
        ginrei::test::openEventFolder(s, demo.folder);
        const QList<int> timed = timeThreeOfClassOne(s);
        // firstToCome is the lowest bib of class 1 left untimed, the one the refusal must name.
        for (int bib = 1; bib <= 999 && firstToCome == 0; ++bib) {
            const auto slot = s.folder.loadStartSlot(bib);
            if (!slot.isEmpty() && !timed.contains(bib) &&
                s.folder.loadCompetitor(slot.regNumber()).classNumber() == 1)
                firstToCome = bib;
        }
        ginrei::store::closeEventFolder(s);
    }
    ASSERT_NE(firstToCome, 0);
    const QString pdf = demo.dir.file(QStringLiteral("results.pdf"));
    const QStringList args{QStringLiteral("print"),
                           demo.folder,
                           QStringLiteral("results"),
                           QStringLiteral("--phase"),
                           QStringLiteral("2"),
                           QStringLiteral("--pdf"),
                           pdf};

    const ProgramRun refused = cli(args);
    EXPECT_EQ(refused.exitCode, 2);
    // The bib is right-aligned in three places, so bib 4 would appear as "NO.  4 ".
    EXPECT_TRUE(refused.err.contains(QStringLiteral("NO.%1 ").arg(firstToCome, 3)))
        << refused.err.toStdString();
    EXPECT_FALSE(QFile::exists(pdf));

    // With --provisional the same request must succeed and write the file at the same path.
    const ProgramRun provisional = cli(args + QStringList{QStringLiteral("--provisional")});
    ASSERT_EQ(provisional.exitCode, 0) << provisional.err.toStdString();
    const QList<Word> words = readWords(pdf);
    QStringList texts;
    for (const Word& w : words) texts << w.text;
    // 暫 must be printed and 公 must not.
    EXPECT_TRUE(texts.contains(QStringLiteral("暫")));
    EXPECT_FALSE(texts.contains(QStringLiteral("公")));
    // Those still to come under their heading, lowest bib first.
    qsizetype at = 0;
    while (at < words.size() && !words[at].text.startsWith(QStringLiteral("未完了"))) ++at;
    // The heading is the first word, in reading order, that starts with 未完了.
    ASSERT_LT(at, words.size()) << texts.join(u' ').toStdString();
    const Word& heading = words[at];
    // From the heading, the scan moves on to the first all-digit word lying more than a point
    // lower. That bib must be firstToCome, so the list starts with the lowest bib.
    while (at < words.size() &&
           !(words[at].yMin > heading.yMin + 1 &&
             words[at].text.contains(QRegularExpression(QStringLiteral("^\\d+$")))))
        ++at;
    ASSERT_LT(at, words.size());
    EXPECT_EQ(words[at].text, QString::number(firstToCome));
}
