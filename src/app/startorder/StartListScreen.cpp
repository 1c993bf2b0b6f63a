/*
 * Edits the first-run start list as a grid whose row number is the bib, so row 0 is a hidden
 * heading row and rows 1 to kLastBib are bibs. On opening, the bib offset is normalised,
 * competitors are counted and a proposal from startorder::proposeStartList fills columns 1 and 2.
 * A single line edit laid over column 1 of the row being edited carries all typing. Its text is
 * mirrored into the cell as it changes, and the name in column 2 is looked up whenever the edit
 * leaves that row. Every store call runs through guarded, and changed_ records grid changes not
 * yet stored so that going back can ask first.
 */
#include "app/startorder/StartListScreen.h"

#include "core/startorder/StartList.h"
#include "app/shell/FieldBoxes.h"
#include "app/shell/Widgets.h"
#include "core/store/Numbers.h"
#include "core/store/SessionStore.h"
#include "core/store/StoreError.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace ginrei::app {

namespace {
// Loops treat rows 1 to kLastBib as bibs, so this must stay below RowCount for every row they
// touch to exist.
constexpr int kLastBib = store::EventFolder::MaxBib;

// Twips of the original layout to pixels (15 twips a pixel at 96 dpi).
constexpr int px(int twips) {
    // Integer division drops the remainder: px(280) is 18 and px(550) is 36.
    return twips / 15;
}
}  // namespace

StartListScreen::StartListScreen(AppContext& context, QWidget* parent)
    : QWidget(parent), context_(context), session_(context.session) {
    setObjectName(QStringLiteral("スタートリスト画面"));
    setWindowTitle(QStringLiteral("スタートリスト登録"));
    buildControls();

    // The offset is put through firstBib and written back to the session, so the offset box, the
    // first-bib label and the proposal all use the same number.
    session_.bibOffset = startorder::firstBib(session_.bibOffset);
    offsetBox_->setText(QString::number(session_.bibOffset));
    firstBibLabel_->setText(QString::number(session_.bibOffset));
    // A failed count is reported, but the screen still opens and goes on to build its proposal.
    guarded([&] { store::countCompetitors(session_); });
    fillBibs();
    fillProposal(session_.bibOffset);
}

// Returns false when the action failed and was reported; fillProposal, storeOrder and
// clearStoredOrder then stop before touching the grid.
bool StartListScreen::guarded(const std::function<void()>& action) {
    return runGuarded(context_.messenger, action);
}

void StartListScreen::buildControls() {
    auto* outer = new QVBoxLayout(this);

    auto* offsetRow = new QHBoxLayout;
    offsetRow->addWidget(new QLabel(QStringLiteral("ゼッケンNoオフセット"), this));
    offsetBox_ = new QLineEdit(this);
    offsetBox_->setObjectName(QStringLiteral("オフセット"));
    // Read-only and outside the Tab order: it only shows the offset, which defaultOrder reads back
    // from its text.
    offsetBox_->setReadOnly(true);
    offsetBox_->setFocusPolicy(Qt::NoFocus);
    offsetBox_->setMaximumWidth(60);
    offsetRow->addWidget(offsetBox_);
    offsetRow->addSpacing(20);
    offsetRow->addWidget(new QLabel(QStringLiteral("最初のゼッケン番号は"), this));
    firstBibLabel_ = new QLabel(this);
    firstBibLabel_->setObjectName(QStringLiteral("Label3"));
    offsetRow->addWidget(firstBibLabel_);
    offsetRow->addWidget(new QLabel(QStringLiteral("です。"), this));
    offsetRow->addStretch();
    outer->addLayout(offsetRow);

    overflowLabel_ = new QLabel(this);
    overflowLabel_->setObjectName(QStringLiteral("ゼッケン超過ラベル"));
    overflowLabel_->setStyleSheet(QStringLiteral("color: #c00000;"));
    overflowLabel_->setWordWrap(true);
    overflowLabel_->hide();
    outer->addWidget(overflowLabel_);

    // RowCount rows so that row b can be bib b for every bib; the columns are bib, registration
    // number and name.
    grid_ = new QTableWidget(RowCount, 3, this);
    grid_->setObjectName(QStringLiteral("グリッド"));
    const QStringList headings = {QStringLiteral(" ＺNｏ"), QStringLiteral("登録番号"),
                                  QStringLiteral("氏    名")};
    grid_->setHorizontalHeaderLabels(headings);
    grid_->horizontalHeader()->setFixedHeight(px(300));
    grid_->verticalHeader()->hide();
    grid_->verticalHeader()->setDefaultSectionSize(px(280));
    grid_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid_->setColumnWidth(0, px(550));
    grid_->setColumnWidth(1, px(800));
    grid_->setColumnWidth(2, px(1490));
    grid_->horizontalHeader()->setStretchLastSection(true);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The grid is one Tab stop: Tab goes on to the buttons instead of
    // walking 999 rows; the arrow keys move within it.
    grid_->setTabKeyNavigation(false);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setMinimumWidth(px(550 + 800 + 1490) + 40);
    // Row 0 keeps the heading texts as items so that row indices line up with bib numbers.
    for (int c = 0; c < 3; ++c) grid_->setItem(0, c, new QTableWidgetItem(headings[c]));
    grid_->setRowHidden(0, true);  // the header view shows the headings
    grid_->installEventFilter(this);
    outer->addWidget(grid_, 1);

    // Parented to the viewport so that visualRect, which is in viewport coordinates, places it
    // exactly over the cell; the scroll-bar connections below move it with the grid.
    editBox_ = new QLineEdit(grid_->viewport());
    editBox_->setObjectName(QStringLiteral("窓"));
    // The slot holds three bytes; full-width digits are the same numbers.
    limitToField(editBox_, store::StartSlotRecord::Size, FullWidthDigits::Narrow);
    editBox_->hide();
    // The filter sees this box's focus loss and its Enter and arrow keys, as well as key presses
    // on the grid.
    editBox_->installEventFilter(this);

    auto* buttonRow = new QHBoxLayout;
    const char16_t* captions[] = {u"登　録", u"一括設定", u"クリヤー", u"戻る"};
    // The four buttons are wired below by index: store, default order, clear and back.
    for (int i = 0; i < 4; ++i) {
        buttons_[i] = new CommandButton(QString::fromUtf16(captions[i]), this);
        buttons_[i]->setObjectName(QStringLiteral("選択ボタン_%1").arg(i));
        buttons_[i]->setAutoDefault(false);
        buttonRow->addWidget(buttons_[i]);
    }
    outer->addLayout(buttonRow);

    connect(buttons_[0], &QPushButton::clicked, this, &StartListScreen::storeOrder);
    connect(buttons_[1], &QPushButton::clicked, this, &StartListScreen::defaultOrder);
    connect(buttons_[2], &QPushButton::clicked, this, &StartListScreen::clearOrder);
    connect(buttons_[3], &QPushButton::clicked, this, &StartListScreen::goBack);
    // A click in any column opens that row; pickRow turns away the hidden heading row.
    connect(grid_, &QTableWidget::cellClicked, this, [this](int row, int) { pickRow(row); });
    connect(grid_->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this] { placeEditBox(); });
    connect(grid_->horizontalScrollBar(), &QScrollBar::valueChanged, this,
            [this] { placeEditBox(); });
    // textEdited fires only for typing, not for setText, so loading a row into the box never marks
    // the grid changed.
    connect(editBox_, &QLineEdit::textEdited, this, [this] { changed_ = true; });
    // Every change, typed or set, is copied into column 1 of the row being edited, so cellText and
    // storeOrder see the box's current text without a commit step; editRow_ 0 means no row is
    // open.
    connect(editBox_, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (editRow_ >= 1)
            setCell(editRow_, 1, text);
    });
}

// An existing item is updated; a missing one is created only for non-empty text, so clearing rows
// that never held anything allocates no items.
void StartListScreen::setCell(int row, int column, const QString& text) {
    if (QTableWidgetItem* item = grid_->item(row, column)) {
        item->setText(text);
    } else if (!text.isEmpty()) {
        grid_->setItem(row, column, new QTableWidgetItem(text));
    }
}

QString StartListScreen::cellText(int row, int column) const {
    // Rows never filled have no item and read as empty text.
    const QTableWidgetItem* item = grid_->item(row, column);
    return item ? item->text() : QString();
}

void StartListScreen::fillBibs() {
    // Painting is held off while kLastBib items are added and turned back on afterwards.
    grid_->setUpdatesEnabled(false);
    for (int b = 1; b <= kLastBib; ++b) {
        auto* item = new QTableWidgetItem(QString::number(b));
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid_->setItem(b, 0, item);
    }
    grid_->setUpdatesEnabled(true);
}

void StartListScreen::fillProposal(int first) {
    startorder::Proposal proposal;
    // The proposal is built before the grid is touched, so a store failure leaves the grid and the
    // overflow label as they were.
    if (!guarded([&] { proposal = startorder::proposeStartList(session_, first); }))
        return;
    grid_->setUpdatesEnabled(false);
    // Only rows named in the proposal are written and the rest keep their text; defaultOrder
    // empties every row before calling this.
    for (const auto& row : proposal.rows) {
        setCell(row.bib, 1, QString::number(row.regNo));
        setCell(row.bib, 2, row.name);
    }
    grid_->setUpdatesEnabled(true);
    // unplacedFrom is the first registration number left without a bib; with unplacedFrom 951 and
    // competitorCount 1000 the text names 951～1000. Zero hides any earlier notice.
    if (proposal.unplacedFrom > 0) {
        // Bibs end at 999: say who is left without one, on the screen and
        // once as a message, so the official can lower the offset or type
        // those numbers into free rows.
        const QString text =
            QStringLiteral(
                "ゼッケンは999までです。登録番号%1～%2の選手にはゼッケンが割り当てられていません。")
                .arg(proposal.unplacedFrom)
                .arg(session_.competitorCount);
        overflowLabel_->setText(text);
        overflowLabel_->show();
        context_.messenger.inform(text);
    } else {
        overflowLabel_->hide();
    }
}

void StartListScreen::emptyRows() {
    // Only columns 1 and 2 are cleared; the bib numbers in column 0 stay.
    grid_->setUpdatesEnabled(false);
    for (int b = 1; b <= kLastBib; ++b) {
        setCell(b, 1, QString());
        setCell(b, 2, QString());
    }
    grid_->setUpdatesEnabled(true);
}

// --- editing ------------------------------------------------------------------

void StartListScreen::pickRow(int row) {
    // Row 0, the hidden heading row, and anything past the last bib are turned away.
    if (row < 1 || row > kLastBib)
        return;
    // The row being left gets its name looked up while editRow_ still points at it.
    if (editBox_->isVisible() && editRow_ != row)
        lookUpEditedRow();
    editRow_ = row;
    grid_->setCurrentCell(row, 1);
    grid_->scrollToItem(grid_->item(row, 0));
    {
        const QSignalBlocker block(editBox_);  // loading the box is no edit
        editBox_->setText(cellText(row, 1));
    }
    // Placed after the current cell has moved and the grid has scrolled, so the box lands on the
    // row's visible cell.
    placeEditBox();
    editBox_->show();
    editBox_->setFocus();
    // Selecting all lets the first key typed replace the number.
    editBox_->selectAll();
}

void StartListScreen::placeEditBox() {
    // With no row open there is nothing to place.
    if (editRow_ < 1)
        return;
    editBox_->setGeometry(grid_->visualRect(grid_->model()->index(editRow_, 1)));
}

void StartListScreen::lookUpEditedRow() {
    if (editRow_ < 1)
        return;
    // The name comes from lookupName for whatever column 1 holds; if that lookup fails, the name
    // stays empty and column 2 is cleared.
    QString name;
    guarded([&] { name = startorder::lookupName(session_, cellText(editRow_, 1)); });
    setCell(editRow_, 2, name);
}

bool StartListScreen::eventFilter(QObject* watched, QEvent* event) {
    if (watched == editBox_) {
        // Focus loss only triggers the lookup; the event still goes on to the box.
        if (event->type() == QEvent::FocusOut) {
            lookUpEditedRow();
        } else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // Enter, Return and Down end the row and open the next; on the last bib the box stays
            // where it is. The key is consumed either way, so the box never sees it.
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Down) {
                lookUpEditedRow();
                if (editRow_ < kLastBib)
                    pickRow(editRow_ + 1);
                return true;
            }
            // Up does the same towards bib 1.
            if (key == Qt::Key_Up) {
                lookUpEditedRow();
                if (editRow_ > 1)
                    pickRow(editRow_ - 1);
                return true;
            }
        }
    } else if (watched == grid_ && event->type() == QEvent::KeyPress) {
        // On the grid itself Enter, F2 or a digit opens the current row.
        auto* key = static_cast<QKeyEvent*>(event);
        // With no current cell, or with the heading row current, the first bib is opened.
        const int row = std::max(grid_->currentRow(), 1);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter ||
            key->key() == Qt::Key_F2) {
            pickRow(row);
            return true;
        }
        const QString typed = store::narrowNumberText(key->text());
        // Only a single character that reads as 0-9 after narrowNumberText opens the row; any
        // other key goes on to the grid.
        if (typed.size() == 1 && typed[0] >= u'0' && typed[0] <= u'9') {
            pickRow(row);
            // The digit replaces the text pickRow loaded, so typing on the grid starts a new
            // number.
            editBox_->setText(typed);
            // setText does not emit textEdited, so the change is flagged here.
            changed_ = true;
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// --- buttons ------------------------------------------------------------------

void StartListScreen::storeOrder() {
    // Column 1 of rows 1 to kLastBib in bib order, so cells[0] belongs to bib 1; rows never filled
    // add empty text.
    QStringList cells;
    cells.reserve(kLastBib);
    for (int b = 1; b <= kLastBib; ++b) cells << cellText(b, 1);
    startorder::StoreOutcome outcome{};
    // A failed store returns with changed_ untouched, so going back still asks.
    if (!guarded([&] { outcome = startorder::storeStartList(session_, cells); }))
        return;
    changed_ = false;  // the grid is what Startlist.dat holds
    // Only a complete registration leaves for the pre-race menu; a duplicated or missing
    // competitor keeps the screen open for correction.
    switch (outcome) {
        case startorder::StoreOutcome::Duplicated:
            context_.messenger.inform(QStringLiteral("選手がダブって登録されています。"));
            return;
        case startorder::StoreOutcome::Missing:
            context_.messenger.inform(QStringLiteral("未登録の選手がいます。"));
            return;
        case startorder::StoreOutcome::Registered:
            context_.messenger.inform(QStringLiteral("登録が完了しました。"));
            context_.navigator.show(ScreenId::PreRaceMenu);
            return;
    }
}

bool StartListScreen::clearStoredOrder(const QString& question) {
    // The stored start list goes, and with it the registration that opens
    // the race: asked first, as it cannot be undone.
    if (!context_.messenger.askYesNo(question))
        return false;
    // The edit ends before the store is cleared and stays ended even if the clear then fails; the
    // cells are left as they were.
    editBox_->hide();
    editRow_ = 0;
    if (!guarded([&] { startorder::clearStartList(session_); }))
        return false;
    // Rows are emptied only after the store clear has succeeded.
    emptyRows();
    changed_ = false;  // the grid and Startlist.dat are both empty
    return true;
}

void StartListScreen::defaultOrder() {
    if (!clearStoredOrder(
            QStringLiteral("登録済みのスタートリストを消して、登録番号順に設定し直します。"
                           "よろしいですか？")))
        return;
    // The first bib is taken from the offset box's text and put through firstBib again, and the
    // proposal is written into the rows just emptied.
    fillProposal(startorder::firstBib(static_cast<int>(store::typedNumber(offsetBox_->text()))));
    changed_ = true;  // the proposal is not stored until 登　録
}

void StartListScreen::clearOrder() {
    if (!clearStoredOrder(QStringLiteral("スタートリストをすべて消します。よろしいですか？")))
        return;
    overflowLabel_->hide();  // no proposal left that could lack bibs
}

void StartListScreen::goBack() {
    // Asks only when there are changes not yet stored; a No keeps the screen open.
    if (changed_ && !context_.messenger.askYesNo(QStringLiteral(
                        "スタートリストの変更が登録されていません。登録せずに戻りますか？"))) {
        return;
    }
    context_.navigator.show(ScreenId::PreRaceMenu);
}

}  // namespace ginrei::app
