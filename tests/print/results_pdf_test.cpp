/*
 * Prints the final of a two-run event to a real PDF through the painter page, then reads the file
 * back with the external pdftotext tool so the layout is checked as it lands on paper. The test
 * fills the fixture's session and folder with eight competitors: finishers, a DNS, a DNF, a DQ and
 * one not admitted. It builds the result list once and hands it to printResults. One pdftotext
 * pass with bounding boxes gives each word's right edge for the alignment checks. A second pass in
 * layout mode, with whitespace stripped, gives whole lines for the run counts and the footer.
 */
#include "ReportFixture.h"

#include "core/reports/ResultsReport.h"
#include "print/PainterPage.h"

#include <QProcess>
#include <QRegularExpression>
#include <algorithm>
#include <map>

namespace ginrei::test {
namespace {

// Runs pdftotext with the given arguments and returns its standard output decoded as UTF-8;
// callers pass "-" as the output file so the text arrives on stdout. If the tool is missing or
// runs past 30 s, whatever was read is returned, possibly nothing, and the assertions that follow
// fail instead.
QString pdfText(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), args);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The final of a two-run giant slalom at F 1000 printed to a PDF and read
// back as an official reads it.
TEST_F(ReportFixture, ResultsPdfAlignsThePointsAndCountsEachRun) {
    // Two runs with the Run2 menu mode asks for the final report, which carries a count line for
    // each run.
    session.eventRuns = EventRuns::Two;
    session.menuMode = Phase::Run2;
    state.omitHeader = 1;
    store::EventSettings s = session.folder.loadEventSettings();
    // Discipline 3 with a GS F value of 1000 yields the points checked below, e.g. bib 2 is 0.75 s
    // behind a 100.00 s total: 1000 × 0.75 / 100 = 7.50.
    s.disciplineOption = 3;
    s.fValueGS = 1000;
    session.folder.saveEventSettings(s);
    // 0 chooses race points; the score tests store 1.
    session.folder.savePointsOrScore(0);
    enterField(8);
    saveRace(session.folder, 1, "050.00 ", 0, "050.00 ", 0);    // 1:40.00
    saveRace(session.folder, 2, "050.00 ", 0, "050.75 ", 0);    // 7.50 points
    saveRace(session.folder, 3, "051.00 ", 0, "051.99 ", 0);    // 29.90 points
    saveRace(session.folder, 4, "", 1);                         // run 1 DNS
    saveRace(session.folder, 5, "", 2);                         // run 1 DNF
    saveRace(session.folder, 6, "052.00 ", 0, "", 3, "", "9");  // run 2 DQ
    saveRace(session.folder, 7, "052.50 ", 0, "", 1);           // run 2 DNS
    saveRace(session.folder, 8, "100.00 ", 99);                 // not admitted

    const QString path = folder.file(QStringLiteral("results.pdf"));
    QString error;
    auto pdf = print::PainterPage::forPdf(path, QStringLiteral("公式成績表"), &error);
    // forPdf explains through error why the file could not be opened, printed with the failure.
    ASSERT_TRUE(pdf) << error.toStdString();
    const results::ResultList list =
        results::ResultList::read(session, reports::reportScope(session, state));
    // true forces the points column on, and {} passes no hand-corrected times.
    ASSERT_TRUE(reports::printResults(*pdf, session, state, list, {}, true).delivered);

    // Each word's right edge in points.
    static const QRegularExpression word(QStringLiteral(
        R"re(<word xMin="[\d.]+" yMin="[\d.]+" xMax="([\d.]+)" yMax="[\d.]+">([^<]*)</word>)re"));
    // Keyed by word text, so a word printed twice keeps the right edge seen last.
    std::map<QString, double> rightEdge;
    for (const QString& line :
         pdfText({QStringLiteral("-bbox"), path, QStringLiteral("-")}).split(u'\n')) {
        const QRegularExpressionMatch m = word.match(line);
        if (m.hasMatch())
            rightEdge[m.captured(2)] = m.captured(1).toDouble();
    }
    // Both anchors must exist before comparing, since operator[] below would insert 0 for a
    // missing word.
    ASSERT_TRUE(rightEdge.count(QStringLiteral("29.90")));
    ASSERT_TRUE(rightEdge.count(QStringLiteral("ﾎﾟｲﾝﾄ")));
    // Two decimals, right-aligned under the heading.
    for (const char* points : {"0.00", "7.50"})
        EXPECT_NEAR(rightEdge[QString::fromUtf8(points)], rightEdge[QStringLiteral("29.90")], 0.5)
            << points;
    // A right edge within one point of the heading's shows the column is right-aligned under it.
    EXPECT_NEAR(rightEdge[QStringLiteral("29.90")], rightEdge[QStringLiteral("ﾎﾟｲﾝﾄ")], 1.0);

    // The count line of each run, each line read without its spacing.
    QStringList lines;
    // pdftotext spacing varies, so each line is compared with all whitespace removed and the
    // expected strings are written the same way.
    for (QString line :
         pdfText({QStringLiteral("-layout"), path, QStringLiteral("-")}).split(u'\n'))
        lines << line.remove(QRegularExpression(QStringLiteral("\\s")));
    const auto hasLine = [&](const char* text) {
        const QString t = QString::fromUtf8(text);
        return std::any_of(lines.begin(), lines.end(),
                           [&](const QString& l) { return l.contains(t); });
    };
    // Run 1: seven started (bib 8 included, bib 4 did not), six finished, bib 5 fell.
    EXPECT_TRUE(lines.contains(QStringLiteral("［1stRUN］出走7完走6途中棄権1失格0出走せず1")))
        << lines.join(u'\n').toStdString();
    // Run 2: bibs 1, 2, 3 and 6 started, three finished, bib 6 was disqualified, bib 7 did not
    // start and bib 8 was not admitted.
    EXPECT_TRUE(
        lines.contains(QStringLiteral("［2ndRUN］出走4完走3途中棄権0失格1出走せず1出場制限1")));
    // Bib 6's disqualification names its run, and the gate stored for it, 9, is printed with it.
    EXPECT_TRUE(hasLine("DISQUALIFIED［2ndRUN］(1)"));
    EXPECT_TRUE(hasLine("GateNo9"));
    // The footer's page number ends its line.
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [](const QString& l) { return l.endsWith(QStringLiteral("1/1")); }));
}

}  // namespace
}  // namespace ginrei::test
