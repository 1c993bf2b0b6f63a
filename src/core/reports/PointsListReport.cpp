/*
 * Builds and prints the list of competitors ordered by SAJ points. pointsListEntries reads the
 * competitors, keeps only the printed class when the event ranks by class, and sorts them.
 * printPointsList then lays them out 40 rows a page. The event title, rules and column headings
 * repeat on every page, while the subtitle, the class and the list title appear on the first page
 * only.
 */
#include "core/reports/PointsListReport.h"

#include "core/reports/HeaderBlock.h"
#include "core/reports/PenaltySheet.h"
#include "core/reports/ReportText.h"
#include "core/reports/TextFit.h"
#include "core/results/Penalty.h"
#include "core/results/RacePoints.h"

#include <algorithm>

namespace ginrei::reports {
namespace {

constexpr int kPageRows = 40;

// Leaves the gothic font set, so callers set the body font again before drawing rows.
void pageHeader(Page& page, const Session& s, const ReportState& state) {
    const int w = page.pageWidth();
    page.setFont({gothicFontName(), 26, true});
    page.centred(500, s.settings.eventName.left(24).trimmed());
    page.setFont({gothicFontName(), state.font.size, false});
    page.line(0, 1800, w, 1800);
    page.line(0, 1500, 1000, 1500);
    page.line(w - 1000, 1500, w, 1500);
    page.text(2200, 3100, QStringLiteral("競　技　者"));
    page.text(2200, 3330, QStringLiteral("氏　　　名"));
    page.text(3600, 3330, prefectureHeading(s));
    page.text(4500, 3330, QStringLiteral("　所　　　　　属"));
    page.text(7740, 3100, QStringLiteral("SAJﾎﾟｲﾝﾄ"));
    page.line(4100, 3200, 7400, 3200);
}

void title(Page& page, const Session& s, const ReportState& state) {
    page.setFont({gothicFontName(), 14, false});
    page.text(4000, 1800, reportSubtitle(s, state));
    // The class name is printed only for one class of a class-ranked event, never for the whole
    // field.
    if (results::ranksByClass(s) && !state.noClassSplit) {
        page.setFont({state.font.name, 12, false});
        fitText(page, 9000, 2900, page.pageWidth(),
                QStringLiteral("【") + s.classes.classNames[state.currentClass].trimmed() +
                    QStringLiteral("】"));
    }
    page.setFont({gothicFontName(), 20, false});
    page.text(3000, 2200, QStringLiteral("競技者ＳＡＪポイント一覧表"));
}

}  // namespace

std::vector<PointsListEntry> pointsListEntries(const Session& session, const ReportState& state) {
    const bool oneClass = results::ranksByClass(session) && !state.noClassSplit;
    const int discipline = session.settings.disciplineOption;
    std::vector<PointsListEntry> entries;
    // Competitors are read by registration number from 1 to competitorCount, skipping empty slots
    // and, for one class, the other classes.
    for (int regNo = 1; regNo <= session.competitorCount; ++regNo) {
        store::CompetitorRecord c = session.folder.loadCompetitor(regNo);
        if (c.isEmptySlot() || (oneClass && c.classNumber() != state.currentClass))
            continue;
        PointsListEntry e;
        e.regNo = regNo;
        e.points = results::sajPoints(c, discipline);
        e.competitor = std::move(c);
        entries.push_back(std::move(e));
    }
    // Competitors with points come first, lowest points first, and those without follow. Being
    // stable, the sort keeps ties and all point-less entries in registration order: none, 12.50,
    // 3.00 become 3.00, 12.50, none.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const PointsListEntry& a, const PointsListEntry& b) {
                         if (a.points.has_value() != b.points.has_value())
                             return a.points.has_value();
                         return a.points && *a.points < *b.points;
                     });
    return entries;
}

bool printPointsList(Page& page, const Session& session, const ReportState& state,
                     const std::vector<PointsListEntry>& entries) {
    const PageFont body{state.font.name, state.font.size, false};
    pageHeader(page, session, state);
    title(page, session, state);
    page.setFont(body);
    int row = 0;
    for (std::size_t n = 0; n < entries.size(); ++n) {
        // Once 40 rows are full the footer closes the page and the row count restarts, while the
        // number n + 1 runs on across pages.
        if (row == kPageRows) {
            printPageFooter(page, session.settings);
            page.newPage();
            pageHeader(page, session, state);
            page.setFont(body);
            row = 0;
        }
        ++row;
        const PointsListEntry& e = entries[n];
        const store::CompetitorRecord& c = e.competitor;
        // Row 1 of each page is at 3705 and row 40 at 11700.
        const int y = 3500 + 205 * row;
        page.text(1700, y, padRight(static_cast<int>(n) + 1, 3));
        // Each text fitted to its column, so a long name never runs into
        // the code beside it.
        fitText(page, 2200, y, 3500, leftPart(c.nameKanji, 20));
        fitText(page, 3500, y, 4400, sajCodeText(c, 6));
        fitText(page, 4400, y, 5300, prefectureColumn(session, c));
        fitText(page, 5300, y, 7500, c.affiliation.trimmed());
        // Right-aligned in a column wide enough for 1000 points and more.
        if (e.points)
            page.textIn(7600, y, page.textWidth(QStringLiteral("00000.00")), Align::Right,
                        results::racePointsText(*e.points));
    }
    // With no entries the single page still gets its headers and footer.
    printPageFooter(page, session.settings);
    return page.endDocument();
}

QString pointsListPrintedMessage() {
    return QStringLiteral("ポイント一覧表の印刷が終了しました。");
}

}  // namespace ginrei::reports
