#pragma once

#include "core/reports/Page.h"

#include <QList>
#include <QString>

namespace ginrei::print {

// One drawing operation as a report asked for it.
struct PageOp {
    enum Kind { Text, Line, Box, NewPage, EndDocument };
    Kind kind = Text;
    int page = 1;  // the page it was drawn on
    int x = 0, y = 0;
    int x2 = 0, y2 = 0;  // the other end of a line or box
    int width = 0;       // the column of an aligned text (0: plain text)
    reports::Align align = reports::Align::Left;
    reports::PageFont font;  // the font current when the text was drawn
    QString text;
};

// A page that draws nothing and keeps every operation with its coordinates
// and font, for the tests of the report layouts. It measures a text as the
// report fonts' fixed pitch: a full-width character as wide as the font is
// high, a half-width one half that.
class RecordingPage : public reports::Page {
public:
    // The printable area of a format as the PDFs are made: the sheet (A4
    // portrait is 595 by 842 points) less a quarter inch at each side.
    explicit RecordingPage(reports::PageFormat format = {});
    RecordingPage(int width, int height = 16120) : width_(width), height_(height) {}

    void setFont(const reports::PageFont& font) override { font_ = font; }
    reports::PageFont font() const override { return font_; }
    void text(int x, int y, const QString& text) override;
    void textIn(int x, int y, int width, reports::Align align, const QString& text) override;
    void line(int x1, int y1, int x2, int y2) override;
    void box(int x1, int y1, int x2, int y2) override;
    int textWidth(const QString& text) const override;
    reports::PageFormat format() const override { return format_; }
    int pageWidth() const override { return width_; }
    int pageHeight() const override { return height_; }
    void newPage() override;
    int pageNumber() const override { return page_; }
    bool endDocument() override;
    QString error() const override { return failure_; }

    // Makes endDocument fail with `reason`, as a refused print job does.
    void failOnEnd(const QString& reason) { failure_ = reason; }

    const QList<PageOp>& ops() const { return ops_; }
    // The texts only, in drawing order.
    QList<PageOp> texts() const;
    // The texts of one page whose top is at y.
    QList<PageOp> textsAt(int page, int y) const;
    // The first text equal to `s`, or nullptr.
    const PageOp* findText(const QString& s) const;
    int pageCount() const { return page_; }

private:
    QList<PageOp> ops_;
    reports::PageFont font_;
    reports::PageFormat format_;
    int width_, height_;
    int page_ = 1;
    QString failure_;
};

}  // namespace ginrei::print
