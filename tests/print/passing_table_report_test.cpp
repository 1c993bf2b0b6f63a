/*
 * Checks the passing-table report through a recording page. Each test fills the fixture's folder
 * with a field, sets session.menuMode and fields of state, calls printPassingTable, and reads back
 * the recorded boxes, lines and texts by page and coordinates. The fixture's two helpers pull the
 * box corners and the 24-point bib texts out of the op list. The tests compare these with column
 * widths, page counts and print orders worked out by hand.
 */
#include "ReportFixture.h"

#include "core/reports/PassingTableReport.h"
#include "UnlockedFolder.h"

namespace ginrei::test {
namespace {

using print::PageOp;
using reports::PassingPerPage;
using reports::printPassingTable;

class PassingTableReport : public ReportFixture {
protected:
    // Where each box stands: (page, x, y) of its top left corner, in order.
    struct Box {
        int page, x, y;
        bool operator==(const Box&) const = default;
    };
    // Keeps only Box ops. Boxes are recorded in print order, so entry n sits at index n - 1.
    static QList<Box> boxes(const print::RecordingPage& p) {
        QList<Box> out;
        for (const PageOp& op : p.ops())
            if (op.kind == PageOp::Box)
                out << Box{op.page, op.x, op.y};
        return out;
    }
    // The bib texts, in order.
    static QStringList bibs(const print::RecordingPage& p) {
        // Bib texts are told apart by their 24-point font and by standing at or below y 2600, the
        // first box row. This leaves out the titles and the column heads at 2360 above it.
        QStringList out;
        for (const PageOp& op : p.texts())
            if (op.font.pointSize == 24 && op.y >= 2600)
                out << op.text.trimmed();
        return out;
    }
};

TEST_F(PassingTableReport, ColumnsAndPagesFollowTheFieldAndTheChoice) {
    // Boxes run down a column 20 at a time, 600 apart from y 2600, and columns start at x 400, one
    // column width apart. The width is 10500 divided by the columns used: 45 at 60 a page fill 3
    // columns of 3500, 130 need 3 pages, and 25 at 120 a page fill 2 columns of 5250.
    const struct {
        int field;
        PassingPerPage choice;
        int columnWidth;
        int pages;
        QList<QPair<int, Box>> places;  // entry n (from 1) -> its box
    } cases[] = {
        {45,
         PassingPerPage::P60,
         3500,
         1,
         {{1, {1, 400, 2600}},
          {20, {1, 400, 2600 + 19 * 600}},
          {21, {1, 3900, 2600}},
          {41, {1, 7400, 2600}},
          {45, {1, 7400, 2600 + 4 * 600}}}},
        {130,
         PassingPerPage::P60,
         3500,
         3,
         {{60, {1, 7400, 2600 + 19 * 600}},
          {61, {2, 400, 2600}},
          {121, {3, 400, 2600}},
          {130, {3, 400, 2600 + 9 * 600}}}},
        {25, PassingPerPage::P120, 5250, 1, {{20, {1, 400, 14000}}, {21, {1, 5650, 2600}}}},
        // No choice made: 60 a page.
        {61, PassingPerPage::None, 3500, 2, {{61, {2, 400, 2600}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.field << " choice " << static_cast<int>(c.choice));
        // Each case enters its field into a fresh temporary folder, so competitors of earlier
        // cases are not counted. The fixture's own folder is reopened after printing.
        TempFolder other;
        store::closeEventFolder(session);
        test::openEventFolder(session, other.path());
        enterField(c.field);
        print::RecordingPage p;
        const reports::PassingTablePrint done = printPassingTable(p, session, state, c.choice);
        store::closeEventFolder(session);
        test::openEventFolder(session, folder.path());

        EXPECT_TRUE(done.delivered);
        EXPECT_EQ(done.entries, c.field);
        EXPECT_EQ(done.columnWidth, c.columnWidth);
        EXPECT_EQ(done.pages, c.pages);
        EXPECT_EQ(p.pageCount(), c.pages);
        const QList<Box> all = boxes(p);
        ASSERT_EQ(all.size(), c.field);
        for (const auto& [n, box] : c.places) {
            EXPECT_EQ(all[n - 1], box) << "entry " << n;
            // Each box 1750 by 600, split in the middle.
            bool split = false;
            // Scans every op for one vertical Line on the box's page at x + 875, from the box top
            // to 600 below. A single match anywhere is enough.
            for (const PageOp& op : p.ops())
                split |= op.kind == PageOp::Line && op.page == box.page && op.x == box.x + 875 &&
                         op.y == box.y && op.x2 == box.x + 875 && op.y2 == box.y + 600;
            EXPECT_TRUE(split) << "entry " << n;
        }
        // Every page has its header with its own number.
        for (int pg = 1; pg <= c.pages; ++pg) {
            // Row 400 must hold only the title, at x 3800. Row 660 need only contain the page
            // number at x 9800 among its other texts.
            EXPECT_EQ(row(p, pg, 400),
                      (QList<QPair<int, QString>>{{3800, QStringLiteral("通 過 記 録 表")}}));
            EXPECT_TRUE(row(p, pg, 660).contains(qMakePair(9800, QStringLiteral("No.%1").arg(pg))));
        }
    }
}

TEST_F(PassingTableReport, ColumnHeadsStandOnlyAboveColumnsWithEntries) {
    enterField(45);
    printPassingTable(page, session, state, PassingPerPage::P80);
    // 45 need 3 columns; 80 a page would allow 4, so the width is 10500 / 3.
    const auto heads = row(page, 1, 2360);
    // Each used column gets two heads, ZNo at 280 and 通過 at 1115 past its left edge: 400 + 280 =
    // 680, 3900 + 280 = 4180, 7400 + 280 = 7680. No fourth pair is printed.
    EXPECT_EQ(heads, (QList<QPair<int, QString>>{{680, QStringLiteral("ZNo")},
                                                 {1515, QStringLiteral("通過")},
                                                 {4180, QStringLiteral("ZNo")},
                                                 {5015, QStringLiteral("通過")},
                                                 {7680, QStringLiteral("ZNo")},
                                                 {8515, QStringLiteral("通過")}}));
    // Bib 7 is the seventh row of the first column, padded to three characters. Its text stands 30
    // right of the box's x 400 and 80 below its top, 2600 + 6 × 600.
    const PageOp* bib = page.findText(QStringLiteral("  7"));
    ASSERT_TRUE(bib);
    EXPECT_EQ(bib->x, 430);
    EXPECT_EQ(bib->y, 2600 + 6 * 600 + 80);
    EXPECT_EQ(bib->font, (reports::PageFont{QStringLiteral("ＭＳ 明朝"), 24, false}));
}

TEST_F(PassingTableReport, ClassTableWidthFollowsTheWholeField) {
    useClasses({QStringLiteral("Ａ"), QStringLiteral("Ｂ"), QStringLiteral("Ｃ")});
    for (int bib = 1; bib <= 100; ++bib)
        enterCompetitor(session.folder, bib, QString::number(1 + bib % 3));
    store::countCompetitors(session);
    state.currentClass = 3;
    const reports::PassingTablePrint done =
        printPassingTable(page, session, state, PassingPerPage::P120);
    // 100 need 5 columns: 2100 wide, though class 3 fills two.
    EXPECT_EQ(done.columnWidth, 2100);
    EXPECT_EQ(done.entries, 33);
    const QStringList printed = bibs(page);
    ASSERT_EQ(printed.size(), 33);
    EXPECT_EQ(printed.first(), QStringLiteral("2"));
    EXPECT_EQ(printed[1], QStringLiteral("5"));
    // Box index 20, entry 21, opens the second column at 400 + 2100 = 2500, the whole field's
    // width.
    EXPECT_EQ(boxes(page)[20], (Box{1, 2500, 2600}));
    EXPECT_TRUE(page.findText(QStringLiteral("男子 大回転  １本競技         【Ｃ】")));
}

TEST_F(PassingTableReport, SecondRunTablesFollowTheSecondRunOrder) {
    enterField(20);
    // Replaces the second-run sequence with the given bibs; the second member of each pair is left
    // 0.
    const auto sequence = [&](std::initializer_list<int> bibs) {
        state.runTwo.runTwoSequence.clear();
        for (int bib : bibs) state.runTwo.runTwoSequence.push_back({bib, 0});
    };
    // Built order: the admitted, in their order.
    sequence({15, 3, 8, 1, 20});
    // In Run1 mode the table prints the second-run sequence and the subtitle names the second run.
    session.menuMode = Phase::Run1;
    printPassingTable(page, session, state, PassingPerPage::P60);
    EXPECT_EQ(bibs(page),
              (QStringList{QStringLiteral("15"), QStringLiteral("3"), QStringLiteral("8"),
                           QStringLiteral("1"), QStringLiteral("20")}));
    EXPECT_TRUE(page.findText(QStringLiteral("男子 大回転  2本目")));
    // Same order: exactly the bibs the same-order list printed, whether the
    // menu mode or the order screen's choice says it is that list.
    sequence({15, 3, 8, 1, 20, 11, 12, 2, 4, 5, 6, 7, 9, 10});
    // Only the first 12 of the 14 listed print, from 15 to 7, the twelfth.
    state.runTwo.sameOrderCount = 12;
    for (const auto& [mode, sameOrder] :
         {std::pair{Phase::Run2InRun1Order, false}, std::pair{Phase::Run1, true}}) {
        SCOPED_TRACE(phaseNumber(mode));
        print::RecordingPage same;
        session.menuMode = mode;
        state.runTwo.sameOrderAsRunOne = sameOrder;
        printPassingTable(same, session, state, PassingPerPage::P60);
        const QStringList printed = bibs(same);
        ASSERT_EQ(printed.size(), 12);
        EXPECT_EQ(printed.first(), QStringLiteral("15"));
        EXPECT_EQ(printed.last(), QStringLiteral("7"));
    }
}

TEST_F(PassingTableReport, EmptyFieldPrintsOnePageWithItsHeader) {
    // With no competitors entered the report still counts one page and ends its document once.
    const reports::PassingTablePrint done =
        printPassingTable(page, session, state, PassingPerPage::None);
    EXPECT_EQ(done.pages, 1);
    EXPECT_EQ(done.entries, 0);
    EXPECT_TRUE(page.findText(QStringLiteral("通 過 記 録 表")));
    EXPECT_TRUE(page.findText(QStringLiteral("出　発・旗門（第　　～　　旗門）・決　勝")));
    EXPECT_EQ(count(page, PageOp::EndDocument), 1);
}

TEST_F(PassingTableReport, SubtitleNamesTheClassesOrTheClassSex) {
    useClasses(
        {QStringLiteral("Ａクラス"), QStringLiteral("Ｂクラス"), QStringLiteral("Ｃクラス")});
    enterField(3, QStringLiteral("2"));
    store::BibClassRecord bc;
    bc.sex = QStringLiteral("女");
    // The sex is stored for class 2, the current class chosen below, so the subtitle begins with
    // it.
    session.folder.saveBibClass(2, bc);
    session.menuMode = Phase::PreRaceTwoRuns;
    state.currentClass = 2;
    printPassingTable(page, session, state, PassingPerPage::P60);
    // The class sex as stored in its 4-byte field, untrimmed.
    EXPECT_TRUE(page.findText(QStringLiteral("女   子  大回転  １本目         【Ｂクラス】")));
    print::RecordingPage all;
    // With noClassSplit set, the subtitle names the range from the first class to the last, with
    // no sex.
    state.noClassSplit = 1;
    printPassingTable(all, session, state, PassingPerPage::P60);
    EXPECT_TRUE(all.findText(QStringLiteral("   大回転１本目【Ａクラス ～　Ｃクラス】")));
}

}  // namespace
}  // namespace ginrei::test
