/*
 * Lays out a results list page by page, in a fixed order: finisher rows, then the DNS/DNF/DSQ
 * sections for each reported run, the final's not-admitted list, the still-to-come list of
 * provisional results, one count line a run, the hand-mark legend and the signing line with the
 * last footer. printResults runs a fresh ResultsLayout twice: first onto a PageCounter with
 * pageCount 0 to learn how many pages there are, then onto the real page with that total. Within a
 * layout, ensurePage opens pages lazily, closePage prints a footer, and rows_ counts the lines
 * used on the current page. The row position comes from rows_ plus a 35-line offset on a first
 * page that carries the header block.
 */
#include "core/reports/ResultsReport.h"

#include "core/reports/HandMarks.h"
#include "core/reports/HeaderBlock.h"
#include "core/reports/PageCounter.h"
#include "core/reports/ReportText.h"
#include "core/results/RacePoints.h"
#include "core/results/TimeValues.h"

#include <vector>

namespace ginrei::reports {
namespace {

constexpr int kHeaderRowOffset = 35;  // page 1 under the header block: rows 36..50
constexpr int kHeaderPageRows = 15;
constexpr int kPageRows = 50;

int rowY(int k) {
    return 3100 + 205 * k;
}

using results::Entrant;
using results::Finisher;
using results::Outcome;

// One layout prints one list once. Its pagination fields start fresh, so run() is meant for a
// single call per object.
class ResultsLayout {
public:
    // When printPoints is empty, points are printed exactly when the list's last column is race
    // points. The phase decides the run columns.
    ResultsLayout(Page& page, const Session& session, ReportState& state,
                  const results::ResultList& list, const HandCorrected& handCorrected,
                  std::optional<bool> printPoints, int pageCount)
        : page_(page),
          s_(session),
          state_(state),
          list_(list),
          hand_(handCorrected),
          mode_(list.rules().phase),
          printPoints_(
              printPoints.value_or(list.rules().lastColumn == results::LastColumn::RacePoints)),
          pageCount_(pageCount) {}

    ResultsPrint run();

private:
    void finisherRow(const Finisher& f);
    void exceptionSections(int run);
    void notAdmittedSection();
    void stillToComeSection();
    void countLines();
    void legend();
    void closing();
    void runTime(int x, int y, int columnEnd, int run, const Entrant& e);

    void ensurePage();
    void closePage();
    void beforeHeading();
    void afterListRow();
    // The number of rows the current page can take: 15 under the header block, 50 otherwise.
    int rowLimit() const { return headerOnPage_ ? kHeaderPageRows : kPageRows; }
    int currentY() const { return rowY(rows_ + (headerOnPage_ ? kHeaderRowOffset : 0)); }
    void pageHeader();
    void title();
    void competitorColumns(int y, const Entrant& e);

    PageFont bodyFont() const { return {state_.font.name, state_.font.size, false}; }
    bool oneClass() const { return list_.scope().isClass(); }
    // A points column needs both the list carrying race points and the print choice. Choosing
    // points for a list scored otherwise prints no points column.
    bool pointsColumn() const {
        return list_.rules().lastColumn == results::LastColumn::RacePoints && printPoints_;
    }
    // The score column does not depend on printPoints.
    bool scoreColumn() const { return list_.rules().lastColumn == results::LastColumn::Score; }
    static QString lastColumn(const Finisher& f, bool points);
    int lastColumnEnd();
    QString runLabel(int run) const;

    Page& page_;
    const Session& s_;
    ReportState& state_;
    const results::ResultList& list_;
    const HandCorrected& hand_;
    const Phase mode_;
    const bool printPoints_;
    const int pageCount_;  // the document's pages, for "n / N" (0 while counting)
    // This member is initialised from list_, so list_ has to stay declared above it.
    const bool provisional_ = isProvisional(list_);
    // A value of 0 means the heading has not been measured yet (see lastColumnEnd).
    int lastColumnEnd_ = 0;
    HeaderRecords records_;
    PointsOrScore pointsOrScore_ = PointsOrScore::RacePoints;  // the variant
    int marks_ = 0;                                            // hand-corrected times printed

    // Pagination state: pageOpen_ says a page is started and not yet footed; pages_ counts the
    // pages begun so far.
    bool pageOpen_ = false;
    bool headerOnPage_ = false;
    int rows_ = 0;
    int pages_ = 0;
};

ResultsPrint ResultsLayout::run() {
    // The header records, class conditions and variant are loaded before any row, because the
    // first ensurePage prints the header block from them. These loads run in both passes of
    // printResults.
    records_ = loadHeaderRecords(s_);
    loadClassConditions(s_.folder, state_, s_.classes.classCount);
    pointsOrScore_ = pointsOrScoreFromStored(s_.folder.loadPointsOrScore());

    for (const Finisher& f : list_.finishers()) finisherRow(f);
    const int runs = list_.reportedRuns();
    // The runs' sections follow one another; two extra rows between them add to the gap
    // beforeHeading leaves.
    for (int u = 1; u <= runs; ++u) {
        exceptionSections(u);
        if (u < runs)
            rows_ += 2;
    }
    if (mode_ == Phase::Run2)
        notAdmittedSection();
    if (provisional_)
        stillToComeSection();
    countLines();
    // The legend appears only if at least one printed run time carried a hand mark.
    if (marks_ > 0)
        legend();
    closing();

    ResultsPrint result;
    // The count of finishers is the list's size, whatever pages they spread over.
    result.finishers = static_cast<int>(list_.finishers().size());
    result.pages = pages_;
    result.delivered = page_.endDocument();
    return result;
}

// Points print with two decimals and scores right-aligned in 3 characters. A finisher with no
// value gives empty text, and finisherRow then prints nothing in that cell.
QString ResultsLayout::lastColumn(const Finisher& f, bool points) {
    if (points)
        return f.racePoints ? results::racePointsTwoDecimals(*f.racePoints) : QString();
    return f.score ? padRight(*f.score, 3) : QString();
}

// The last column ends where its heading ends, so that the figures stand
// right-aligned under it.
int ResultsLayout::lastColumnEnd() {
    // The position and heading must match what pageHeader prints for the same mode; otherwise the
    // figures would not line up under the heading. The width is measured once and cached.
    if (lastColumnEnd_ == 0) {
        const bool runTwo = mode_ == Phase::Run2;
        const int x = pointsColumn() ? (runTwo ? 10780 : 9600) : (runTwo ? 10620 : 9600);
        const QString heading = pointsColumn() ? QStringLiteral("ﾎﾟｲﾝﾄ")
                                : runTwo       ? QStringLiteral("得 点")
                                               : QStringLiteral("得　点");
        // The heading is measured in the heading font, then the caller's font is put back.
        const PageFont current = page_.font();
        page_.setFont({gothicFontName(), state_.font.size, false});
        lastColumnEnd_ = x + page_.textWidth(heading);
        page_.setFont(current);
    }
    return lastColumnEnd_;
}

// A one-run event gives no label, so its section headings and count line carry no run mark.
QString ResultsLayout::runLabel(int run) const {
    if (s_.eventRuns != EventRuns::Two)
        return {};
    return run == 1 ? QStringLiteral("［1st RUN］") : QStringLiteral("［2nd RUN］");
}

void ResultsLayout::finisherRow(const Finisher& f) {
    ensurePage();
    ++rows_;
    const int y = currentY();
    page_.setFont(bodyFont());
    page_.text(900, y, padRight(f.rank, 3));
    competitorColumns(y, f.entrant);
    // The run-1 time column ends at 8600 when a run-2 column follows it, and at 9600 otherwise.
    runTime(7600, y, mode_ == Phase::Run2 ? 8600 : 9600, 1, f.entrant);
    if (mode_ == Phase::Run2) {
        runTime(8600, y, 9600, 2, f.entrant);
        // f.time is in hundredths of a second: 6532 is printed from 65.32 seconds.
        page_.text(9600, y, results::formatSeconds(f.time / 100.0) + u' ');
    }
    if (pointsColumn() || scoreColumn()) {
        const QString last = lastColumn(f, pointsColumn());
        const int x = mode_ == Phase::Run2 ? 10600 : 9600;
        if (!last.isEmpty())
            page_.textIn(x, y, lastColumnEnd() - x, Align::Right, last);
    }
    // A full page is footed here. The next page opens only when something else is printed, so no
    // blank page follows the list.
    if (rows_ == rowLimit())
        closePage();
}

void ResultsLayout::competitorColumns(int y, const Entrant& e) {
    const store::CompetitorRecord& c = e.competitor;
    page_.text(1700, y, padRight(e.bib, 3));
    // The name is cut to 14 characters and the affiliation to 24. The prefecture column appears
    // only when a prefecture mode is set.
    page_.text(2200, y, leftPart(c.nameKanji, 14));
    if (s_.prefectureMode != PrefectureColumn::None)
        page_.text(3600, y, prefectureColumnText(s_.prefectureMode, c));
    page_.text(4500, y, leftPart(c.affiliation, 24));
}

void ResultsLayout::exceptionSections(int run) {
    // The headings are indexed by the Outcome value, so their order follows the enumerators'
    // values.
    static const char16_t* const headings[] = {u"DID NOT START", u"DID NOT FINISH",
                                               u"DISQUALIFIED"};
    const QString label = runLabel(run);
    for (const Outcome kind :
         {Outcome::DidNotStart, Outcome::DidNotFinish, Outcome::Disqualified}) {
        const std::vector<Entrant>& listed = list_.listed(run, kind);
        // Each of the three kinds gets its heading even when nobody is listed; its count then
        // shows 0.
        beforeHeading();
        const int y = currentY();
        page_.text(1700, y, QString::fromUtf16(headings[static_cast<int>(kind)]));
        // The count carries a leading blank. Disqualified uses ASCII brackets, the other two
        // full-width ones, for example "［1st RUN］（ 3）".
        const QString count = u' ' + QString::number(listed.size());
        page_.text(3500, y,
                   kind == Outcome::Disqualified ? label + QStringLiteral(" (") + count + u')'
                                                 : label + u'（' + count + u'）');
        for (const Entrant& e : listed) {
            ensurePage();
            ++rows_;
            const int rowAt = currentY();
            competitorColumns(rowAt, e);
            // A disqualified row names the gate of the run being listed, right-aligned in 2
            // characters.
            if (kind == Outcome::Disqualified)
                page_.text(7600, rowAt,
                           QStringLiteral("GateNo ") +
                               padRight(run == 2 ? e.race.run2Gate : e.race.run1Gate, 2));
            afterListRow();
        }
    }
}

void ResultsLayout::notAdmittedSection() {
    // Who was held back after run 1 is read from the race records, not from
    // a count the last second-run build left in memory, so the section is
    // there after a restart too.
    const std::vector<Entrant>& held = list_.notAdmitted();
    // Unlike the other sections, this one is left out entirely when it is empty.
    if (held.empty())
        return;
    beforeHeading();
    page_.text(1700, currentY(), QStringLiteral("１本目で出場制限された選手"));
    for (const Entrant& e : held) {
        ensurePage();
        ++rows_;
        const int y = currentY();
        competitorColumns(y, e);
        // Its run-1 time spans to 9600, since these competitors have no run 2.
        runTime(7600, y, 9600, 1, e);
        afterListRow();
    }
}

// Provisional results name those still to come.
void ResultsLayout::stillToComeSection() {
    // The heading and its count are printed even when nobody is waiting. The rows carry no times.
    const std::vector<Entrant>& waiting = list_.stillToCome();
    beforeHeading();
    page_.text(1700, currentY(),
               QStringLiteral("未完了") + u'（' + u' ' + QString::number(waiting.size()) + u'）');
    for (const Entrant& e : waiting) {
        ensurePage();
        ++rows_;
        competitorColumns(currentY(), e);
        afterListRow();
    }
}

// How each reported run went, one line a run after the lists; the final's
// run-2 line also counts those not admitted to it.
void ResultsLayout::countLines() {
    // The first count line sits on the heading line beforeHeading prepared. Each later run takes a
    // new row.
    beforeHeading();
    for (int run = 1; run <= list_.reportedRuns(); ++run) {
        if (run > 1) {
            ensurePage();
            ++rows_;
        }
        const results::RunCount c = list_.count(run);
        QString line = QStringLiteral("出走 %1  完走 %2  途中棄権 %3  失格 %4  出走せず %5")
                           .arg(c.started)
                           .arg(c.finished)
                           .arg(c.didNotFinish)
                           .arg(c.disqualified)
                           .arg(c.didNotStart);
        // The line for run 2 adds the count of competitors not admitted to it.
        if (run == 2)
            line += QStringLiteral("  出場制限 %1").arg(list_.notAdmitted().size());
        const QString label = runLabel(run);
        page_.text(1700, currentY(), label.isEmpty() ? line : label + QStringLiteral("  ") + line);
        afterListRow();
    }
}

// A run time in its column, marked when it was typed by hand.
void ResultsLayout::runTime(int x, int y, int columnEnd, int run, const Entrant& e) {
    // Each printed time with a hand mark adds to marks_, so marks in the not-admitted section also
    // bring the legend.
    const bool marked = hand_.has(run, e.bib);
    printTime(page_, x, y, columnEnd,
              runTimeText(run == 2 ? e.race.run2Time : e.race.run1Time) + u' ', marked);
    marks_ += marked ? 1 : 0;
}

// The legend of the marks, one empty row after the last line of the list.
void ResultsLayout::legend() {
    ensurePage();
    if (rows_ + 2 <= rowLimit()) {
        rows_ += 2;
    } else {
        closePage();
        ensurePage();
        ++rows_;
    }
    page_.setFont(bodyFont());
    page_.text(1700, currentY(), handLegend());
}

void ResultsLayout::closing() {
    // The last list row may have closed the page, so one is reopened for the closing block and
    // footer.
    ensurePage();
    // Provisional results are not signed.
    if (!state_.omitHeader && !provisional_) {
        if (rows_ + (headerOnPage_ ? kHeaderRowOffset : 0) > 48) {
            closePage();
            ensurePage();
        }
        const store::OfficialsRecord& o = records_.officials;
        QString line = QStringLiteral("技術代表  ") + o.juryName[0];
        const QString pref = o.juryPrefecture[0];
        // With race points the prefecture is always shown (its first 4 characters). Otherwise it
        // is shown only when it is not blank.
        if (pointsOrScore_ == PointsOrScore::RacePoints || !pref.trimmed().isEmpty())
            line += QStringLiteral("  (") + pref.left(4) + u')';
        page_.setFont(bodyFont());
        page_.text(1600, 13350, line);
        page_.line(6000, 13570, 10000, 13570);
    }
    // The last footer closes the document's final page; run() then ends the document.
    printPageFooter(page_, s_.settings, pageCount_);
    pageOpen_ = false;
}

void ResultsLayout::ensurePage() {
    if (pageOpen_)
        return;
    // Only pages after the first need newPage; the first is the document's own.
    if (pages_ > 0)
        page_.newPage();
    ++pages_;
    pageOpen_ = true;
    rows_ = 0;
    // headerOnPage_ is set before pageHeader because pageHeader moves the column headings below
    // the header block on that page.
    headerOnPage_ = pages_ == 1 && !state_.omitHeader;
    pageHeader();
    // Every page carries the title and the class, so that a loose page can
    // be told from the pages of another list.
    title();
    if (headerOnPage_) {
        HeaderBlockStyle style;
        style.runs = mode_ == Phase::Run2   ? HeaderRuns::BothRuns
                     : mode_ == Phase::Run1 ? HeaderRuns::RunOne
                                            : HeaderRuns::Single;
        style.headingFont = {gothicFontName(), state_.font.size, false};
        style.juryHeadingX = 900;
        style.technicalHeadingX = 5600;
        style.weatherChars = 10;
        style.snowChars = 20;
        style.closeRunOneGates = true;
        style.classConditionsWhole = true;
        printHeaderBlock(page_, s_, state_, records_, style);
    }
    page_.setFont(bodyFont());
}

// Only foots the page. The next ensurePage starts the following page.
void ResultsLayout::closePage() {
    printPageFooter(page_, s_.settings, pageCount_);
    pageOpen_ = false;
}

void ResultsLayout::beforeHeading() {
    ensurePage();
    if (rows_ < rowLimit() - 3) {
        rows_ += 2;
    } else {
        closePage();
        ensurePage();
    }
    page_.setFont(bodyFont());
}

void ResultsLayout::afterListRow() {
    // A section row closes a full page here, as finisherRow does for its own rows.
    if (rows_ >= rowLimit())
        closePage();
}

void ResultsLayout::pageHeader() {
    const int w = page_.pageWidth();
    page_.setFont({gothicFontName(), 22, true});
    page_.centred(470, s_.settings.eventName.left(24).trimmed());
    page_.setFont({gothicFontName(), state_.font.size, false});
    page_.line(0, 1800, w, 1800);
    page_.line(0, 1500, 1000, 1500);
    page_.line(w - 1000, 1500, w, 1500);

    // The column headings sit below the header block on its page, and near the top elsewhere.
    const int y1 = headerOnPage_ ? 9800 : 2500;
    const int y2 = y1 + 230;
    page_.text(700, y1, QStringLiteral("順 位"));
    page_.text(1300, y1, QStringLiteral("ゼッケン"));
    page_.text(1600, y2, QStringLiteral("ＮＯ"));
    page_.text(2200, y1, QStringLiteral("競　技　者"));
    page_.text(2200, y2, QStringLiteral("氏　　　名"));
    if (s_.prefectureMode != PrefectureColumn::None)
        page_.text(3600, y2, prefectureColumnHeading(s_.prefectureMode));
    page_.text(4500, y2, QStringLiteral("　所　　　　　属"));
    if (mode_ == Phase::Run2) {
        page_.text(7740, y1, QStringLiteral("１本目"));
        page_.text(8740, y1, QStringLiteral("２本目"));
        page_.text(8740, y2, QStringLiteral("時　間"));
        page_.text(9760, y1, QStringLiteral("合　計"));
        page_.text(9760, y2, QStringLiteral("時　間"));
        if (pointsColumn()) {
            page_.text(10780, y1, QStringLiteral("ﾚｰｽ"));
            page_.text(10780, y2, QStringLiteral("ﾎﾟｲﾝﾄ"));
        } else if (scoreColumn()) {
            page_.text(10620, y2, QStringLiteral("得 点"));
        }
    } else if (mode_ == Phase::OneRun) {
        if (pointsColumn()) {
            page_.text(9600, y1, QStringLiteral("ﾚｰｽ"));
            page_.text(9600, y2, QStringLiteral("ﾎﾟｲﾝﾄ"));
        } else if (scoreColumn()) {
            page_.text(9600, y2, QStringLiteral("得　点"));
        }
    }
    // This time heading is printed in every mode; in the two-run layout it sits under the run-1
    // column.
    page_.text(7740, y2, QStringLiteral("時　間"));
    page_.line(4100, y1 + 100, 7400, y1 + 100);
    page_.setFont(bodyFont());
}

void ResultsLayout::title() {
    page_.setFont({gothicFontName(), 16, false});
    // A run-1 list always gets its own title. Other lists are titled provisional or official by
    // provisional_.
    page_.centred(1350, mode_ == Phase::Run1 ? QStringLiteral("１本目成績表")
                        : provisional_       ? QStringLiteral("暫 定 成 績 表")
                                             : QStringLiteral("公 式 成 績 表"));
    page_.setFont(bodyFont());
    page_.centred(1850, reportSubtitle(s_, state_));
    // The class name is printed only when the list's scope is a single class.
    if (oneClass()) {
        page_.text(9000, 1850,
                   QStringLiteral("【") + s_.classes.classNames[list_.scope().classNo] +
                       QStringLiteral("】"));
    }
}

}  // namespace

ResultsPrint printResults(Page& page, const Session& session, ReportState& state,
                          const results::ResultList& list, const HandCorrected& handCorrected,
                          std::optional<bool> printPoints) {
    // Laid out once to count the pages, then printed "n / N".
    PageCounter counter(page);
    const int pages =
        ResultsLayout(counter, session, state, list, handCorrected, printPoints, 0).run().pages;
    return ResultsLayout(page, session, state, list, handCorrected, printPoints, pages).run();
}

bool isProvisional(const results::ResultList& list) {
    // A run-1 list is never provisional, even when it is incomplete.
    return list.rules().phase != Phase::Run1 && !list.complete();
}

QString stillToComeMessage(const results::ResultList& list) {
    // With nobody to come the bib shows as 0. The number is right-aligned in 3 characters, so bib
    // 6 prints "NO.  6".
    return QStringLiteral("NO.%1 の選手の結果がまだありません。")
        .arg(list.firstStillToCome().value_or(0), 3);
}

QString provisionalQuestion(const results::ResultList& list) {
    return stillToComeMessage(list) + QStringLiteral("暫定成績表を印刷しますか？");
}

QString resultsPrintedMessage() {
    return QStringLiteral("公式成績表の印刷が終了しました。");
}

}  // namespace ginrei::reports
