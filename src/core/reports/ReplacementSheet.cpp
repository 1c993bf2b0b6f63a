/*
 * Builds and prints the one-page record of how a missed time was replaced. makeReplacementSheet
 * copies the event settings, run count, source, origin and accepted calculation into a
 * ReplacementSheet and reads the competitor's and neighbours' names from the event folder.
 * printReplacementSheet then lays that sheet out top to bottom with a running y in twips: title
 * block, competitor details, neighbours' table, sum and correction, result line and signature
 * lines, then ends the document. The caption and number formatters are public so a screen can show
 * the same texts.
 */
#include "core/reports/ReplacementSheet.h"

#include "core/reports/ReportText.h"
#include "core/results/RaceField.h"
#include "core/results/TimeValues.h"

#include <cstdlib>

namespace ginrei::reports {

namespace {

// Vertical step in twips between printed lines; larger gaps are multiples of it.
constexpr int RowHeight = 330;

// Columns of the neighbours' table: left edges and widths in twips.
constexpr int ColNo = 300;
constexpr int ColOrder = 900;
constexpr int ColBib = 1900;
constexpr int ColName = 2800;
constexpr int ColA = 5600;
constexpr int ColReplacement = 7000;
constexpr int ColDifference = 8500;
// Width of the right-aligned box for the three time columns, so their digits line up on the right
// edge.
constexpr int TimeWidth = 1200;

}  // namespace

QString sheetTitle() {
    return QStringLiteral("代替タイム計算書");
}

QString sourceCaption(timing::ReplacementSource source) {
    return source == timing::ReplacementSource::Backup ? QStringLiteral("予備計時（Ｂ系統）")
                                                       : QStringLiteral("手計時");
}

QString skipCaption(timing::SkipReason reason) {
    switch (reason) {
        case timing::SkipReason::NoATime:
            return QStringLiteral("Ａ系統のタイムなし");
        case timing::SkipReason::ATypedByHand:
            return QStringLiteral("Ａ系統のタイムが手入力");
        case timing::SkipReason::NoReplacement:
            return QStringLiteral("代替タイムなし");
    }
    return {};
}

// Converts hundredths to seconds for formatSeconds, e.g. 6543 becomes 65.43.
QString sheetTime(int hundredths) {
    return results::formatSeconds(hundredths / 100.0);
}

// The sign comes from the value and the magnitude splits into whole seconds and two zero-padded
// hundredths: -7 gives "-0.07", 125 gives "+1.25", and 0 gives "+0.00".
QString sheetDifference(int hundredths) {
    const int m = std::abs(hundredths);
    return (hundredths < 0 ? u'-' : u'+') +
           QStringLiteral("%1.%2").arg(m / 100).arg(m % 100, 2, 10, QLatin1Char('0'));
}

ReplacementSheet makeReplacementSheet(const Session& session,
                                      const timing::ReplacementCalculation& calc,
                                      timing::ReplacementSource source, const QString& origin) {
    ReplacementSheet sheet;
    sheet.settings = session.settings;
    sheet.twoRuns = session.eventRuns == EventRuns::Two;
    sheet.source = source;
    sheet.origin = origin;
    sheet.calc = calc;
    results::RaceField field(session.folder);
    field.readCompetitors(session.folder);
    // A bib outside the start list (a refused calculation) has no name.
    const int regNo = field.regNo(calc.bib);
    // A regNo of 0 or less leaves name and affiliation empty, so the sheet still prints.
    if (regNo > 0) {
        sheet.name = field.nameKanji(regNo).trimmed();
        sheet.affiliation = session.folder.loadCompetitor(regNo).affiliation.trimmed();
    }
    // Names are keyed by bib for the table's lookup at print time; a repeated bib keeps the last
    // name read.
    for (const timing::Neighbour& n : calc.neighbours)
        sheet.names[n.bib] = field.nameKanji(field.regNo(n.bib)).trimmed();
    return sheet;
}

bool printReplacementSheet(Page& page, const ReplacementSheet& sheet) {
    const timing::ReplacementCalculation& c = sheet.calc;
    // The page width sets the length of every full-width rule.
    const int w = page.pageWidth();
    const PageFont body{gothicFontName(), 10, false};

    page.setFont({gothicFontName(), 20, true});
    page.centred(500, sheetTitle());
    page.setFont({gothicFontName(), 12, false});
    page.centred(1100, sheet.settings.eventName.trimmed());
    page.setFont(body);
    // The run label appears only in two-run events; run 2 prints as the second run and any other
    // run as the first.
    page.text(
        300, 1600,
        QStringLiteral("開催日　%1　　%2")
            .arg(sheet.settings.eventDate.trimmed(),
                 sheet.twoRuns ? (c.run == 2 ? QStringLiteral("２本目") : QStringLiteral("１本目"))
                               : QString()));
    page.line(0, 1950, w, 1950);

    // The competitor and where the replacement time came from.
    int y = 2150;
    page.text(
        300, y,
        QStringLiteral("ゼッケン　%1　　%2　　%3").arg(c.bib).arg(sheet.name, sheet.affiliation));
    y += RowHeight;
    page.text(300, y, QStringLiteral("代替タイムの種類　") + sourceCaption(sheet.source));
    y += RowHeight;
    page.text(300, y, QStringLiteral("資料　") + sheet.origin);
    y += RowHeight;
    page.text(300, y,
              QStringLiteral("スタート順　") + (c.orderFromJournal
                                                    ? QStringLiteral("計時記録のスタート信号による")
                                                    : QStringLiteral("スタートリストによる")));
    y += RowHeight;
    page.text(300, y, QStringLiteral("本人の代替ネットタイム　") + sheetTime(c.ownReplacement));

    // The ten neighbours.
    y += RowHeight * 2;
    page.text(ColNo, y, QStringLiteral("No"));
    page.text(ColOrder, y, QStringLiteral("ｽﾀｰﾄ順"));
    page.text(ColBib, y, QStringLiteral("ZNo"));
    page.text(ColName, y, QStringLiteral("氏　　名"));
    page.textIn(ColA, y, TimeWidth, Align::Right, QStringLiteral("Ａタイム"));
    page.textIn(ColReplacement, y, TimeWidth, Align::Right, QStringLiteral("代替タイム"));
    page.textIn(ColDifference, y, TimeWidth, Align::Right, QStringLiteral("差(Ａ－代替)"));
    y += RowHeight;
    // The rule sits 40 twips above the first data row, under the header.
    page.line(0, y - 40, w, y - 40);
    // Rows are numbered from 1 in the neighbours' order, independent of their start positions.
    int number = 0;
    for (const timing::Neighbour& n : c.neighbours) {
        ++number;
        page.textIn(ColNo, y, 400, Align::Right, QString::number(number));
        page.textIn(ColOrder, y, 600, Align::Right, QString::number(n.position));
        page.textIn(ColBib, y, 500, Align::Right, QString::number(n.bib));
        const auto name = sheet.names.find(n.bib);
        // A bib with no stored name prints an empty name cell.
        page.text(ColName, y, name == sheet.names.end() ? QString() : name->second);
        page.textIn(ColA, y, TimeWidth, Align::Right, sheetTime(n.aTime));
        page.textIn(ColReplacement, y, TimeWidth, Align::Right, sheetTime(n.replacement));
        page.textIn(ColDifference, y, TimeWidth, Align::Right, sheetDifference(n.difference()));
        y += RowHeight;
    }
    page.line(0, y - 40, w, y - 40);
    page.text(ColName, y, QStringLiteral("差の合計"));
    page.textIn(ColDifference, y, TimeWidth, Align::Right, sheetDifference(c.differenceSum));
    y += RowHeight;
    page.text(ColName, y, QStringLiteral("補正値（合計÷10、1/100秒に四捨五入）"));
    page.textIn(ColDifference, y, TimeWidth, Align::Right, sheetDifference(c.correction));
    y += RowHeight;
    // This line is printed only when neighbours were excluded; each appears as bib with its
    // reason, joined by an ideographic comma.
    if (!c.skipped.empty()) {
        QStringList skipped;
        for (const timing::SkippedNeighbour& s : c.skipped)
            skipped << QStringLiteral("%1（%2）").arg(s.bib).arg(skipCaption(s.reason));
        page.text(300, y, QStringLiteral("除外した競技者　") + skipped.join(QStringLiteral("、")));
        y += RowHeight;
    }

    // The result.
    y += RowHeight;
    page.setFont({gothicFontName(), 14, true});
    // All three figures come straight from the calculation; nothing is recomputed here.
    page.text(
        300, y,
        QStringLiteral("代替タイム　%1 ＋ (%2) ＝ %3")
            .arg(sheetTime(c.ownReplacement), sheetDifference(c.correction), sheetTime(c.time)));
    page.setFont(body);

    // Signatures.
    y += RowHeight * 4;
    for (const QString& role : {QStringLiteral("計時委員長"), QStringLiteral("技術代表")}) {
        page.text(300, y, role);
        page.line(2000, y + 250, 6500, y + 250);
        page.text(6700, y, QStringLiteral("印"));
        y += RowHeight * 3;
    }
    // The footer uses the default page count; endDocument's result tells the caller whether the
    // page delivered the sheet.
    printPageFooter(page, sheet.settings);
    return page.endDocument();
}

}  // namespace ginrei::reports
