/*
 * Prints the flash (速報) report: the finishers of a ResultList down to the requested last rank,
 * each row with rank, bib, name, optional prefecture, affiliation, times and gap. FlashLayout
 * keeps the running row, page and mark counts. run walks the finishers and opens pages through
 * beginPage, which prints the column header and, on the first page, the title block; a page is
 * closed with its footer once it holds pageRows rows. The rows are followed by the mark legend
 * when a time was marked, and then the document ends. flashScope clamps the class and picks whom
 * the list covers.
 */
#include "core/reports/FlashReport.h"

#include "core/reports/HandMarks.h"
#include "core/reports/ReportText.h"
#include "core/Session.h"
#include "core/results/TimeValues.h"

#include <algorithm>

namespace ginrei::reports {
namespace {

// The first page holds two rows fewer because rowY pushes its rows two spacings down, under the
// title block.
constexpr int kFirstPageRows = 48;
constexpr int kPageRows = 50;

class FlashLayout {
public:
    // More than 15 places switches to dense rows: 205 apart from 3100 instead of 520 apart from
    // 2300.
    FlashLayout(Page& page, const Session& session, const FlashRequest& request,
                const results::ResultList& list, const HandCorrected& handCorrected)
        : page_(page),
          s_(session),
          r_(request),
          list_(list),
          hand_(handCorrected),
          runTwo_(list.runTwo()),
          dense_(request.places > 15) {}

    FlashPrint run();

private:
    bool oneClass() const { return list_.scope().isClass(); }
    void beginPage();
    void columnHeader();
    void titleBlock();
    void legend();
    int pageRows() const { return pages_ == 1 ? kFirstPageRows : kPageRows; }
    // Rows count from 1. Dense, first page, row 1: 205 × 3 + 3100 = 3715; normal, later page, row
    // 1: 520 + 2300 = 2820.
    int rowY() const {
        const int spacing = dense_ ? 205 : 520;
        const int start = dense_ ? 3100 : 2300;
        return spacing * (rows_ + (pages_ == 1 ? 2 : 0)) + start;
    }

    Page& page_;
    const Session& s_;
    const FlashRequest& r_;
    const results::ResultList& list_;
    const HandCorrected& hand_;
    const bool runTwo_;
    const bool dense_;
    bool pageOpen_ = false;
    int rows_ = 0;  // rows on the current page
    int pages_ = 0;
    int printed_ = 0;
    int marks_ = 0;  // hand-corrected times printed
};

FlashPrint FlashLayout::run() {
    for (const results::Finisher& f : list_.finishers()) {
        // The list is walked in rank order, so the first finisher ranked past places ends it, and
        // tied finishers at the last rank all print.
        if (f.rank > r_.places)
            break;
        if (!pageOpen_)
            beginPage();
        ++rows_;
        ++printed_;
        const int y = rowY();
        const results::Entrant& e = f.entrant;
        const store::CompetitorRecord& c = e.competitor;
        page_.setFont({gothicFontName(), r_.font.size, false});
        page_.text(900, y, padRight(f.rank, 3));
        page_.text(1700, y, padRight(e.bib, 3));
        page_.text(2200, y, leftPart(c.nameKanji, 14));
        if (s_.prefectureMode != PrefectureColumn::None)
            page_.text(3600, y, prefectureColumnText(s_.prefectureMode, c));
        page_.text(4500, y, leftPart(c.affiliation, 24));
        // The gap is printed from the second row on.
        const QString gapText = printed_ > 1 ? results::formatSeconds(f.gap / 100.0) : QString();
        // A time typed by hand is marked. In run 2 the run-1 time is not
        // printed: a run-1 time typed by hand marks the total made with it.
        const bool run1ByHand = hand_.has(1, e.bib);
        const bool run2ByHand = runTwo_ && hand_.has(2, e.bib);
        if (runTwo_) {
            printTime(page_, 7600, y, 8600, runTimeText(e.race.run2Time), run2ByHand);
            // In run 2 the list's time goes in the total column and is marked when run 1 was typed
            // by hand; f.time and f.gap are divided by 100 into the seconds that formatSeconds
            // takes.
            printTime(page_, 8600, y, 9600, results::formatSeconds(f.time / 100.0), run1ByHand);
            if (!gapText.isEmpty())
                page_.text(9600, y, gapText);
        } else {
            printTime(page_, 7600, y, 8600, runTimeText(e.race.run1Time), run1ByHand);
            if (!gapText.isEmpty())
                page_.text(8600, y, gapText);
        }
        // Both marks of a row are counted; at the end it only matters whether the sum is above
        // zero.
        marks_ += (run1ByHand ? 1 : 0) + (run2ByHand ? 1 : 0);
        // A full page gets its footer at once and the next row opens a new page, so a list that
        // ends exactly on a full page leaves no page open.
        if (rows_ == pageRows()) {
            printPageFooter(page_, s_.settings);
            pageOpen_ = false;
        }
    }
    // This also happens when places is below the first finisher's rank.
    if (!pageOpen_ && pages_ == 0)
        beginPage();  // nobody to print: one page with its headings
    if (marks_ > 0)
        legend();
    // A page closed by filling up already has its footer.
    if (pageOpen_)
        printPageFooter(page_, s_.settings);
    FlashPrint result;
    result.rows = printed_;
    result.pages = pages_;
    result.delivered = page_.endDocument();
    return result;
}

// The legend of the marks, one empty row after the last row printed (on
// a page of its own when the last page is full).
void FlashLayout::legend() {
    if (!pageOpen_)
        beginPage();
    // One blank row is left when two rows still fit; otherwise the legend takes the next row. Of
    // 48 first-page rows, 46 used gives row 48, and 47 used also gives 48.
    rows_ += rows_ + 2 <= pageRows() ? 2 : 1;
    page_.setFont({gothicFontName(), r_.font.size, false});
    page_.text(1700, rowY(), handLegend());
}

void FlashLayout::beginPage() {
    // The document starts with a page, so only later pages call newPage.
    if (pages_ > 0)
        page_.newPage();
    ++pages_;
    pageOpen_ = true;
    rows_ = 0;
    columnHeader();
    if (pages_ == 1)
        titleBlock();
}

void FlashLayout::columnHeader() {
    const int w = page_.pageWidth();
    page_.setFont({gothicFontName(), 26, true});
    page_.centred(500, s_.settings.eventName.left(24).trimmed());
    page_.setFont({gothicFontName(), r_.font.size, false});
    page_.line(0, 1500, 1000, 1500);
    page_.line(w - 1000, 1500, w, 1500);
    page_.line(0, 1800, w, 1800);
    // The heading sits lower on the first page, leaving room above it for the title block.
    const int y1 = pages_ == 1 ? 3000 : 2500;
    const int y2 = y1 + 230;
    page_.text(700, y1, QStringLiteral("順 位"));
    page_.text(1300, y1, QStringLiteral("ゼッケン"));
    page_.text(1600, y2, QStringLiteral("ＮＯ"));
    page_.text(2200, y1, QStringLiteral("競　技　者"));
    page_.text(2200, y2, QStringLiteral("氏　　　名"));
    if (s_.prefectureMode != PrefectureColumn::None)
        page_.text(3600, y1, prefectureColumnHeading(s_.prefectureMode));
    page_.text(4500, y2, QStringLiteral("　所　　　　　属"));
    const QString clock = QStringLiteral("MM:SS.HH");
    if (runTwo_) {
        page_.text(7350, y1, QStringLiteral("２本目時間"));
        page_.text(7520, y2, clock);
        page_.text(8620, y1, QStringLiteral("合計時間"));
        page_.text(8620, y2, clock);
        page_.text(9800, y1, QStringLiteral("時間差"));
        page_.text(9600, y2, clock);
    } else {
        page_.text(7690, y1, QStringLiteral("時　間"));
        page_.text(7490, y2, clock);
        page_.text(8790, y1, QStringLiteral("時間差"));
        page_.text(8570, y2, clock);
    }
}

void FlashLayout::titleBlock() {
    // Run 2 is labelled 2本目, run 1 of a two-run event １本目, and a single-run event gets no label.
    QString runLabel;
    if (runTwo_)
        runLabel = QStringLiteral("2本目");
    else if (s_.eventRuns == EventRuns::Two)
        runLabel = QStringLiteral("１本目");
    page_.setFont({gothicFontName(), 18, false});
    page_.text(4000, 2040, runLabel + QStringLiteral(" 速 報"));

    const QString gender = genderName(s_);
    const QString name = disciplineName(s_);
    QString subtitle = gender + u' ' + name;
    const bool classes = classesInUse(s_);
    // Classes over the whole field drop the gender; one class with a stored sex names it with 子;
    // otherwise gender and discipline stand.
    if (classes && !oneClass()) {
        subtitle = name + QStringLiteral("    ");
    } else if (classes) {
        const QString classSex = s_.folder.loadBibClass(list_.scope().classNo).sex.trimmed();
        if (!classSex.isEmpty())
            subtitle = classSex + QStringLiteral("子") + name;
    }
    // The subtitle and the class name switch to the request's font.
    page_.setFont({r_.font.name, r_.font.size, false});
    page_.text(4600, 2500, subtitle);
    if (oneClass())
        page_.text(9000, 2500,
                   QStringLiteral("【") + s_.classes.classNames[list_.scope().classNo].trimmed() +
                       QStringLiteral("】"));
}

}  // namespace

FlashPrint printFlashReport(Page& page, const Session& session, const FlashRequest& request,
                            const results::ResultList& list, const HandCorrected& handCorrected) {
    return FlashLayout(page, session, request, list, handCorrected).run();
}

results::ResultScope flashScope(const Session& session, FlashRequest& request) {
    const bool classes = classesInUse(session);
    if (classes && !request.wholeField) {
        // An out-of-range class is clamped and written back into the request: 0 becomes 1, 12
        // becomes 10.
        request.flashClass = std::clamp(request.flashClass, 1, 10);
        return results::ResultScope::ofClass(request.flashClass);
    }
    request.flashClass = 1;
    return results::ResultScope::wholeField();
}

QString flashPrintedMessage() {
    return QStringLiteral("速報印刷が終了しました。");
}

QString flashTooManyPlacesMessage(int competitors) {
    return QStringLiteral("印刷人数は %1人までです。").arg(competitors);
}

QString flashNoPlacesMessage() {
    return QStringLiteral("人数を入力して下さい。");
}

}  // namespace ginrei::reports
