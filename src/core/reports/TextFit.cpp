#include "core/reports/TextFit.h"

#include "core/reports/ReportText.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace ginrei::reports {
namespace {

// Sets the largest size from the current one down to the smallest that
// makes `text` at most `width` wide; the text, cut between whole
// characters when even the smallest size is too wide.
QString shrinkToFit(Page& page, int width, const QString& text) {
    PageFont font = page.font();
    while (font.pointSize > kSmallestPointSize && page.textWidth(text) > width) {
        --font.pointSize;
        page.setFont(font);
    }
    QString shown = text;
    int count = static_cast<int>(shown.size());
    while (count > 0 && page.textWidth(shown) > width) shown = leftChars(text, --count);
    return shown;
}

}  // namespace

QString leftChars(const QString& text, int count) {
    if (count >= text.size())
        return text;
    if (count <= 0)
        return {};
    // The cut falls on the last boundary between whole characters at or
    // before `count`: a half-width kana and its sound mark, or the two
    // halves of a surrogate pair, are one character on paper.
    QTextBoundaryFinder boundaries(QTextBoundaryFinder::Grapheme, text);
    boundaries.setPosition(count);
    if (!boundaries.isAtBoundary())
        boundaries.toPreviousBoundary();
    return text.left(std::max<qsizetype>(0, boundaries.position()));
}

void fitText(Page& page, int x, int y, int end, const QString& text) {
    const QString s = leftPart(text, static_cast<int>(text.size()));
    if (s.isEmpty())
        return;
    const PageFont current = page.font();
    page.text(x, y, shrinkToFit(page, end - x, s));
    page.setFont(current);
}

void fitTextIn(Page& page, int x, int y, int width, Align align, const QString& text) {
    const QString s = text.trimmed();
    if (s.isEmpty())
        return;
    const PageFont current = page.font();
    page.textIn(x, y, width, align, shrinkToFit(page, width, s));
    page.setFont(current);
}

void printCompetitorColumns(Page& page, int y, const store::CompetitorRecord& c,
                            PrefectureColumn prefectureMode, const CompetitorColumns& columns) {
    // Without a prefecture or region column the name may use its room.
    const bool homeColumn = prefectureMode != PrefectureColumn::None;
    fitText(page, columns.name, y, homeColumn ? columns.prefecture : columns.affiliation,
            leftPart(c.nameKanji, 14));
    if (homeColumn)
        fitText(page, columns.prefecture, y, columns.affiliation,
                prefectureColumnText(prefectureMode, c));
    fitText(page, columns.affiliation, y, columns.end - kTimeGap, leftPart(c.affiliation, 24));
}

}  // namespace ginrei::reports
