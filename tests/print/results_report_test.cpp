#include "ReportFixture.h"

#include "core/reports/ReportCatalogue.h"
#include "core/reports/ResultsReport.h"
#include "RecordingMessenger.h"
#include "UnlockedFolder.h"

#include <QRegularExpression>

namespace ginrei::test {
namespace {

using print::PageOp;
using reports::printResults;

// A one-run giant slalom without classes, race points at F 1000 unless a
// test stores other values; finishers' rows as the report prints them.
class ResultsReport : public ReportFixture {
protected:
    void SetUp() override {
        ReportFixture::SetUp();
        session.menuMode = Phase::OneRun;
        setDiscipline(3, 1000);
        session.folder.savePointsOrScore(0);
    }

    // Stores the discipline and its F value in the event's settings file,
    // the only place the report takes them from.
    void setDiscipline(int discipline, int fValue) {
        store::EventSettings s = session.folder.loadEventSettings();
        s.disciplineOption = static_cast<int16_t>(discipline);
        s.fValueDH = s.fValueSG = s.fValueSL = s.fValueGS = static_cast<int16_t>(fValue);
        session.folder.saveEventSettings(s);
        session.settings.disciplineOption = static_cast<int16_t>(discipline);
    }

    reports::ResultsPrint print(std::optional<bool> points = std::nullopt) {
        const results::ResultList list =
            results::ResultList::read(session, reports::reportScope(session, state));
        return printResults(page, session, state, list, hand, points);
    }

    // The texts at x of every finisher row, top to bottom, page after page.
    QStringList column(int x) const {
        QStringList out;
        for (const PageOp& op : page.texts())
            if (op.x == x && op.y > 3100 && op.y <= 13350 && op.font.name == state.font.name)
                out << op.text;
        return out;
    }
    bool printed(const QString& text) const { return page.findText(text) != nullptr; }

    reports::HandCorrected hand;
};

TEST_F(ResultsReport, RacePointsComeOutAsPublished) {
    const struct {
        int discipline;
        int fValue;
        std::vector<const char*> times;
        std::vector<const char*> points;
    } cases[] = {
        // A single-run downhill at F 1250.
        {0, 1250, {"222.58 ", "222.95 ", "223.15 ", "223.27 "}, {"0.00", "3.24", "5.00", "6.05"}},
        // Exactly 14.965 points rounds up.
        {3, 730, {"100.00 ", "101.23 "}, {"0.00", "14.97"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fValue);
        TempFolder other;
        store::closeEventFolder(session);
        test::openEventFolder(session, other.path());
        setDiscipline(c.discipline, c.fValue);
        session.folder.savePointsOrScore(0);
        const int n = static_cast<int>(c.times.size());
        enterField(n);
        for (int bib = 1; bib <= n; ++bib) saveRace(session.folder, bib, c.times[bib - 1], 0);
        page = print::RecordingPage();
        // printPoints was never set by a screen in this run of the program:
        // the event's race points decide.
        const reports::ResultsPrint done = print();
        EXPECT_TRUE(done.delivered);
        EXPECT_EQ(done.finishers, n);
        QStringList points;
        for (const char* p : c.points) points << QString::fromUtf8(p);
        EXPECT_EQ(column(9600), points);
        EXPECT_TRUE(printed(QStringLiteral("ﾎﾟｲﾝﾄ")));
        store::closeEventFolder(session);
        test::openEventFolder(session, folder.path());
    }
}

TEST_F(ResultsReport, RacePointsOffLeavesOutTheColumnAndItsHeadings) {
    enterField(2);
    saveRace(session.folder, 1, "100.00 ", 0);
    saveRace(session.folder, 2, "101.00 ", 0);
    print(false);
    EXPECT_TRUE(column(9600).isEmpty());
    EXPECT_FALSE(printed(QStringLiteral("ﾚｰｽ")));
    EXPECT_FALSE(printed(QStringLiteral("ﾎﾟｲﾝﾄ")));
}

TEST_F(ResultsReport, AWinnerWithoutATimeDividesNothing) {
    // Held back after run 1 with no time kept: a finisher of the run-1
    // list with time 0 ranked first.
    enterField(2);
    saveRace(session.folder, 1, "", 99);
    saveRace(session.folder, 2, "101.00 ", 0);
    const reports::ResultsPrint done = print();
    EXPECT_EQ(done.finishers, 2);
    EXPECT_EQ(column(9600), QStringList{QStringLiteral("0.00")});
}

TEST_F(ResultsReport, TiedFinishersShareTheRankAndItsScore) {
    session.folder.savePointsOrScore(1);
    // Winner 100, second 80, third 60, then 10 less a rank down to rank 5.
    session.folder.saveScoreParameters({100, 80, 60, 10, 5});
    enterField(6);
    const char* times[] = {"100.00 ", "101.00 ", "101.00 ", "102.00 ", "103.00 ", "104.00 "};
    for (int bib = 1; bib <= 6; ++bib) saveRace(session.folder, bib, times[bib - 1], 0);
    print();
    EXPECT_EQ(column(900),
              (QStringList{QStringLiteral("  1"), QStringLiteral("  2"), QStringLiteral("  2"),
                           QStringLiteral("  4"), QStringLiteral("  5"), QStringLiteral("  6")}));
    // Rank 6 is past the last scoring rank.
    EXPECT_EQ(column(9600),
              (QStringList{QStringLiteral("100"), QStringLiteral(" 80"), QStringLiteral(" 80"),
                           QStringLiteral(" 50"), QStringLiteral(" 40")}));
    EXPECT_TRUE(printed(QStringLiteral("得　点")));
}

TEST_F(ResultsReport, AScoreOfFourDigitsPrintsNothing) {
    session.folder.savePointsOrScore(1);
    session.folder.saveScoreParameters({1000, 800, 600, 10, 30});
    enterField(2);
    saveRace(session.folder, 1, "100.00 ", 0);
    saveRace(session.folder, 2, "101.00 ", 0);
    print();
    EXPECT_EQ(column(9600), QStringList{QStringLiteral("800")});
}

TEST_F(ResultsReport, HeldBackAfterRunOneFinishesRunOneAndIsListedInTheFinal) {
    session.eventRuns = EventRuns::Two;
    enterField(3);
    saveRace(session.folder, 1, "100.00 ", 0, "101.00 ", 0);
    saveRace(session.folder, 2, "100.50 ", 0, "100.00 ", 0);
    saveRace(session.folder, 3, "105.00 ", 99);

    session.menuMode = Phase::Run1;
    EXPECT_EQ(print().finishers, 3);
    EXPECT_TRUE(printed(QStringLiteral("１本目成績表")));
    EXPECT_FALSE(printed(QStringLiteral("１本目で出場制限された選手")));

    // The final report: the not-admitted section is decided from the race
    // records, with nothing of a second-run build kept in memory.
    page = print::RecordingPage();
    session.menuMode = Phase::Run2;
    EXPECT_EQ(print().finishers, 2);
    EXPECT_EQ(column(9600),
              (QStringList{QStringLiteral("2：00.50 "), QStringLiteral("2：01.00 ")}));
    EXPECT_EQ(column(10600), (QStringList{QStringLiteral("0.00"), QStringLiteral("4.15")}));
    const PageOp* heading = page.findText(QStringLiteral("１本目で出場制限された選手"));
    ASSERT_NE(heading, nullptr);
    const auto held = row(page, heading->page, heading->y + 205);
    EXPECT_TRUE(held.contains(qMakePair(1700, QStringLiteral("  3"))));
    EXPECT_TRUE(held.contains(qMakePair(7600, QStringLiteral("1:05.00 "))));
}

TEST_F(ResultsReport, HalfWayThroughRunTwoPrintsProvisionalResultsNamingThoseToCome) {
    session.eventRuns = EventRuns::Two;
    session.menuMode = Phase::Run2;
    enterField(60);
    for (int bib = 1; bib <= 60; ++bib) {
        // The first 30 are down both runs; the other 30 wait for run 2.
        const QByteArray run1 =
            QStringLiteral("1%1.00 ").arg(bib, 2, 10, QLatin1Char('0')).toLatin1();
        saveRace(session.folder, bib, run1.constData(), 0, bib <= 30 ? "050.00 " : "", 0);
    }
    const reports::ResultsPrint done = print();
    EXPECT_EQ(done.finishers, 30);
    ASSERT_GE(done.pages, 2);
    for (int p = 1; p <= done.pages; ++p) {
        QStringList titles;
        for (const PageOp& op : page.textsAt(p, 1350)) titles << op.text;
        EXPECT_EQ(titles, QStringList{QStringLiteral("暫 定 成 績 表")}) << p;
    }
    EXPECT_FALSE(printed(QStringLiteral("公 式 成 績 表")));
    const PageOp* heading = page.findText(QStringLiteral("未完了（ 30）"));
    ASSERT_NE(heading, nullptr);
    const auto first = row(page, heading->page, heading->y + 205);
    EXPECT_TRUE(first.contains(qMakePair(1700, QStringLiteral(" 31"))));
    // Nothing provisional is signed.
    for (const PageOp& op : page.texts())
        EXPECT_FALSE(op.text.startsWith(QStringLiteral("技術代表")));
}

TEST_F(ResultsReport, PagesHoldFifteenRowsUnderTheHeaderBlockAndFiftyWithout) {
    const struct {
        int omitHeader;
        int pages;
        int firstRowY;
        int rowsOnPageOne;  // the last of them at the foot, 13350
        bool delegateLine;
    } cases[] = {{0, 2, 3100 + 205 * 36, 15, true}, {1, 2, 3100 + 205, 50, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.omitHeader);
        TempFolder other;
        store::closeEventFolder(session);
        test::openEventFolder(session, other.path());
        setDiscipline(3, 1000);
        enterField(50);
        for (int bib = 1; bib <= 50; ++bib)
            saveRace(
                session.folder, bib,
                QStringLiteral("1%1.00 ").arg(bib, 2, 10, QLatin1Char('0')).toLatin1().constData(),
                0);
        page = print::RecordingPage();
        state.omitHeader = c.omitHeader;
        const reports::ResultsPrint done = print();
        EXPECT_EQ(done.finishers, 50);
        EXPECT_EQ(done.pages, c.pages);
        EXPECT_EQ(page.pageCount(), c.pages);
        EXPECT_EQ(row(page, 1, c.firstRowY).value(0), qMakePair(900, QStringLiteral("  1")));
        EXPECT_EQ(row(page, 1, 13350).value(0),
                  qMakePair(900, QStringLiteral("%1").arg(c.rowsOnPageOne, 3)));
        bool delegate = false;
        for (const PageOp& op : page.textsAt(c.pages, 13350))
            delegate = delegate || op.text.startsWith(QStringLiteral("技術代表  "));
        EXPECT_EQ(delegate, c.delegateLine);
        // Pages are numbered "n / N".
        QStringList numbers;
        for (const PageOp& op : page.texts())
            if (op.text.contains(QRegularExpression(QStringLiteral("^\\d+ / \\d+$"))))
                numbers << op.text;
        EXPECT_EQ(numbers, (QStringList{QStringLiteral("1 / 2"), QStringLiteral("2 / 2")}));
        // A loose page still names its list.
        for (int p = 1; p <= c.pages; ++p) EXPECT_FALSE(page.textsAt(p, 1350).isEmpty()) << p;
        store::closeEventFolder(session);
        test::openEventFolder(session, folder.path());
    }
}

TEST_F(ResultsReport, ExceptionListsNameTheRunAndHoldEveryone) {
    // A two-run slalom with 60 falls in run 1: every one is listed.
    session.eventRuns = EventRuns::Two;
    session.menuMode = Phase::Run1;
    setDiscipline(2, 730);
    state.omitHeader = 1;
    enterField(62);
    saveRace(session.folder, 1, "100.00 ", 0);
    saveRace(session.folder, 2, "", 3, "", 0, "12");
    for (int bib = 3; bib <= 62; ++bib) saveRace(session.folder, bib, "", 2);
    print();
    EXPECT_TRUE(printed(QStringLiteral("［1st RUN］（ 0）")));
    EXPECT_TRUE(printed(QStringLiteral("［1st RUN］（ 60）")));
    EXPECT_TRUE(printed(QStringLiteral("［1st RUN］ ( 1)")));
    EXPECT_TRUE(printed(QStringLiteral("GateNo 12")));
    QStringList bibs = column(1700);
    for (int bib = 3; bib <= 62; ++bib)
        EXPECT_TRUE(bibs.contains(QStringLiteral("%1").arg(bib, 3))) << bib;

    // A one-run event prints no run label.
    page = print::RecordingPage();
    session.eventRuns = EventRuns::One;
    session.menuMode = Phase::OneRun;
    print();
    EXPECT_TRUE(printed(QStringLiteral("（ 60）")));
}

TEST_F(ResultsReport, StaleEntriesOfALongerRankingAreNotPrinted) {
    // An earlier ranking of a larger field left ten entries in the list.
    enterField(10);
    for (int bib = 1; bib <= 10; ++bib) saveRace(session.folder, bib, "100.00 ", 0);
    print();
    // Seven competitors leave the start list; the list file keeps its
    // length.
    for (int bib = 4; bib <= 10; ++bib) session.folder.saveStartSlot(bib, QString());
    page = print::RecordingPage();
    EXPECT_EQ(print().finishers, 3);
    EXPECT_EQ(column(900).size(), 3);
}

TEST_F(ResultsReport, ClassSubtitleTakesTheBibRangeSex) {
    useClasses({QStringLiteral("Ａ"), QStringLiteral("Ｂ")});
    enterCompetitor(session.folder, 1, QStringLiteral("1"));
    enterCompetitor(session.folder, 2, QStringLiteral("2"));
    store::countCompetitors(session);
    saveRace(session.folder, 1, "100.00 ", 0);
    saveRace(session.folder, 2, "101.00 ", 0);
    store::BibClassRecord bc;
    bc.sex = QStringLiteral("男");
    session.folder.saveBibClass(2, bc);
    state.currentClass = 2;
    EXPECT_EQ(print().finishers, 1);
    EXPECT_TRUE(printed(QStringLiteral("男子大回転")));
    EXPECT_TRUE(printed(QStringLiteral("【Ｂ】")));
    EXPECT_EQ(column(1700).value(0), QStringLiteral("  2"));
    EXPECT_EQ(column(900), QStringList{QStringLiteral("  1")});
}

// The final results of a race with times typed by hand: bib 2's run-1
// time, bib 1's run-2 time and the run-1 time of bib 3, held back after
// run 1.
TEST_F(ResultsReport, HandCorrectedTimesAreMarkedAndTheListEndsWithTheLegend) {
    session.eventRuns = EventRuns::Two;
    session.menuMode = Phase::Run2;
    enterField(3);
    saveRace(session.folder, 1, "100.00 ", 0, "101.00 ", 0);
    saveRace(session.folder, 2, "100.50 ", 0, "100.00 ", 0);
    saveRace(session.folder, 3, "105.00 ", 99);
    state.omitHeader = 1;  // the rows alone in the time columns
    hand.run1 = {2, 3};
    hand.run2 = {1};
    print();
    // Bib 2 leads; the marks follow the times in their own columns.
    EXPECT_EQ(column(7600), (QStringList{QStringLiteral("1:00.50＊"), QStringLiteral("1:00.00 "),
                                         QStringLiteral("1:05.00＊")}));
    EXPECT_EQ(column(8600), (QStringList{QStringLiteral("1:00.00 "), QStringLiteral("1:01.00＊")}));
    // The legend comes one empty row after the last line of the list, the
    // count of run 2.
    const PageOp* last = page.findText(
        QStringLiteral("［2nd RUN］  出走 2  完走 2  途中棄権 0  失格 0  出走せず 0  出場制限 1"));
    const PageOp* legend = page.findText(QStringLiteral("＊ 手動修正"));
    ASSERT_NE(last, nullptr);
    ASSERT_NE(legend, nullptr);
    EXPECT_EQ(legend->page, last->page);
    EXPECT_EQ(legend->y, last->y + 2 * 205);
    EXPECT_EQ(legend->x, 1700);

    // Without a time typed by hand in the runs printed there is neither a
    // mark nor a legend: a run-2 correction does not mark the run-1 list.
    const struct {
        Phase mode;
        std::vector<int> run1, run2;
    } unmarked[] = {{Phase::Run2, {}, {}}, {Phase::Run1, {}, {1, 2}}};
    for (const auto& c : unmarked) {
        SCOPED_TRACE(phaseNumber(c.mode));
        page = print::RecordingPage();
        session.menuMode = c.mode;
        hand.run1 = c.run1;
        hand.run2 = c.run2;
        print();
        for (const PageOp& op : page.texts())
            EXPECT_FALSE(op.text.contains(QStringLiteral("＊"))) << op.text.toStdString();
    }
}

// A large body font: the marked time is printed smaller rather than run
// into the run-2 column.
TEST_F(ResultsReport, AMarkedTimeStaysInItsColumnInALargeFont) {
    session.eventRuns = EventRuns::Two;
    session.menuMode = Phase::Run2;
    state.font.size = 14;
    enterField(1);
    saveRace(session.folder, 1, "100.00 ", 0, "101.00 ", 0);
    hand.run1 = {1};
    print();
    const PageOp* marked = page.findText(QStringLiteral("1:00.00＊"));
    ASSERT_NE(marked, nullptr);
    EXPECT_EQ(marked->x, 7600);
    EXPECT_LT(marked->font.pointSize, 14);
    page.setFont(marked->font);
    EXPECT_LE(marked->x + page.textWidth(marked->text), 8600);
    // The texts after it are in the body font again.
    EXPECT_EQ(page.findText(QStringLiteral("1:01.00 "))->font.pointSize, 14);
}

// A results print classifies the field once: the gate's provisional check
// and the layout read the same list. A finish stored between the question
// and the layout (the timer keeps running) does not turn the provisional
// results the official agreed to into official ones.
TEST_F(ResultsReport, TheResultsGateAndLayoutPrintTheListTheOfficialWasAskedAbout) {
    enterField(2);
    saveRace(session.folder, 1, "100.00 ", 0);
    store::loadProgress(session);
    session.progress.startListRegistered = progressFlag(true);
    store::saveProgress(session);

    RecordingMessenger messenger;
    const reports::ReportRequest request;
    reports::ReportJob job{session, state, messenger, request};
    const reports::ReportEntry& entry = reports::catalogueEntry(reports::ReportId::Results);
    ASSERT_TRUE(entry.gate(job));
    EXPECT_EQ(messenger.take().size(), 1);  // asked about provisional results
    ASSERT_TRUE(job.resultList.has_value());

    saveRace(session.folder, 2, "101.00 ", 0);
    ASSERT_TRUE(entry.layout(page, job));
    EXPECT_TRUE(printed(QStringLiteral("暫 定 成 績 表")));
    EXPECT_FALSE(printed(QStringLiteral("公 式 成 績 表")));
    EXPECT_EQ(column(900), QStringList{QStringLiteral("  1")});  // one finisher ranked
}

}  // namespace
}  // namespace ginrei::test
