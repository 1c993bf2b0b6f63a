/*
 * Shows the race penalty of each class in a tabbed window whose tab 0 is a cover and whose tab k
 * is class k. The constructor computes every class's result first, then builds the controls, fills
 * each class's top-ten grid once and shows the lower half for the current tab. That order matters:
 * buildControls takes the tab count from results_, and buildCoverTab reads computed_ and rules_.
 * results_ and topTenGrids_ are both indexed by class number minus one. Changing tab clears and
 * refills the lower half, which all tabs share; printing writes the class into the shared print
 * choices before printing the penalty sheet.
 */
#include "app/penalty/PenaltyScreen.h"

#include "app/shell/Widgets.h"
#include "core/reports/PenaltySheet.h"
#include "core/store/StoreError.h"

#include <QDir>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace ginrei::app {
namespace {

// Column widths in twips as the screen was laid out, shown at 15 twips a
// pixel.
constexpr int kTopTenWidths[] = {500, 500, 800, 1180, 800, 1800, 1000, 1000, 1200};
// Eight widths for the eight headings of the best-at-start grid; kTopTenWidths holds nine for the
// nine top-ten headings.
constexpr int kBestWidths[] = {500, 500, 900, 1400, 800, 1960, 900, 1000};

// `widths` must hold at least as many entries as `headings`. The grid is read-only and sized
// exactly to its columns and rows.
QTableWidget* makeGrid(QWidget* parent, const QString& name, int rows, const QStringList& headings,
                       const int* widths) {
    auto* grid = new QTableWidget(rows, static_cast<int>(headings.size()), parent);
    grid->setObjectName(name);
    grid->setHorizontalHeaderLabels(headings);
    grid->verticalHeader()->hide();
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // One Tab stop: the arrow keys move within the grid.
    grid->setTabKeyNavigation(false);
    // Every row and column in view, without scroll bars.
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The width starts with the frame on both sides, and each column's pixel width is added to it.
    int width = 2 * grid->frameWidth();
    for (int c = 0; c < headings.size(); ++c) {
        // Integer division, then a 12-pixel margin: 1800 twips gives 1800 / 15 + 12 = 132 px, and
        // 500 twips gives 33 + 12 = 45 px.
        grid->setColumnWidth(c, widths[c] / 15 + 12);
        width += grid->columnWidth(c);
    }
    // The fixed row height must match the 22 used in the height below, or rows would be cut off
    // with no scroll bar to reach them.
    grid->verticalHeader()->setDefaultSectionSize(22);
    // For 10 rows this is the header height + 220 + both frame edges.
    const int height =
        grid->horizontalHeader()->sizeHint().height() + rows * 22 + 2 * grid->frameWidth();
    grid->setFixedSize(width, height);
    return grid;
}

// Columns 0–2 and 6 onward are right-aligned; columns 3–5 stay left-aligned.
void setRow(QTableWidget* grid, int row, const QStringList& cells) {
    for (int c = 0; c < cells.size(); ++c) {
        auto* item = new QTableWidgetItem(cells[c]);
        if (c <= 2 || c >= 6)
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->setItem(row, c, item);
    }
}

// A read-only box that takes no focus, so Tab never stops on it.
QLineEdit* figureBox(QWidget* parent, const QString& name) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::NoFocus);
    box->setAlignment(Qt::AlignRight);
    box->setMaximumWidth(110);
    return box;
}

}  // namespace

// session_ refers to context.session, so it holds no copy of the session.
PenaltyScreen::PenaltyScreen(AppContext& context, std::shared_ptr<PrintChoices> choices,
                             QWidget* parent)
    : QWidget(parent), context_(context), session_(context.session), choices_(std::move(choices)) {
    setObjectName(QStringLiteral("ペナルティー設定画面"));
    setWindowTitle(QStringLiteral("        ペナルティー設定画面　（データー格納ホルダー【") +
                   QDir(session_.folder.path()).dirName() + QStringLiteral("】）"));
    // Must run before buildControls, which makes one tab for each entry in results_.
    compute();
    buildControls();
    // The grids are filled once; results_ never changes while the screen is open.
    for (int k = 1; k <= static_cast<int>(results_.size()); ++k) fillTopTen(k);
    // The first tab is the cover, so this leaves the lower half empty at first.
    showSelected();
}

void PenaltyScreen::compute() {
    // The settings are read now, every time the screen opens: the F value
    // and the minimum penalty never depend on the settings screen having
    // been confirmed since the program started.
    computed_ = runGuarded(context_.messenger, [&] {
        // The class tabs follow results_.size(), so only the results this lambda pushed get a tab.
        rules_ = results::penaltyRules(session_);
        const std::vector<results::Entrant> field = results::readEntrants(session_.folder);
        // With one penalty for the whole field there is a single result, numbered class 1. With
        // byClass and 3 classes, results 1, 2 and 3 are pushed in order.
        const int classCount = rules_.byClass ? session_.classes.classCount : 1;
        for (int k = 1; k <= classCount; ++k)
            results_.push_back(results::classPenalty(field, rules_, k));
    });
}

void PenaltyScreen::buildControls() {
    auto* outer = new QVBoxLayout(this);

    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("タブ"));
    tabs_->addTab(buildCoverTab(), QStringLiteral("表紙"));
    // Adding the class tabs after the cover makes tab index k show class k.
    for (int k = 1; k <= static_cast<int>(results_.size()); ++k)
        tabs_->addTab(buildClassTab(k), QStringLiteral("ｸﾗｽ%1").arg(k));
    outer->addWidget(tabs_);
    // Each tab change clears and refills the lower half.
    connect(tabs_, &QTabWidget::currentChanged, this, &PenaltyScreen::showSelected);
    // Ctrl+Tab and Ctrl+Shift+Tab step through the tabs wherever the focus is.
    const auto shortcut = [this](QKeySequence keys, int step) {
        // The widget-with-children context makes the shortcut work only while the focus is inside
        // this screen.
        auto* s = new QShortcut(keys, this, [this, step] { stepTab(step); });
        s->setContext(Qt::WidgetWithChildrenShortcut);
    };
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab), 1);
    // Ctrl+Shift+Tab can reach Qt as Backtab or as Tab with Shift, so both are bound to step back.
    shortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), -1);
    shortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), -1);

    auto* bestCaption = new QLabel(QStringLiteral("TEH BEST 5  AT START"), this);
    outer->addWidget(bestCaption);
    bestGrid_ = makeGrid(
        this, QStringLiteral("グリッドベスト"), 5,
        {QStringLiteral("順位"), QStringLiteral("ＺNo"), QStringLiteral("ｺｰﾄﾞ番号"),
         QStringLiteral("   名   前"), QStringLiteral("　県　名"), QStringLiteral(" 所        属"),
         QStringLiteral("SAJﾎﾟｲﾝﾄ"), QStringLiteral("競技結果")},
        kBestWidths);
    outer->addWidget(bestGrid_, 0, Qt::AlignLeft);

    // The sums and the calculation: A + B − C = TOTAL, : 10 = penalty.
    auto* figures = new QGridLayout;
    // Each label sits in column 2i and its box in column 2i + 1, so the three pairs fill columns
    // 0–5 of row 0.
    const QString sumCaptions[] = {QStringLiteral("SUM -A-"), QStringLiteral("SUM -C-"),
                                   QStringLiteral("SUM -B-")};
    for (int i = 0; i < 3; ++i) {
        sums_[i] = figureBox(this, indexedName(QStringLiteral("ポイントtext"), i));
        figures->addWidget(new QLabel(sumCaptions[i], this), 0, 2 * i);
        figures->addWidget(sums_[i], 0, 2 * i + 1);
    }
    // A sign follows each of the five boxes, which gives A ＋ B － C ＝ TOTAL … : 10 = penalty. The
    // last sign is empty, so nothing follows the penalty box.
    const QString signs[] = {QStringLiteral("＋"), QStringLiteral("－"), QStringLiteral("＝"),
                             QStringLiteral(" : 10 = "), QString()};
    auto* line = new QHBoxLayout;
    for (int i = 0; i < 5; ++i) {
        calculation_[i] = figureBox(this, indexedName(QStringLiteral("ポイントABC"), i));
        // The TOTAL caption goes before the fourth box, the one holding the total.
        if (i == 3)
            line->addWidget(new QLabel(QStringLiteral("TOTAL"), this));
        line->addWidget(calculation_[i]);
        if (!signs[i].isEmpty())
            line->addWidget(new QLabel(signs[i], this));
    }
    line->addStretch();
    figures->addLayout(line, 1, 0, 1, 6);
    const QString penaltyCaptions[] = {QStringLiteral("ペナルティー計算値"),
                                       QStringLiteral("ミニマムペナルティー"),
                                       QStringLiteral("採用ペナルティー")};
    // The calculated, minimum and adopted penalties take rows 2, 3 and 4, with their captions
    // spanning columns 0–1.
    for (int i = 0; i < 3; ++i) {
        penalties_[i] = new QLabel(this);
        penalties_[i]->setObjectName(indexedName(QStringLiteral("ラベルペナルティー"), i));
        penalties_[i]->setMinimumWidth(90);
        penalties_[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        penalties_[i]->setFrameShape(QFrame::Panel);
        penalties_[i]->setFrameShadow(QFrame::Sunken);
        figures->addWidget(new QLabel(penaltyCaptions[i], this), 2 + i, 0, 1, 2);
        figures->addWidget(penalties_[i], 2 + i, 2);
    }
    // Column 6 takes all spare width, so the figures stay packed to the left.
    figures->setColumnStretch(6, 1);
    outer->addLayout(figures);

    auto* buttons = new QHBoxLayout;
    auto* printButton = new CommandButton(QStringLiteral("印　刷"), this);
    printButton->setObjectName(QStringLiteral("印刷ボタン"));
    auto* back = new CommandButton(QStringLiteral("戻る"), this);
    back->setObjectName(QStringLiteral("戻るボタン"));
    buttons->addStretch();
    buttons->addWidget(printButton);
    buttons->addWidget(back);
    outer->addLayout(buttons);
    outer->addStretch();
    connect(printButton, &QPushButton::clicked, this, &PenaltyScreen::print);
    connect(back, &QPushButton::clicked, this, &PenaltyScreen::leave);
}

QWidget* PenaltyScreen::buildCoverTab() {
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    cover_ = new QLabel(page);
    cover_->setObjectName(QStringLiteral("表紙"));
    cover_->setTextFormat(Qt::PlainText);
    QStringList lines;
    lines << session_.settings.eventName.trimmed();
    // rules_ was read only when compute succeeded; otherwise the cover shows just the event name
    // and the hint.
    if (computed_) {
        const int d = rules_.discipline;
        // Only indices 0–4 are looked up in disciplineNames; any other value shows an empty name.
        const QString discipline =
            d >= 0 && d < 5 ? session_.disciplineNames[d].trimmed() : QString();
        lines << QStringLiteral("種目　%1").arg(discipline);
        // A training race has no F value, so a sentence replaces the number.
        lines << (rules_.training() ? QStringLiteral("トレーニングにはＦ値がありません。")
                                    : QStringLiteral("Ｆ値　%1").arg(rules_.fValue));
        lines << QStringLiteral("ミニマムペナルティー　%1")
                     .arg(reports::penaltyFigure(rules_.minimumPenalty));
    }
    lines << QString() << QStringLiteral("Ctrl+Tab でクラスのタブに進みます。");
    cover_->setText(lines.join(u'\n'));
    column->addWidget(cover_);
    column->addStretch();
    return page;
}

QWidget* PenaltyScreen::buildClassTab(int classNo) {
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    auto* frame = new QFrame(page);
    frame->setObjectName(indexedName(QStringLiteral("絵"), classNo));
    auto* inFrame = new QVBoxLayout(frame);
    QString caption = QStringLiteral("THE BEST 10 AFTER FINISH");
    // classNames is indexed directly by the 1-based class number.
    if (rules_.byClass)
        caption += QStringLiteral("　　【") + session_.classes.classNames[classNo].trimmed() +
                   QStringLiteral("】");
    inFrame->addWidget(new QLabel(caption, frame));
    QTableWidget* grid =
        makeGrid(frame, indexedName(QStringLiteral("グリッド順位"), classNo), 10,
                 {QStringLiteral("順位"), QStringLiteral("ＺNo"), QStringLiteral("ｺｰﾄﾞNo"),
                  QStringLiteral("   名   前"), QStringLiteral("県　名"),
                  QStringLiteral("         所        属"), QStringLiteral("SAJﾎﾟｲﾝﾄ"),
                  QStringLiteral("ﾍﾞｽﾄ5ﾎﾟｲﾝﾄ"), QStringLiteral("今回ﾚｰｽﾎﾟｲﾝﾄ")},
                 kTopTenWidths);
    inFrame->addWidget(grid, 0, Qt::AlignLeft);
    // Tabs are built in class order 1..n, so the grid for class k lands at index k − 1, as
    // fillTopTen expects.
    topTenGrids_.push_back(grid);
    column->addWidget(frame);
    column->addStretch();
    return page;
}

void PenaltyScreen::fillTopTen(int classNo) {
    const results::PenaltyResult& r = results_[static_cast<size_t>(classNo - 1)];
    QTableWidget* grid = topTenGrids_[static_cast<size_t>(classNo - 1)];
    int row = 0;
    // Column 6 always shows the points. Columns 7 and 8 stay blank for a finisher who is not
    // counted.
    for (const results::PenaltyFinisher& f : r.penalty.topTen) {
        const store::CompetitorRecord& c = f.finisher.entrant.competitor;
        setRow(grid, row++,
               {QString::number(f.finisher.rank), QString::number(f.finisher.entrant.bib),
                reports::sajCodeText(c, 6).trimmed(), c.nameKanji.trimmed(),
                reports::prefectureColumn(session_, c), c.affiliation.trimmed(),
                reports::penaltyFigure(f.points),
                f.counted ? reports::penaltyFigure(f.points) : QString(),
                f.counted ? reports::penaltyFigure(f.finisher.racePoints) : QString()});
    }
}

int PenaltyScreen::selectedClass() const {
    // The tab index is the class number, because the cover is tab 0.
    return tabs_ ? tabs_->currentIndex() : 0;
}

void PenaltyScreen::stepTab(int step) {
    const int n = tabs_->count();
    // Adding n keeps the operand of % non-negative, so the steps wrap: with 4 tabs, index 0 and
    // step −1 give (0 − 1 + 4) % 4 = 3.
    tabs_->setCurrentIndex((tabs_->currentIndex() + step + n) % n);
}

// This keeps a previous class's figures off the cover and off a refused class.
void PenaltyScreen::clearLower() {
    bestGrid_->clearContents();
    for (QLineEdit* box : sums_) box->clear();
    for (QLineEdit* box : calculation_) box->clear();
    for (QLabel* label : penalties_) label->clear();
}

void PenaltyScreen::showSelected() {
    clearLower();
    const int k = selectedClass();
    if (k < 1 || k > static_cast<int>(results_.size()))
        return;  // the cover shows no sums
    const results::PenaltyResult& r = results_[static_cast<size_t>(k - 1)];
    // A refused class shows its message each time its tab is chosen, and the lower half stays
    // empty.
    if (r.refused()) {
        context_.messenger.inform(reports::penaltyRefusalMessage(*r.refusal, session_.menuMode));
        return;
    }
    const results::ClassPenalty& p = r.penalty;
    int row = 0;
    for (const results::PenaltyStarter& s : p.bestAtStart) {
        const store::CompetitorRecord& c = s.entrant.competitor;
        // The rank shown is the row position plus one, not a value stored with the starter.
        setRow(bestGrid_, row,
               {QString::number(row + 1), QString::number(s.entrant.bib),
                reports::sajCodeText(c, 6).trimmed(), c.nameKanji.trimmed(),
                reports::prefectureColumn(session_, c), c.affiliation.trimmed(),
                reports::penaltyFigure(s.points), reports::starterResult(s, session_.menuMode)});
        ++row;
    }
    using reports::penaltyFigure;
    // The boxes are laid out as A, C, B, so the sums are written in that order.
    sums_[0]->setText(penaltyFigure(p.sumA));
    sums_[1]->setText(penaltyFigure(p.sumC));
    sums_[2]->setText(penaltyFigure(p.sumB));
    // Same order as the calculation boxes: A, B, C, TOTAL and the calculated penalty.
    const std::int64_t line[] = {p.sumA, p.sumB, p.sumC, p.total, p.calculated};
    for (int i = 0; i < 5; ++i) calculation_[i]->setText(penaltyFigure(line[i]));
    penalties_[0]->setText(penaltyFigure(p.calculated));
    penalties_[1]->setText(penaltyFigure(p.minimum));
    penalties_[2]->setText(penaltyFigure(p.adopted));
}

void PenaltyScreen::print() {
    const int k = selectedClass();
    // 0 means the cover, which has no sheet of its own.
    if (k < 1) {
        context_.messenger.inform(QStringLiteral("印刷するクラスのタブを選んでください。"));
        return;
    }
    const results::PenaltyResult& r = results_[static_cast<size_t>(k - 1)];
    if (r.refused()) {
        context_.messenger.inform(reports::penaltyRefusalMessage(*r.refusal, session_.menuMode));
        return;
    }
    // choices_ is shared with the registry entry that creates this screen, so the class chosen
    // here stays set after the screen closes.
    choices_->report.currentClass = k;
    choices_->report.noClassSplit = false;
    printFromCatalogue(context_.messenger, session_, *choices_, reports::ReportId::Penalty);
}

void PenaltyScreen::leave() {
    // Goes back to the menu that the session's current phase returns to.
    context_.navigator.show(menuScreen(returnMenu(session_.menuMode)));
}

}  // namespace ginrei::app
