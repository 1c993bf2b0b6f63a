#pragma once

#include "core/reports/Page.h"

namespace ginrei::reports {

// A page that draws nothing and counts the pages a layout begins, so that a
// document can be laid out once to learn its length and then printed with
// "n / N" on every page. Texts are measured on the page the document will
// be drawn on, so both passes break their pages alike.
class PageCounter : public Page {
public:
    explicit PageCounter(Page& measuring) : measuring_(measuring) {}

    void setFont(const PageFont& font) override {
        font_ = font;
        measuring_.setFont(font);
    }
    PageFont font() const override { return font_; }
    void text(int, int, const QString&) override {}
    void textIn(int, int, int, Align, const QString&) override {}
    void line(int, int, int, int) override {}
    void box(int, int, int, int) override {}
    int textWidth(const QString& text) const override { return measuring_.textWidth(text); }
    int pageWidth() const override { return measuring_.pageWidth(); }
    int pageHeight() const override { return measuring_.pageHeight(); }
    PageFormat format() const override { return measuring_.format(); }
    void newPage() override { ++pages_; }
    int pageNumber() const override { return pages_; }
    bool endDocument() override { return true; }
    QString error() const override { return {}; }

    // The pages begun so far.
    int pages() const { return pages_; }

private:
    Page& measuring_;
    PageFont font_;
    int pages_ = 1;
};

}  // namespace ginrei::reports
