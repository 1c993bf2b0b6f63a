#include "ReportFixture.h"

#include "core/reports/FlashReport.h"

namespace ginrei::test {
namespace {

using print::PageOp;

class FlashReport : public ReportFixture {
protected:
    reports::FlashPrint print(int places) {
        request.places = places;
        request.font = state.font;
        const results::ResultList list =
            results::ResultList::read(session, reports::flashScope(session, request));
        return reports::printFlashReport(page, session, request, list, hand);
    }
    // The texts at x below the column header, page after page.
    QStringList column(int x) const {
        QStringList out;
        for (const PageOp& op : page.texts())
            if (op.x == x && op.y > 3300 && op.y < 13700)
                out << op.text;
        return out;
    }

    reports::FlashRequest request;
    reports::HandCorrected hand;
};

TEST_F(FlashReport, TiesAtTheLastPlaceAllPrintAndAGapOfNothingIsBlank) {
    session.menuMode = Phase::OneRun;
    enterField(6);
    const char* times[] = {"100.00 ", "100.00 ", "101.00 ", "101.00 ", "102.00 ", "103.00 "};
    for (int bib = 1; bib <= 6; ++bib) saveRace(session.folder, bib, times[bib - 1], 0);
    // Three places with two tied for 3rd: four rows, and the report stops
    // at the fifth.
    const reports::FlashPrint done = print(3);
    EXPECT_TRUE(done.delivered);
    EXPECT_EQ(done.rows, 4);
    EXPECT_EQ(column(900), (QStringList{QStringLiteral("  1"), QStringLiteral("  1"),
                                        QStringLiteral("  3"), QStringLiteral("  3")}));
    // The second row ties the leader: its gap is empty, not 0:00.00.
    EXPECT_EQ(column(8600), (QStringList{QStringLiteral("0：01.00"), QStringLiteral("0：01.00")}));
    EXPECT_EQ(column(7600).value(0), QStringLiteral("1:00.00"));
    // Few places: rows 520 apart from 2300, the first at row 3.
    EXPECT_EQ(page.textsAt(1, 520 * 3 + 2300).value(0).text, QStringLiteral("  1"));
}

TEST_F(FlashReport, SixteenPlacesAreDenseAndFillFortyEightRowsOnPageOne) {
    session.menuMode = Phase::OneRun;
    enterField(60);
    for (int bib = 1; bib <= 60; ++bib)
        saveRace(
            session.folder, bib,
            QStringLiteral("1%1.00 ").arg(bib - 1, 2, 10, QLatin1Char('0')).toLatin1().constData(),
            0);
    EXPECT_EQ(print(16).rows, 16);
    EXPECT_EQ(page.textsAt(1, 3100 + 3 * 205).value(0).text, QStringLiteral("  1"));

    page = print::RecordingPage();
    const reports::FlashPrint all = print(60);
    EXPECT_EQ(all.rows, 60);
    EXPECT_EQ(all.pages, 2);
    EXPECT_EQ(page.textsAt(1, 3100 + 50 * 205).value(0).text, QStringLiteral(" 48"));
    EXPECT_EQ(page.textsAt(2, 3100 + 205).value(0).text, QStringLiteral(" 49"));
}

TEST_F(FlashReport, RunTwoRanksOnlyThoseWithARunTwoTime) {
    session.eventRuns = EventRuns::Two;
    session.menuMode = Phase::Run2;
    enterField(4);  // bib 4 has not come down run 1
    saveRace(session.folder, 1, "100.00 ", 0, "101.00 ", 0);
    saveRace(session.folder, 2, "059.00 ", 0);  // faster in run 1, run 2 still to come
    saveRace(session.folder, 3, "102.00 ", 0);
    // Those still to come down run 2 have no total yet: they are left out,
    // not ranked on their run-1 time.
    EXPECT_EQ(print(40).rows, 1);
    EXPECT_TRUE(page.findText(QStringLiteral("2本目 速 報")));
    EXPECT_EQ(column(1700), QStringList{QStringLiteral("  1")});
    EXPECT_EQ(column(7600), QStringList{QStringLiteral("1:01.00")});
    EXPECT_EQ(column(8600), QStringList{QStringLiteral("2：01.00")});
    EXPECT_TRUE(column(9600).isEmpty());
}

TEST_F(FlashReport, TheWholeFieldIsPrintedAsClassOne) {
    useClasses({QStringLiteral("Ａ"), QStringLiteral("Ｂ")});
    session.menuMode = Phase::OneRun;
    enterCompetitor(session.folder, 1, QStringLiteral("1"));
    enterCompetitor(session.folder, 2, QStringLiteral("2"));
    enterCompetitor(session.folder, 3, QStringLiteral("2"));  // not down yet: no place
    store::countCompetitors(session);
    saveRace(session.folder, 1, "100.00 ", 0);
    saveRace(session.folder, 2, "059.00 ", 0);
    request.flashClass = 2;
    request.wholeField = true;
    EXPECT_EQ(print(40).rows, 2);
    EXPECT_EQ(request.flashClass, 1);
    EXPECT_FALSE(page.findText(QStringLiteral("【Ｂ】")));

    page = print::RecordingPage();
    request.flashClass = 2;
    request.wholeField = false;
    EXPECT_EQ(print(40).rows, 1);
    EXPECT_TRUE(page.findText(QStringLiteral("【Ｂ】")));
}

// Times typed by hand are marked where the report prints them; the legend
// follows the last row, and only when a mark was printed.
TEST_F(FlashReport, HandCorrectedTimesAreMarkedWhereTheyArePrinted) {
    session.eventRuns = EventRuns::Two;
    session.menuMode = Phase::Run2;
    enterField(3);
    saveRace(session.folder, 1, "100.00 ", 0, "101.00 ", 0);
    saveRace(session.folder, 2, "100.50 ", 0, "100.00 ", 0);
    saveRace(session.folder, 3, "103.00 ", 0, "103.00 ", 0);
    // Run 2 prints no run-1 time: bib 1's run-1 time typed by hand marks
    // his total; bib 2's run-2 time its own column.
    hand.run1 = {1};
    hand.run2 = {2};
    EXPECT_EQ(print(2).rows, 2);
    EXPECT_EQ(column(7600), (QStringList{QStringLiteral("1:00.00＊"), QStringLiteral("1:01.00")}));
    EXPECT_EQ(column(8600),
              (QStringList{QStringLiteral("2：00.50"), QStringLiteral("2：01.00＊")}));
    const PageOp* legend = page.findText(QStringLiteral("＊ 手動修正"));
    ASSERT_NE(legend, nullptr);
    EXPECT_EQ(legend->y, 520 * (2 + 2 + 2) + 2300);  // one empty row after row 2

    // A marked time beyond the places printed leaves no mark, so no legend.
    page = print::RecordingPage();
    hand.run1 = {3};
    hand.run2 = {3};
    EXPECT_EQ(print(2).rows, 2);
    for (const PageOp& op : page.texts())
        EXPECT_FALSE(op.text.contains(QStringLiteral("＊"))) << op.text.toStdString();
}

}  // namespace
}  // namespace ginrei::test
