/*
 * Prints the start list, one row a competitor: running number, bib, competitor columns and either
 * the run-1 time or blank time lines to fill in. run() takes its rows from one of three sources
 * chosen by startListVariant: the built second-run sequence, the same-order starters kept by
 * keepSameOrderStarters, or the bib slots filtered by class. printRow opens a page at its first
 * row and foots it when it is full. pageClosed_ lets run() add the last footer only when it is
 * still missing. Footers carry no page total here.
 */
#include "core/reports/StartListReport.h"

#include "core/reports/HeaderBlock.h"
#include "core/reports/ReportText.h"
#include "core/results/TimeValues.h"
#include "core/reports/TextFit.h"

#include <algorithm>

namespace ginrei::reports {
namespace {

constexpr int kHeaderFirstLine = 36;  // page 1 under the header block: lines 36..50
constexpr int kLastLine = 50;

// A blank line printed in each time column, to be written in by hand.
const QString kTimeLine = QStringLiteral(" --------");

bool secondRunList(Phase phase) {
    return startListRun(phase) == 2;
}

class StartListLayout {
public:
    StartListLayout(Page& page, const Session& session, ReportState& state)
        : page_(page), s_(session), state_(state), mode_(session.menuMode) {}

    StartListPrint run();

private:
    // For the first-run list, race stays empty because no times are printed from it.
    struct Row {
        int bib = 0;
        store::CompetitorRecord competitor;
        store::RaceRecord race;
    };

    void printRow(const Row& row);
    void pageHeading();
    void headerBlock();
    PageFont bodyFont() const { return {state_.font.name, state_.font.size, false}; }
    bool oneClass() const { return classesInUse(s_) && !state_.noClassSplit; }

    Page& page_;
    const Session& s_;
    ReportState& state_;
    const Phase mode_;
    HeaderRecords records_;
    bool headerOnPage_ = false;  // this page carries the header block
    bool pageClosed_ = false;    // the footer of the last page is printed
    int rowsOnPage_ = 0;
    // This running number is also the row count that run() returns.
    int running_ = 0;  // running start number within this print
    int pages_ = 0;
};

StartListPrint StartListLayout::run() {
    records_ = loadHeaderRecords(s_);
    // The conditions are read now rather than trusted from whenever a screen
    // last loaded them: a start list printed before the race would
    // otherwise show the blank class start times of a state never loaded.
    loadClassConditions(s_.folder, state_, s_.classes.classCount);

    startorder::RunTwoState& runTwo = state_.runTwo;
    const StartListVariant variant = startListVariant(s_, state_);
    // The built order is printed without a class filter. Entries whose bib lies outside 1..MaxBib
    // are skipped.
    if (variant == StartListVariant::RunTwoBuilt) {
        for (const startorder::RunTwoStarter& starter : runTwo.runTwoSequence) {
            const int bib = starter.bib;
            if (bib < 1 || bib > store::EventFolder::MaxBib)
                continue;
            const store::StartSlotRecord slot = s_.folder.loadStartSlot(bib);
            Row row{bib, s_.folder.loadCompetitor(slot.regNumber()), s_.folder.loadRace(bib)};
            printRow(row);
        }
    } else if (variant == StartListVariant::RunTwoSameOrder) {
        // The sequence is rebuilt from the current records before printing, so only its first
        // sameOrderCount entries are read.
        keepSameOrderStarters(s_, state_);
        for (int i = 0; i < runTwo.sameOrderCount; ++i) {
            const int bib = runTwo.runTwoSequence[static_cast<size_t>(i)].bib;
            const store::StartSlotRecord slot = s_.folder.loadStartSlot(bib);
            printRow({bib, s_.folder.loadCompetitor(slot.regNumber()), s_.folder.loadRace(bib)});
        }
    } else {
        // With no class split, or with classes unused, every filled bib slot is printed.
        const bool everyone = state_.noClassSplit || !classesInUse(s_);
        for (int bib = 1; bib <= store::EventFolder::MaxBib; ++bib) {
            const store::StartSlotRecord slot = s_.folder.loadStartSlot(bib);
            if (slot.isEmpty())
                continue;
            Row row{bib, s_.folder.loadCompetitor(slot.regNumber()), {}};
            if (!everyone && row.competitor.classNumber() != state_.currentClass)
                continue;
            printRow(row);
        }
    }
    // The last page gets its footer unless a full page just closed; a list
    // without anyone is one page with its footer only.
    if (!pageClosed_)
        printPageFooter(page_, s_.settings);
    StartListPrint result;
    result.rows = running_;
    result.pages = std::max(pages_, 1);
    result.delivered = page_.endDocument();
    return result;
}

void StartListLayout::printRow(const Row& row) {
    // The first row of a page opens it, after the previous page was footed.
    if (rowsOnPage_ == 0) {
        // The page before was closed with its footer; the next one starts
        // only now, so a list that fills its last page exactly ends there.
        if (pages_ > 0)
            page_.newPage();
        ++pages_;
        pageClosed_ = false;
        headerOnPage_ = pages_ == 1 && !state_.omitHeader;
        pageHeading();
        if (headerOnPage_)
            headerBlock();
    }
    ++running_;
    ++rowsOnPage_;
    const int line = headerOnPage_ ? kHeaderFirstLine - 1 + rowsOnPage_ : rowsOnPage_;
    const int y = startListRowY(line);
    const store::CompetitorRecord& c = row.competitor;
    page_.setFont(bodyFont());
    page_.text(900, y, padRight(running_, 3));
    page_.text(1700, y, padRight(row.bib, 3));
    printCompetitorColumns(page_, y, c, s_.prefectureMode);
    // A second-run list shows the run-1 time as minutes, a full-width colon and seconds, fitted
    // between 7600 and 8600, followed by a blank run-2 line. A first-run list shows one blank
    // line, or two in a two-run event.
    if (secondRunList(mode_)) {
        const QString t = row.race.run1Time;
        fitText(page_, 7600, y, 8600,
                QStringLiteral("\u3000") + results::minutesField(t).toString() +
                    QStringLiteral("：") + results::secondsField(t).toString());
        page_.text(8600, y, kTimeLine);
    } else {
        page_.text(7600, y, kTimeLine);
        if (s_.eventRuns == EventRuns::Two)
            page_.text(8600, y, kTimeLine);
    }
    const int capacity = headerOnPage_ ? kLastLine - kHeaderFirstLine + 1 : kLastLine;
    // A full page is footed at once and rowsOnPage_ reset, so the next row opens a new page.
    if (rowsOnPage_ == capacity) {
        printPageFooter(page_, s_.settings);
        pageClosed_ = true;
        rowsOnPage_ = 0;
    }
}

void StartListLayout::pageHeading() {
    const int w = page_.pageWidth();
    page_.setFont({gothicFontName(), 22, true});
    page_.centred(470, leftChars(s_.settings.eventName, 24).trimmed());
    page_.line(0, 1500, 1000, 1500);
    page_.line(w - 1000, 1500, w, 1500);
    page_.line(0, 1800, w, 1800);

    // The column headings move below the header block on its page.
    const int y0 = headerOnPage_ ? 9800 : 2500;
    const int y1 = y0 + 230;
    page_.setFont({gothicFontName(), state_.font.size, false});
    page_.text(1300, y0, QStringLiteral("ゼッケン"));
    page_.text(1600, y1, QStringLiteral("ＮＯ"));
    page_.text(2200, y0, QStringLiteral("競　技　者"));
    page_.text(2200, y1, QStringLiteral("氏　　　名"));
    if (s_.prefectureMode != PrefectureColumn::None)
        page_.text(3600, y1, prefectureColumnHeading(s_.prefectureMode));
    page_.text(4500, y1, QStringLiteral("　所　　　　　属"));
    if (secondRunList(mode_)) {
        page_.text(7740, y0, QStringLiteral("１本目"));
        page_.text(7740, y1, QStringLiteral("時　間"));
        page_.text(8740, y0, QStringLiteral("２本目"));
        page_.text(8740, y1, QStringLiteral("時　間"));
        page_.text(9760, y0, QStringLiteral("合　計"));
        page_.text(9760, y1, QStringLiteral("時　間"));
    } else {
        page_.text(7740, y0, QStringLiteral("時　間"));
    }
    page_.line(4100, y0 + 100, 7400, y0 + 100);

    QString title = QStringLiteral("スタートリスト");
    if (mode_ == Phase::PreRaceTwoRuns)
        title += QStringLiteral("１本目");
    else if (secondRunList(mode_))
        title += QStringLiteral("２本目");
    page_.setFont({gothicFontName(), 18, false});
    // The title is cut to 10 characters.
    page_.centred(1350, title.left(10));

    page_.setFont(bodyFont());
    page_.centred(1850, reportSubtitle(s_, state_));
    if (oneClass()) {
        const int k = state_.currentClass;
        // A class number outside 1..10 prints empty brackets.
        const QString className = k >= 1 && k <= 10 ? s_.classes.classNames[k] : QString();
        fitText(page_, 9000, 1850, page_.pageWidth(),
                QStringLiteral("【") + className + QStringLiteral("】"));
    }
}

void StartListLayout::headerBlock() {
    HeaderBlockStyle style;
    // A first run of a two-run event gets the run-one header block, a second-run list gets both
    // runs, and every other phase gets the single layout.
    style.runs = mode_ == Phase::PreRaceTwoRuns ? HeaderRuns::RunOne
                 : secondRunList(mode_)         ? HeaderRuns::BothRuns
                                                : HeaderRuns::Single;
    style.headingFont = bodyFont();
    printHeaderBlock(page_, s_, state_, records_, style);
}

}  // namespace

StartListVariant startListVariant(const Session& session, const ReportState& state) {
    if (!secondRunList(session.menuMode))
        return StartListVariant::RunOne;
    // Run2InRun1Order always prints the first-run order. Other second-run phases print it only
    // when the state says so.
    return session.menuMode == Phase::Run2InRun1Order || state.runTwo.sameOrderAsRunOne
               ? StartListVariant::RunTwoSameOrder
               : StartListVariant::RunTwoBuilt;
}

void keepSameOrderStarters(const Session& session, ReportState& state) {
    startorder::RunTwoState& runTwo = state.runTwo;
    // The count restarts at 0. The sequence grows only when needed and is never shrunk, so entries
    // past the count stay as they were.
    runTwo.sameOrderCount = 0;
    const bool everyone = state.noClassSplit || !classesInUse(session);
    for (int bib = 1; bib <= store::EventFolder::MaxBib; ++bib) {
        const store::StartSlotRecord slot = session.folder.loadStartSlot(bib);
        if (slot.isEmpty())
            continue;
        const int classNo = session.folder.loadCompetitor(slot.regNumber()).classNumber();
        if (!everyone && classNo != state.currentClass)
            continue;
        const int status = session.folder.loadRace(bib).status1();
        // Only run-1 status 0 or 99 keeps a competitor in the same-order list.
        if (status != 0 && status != 99)
            continue;
        const auto n = static_cast<size_t>(runTwo.sameOrderCount);
        if (runTwo.runTwoSequence.size() <= n)
            runTwo.runTwoSequence.resize(n + 1);
        // Each entry keeps the bib and its class number.
        runTwo.runTwoSequence[n] = {bib, classNo};
        ++runTwo.sameOrderCount;
    }
}

StartListPrint printStartList(Page& page, const Session& session, ReportState& state) {
    return StartListLayout(page, session, state).run();
}

}  // namespace ginrei::reports
