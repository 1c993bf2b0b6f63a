#pragma once

#include <QString>

namespace ginrei::reports {

// How a text stands in its width.
enum class Align { Left, Right, Centre };

// A font as the reports name it: the family as the report names it ("ＭＳ
// ゴシック", the body font the user chose), the size in points and the
// weight. The page that draws maps the name to a font it has.
struct PageFont {
    QString name;
    int pointSize = 10;
    bool bold = false;

    bool operator==(const PageFont&) const = default;
};

// The sheet a report is printed on: the paper and which way up. The lists
// are A4 portrait; time sheets are A4 or A5 landscape.
enum class PaperSize { A4, A5 };
enum class Orientation { Portrait, Landscape };
struct PageFormat {
    PaperSize paper = PaperSize::A4;
    Orientation orientation = Orientation::Portrait;

    bool operator==(const PageFormat&) const = default;
};

// One printed document, page after page. Coordinates are twips (1/1440
// inch) from the top left of the printable part of the page; a text's y is
// the top of the text, not its baseline. The reports lay themselves out on
// this interface only, so the same routine draws on paper, into a PDF and
// into a recording for the tests. Measuring text is part of the page, since
// only the page knows the font it really draws with.
class Page {
public:
    virtual ~Page() = default;

    // The font of the texts that follow, until the next call.
    virtual void setFont(const PageFont& font) = 0;
    virtual PageFont font() const = 0;

    // A text whose top left corner is (x, y).
    virtual void text(int x, int y, const QString& text) = 0;
    // A text in the column from x to x + width, left, right or centred.
    virtual void textIn(int x, int y, int width, Align align, const QString& text) = 0;
    virtual void line(int x1, int y1, int x2, int y2) = 0;
    // The outline of the rectangle with corners (x1, y1) and (x2, y2).
    virtual void box(int x1, int y1, int x2, int y2) = 0;

    // The width of a text in the current font, in twips.
    virtual int textWidth(const QString& text) const = 0;
    // The sheet the document is printed on.
    virtual PageFormat format() const = 0;
    // The printable width and height of the page, in twips.
    virtual int pageWidth() const = 0;
    virtual int pageHeight() const = 0;

    // Closes the current page and starts the next one.
    virtual void newPage() = 0;
    // The number of the page being drawn, from 1.
    virtual int pageNumber() const = 0;
    // Ends the document and hands it over (to the printer, to the file).
    // False when that failed; error() says why.
    virtual bool endDocument() = 0;
    virtual QString error() const = 0;

    // A text centred across the whole page width at y.
    void centred(int y, const QString& s) { textIn(0, y, pageWidth(), Align::Centre, s); }
};

}  // namespace ginrei::reports
