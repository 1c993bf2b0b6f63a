// The time sheet on the page: two copies side by side on A4 landscape, the
// same scaled by 0.7 on A5, and the PDF of a sheet read back.

#include "TempFolder.h"
#include "core/reports/ReportText.h"
#include "core/reports/TimeSheet.h"
#include "print/PainterPage.h"
#include "print/RecordingPage.h"

#include <QProcess>
#include <gtest/gtest.h>

namespace ginrei::reports {
namespace {

using print::PageOp;
using print::RecordingPage;

constexpr PageFormat A4{PaperSize::A4, Orientation::Landscape};
constexpr PageFormat A5{PaperSize::A5, Orientation::Landscape};

TimeSheet runOneSheet() {
    TimeSheet s;
    s.bib = 42;
    s.run = 1;
    s.region = QStringLiteral("北海道");
    s.name = QStringLiteral("ｽﾐｽ JOHN");
    s.affiliation = QStringLiteral("ABCｸﾗﾌﾞ");
    s.first = {SheetMark::Time, QStringLiteral("1:23.45"), {}};
    return s;
}

// Every text drawn as `text`, as (x, y, size, bold).
QList<std::tuple<int, int, int, bool>> placed(const RecordingPage& page, const QString& text) {
    QList<std::tuple<int, int, int, bool>> out;
    // Keeps the order the texts were drawn in, so the expected lists below name the left copy
    // before the right one.
    for (const PageOp& op : page.texts())
        if (op.text == text)
            out << std::make_tuple(op.x, op.y, op.font.pointSize, op.font.bold);
    return out;
}

// The right copy repeats each left position 8300 units further right, e.g. the time at x 2000 and
// x 10300, and the bib at x 2200 and x 10500.
TEST(TimeSheetLayout, RunOneOnA4HasTwoCopiesWithTheTimeAt72Points) {
    RecordingPage page(A4);
    ASSERT_TRUE(printTimeSheet(page, runOneSheet()));
    using T = std::tuple<int, int, int, bool>;
    EXPECT_EQ(placed(page, QStringLiteral("1:23.45")),
              (QList<T>{{2000, 8200, 72, true}, {10300, 8200, 72, true}}));
    // Bib 42 is drawn with one leading space.
    EXPECT_EQ(placed(page, QStringLiteral(" 42")),
              (QList<T>{{2200, 520, 84, true}, {10500, 520, 84, true}}));
    EXPECT_EQ(placed(page, QStringLiteral("ｽﾐｽ JOHN")),
              (QList<T>{{1100, 3500, 54, true}, {9400, 3500, 54, true}}));
    EXPECT_EQ(placed(page, QStringLiteral("ABCｸﾗﾌﾞ")),
              (QList<T>{{2000, 5200, 32, false}, {10300, 5200, 32, false}}));
    EXPECT_EQ(placed(page, QStringLiteral("北海道")),
              (QList<T>{{2500, 2400, 36, false}, {10800, 2400, 36, false}}));
    // Only the label's count is checked, not its position or size.
    EXPECT_EQ(placed(page, QStringLiteral("所 要 時 間")).size(), 2);
    // The frames and the five rules of each copy, then the one page ended.
    QList<PageOp> boxes, lines;
    for (const PageOp& op : page.ops()) {
        if (op.kind == PageOp::Box)
            boxes << op;
        if (op.kind == PageOp::Line)
            lines << op;
    }
    ASSERT_EQ(boxes.size(), 2);
    // Only the second frame is pinned down; its left edge is 8600.
    EXPECT_EQ(std::make_tuple(boxes[1].x, boxes[1].y, boxes[1].x2, boxes[1].y2),
              std::make_tuple(8600, 500, 16000, 10800));
    EXPECT_EQ(lines.size(), 10);
    EXPECT_EQ(page.pageCount(), 1);
    EXPECT_EQ(page.ops().last().kind, PageOp::EndDocument);
    // Every text on the sheet uses the same gothic font.
    for (const PageOp& op : page.texts()) EXPECT_EQ(op.font.name, gothicFontName());
}

// A5 takes every A4 position times 0.7 and its own font sizes.
TEST(TimeSheetLayout, A5ScalesEveryPositionBySevenTenths) {
    RecordingPage a4(A4), a5(A5);
    printTimeSheet(a4, runOneSheet());
    printTimeSheet(a5, runOneSheet());
    // Equal op counts let the two recordings be compared op by op at the same index.
    ASSERT_EQ(a4.ops().size(), a5.ops().size());
    for (qsizetype i = 0; i < a4.ops().size(); ++i) {
        const PageOp& big = a4.ops()[i];
        const PageOp& small = a5.ops()[i];
        // Integer division truncates, so x 10300 on A4 becomes 7210 on A5.
        EXPECT_EQ(small.x, big.x * 7 / 10) << i;
        EXPECT_EQ(small.y, big.y * 7 / 10) << i;
        EXPECT_EQ(small.x2, big.x2 * 7 / 10) << i;
        EXPECT_EQ(small.text, big.text);
    }
    using T = std::tuple<int, int, int, bool>;
    // 2000 and 8200 times 0.7 give 1400 and 5740, but the size is 48, not 72 times 0.7.
    EXPECT_EQ(placed(a5, QStringLiteral("1:23.45")).first(), (T{1400, 5740, 48, true}));
    EXPECT_EQ(placed(a5, QStringLiteral(" 42")).first(), (T{1540, 364, 48, true}));
    EXPECT_EQ(placed(a5, QStringLiteral("ｽﾐｽ JOHN")).first(), (T{770, 2450, 36, true}));
    EXPECT_EQ(std::get<2>(placed(a5, QStringLiteral("所 要 時 間")).first()), 16);
}

TEST(TimeSheetLayout, MarksAndGateLines) {
    using T = std::tuple<int, int, int, bool>;
    // A run-1 disqualification with gate "12" and no time.
    TimeSheet dq = runOneSheet();
    dq.first = {SheetMark::DQ, {}, QStringLiteral("12")};
    RecordingPage one(A4);
    printTimeSheet(one, dq);
    // The mark sits 600 above the 8200 line used for a run-1 time.
    EXPECT_EQ(placed(one, QStringLiteral("D.Q")).first(), (T{2000, 7600, 72, true}));
    // On run 1 the gate line has two leading spaces and sits at 9800.
    EXPECT_EQ(placed(one, QStringLiteral("  GateNo 12")).first(), (T{2000, 9800, 28, true}));

    TimeSheet two = runOneSheet();
    two.run = 2;
    two.first = {SheetMark::Time, QStringLiteral("1:00.00"), {}};
    // On run 2 the gate line has no leading spaces and is drawn at 9100 in 26 points. The
    // affiliation then moves up from 5200 to 4900.
    two.second = {SheetMark::DQ, {}, QStringLiteral("12")};
    RecordingPage p2(A4);
    printTimeSheet(p2, two);
    EXPECT_EQ(placed(p2, QStringLiteral("GateNo 12")).first(), (T{2500, 9100, 26, true}));
    EXPECT_EQ(placed(p2, QStringLiteral("ABCｸﾗﾌﾞ")).first(), (T{2000, 4900, 32, false}));

    // Not admitted after run 1: nothing in the time area.
    TimeSheet none = runOneSheet();
    none.first = {SheetMark::Nothing, {}, {}};
    RecordingPage p3(A4);
    printTimeSheet(p3, none);
    // The 72-point texts checked above are the times and marks, so finding none means the time
    // area is empty.
    for (const PageOp& op : p3.texts()) EXPECT_NE(op.font.pointSize, 72) << op.text.toStdString();
}

TEST(TimeSheetLayout, RunTwoWithDsShowsTheMarkAndNoTotal) {
    TimeSheet s = runOneSheet();
    s.run = 2;
    s.first = {SheetMark::Time, QStringLiteral("1:00.00"), {}};
    // DS in run 2 with no total set.
    s.second = {SheetMark::DS, {}, {}};
    RecordingPage page(A4);
    printTimeSheet(page, s);
    using T = std::tuple<int, int, int, bool>;
    EXPECT_EQ(placed(page, QStringLiteral("D.S")),
              (QList<T>{{2500, 7500, 72, true}, {10800, 7500, 72, true}}));
    // Run 1's time moves to x 2500, y 5900 when a second run is shown.
    EXPECT_EQ(placed(page, QStringLiteral("1:00.00")).first(), (T{2500, 5900, 72, true}));
    EXPECT_TRUE(placed(page, QStringLiteral("合　計")).isEmpty());
    int lines = 0;
    for (const PageOp& op : page.ops()) lines += op.kind == PageOp::Line;
    EXPECT_EQ(lines, 12);  // six rules a copy

    // A timed second run with a total fills the total row at 9100, the same height as the run-2
    // gate line.
    s.second = {SheetMark::Time, QStringLiteral("0:59.50"), {}};
    s.total = QStringLiteral("1:59.50");
    RecordingPage finished(A4);
    printTimeSheet(finished, s);
    EXPECT_EQ(placed(finished, QStringLiteral("1:59.50")).first(), (T{2500, 9100, 72, true}));
    EXPECT_EQ(placed(finished, QStringLiteral("合　計")).first(), (T{400, 9100, 24, false}));
}

// The PDF: a landscape A4 page whose two copies read 1:23.45 at 72 points.
TEST(TimeSheetLayout, PdfReadsBackTheTimeAt72Points) {
    test::TempFolder dir;
    const QString path = dir.file(QStringLiteral("sheet.pdf"));
    QString error;
    // Draws into a real PDF at the given path; on failure the message is left in error for the
    // assertion below.
    auto page = print::PainterPage::forPdf(path, timeSheetTitle(), &error, A4);
    ASSERT_TRUE(page) << error.toStdString();
    ASSERT_TRUE(printTimeSheet(*page, runOneSheet()));
    QProcess p;
    // With -bbox, pdftotext writes one element per word with its box in points, and "-" sends it
    // to standard output.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString bbox = QString::fromUtf8(p.readAllStandardOutput());
    // A landscape A4 page is 842 by 595 points.
    EXPECT_TRUE(bbox.contains(QStringLiteral("width=\"842.000000\" height=\"595.000000\"")))
        << bbox.left(300).toStdString();
    int found = 0;
    for (const QString& line : bbox.split(u'\n')) {
        if (!line.contains(QStringLiteral(">1:23.45<")))
            continue;
        ++found;
        // Takes the quoted attribute value that follows the name, e.g. yMin="428.0" gives 428.0.
        const double yMin =
            line.section(QStringLiteral("yMin=\""), 1).section(u'"', 0, 0).toDouble();
        const double yMax =
            line.section(QStringLiteral("yMax=\""), 1).section(u'"', 0, 0).toDouble();
        // Dividing page units by 20 gives points: y 8200 becomes 410, plus the 18 points this
        // layout expects.
        EXPECT_NEAR(yMin, 8200 / 20.0 + 18, 0.5);
        EXPECT_NEAR(yMax - yMin, 72, 10.0);  // the glyph box is about the font size
    }
    // One match for each copy.
    EXPECT_EQ(found, 2);
}

}  // namespace
}  // namespace ginrei::reports
