/*
 * Checks the footer printPageFooter draws on a recording page 11000 twips wide, on page 3. It
 * draws a full-width rule at 14000, 1000-twip rules at both ends at 14300, the venue cut to its
 * first 16 characters and joined to the date with "/" at the left, and the page label at the
 * right.
 */
#include "core/reports/ReportText.h"
#include "print/RecordingPage.h"

#include <gtest/gtest.h>

namespace ginrei::print {
namespace {

TEST(PageFooter, RulesVenueDateAndPageNumberAtTheFooterBase) {
    // The page starts at page 1, so two newPage calls make this page 3.
    RecordingPage page(11000);
    page.newPage();
    page.newPage();  // page 3
    store::EventSettings settings;
    // The venue as read from its 30-byte field: more than 16 characters.
    settings.venue = QStringLiteral("銀嶺高原スキー場第一ゲレンデ特設コース");
    settings.eventDate = QStringLiteral("2027/01/10");
    reports::printPageFooter(page, settings);

    QList<QList<int>> lines;
    for (const PageOp& op : page.ops())
        if (op.kind == PageOp::Line)
            lines << QList<int>{op.x, op.y, op.x2, op.y2};
    EXPECT_EQ(lines, (QList<QList<int>>{{0, 14000, 11000, 14000},
                                        {0, 14300, 1000, 14300},
                                        {10000, 14300, 11000, 14300}}));
    const QList<PageOp> texts = page.texts();
    ASSERT_EQ(texts.size(), 2);
    EXPECT_EQ(texts[0].x, 100);
    EXPECT_EQ(texts[0].y, 13750);
    EXPECT_EQ(texts[0].text, QStringLiteral("銀嶺高原スキー場第一ゲレンデ特設/2027/01/10"));
    EXPECT_EQ(texts[1].x, 9500);
    EXPECT_EQ(texts[1].y, 13750);
    EXPECT_EQ(texts[1].text, QStringLiteral("Page / 3"));
    EXPECT_EQ(texts[1].page, 3);
}

}  // namespace
}  // namespace ginrei::print
