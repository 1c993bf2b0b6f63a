/*
 * Lays out the passing-record table: a grid of boxes, 20 to a column, each with one starter's bib
 * in its left half and an empty right half. PassingLayout::run chooses the starters and their
 * order from the start-list variant. It fixes the column width once from the field size, then
 * passes entries numbered 1, 2, 3 … to entry. entry places each box and, when a page's columns are
 * full, starts a new page with a fresh header. The PassingTablePrint it fills records the layout
 * used and whether the document was handed over.
 */
#include "core/reports/PassingTableReport.h"

#include "core/reports/ReportText.h"
#include "core/reports/StartListReport.h"

#include <algorithm>

namespace ginrei::reports {
namespace {

constexpr int kRowsPerColumn = 20;
// 600 twips a row, so a full column of 20 boxes is 12000 twips tall, from 2600 down to 14600.
constexpr int kRowHeight = 12000 / kRowsPerColumn;
constexpr int kOriginX = 400;
constexpr int kOriginY = 2600;
constexpr int kBoxWidth = 1750;

// Rounds up for positive operands: ceilDiv(41, 20) is 3. ceilDiv(0, 20) is 0, which run lifts to
// one column.
int ceilDiv(int a, int b) {
    return (a + b - 1) / b;
}

class PassingLayout {
public:
    PassingLayout(Page& page, const Session& session, const ReportState& state,
                  PassingPerPage choice)
        : page_(page), s_(session), state_(state), mode_(session.menuMode) {
        // No choice yet: the smallest table, 60 a page.
        const int c = choice == PassingPerPage::None ? 1 : static_cast<int>(choice);
        // Enum values 1 to 4 give 3 to 6 columns of 20: P60 gives 3 columns, P120 gives 6.
        result_.columnsPerPage = c + 2;
    }

    PassingTablePrint run();

private:
    void header();
    void entry(int n, int bib);
    QString runLabel() const;
    QString subtitle() const;
    void font(int size) { page_.setFont({state_.font.name, size, false}); }

    Page& page_;
    const Session& s_;
    const ReportState& state_;
    const Phase mode_;
    PassingTablePrint result_;
};

PassingTablePrint PassingLayout::run() {
    const std::vector<startorder::RunTwoStarter>& sequence = state_.runTwo.runTwoSequence;
    const StartListVariant variant = startListVariant(s_, state_);
    // Only a built run-2 order counts the admitted starters; every other variant sizes the table
    // by the session's competitor count.
    const int n = variant == StartListVariant::RunTwoBuilt ? state_.runTwo.admittedCount()
                                                           : s_.competitorCount;
    const int columnsNeeded = std::max(1, ceilDiv(n, kRowsPerColumn));
    result_.columnsUsed = std::min(result_.columnsPerPage, columnsNeeded);
    // The 10500-twip width is shared only among the columns needed: 45 starters with 4 columns a
    // page use 3 columns of 3500 twips; no starters get one column of 10500.
    result_.columnWidth = 10500 / result_.columnsUsed;
    result_.pages = 1;
    header();

    int count = 0;
    if (variant == StartListVariant::RunTwoBuilt) {
        for (const startorder::RunTwoStarter& starter : sequence) entry(++count, starter.bib);
    } else {
        // The whole field when the user asked for no class split or the event has no classes;
        // otherwise only competitors of state.currentClass.
        const bool everyone = state_.noClassSplit || !classesInUse(s_);
        // Bibs are scanned in ascending order and empty start slots are skipped, so numbering
        // follows bib order.
        for (int b = 1; b <= store::EventFolder::MaxBib; ++b) {
            const store::StartSlotRecord slot = s_.folder.loadStartSlot(b);
            if (slot.isEmpty())
                continue;
            if (!everyone &&
                s_.folder.loadCompetitor(slot.regNumber()).classNumber() != state_.currentClass)
                continue;
            ++count;
            // In this variant the bib loop only counts the class's starters; the bib printed at
            // each count comes from the run-2 sequence at the same position, not from b.
            if (variant == StartListVariant::RunTwoSameOrder) {
                // The bibs the same-order start list just printed.
                if (count > state_.runTwo.sameOrderCount ||
                    count > static_cast<int>(sequence.size()))
                    break;
                entry(count, sequence[static_cast<size_t>(count - 1)].bib);
            } else {
                entry(count, b);
            }
        }
    }
    result_.delivered = page_.endDocument();
    return result_;
}

// Expects n to arrive as 1, 2, 3 … because the page break fires only on the first row of the first
// column past the pages so far. With 3 columns a page, n = 61 gives column 4, row 1, so page 2
// begins and the box lands in its column 1 at (400, 2600).
void PassingLayout::entry(int n, int bib) {
    result_.entries = std::max(result_.entries, n);
    const int column = ceilDiv(n, kRowsPerColumn);
    const int row = n - (column - 1) * kRowsPerColumn;
    const int perPage = result_.columnsPerPage;
    if (column == perPage * result_.pages + 1 && row == 1) {
        page_.newPage();
        ++result_.pages;
        header();
    }
    const int columnOnPage = column - perPage * (result_.pages - 1);
    const int x = (columnOnPage - 1) * result_.columnWidth + kOriginX;
    const int y = (row - 1) * kRowHeight + kOriginY;
    // Column headings sit 240 twips above the first box of each column.
    if (row == 1) {
        font(12);
        page_.text(x + 280, y - 240, QStringLiteral("ZNo"));
        page_.text(x + 1115, y - 240, QStringLiteral("通過"));
    }
    font(24);
    page_.box(x, y, x + kBoxWidth, y + kRowHeight);
    // The divider splits the 1750-twip box at 875; the bib goes in the left half.
    page_.line(x + kBoxWidth / 2, y, x + kBoxWidth / 2, y + kRowHeight);
    page_.text(x + 30, y + 80, padRight(bib, 3));
}

// Two-run pre-race mode gets the run-1 label, a run-2 start list the run-2 label, anything else
// the one-run label.
QString PassingLayout::runLabel() const {
    if (mode_ == Phase::PreRaceTwoRuns)
        return QStringLiteral("１本目");
    if (startListRun(mode_) == 2)
        return QStringLiteral("2本目");
    return QStringLiteral("１本競技");
}

// No classes: gender, discipline and run. Whole field of a class event: discipline and run with
// the first to last class name, classCount clamped to 1..10. One class: its bracketed name, led by
// the bib class record's sex text when not blank, otherwise by the event's gender.
QString PassingLayout::subtitle() const {
    const QString g = genderName(s_);
    const QString d = disciplineName(s_);
    const QString l = runLabel();
    const ClassTable& classes = s_.classes;
    if (!classesInUse(s_))
        return g + u' ' + d + QStringLiteral("  ") + l;
    if (state_.noClassSplit) {
        const int last = std::clamp(classes.classCount, 1, 10);
        return QStringLiteral("   ") + d + l + QStringLiteral("【") +
               classes.classNames[1].trimmed() + QStringLiteral(" ～　") +
               classes.classNames[last].trimmed() + QStringLiteral("】");
    }
    const int k = std::clamp(state_.currentClass, 1, 10);
    const QString classPart =
        QStringLiteral("         【") + classes.classNames[k].trimmed() + QStringLiteral("】");
    const QString sexText = s_.folder.loadBibClass(k).sex;
    if (sexText.trimmed().isEmpty())
        return g + u' ' + d + QStringLiteral("  ") + l + classPart;
    return sexText + QStringLiteral(" 子  ") + d + QStringLiteral("  ") + l + classPart;
}

// Drawn on page 1 by run and again after every newPage in entry, so each page has the title, its
// number, the subtitle and the recorder's line.
void PassingLayout::header() {
    font(24);
    page_.text(3800, 400, QStringLiteral("通 過 記 録 表"));
    font(12);
    page_.text(9800, 660, QStringLiteral("No.%1").arg(page_.pageNumber()));
    page_.text(3850, 1200, subtitle());
    font(16);
    page_.text(3800, 1700, QStringLiteral("出　発・旗門（第　　～　　旗門）・決　勝"));
    font(12);
    page_.text(500, 1750, QStringLiteral("記録者"));
    page_.line(500, 2000, 3500, 2000);
}

}  // namespace

PassingTablePrint printPassingTable(Page& page, const Session& session, const ReportState& state,
                                    PassingPerPage choice) {
    return PassingLayout(page, session, state, choice).run();
}

}  // namespace ginrei::reports
