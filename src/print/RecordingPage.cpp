/*
 * Records each drawing call of a report as a PageOp, without drawing anything. Each op is tagged
 * with the current page number, and each text also carries the font current at the time. newPage
 * logs its marker before it advances the counter, so the marker carries the number of the page it
 * closes. The query methods filter that log by kind, page, top or text.
 */
#include "print/RecordingPage.h"

#include "print/PainterPage.h"

namespace ginrei::print {

RecordingPage::RecordingPage(reports::PageFormat format) : format_(format) {
    const QSize points = pageSizeOf(format).sizePoints();
    const bool landscape = format.orientation == reports::Orientation::Landscape;
    // Points times 20 gives twips, and the margin comes off both sides. A4 portrait gives 595 * 20
    // - 720 = 11180 twips wide and 842 * 20 - 720 = 16120 high; landscape swaps the sheet's two
    // sides.
    width_ = (landscape ? points.height() : points.width()) * 20 - 2 * kPdfMargin;
    height_ = (landscape ? points.width() : points.height()) * 20 - 2 * kPdfMargin;
}

void RecordingPage::text(int x, int y, const QString& text) {
    PageOp op;
    op.kind = PageOp::Text;
    op.page = page_;
    op.x = x;
    op.y = y;
    op.font = font_;
    op.text = text;
    ops_ << op;
}

void RecordingPage::textIn(int x, int y, int width, reports::Align align, const QString& text) {
    PageOp op;
    op.kind = PageOp::Text;
    op.page = page_;
    op.x = x;
    op.y = y;
    op.width = width;
    op.align = align;
    op.font = font_;
    op.text = text;
    ops_ << op;
}

void RecordingPage::line(int x1, int y1, int x2, int y2) {
    PageOp op;
    op.kind = PageOp::Line;
    op.page = page_;
    op.x = x1;
    op.y = y1;
    op.x2 = x2;
    op.y2 = y2;
    ops_ << op;
}

void RecordingPage::box(int x1, int y1, int x2, int y2) {
    PageOp op;
    op.kind = PageOp::Box;
    op.page = page_;
    op.x = x1;
    op.y = y1;
    op.x2 = x2;
    op.y2 = y2;
    ops_ << op;
}

int RecordingPage::textWidth(const QString& text) const {
    // A character below U+0100 or in the half-width katakana block U+FF61..U+FF9F counts as half
    // an em; any other character counts as a full em. With a 10-point font the em is 200 twips, so
    // "Aあ" measures 100 + 200 = 300.
    const int em = font_.pointSize * 20;
    int w = 0;
    for (QChar c : text)
        w += c.unicode() < 0x100 || (c.unicode() >= 0xFF61 && c.unicode() <= 0xFF9F) ? em / 2 : em;
    return w;
}

void RecordingPage::newPage() {
    PageOp op;
    op.kind = PageOp::NewPage;
    op.page = page_;
    ops_ << op;
    ++page_;
}

bool RecordingPage::endDocument() {
    PageOp op;
    op.kind = PageOp::EndDocument;
    op.page = page_;
    ops_ << op;
    // The EndDocument op is logged either way. The call fails only when failOnEnd has stored a
    // non-empty reason.
    return failure_.isEmpty();
}

QList<PageOp> RecordingPage::texts() const {
    QList<PageOp> out;
    for (const PageOp& op : ops_)
        if (op.kind == PageOp::Text)
            out << op;
    return out;
}

QList<PageOp> RecordingPage::textsAt(int page, int y) const {
    QList<PageOp> out;
    for (const PageOp& op : ops_)
        if (op.kind == PageOp::Text && op.page == page && op.y == y)
            out << op;
    return out;
}

const PageOp* RecordingPage::findText(const QString& s) const {
    for (const PageOp& op : ops_)
        if (op.kind == PageOp::Text && op.text == s)
            return &op;
    return nullptr;
}

}  // namespace ginrei::print
