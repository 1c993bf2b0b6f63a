/*
 * Checks the start-list report drawn onto a recording page, which keeps every text, line and page
 * operation with its page, position, font and alignment so tests can read the layout back by
 * coordinates. Each test fills the fixture's event folder with competitors, start slots, races,
 * officials, course, weather or classes, sets the session's menu mode and the print state, and
 * calls printStartList. Rows are then read with row() at startListRowY(line) or at fixed y values.
 * The cases cover paging with and without the header block, row contents, titles per phase, class
 * filtering, the same-order and built second-run lists, the header block itself, an empty class
 * and a refused document.
 */
#include "ReportFixture.h"

#include "core/reports/ReportText.h"
#include "core/reports/StartListReport.h"
#include "UnlockedFolder.h"

#include <QScopeGuard>

namespace ginrei::test {
namespace {

using print::PageOp;
using reports::printStartList;
using reports::startListRowY;

// An empty subclass so these tests are reported under their own suite name.
class StartListReport : public ReportFixture {};

TEST_F(StartListReport, PagesHoldFifteenRowsUnderTheHeaderBlockAndFiftyOtherwise) {
    const struct {
        int competitors;
        int omitHeader;
        int pages;
        int firstLine;  // line of the first row on page 1
        int rowsOnLastPage;
        int headingY;  // column headings of page 1
    } cases[] = {
        {16, 0, 2, 36, 1, 9800},
        {16, 1, 1, 1, 16, 2500},
        {15, 0, 1, 36, 15, 9800},
        {51, 1, 2, 1, 1, 2500},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.competitors << " omitHeader " << c.omitHeader);
        // A fresh folder per case makes the field exactly c.competitors.
        TempFolder other;
        store::closeEventFolder(session);
        test::openEventFolder(session, other.path());
        enterField(c.competitors);
        // The guard reopens the fixture's folder even when an ASSERT below leaves the test early,
        // so teardown sees the usual folder.
        const auto reopen = qScopeGuard([&] {
            store::closeEventFolder(session);
            test::openEventFolder(session, folder.path());
        });
        print::RecordingPage p;
        state.omitHeader = c.omitHeader;
        const reports::StartListPrint done = printStartList(p, session, state);
        EXPECT_TRUE(done.delivered);
        EXPECT_EQ(done.rows, c.competitors);
        EXPECT_EQ(done.pages, c.pages);
        EXPECT_EQ(p.pageCount(), c.pages);
        // A one-page document starts no new page; each further page adds one NewPage, and the
        // document ends exactly once.
        EXPECT_EQ(count(p, PageOp::NewPage), c.pages - 1);
        EXPECT_EQ(count(p, PageOp::EndDocument), 1);

        // Every page has one footer and one set of column headings; the
        // block only page 1 with the header.
        for (int pg = 1; pg <= c.pages; ++pg) {
            // Counting exact matches at the footer's spot rejects a footer drawn twice as well as
            // one missing.
            const QString footer = QStringLiteral("Page / %1").arg(pg);
            int footers = 0;
            for (const PageOp& op : p.texts())
                footers += op.page == pg && op.text == footer && op.x == 9500 && op.y == 13750;
            EXPECT_EQ(footers, 1) << "page " << pg;
            // The header block pushes page 1's headings down to 9800; every later page has them at
            // 2500.
            const int headingY = pg == 1 ? c.headingY : 2500;
            EXPECT_EQ(row(p, pg, headingY).value(0), qMakePair(1300, QStringLiteral("ゼッケン")));
        }
        // ジュリー heads the block's jury column, so its presence tells whether the block was printed.
        EXPECT_EQ(p.findText(QStringLiteral("ジュリー")) != nullptr, c.omitHeader == 0);

        // The first row of page 1, the last row of the list, numbered on
        // across the pages.
        const QList<QPair<int, QString>> first = row(p, 1, startListRowY(c.firstLine));
        // Entry 0 is the running number and entry 1 the bib; with enterField both are 1 in the
        // first row.
        ASSERT_GE(first.size(), 2);
        EXPECT_EQ(first[0], qMakePair(900, QStringLiteral("  1")));
        EXPECT_EQ(first[1], qMakePair(1700, QStringLiteral("  1")));
        const int lastLine = c.pages == 1 ? c.firstLine + c.rowsOnLastPage - 1 : c.rowsOnLastPage;
        const QList<QPair<int, QString>> last = row(p, c.pages, startListRowY(lastLine));
        ASSERT_GE(last.size(), 2);
        EXPECT_EQ(last[0].second, reports::padRight(c.competitors, 3));
        // An empty line after the last row shows the list stops there.
        EXPECT_TRUE(row(p, c.pages, startListRowY(lastLine + 1)).isEmpty());
    }
}

TEST_F(StartListReport, RowShowsNumberBibNamePrefectureClubAndTimeLines) {
    // Start slots follow the bibs, so the three rows are 7, 42 and 105 in that order and the row
    // checked is the second.
    for (int bib : {7, 42, 105}) {
        store::CompetitorRecord c;
        // The row below shows only its first 14 characters.
        c.nameKanji = QStringLiteral("YUKIYAMA TAROUEMON");  // 18 of the 20 bytes
        c.prefecture = QStringLiteral("北海道の");
        c.affiliation = QStringLiteral("ぎんれいスキークラブ");
        c.classNo = QStringLiteral("1");
        session.folder.saveCompetitor(bib, c);
        session.folder.saveStartSlot(bib, QString::number(bib));
    }
    session.eventRuns = EventRuns::Two;
    // With two runs before the race, both time columns print a dashed placeholder.
    session.menuMode = Phase::PreRaceTwoRuns;
    state.omitHeader = 1;
    printStartList(page, session, state);

    const auto r = row(page, 1, startListRowY(2));
    const QList<QPair<int, QString>> expected = {
        {900, QStringLiteral("  2")},
        {1700, QStringLiteral(" 42")},
        {2200, QStringLiteral("YUKIYAMA TAROU")},
        {3600, QStringLiteral("北海道の")},
        {4500, QStringLiteral("ぎんれいスキークラブ")},
        {7600, QStringLiteral(" --------")},
        {8600, QStringLiteral(" --------")},
    };
    // Comparing the whole list also fixes the order of the draws and that nothing else is on the
    // row.
    EXPECT_EQ(r, expected);
    EXPECT_EQ(row(page, 1, startListRowY(1)).value(1).second, QStringLiteral("  7"));
    EXPECT_EQ(row(page, 1, startListRowY(3)).value(1).second, QStringLiteral("105"));
    const PageOp* body = page.findText(QStringLiteral(" 42"));
    ASSERT_TRUE(body);
    // Body rows use ＭＳ 明朝 at 10 points with the third font field false.
    EXPECT_EQ(body->font, (reports::PageFont{QStringLiteral("ＭＳ 明朝"), 10, false}));
}

TEST_F(StartListReport, PageHeadingTitleAndHeadingsPerVariant) {
    enterField(2);
    const struct {
        int menuMode;
        QString title;
        bool secondRunHeadings;
    } cases[] = {
        {1, QStringLiteral("スタートリスト"), false},
        {3, QStringLiteral("スタートリスト１本目"), false},
        {9, QStringLiteral("スタートリスト２本目"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.menuMode);
        print::RecordingPage p;
        session.menuMode = phaseFromNumber(c.menuMode).value();
        state.omitHeader = 1;
        printStartList(p, session, state);
        // Name, title and subtitle positions and fonts are the same for every variant; only the
        // title text and the heading rows change with the phase.
        const PageOp* name = p.findText(QStringLiteral("第５回ぎんれいカップ"));
        ASSERT_TRUE(name);
        EXPECT_EQ(name->y, 470);
        EXPECT_EQ(name->width, p.pageWidth());
        EXPECT_EQ(name->align, reports::Align::Centre);
        EXPECT_EQ(name->font, (reports::PageFont{QStringLiteral("ＭＳ ゴシック"), 22, true}));
        const PageOp* title = p.findText(c.title);
        ASSERT_TRUE(title);
        EXPECT_EQ(title->y, 1350);
        EXPECT_EQ(title->font, (reports::PageFont{QStringLiteral("ＭＳ ゴシック"), 18, false}));
        const PageOp* subtitle = p.findText(QStringLiteral("男子 大回転"));
        ASSERT_TRUE(subtitle);
        EXPECT_EQ(subtitle->y, 1850);
        EXPECT_EQ(subtitle->align, reports::Align::Centre);

        const auto first = row(p, 1, 2500);
        const auto second = row(p, 1, 2730);
        // Second-run headings put 1本目 and 合計 on row 2500 and a time heading at 8740 on row 2730;
        // otherwise the single time heading sits on the first row and 8740 on the second stays
        // empty.
        if (c.secondRunHeadings) {
            EXPECT_TRUE(first.contains(qMakePair(7740, QStringLiteral("１本目"))));
            EXPECT_TRUE(first.contains(qMakePair(9760, QStringLiteral("合　計"))));
            EXPECT_TRUE(second.contains(qMakePair(8740, QStringLiteral("時　間"))));
        } else {
            EXPECT_TRUE(first.contains(qMakePair(7740, QStringLiteral("時　間"))));
            EXPECT_FALSE(second.contains(qMakePair(8740, QStringLiteral("時　間"))));
        }
        EXPECT_TRUE(second.contains(qMakePair(3600, QStringLiteral("県　名"))));
        // Only page-1 lines above y 13000 are gathered, keeping the check to the heading area.
        QList<QList<int>> lines;
        for (const PageOp& op : p.ops())
            if (op.kind == PageOp::Line && op.page == 1 && op.y < 13000)
                lines << QList<int>{op.x, op.y, op.x2, op.y2};
        const int w = p.pageWidth();
        EXPECT_EQ(lines, (QList<QList<int>>{{0, 1500, 1000, 1500},
                                            {w - 1000, 1500, w, 1500},
                                            {0, 1800, w, 1800},
                                            {4100, 2600, 7400, 2600}}));
    }
}

TEST_F(StartListReport, ClassListPrintsOnlyThatClassWithItsNameSexAndStartTime) {
    useClasses({QStringLiteral("Ａクラス"), QStringLiteral("Ｂクラス")});
    // Odd bibs go to class 1, even bibs to class 2.
    for (int bib = 1; bib <= 6; ++bib)
        enterCompetitor(session.folder, bib, bib % 2 ? QStringLiteral("1") : QStringLiteral("2"));
    store::countCompetitors(session);
    store::BibClassRecord bc;
    bc.sex = QStringLiteral("女");
    // Sex 女 stored under 2, the class printed below, makes the subtitle 女子大回転.
    session.folder.saveBibClass(2, bc);
    // The class start time is stored, never loaded by a screen in this
    // session: the report reads it itself.
    store::ClassConditionsRecord cond;
    cond.startTime = QStringLiteral("10:30");
    // The class start time 10:30 appears in the class list; the list over all classes prints the
    // course's 09:00.
    session.folder.saveClassConditions(1, 2, cond);
    store::CourseRecord course;
    course.startTimeRun1 = QStringLiteral("09:00");
    session.folder.saveCourse(course);
    state.currentClass = 2;

    const reports::StartListPrint done = printStartList(page, session, state);
    EXPECT_EQ(done.rows, 3);
    QStringList bibs;
    for (int line = 36; line <= 38; ++line)
        bibs << row(page, 1, startListRowY(line)).value(1).second;
    EXPECT_EQ(bibs,
              (QStringList{QStringLiteral("  2"), QStringLiteral("  4"), QStringLiteral("  6")}));
    EXPECT_EQ(row(page, 1, startListRowY(36)).value(0).second, QStringLiteral("  1"));
    EXPECT_TRUE(row(page, 1, 1850).contains(qMakePair(9000, QStringLiteral("【Ｂクラス】"))));
    EXPECT_TRUE(page.findText(QStringLiteral("女子大回転")));
    EXPECT_TRUE(
        row(page, 1, 8570).contains(qMakePair(800, QStringLiteral("スタート時間         10:30"))));

    // Over all classes: everyone, the subtitle without sex or class.
    print::RecordingPage all;
    // noClassSplit prints all six despite currentClass 2.
    state.noClassSplit = 1;
    EXPECT_EQ(printStartList(all, session, state).rows, 6);
    // Spaces take the place of the sex, leaving only the discipline.
    EXPECT_TRUE(all.findText(QStringLiteral("    大回転")));
    EXPECT_TRUE(row(all, 1, 8570)
                    .contains(qMakePair(800, QStringLiteral("スタート時間         09:00   "))));
}

TEST_F(StartListReport, SameOrderListPrintsStatusZeroAndCutOnlyAndRecordsThem) {
    enterField(6);
    const struct {
        int bib;
        const char* time;
        int status;
    } races[] = {{1, "059.87 ", 0}, {2, "100.02 ", 99}, {3, "", 1},
                 {4, "", 2},        {5, "", 3},         {6, "058.10 ", 0}};
    // Only status 0 and 99 rows are kept: bibs 1, 2 and 6.
    for (const auto& r : races) saveRace(session.folder, r.bib, r.time, r.status);
    // The order screen leaves menuMode at the run-1 menu's 4 and tells the
    // same order by its choice; `ginrei-cli print --phase 9` says it by 9.
    session.menuMode = Phase::Run1;
    state.runTwo.sameOrderAsRunOne = true;
    state.omitHeader = 1;
    // An earlier order, overwritten at its head.
    state.runTwo.runTwoSequence.assign(4, startorder::RunTwoStarter{9, 1});
    state.runTwo.sameOrderCount = 7;

    const reports::StartListPrint done = printStartList(page, session, state);
    EXPECT_EQ(done.rows, 3);
    EXPECT_EQ(state.runTwo.sameOrderCount, 3);
    std::vector<int> sequence;
    for (const auto& s : state.runTwo.runTwoSequence) sequence.push_back(s.bib);
    EXPECT_EQ(sequence, (std::vector<int>{1, 2, 6, 9}));
    const auto second = row(page, 1, startListRowY(2));
    EXPECT_EQ(second.value(1).second, QStringLiteral("  2"));
    // Bib 2's 100.02 s prints as 1：00.02 after an ideographic space, and its run-2 column as a
    // dashed placeholder.
    EXPECT_TRUE(second.contains(qMakePair(7600, QStringLiteral("\u30001：00.02"))));
    EXPECT_TRUE(second.contains(qMakePair(8600, QStringLiteral(" --------"))));
    EXPECT_EQ(row(page, 1, startListRowY(3)).value(1).second, QStringLiteral("  6"));
}

TEST_F(StartListReport, BuiltSecondRunOrderFollowsTheSequenceWithoutClassFilter) {
    useClasses({QStringLiteral("Ａ"), QStringLiteral("Ｂ")});
    for (int bib = 1; bib <= 4; ++bib) {
        enterCompetitor(session.folder, bib, bib <= 2 ? QStringLiteral("1") : QStringLiteral("2"));
        saveRace(session.folder, bib, "059.87 ", 0);
    }
    session.menuMode = Phase::Run1;
    state.omitHeader = 1;
    // currentClass 1 would keep only bibs 1 and 2, yet the built sequence lists bibs 3, 1 and 4
    // across both classes and all print in its order.
    state.currentClass = 1;
    state.runTwo.runTwoSequence = {{3, 2}, {1, 1}, {4, 2}};
    EXPECT_EQ(printStartList(page, session, state).rows, 3);
    QStringList bibs;
    for (int line = 1; line <= 3; ++line) bibs << row(page, 1, startListRowY(line)).value(1).second;
    EXPECT_EQ(bibs,
              (QStringList{QStringLiteral("  3"), QStringLiteral("  1"), QStringLiteral("  4")}));
    // A non-empty sequence under Run1 titles the list as the second run.
    EXPECT_TRUE(page.findText(QStringLiteral("スタートリスト２本目")));
}

TEST_F(StartListReport, HeaderBlockJuryTechnicalDataForerunnersAndConditions) {
    enterField(1);
    store::OfficialsRecord o;
    for (int i = 0; i < 10; ++i) o.juryName[i] = QStringLiteral("役員%1").arg(i + 1);
    o.juryName[2] = QString();  // the third missing: its row stays empty
    o.juryPrefecture[0] = QStringLiteral("長野県");
    o.setterNameRun1 = QStringLiteral("SETTERNAME");
    o.forerunnerNameRun1[0] = QStringLiteral("前走Ａ");
    o.forerunnerNameRun1[2] = QStringLiteral("前走Ｃ");
    o.forerunnerNameRun1[6] = QStringLiteral("前走Ｇ");
    session.folder.saveOfficials(o);
    store::CourseRecord course;
    course.courseName = QStringLiteral("銀嶺コース");
    course.startAltitude = QStringLiteral("1250");
    course.homologationNo = QStringLiteral("12345/01/02");
    course.gatesRun1 = QStringLiteral("45");
    course.turnsRun1 = QStringLiteral("43");
    course.startTimeRun1 = QStringLiteral("10:00");
    session.folder.saveCourse(course);
    store::WeatherRecord w;
    w.weatherRun1 = QStringLiteral("ﾊﾚﾉﾁｸﾓﾘ");
    w.snowRun1 = QStringLiteral("圧雪");
    w.startTempRun1 = QStringLiteral("-5");
    w.finishTempRun1 = QStringLiteral("-2");
    session.folder.saveWeather(w);

    printStartList(page, session, state);
    const auto at = [&](int y) { return row(page, 1, y); };
    EXPECT_TRUE(at(3160).contains(qMakePair(800, QStringLiteral("ジュリー"))));
    EXPECT_TRUE(at(3160).contains(qMakePair(5500, QStringLiteral("テクニカルデーター"))));
    // Stored 8 bytes "長野県  " decode to five characters; four are printed.
    EXPECT_TRUE(at(3390).contains(qMakePair(3700, QStringLiteral("(長野県 )"))));
    EXPECT_TRUE(at(3390).contains(qMakePair(2500, QStringLiteral("役員1"))));
    // Jury rows step by 230 from 3390; the empty third row at 3850 prints no label either.
    EXPECT_FALSE(at(3850).contains(qMakePair(800, QStringLiteral("主　　審"))));
    // Name 9 lands on the eighth row, 5000, and name 10 on the ninth, 5230, while name 8 prints
    // nowhere.
    EXPECT_TRUE(at(5000).contains(qMakePair(2500, QStringLiteral("役員9"))));
    EXPECT_TRUE(at(5230).contains(qMakePair(2500, QStringLiteral("役員10"))));
    EXPECT_FALSE(page.findText(QStringLiteral("役員8")));
    // Course name and altitude carry leading spaces within their field at 7600; the homologation
    // number does not.
    EXPECT_TRUE(
        at(3390).contains(qMakePair(7600, QString(19, u' ') + QStringLiteral("銀嶺コース"))));
    EXPECT_TRUE(at(3620).contains(qMakePair(7600, QString(28, u' ') + QStringLiteral("1250 ｍ"))));
    EXPECT_TRUE(at(4310).contains(qMakePair(7600, QStringLiteral("12345/01/02"))));
    EXPECT_TRUE(at(5460).isEmpty());  // menuMode 1: no run headings
    // The setter's name is cut to eight characters.
    EXPECT_TRUE(at(5690).contains(qMakePair(2500, QStringLiteral("SETTERNA"))));
    // Forerunners: A and C on consecutive rows with their own labels, G in
    // the second column.
    EXPECT_EQ(at(6150), (QList<QPair<int, QString>>{{800, QStringLiteral("前走者 - A -")},
                                                    {2500, QStringLiteral("前走Ａ")},
                                                    {5500, QStringLiteral("   　　- G -")},
                                                    {7500, QStringLiteral("前走Ｇ")}}));
    EXPECT_EQ(at(6380), (QList<QPair<int, QString>>{{800, QStringLiteral("       - C -")},
                                                    {2500, QStringLiteral("前走Ｃ")}}));
    EXPECT_EQ(
        at(8340),
        (QList<QPair<int, QString>>{
            {800, QStringLiteral("旗\u3000 門\u3000 数         45  旗門  ﾀｰﾝ数（\u300043)")}}));
    // The stored weather loses its last character in print.
    EXPECT_EQ(at(8800).value(0).second, QStringLiteral("天\u3000      候       \u3000ﾊﾚﾉﾁｸﾓ"));
    EXPECT_EQ(at(9260).value(0).second, QStringLiteral("ｽﾀｰﾄ/ﾌｨﾆｯｼｭ地点気温  -5 ℃ ／ -2 ℃"));

    // A slalom prints the gates without the turns.
    print::RecordingPage slalom;
    // Discipline option 2 drops the turns from the gates line.
    session.settings.disciplineOption = 2;
    printStartList(slalom, session, state);
    EXPECT_EQ(row(slalom, 1, 8340).value(0).second,
              QStringLiteral("旗\u3000 門\u3000 数         45  旗門"));
}

TEST_F(StartListReport, SecondRunHeaderPrintsBothRunsSideBySide) {
    enterField(1);
    saveRace(session.folder, 1, "059.87 ", 0);
    store::OfficialsRecord o;
    o.setterNameRun1 = QStringLiteral("一本目");
    o.setterNameRun2 = QStringLiteral("二本目");
    o.forerunnerNameRun2[3] = QStringLiteral("前走Ｄ");
    session.folder.saveOfficials(o);
    // Run2InRun1Order prints the run headings at 5460, run 1 at 800 and run 2 at 5500, with each
    // run's officials in its column.
    session.menuMode = Phase::Run2InRun1Order;
    printStartList(page, session, state);
    EXPECT_EQ(row(page, 1, 5460), (QList<QPair<int, QString>>{{800, QStringLiteral("１本目")},
                                                              {5500, QStringLiteral("２本目")}}));
    EXPECT_TRUE(row(page, 1, 5690).contains(qMakePair(5500, QStringLiteral("コースセッター"))));
    EXPECT_TRUE(row(page, 1, 5690).contains(qMakePair(7500, QStringLiteral("二本目"))));
    // The first forerunner printed of run 2 takes the first label, two rows down.
    EXPECT_EQ(row(page, 1, 6150),
              (QList<QPair<int, QString>>{{5500, QStringLiteral("前走者 - A -")},
                                          {7500, QStringLiteral("前走Ｄ")}}));
    // Run 2's temperatures are unset, so only the units and the separator are printed.
    EXPECT_EQ(row(page, 1, 9260).value(1).second, QStringLiteral("ｽﾀｰﾄ/ﾌｨﾆｯｼｭ地点気温   ℃／  ℃"));
}

TEST_F(StartListReport, EmptyClassPrintsOnePageWithItsFooterOnly) {
    useClasses({QStringLiteral("Ａ"), QStringLiteral("Ｂ")});
    // All three are in class 1, so class 2 has no rows.
    enterField(3, QStringLiteral("1"));
    state.currentClass = 2;
    const reports::StartListPrint done = printStartList(page, session, state);
    EXPECT_EQ(done.rows, 0);
    EXPECT_EQ(done.pages, 1);
    // Exactly two texts on the page; the second is the footer.
    ASSERT_EQ(page.texts().size(), 2);
    EXPECT_EQ(page.texts()[1].text, QStringLiteral("Page / 1"));
    EXPECT_EQ(count(page, PageOp::NewPage), 0);
}

TEST_F(StartListReport, RefusedDocumentIsReportedAsNotDelivered) {
    enterField(3);
    // The recording page refuses the document at its end with this message, and printStartList
    // reports it as not delivered.
    page.failOnEnd(QStringLiteral("プリンター「PDF」に印刷できません"));
    EXPECT_FALSE(printStartList(page, session, state).delivered);
}

}  // namespace
}  // namespace ginrei::test
