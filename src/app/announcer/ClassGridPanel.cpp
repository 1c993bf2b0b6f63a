/*
 * Builds the panel that picks a class and shows its start-order grid: up to ten option buttons
 * captioned from the session's class table, a box that asks for the grid over all classes, and a
 * read-only table. Toggling a class button or the box calls rebuild, which re-captions the
 * buttons, makes sure one is picked, builds grid_ from the open folder through
 * display::buildStartGrid and then copies it into the table with fill. The result, a store error
 * message or empty, goes out through gridChanged. The Session is shared with the owning window by
 * reference and is read afresh on each rebuild.
 */
#include "app/announcer/ClassGridPanel.h"

#include "core/Session.h"
#include "core/store/StoreError.h"

#include <QCheckBox>
#include <QFont>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace ginrei::app {

// Class division counts as in use only when classesInUse holds and at least one class is defined,
// so a session with zero classes asks for an undivided grid.
display::GridRequest gridRequest(const Session& session, bool wholeField, int classNo) {
    display::GridRequest r;
    r.phase = session.menuMode;
    r.classesInUse = classesInUse(session) && session.classes.classCount > 0;
    r.classCount = session.classes.classCount;
    r.wholeField = wholeField;
    r.classNo = classNo;
    return r;
}

ClassGridPanel::ClassGridPanel(Session& session, const Names& names, QWidget* parent)
    : QWidget(parent),
      session_(session),
      waku_(new QGroupBox(QStringLiteral("クラス選択"), this)),
      wholeFieldCheck_(new QCheckBox(names.wholeFieldText, this)),
      gridFrame_(new QGroupBox(this)),
      table_(new QTableWidget(gridFrame_)) {
    waku_->setObjectName(QStringLiteral("waku"));
    auto* buttons = new QHBoxLayout(waku_);
    buttons->setContentsMargins(4, 2, 4, 2);
    // All ten buttons are made here and hidden; rebuild shows as many as the class count, capped
    // at ten, so any class past the tenth never gets a button.
    for (int k = 0; k < 10; ++k) {
        auto* b = new QRadioButton(waku_);
        b->setObjectName(QStringLiteral("%1_%2").arg(names.classButton).arg(k));
        b->hide();
        buttons->addWidget(b);
        classButtons_[k] = b;
        // Radio buttons with the same parent are exclusive, so one click fires toggled twice: off
        // for the old button and on for the new one. Only the "on" signal rebuilds, so the grid is
        // built once per click.
        connect(b, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                emit gridChanged(rebuild());
        });
    }
    buttons->addStretch();
    wholeFieldCheck_->setObjectName(QStringLiteral("クラス有無チェック"));
    // The class picker is hidden while the box is ticked, and the grid is rebuilt on both ticking
    // and unticking.
    connect(wholeFieldCheck_, &QCheckBox::toggled, this, [this](bool on) {
        waku_->setVisible(!on);
        emit gridChanged(rebuild());
    });

    gridFrame_->setObjectName(QStringLiteral("wakustartjyun"));
    gridFrame_->hide();  // until the first grid is built
    table_->setObjectName(names.grid);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->verticalHeader()->hide();
    table_->setTabKeyNavigation(false);  // the grid is one Tab stop
    QFont mono(QStringLiteral("IPAGothic"));
    table_->setFont(mono);
    auto* gridLayout = new QVBoxLayout(gridFrame_);
    gridLayout->setContentsMargins(2, 2, 2, 2);
    gridLayout->addWidget(table_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* top = new QHBoxLayout;
    top->addWidget(waku_, 1);
    top->addWidget(wholeFieldCheck_);
    layout->addLayout(top);
    layout->addWidget(gridFrame_, 1);
}

bool ClassGridPanel::wholeField() const {
    return wholeFieldCheck_->isChecked();
}

// Buttons count from 0 and classes from 1. With no button checked the answer falls back to class
// 1.
int ClassGridPanel::pickedClass() const {
    for (int k = 0; k < 10; ++k) {
        if (classButtons_[k]->isChecked())
            return k + 1;
    }
    return 1;
}

QString ClassGridPanel::rebuild() {
    // For example, with a class count of 3, buttons 0 to 2 are shown with classNames[1] to
    // classNames[3] and buttons 3 to 9 are hidden. Entry 0 of classNames is never used here.
    const int count = std::min(session_.classes.classCount, 10);
    for (int k = 0; k < 10; ++k) {
        QRadioButton* b = classButtons_[k];
        b->setVisible(k < count);
        if (k < count)
            b->setText(session_.classes.classNames[k + 1].trimmed());
    }
    // Class 1 is picked at first, and again when the class picked is gone.
    const bool picked = std::any_of(classButtons_.begin(), classButtons_.end(),
                                    [](const QRadioButton* b) { return b->isChecked(); });
    // std::max(count, 1) keeps class 1 valid even with no classes. If class 5 was picked and the
    // count drops to 3, then 5 > 3 and button 0 is checked. The blocker stops that check from
    // starting a nested rebuild and a second gridChanged.
    if (!picked || pickedClass() > std::max(count, 1)) {
        const QSignalBlocker block(classButtons_[0]);
        classButtons_[0]->setChecked(true);
    }
    // With no folder open the buttons are still updated, but the grid and the table keep what they
    // held and no error is returned.
    if (!session_.folder.isOpen())
        return {};
    // grid_ is assigned only after buildStartGrid returns, so a StoreError leaves both grid_ and
    // the table as they were.
    try {
        grid_ = display::buildStartGrid(session_.folder,
                                        gridRequest(session_, wholeField(), pickedClass()));
    } catch (const store::StoreError& e) {
        return e.message();
    }
    fill();
    return {};
}

void ClassGridPanel::fill() {
    // sameOrder adds a prefecture column, which gives five columns: row, bib, name, prefecture,
    // affiliation. Otherwise there are four.
    const bool same = grid_.sameOrder;
    // clear drops the header labels along with the items, which is why the headers are set again
    // on every fill.
    table_->clear();
    table_->setColumnCount(same ? 5 : 4);
    table_->setRowCount(static_cast<int>(grid_.rows.size()));
    QStringList heads{QString(), QStringLiteral("ZNo"), QStringLiteral("氏    名")};
    if (same)
        heads << QStringLiteral("県　名");
    heads << QStringLiteral("所　　属");
    table_->setHorizontalHeaderLabels(heads);
    for (int i = 0; i < static_cast<int>(grid_.rows.size()); ++i) {
        const display::GridRow& r = grid_.rows[i];
        // The first cell is the 1-based position in the grid, counted here rather than read from
        // the row.
        QStringList cells{QString::number(i + 1), QString::number(r.bib), r.name};
        if (same)
            cells << r.prefecture;
        cells << r.affiliation;
        for (int c = 0; c < cells.size(); ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            // Only the two numeric columns, position and bib, are right-aligned.
            if (c < 2)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            table_->setItem(i, c, item);
        }
    }
    // Columns are first sized to their contents, and then the last one stretches over the width
    // that is left.
    table_->resizeColumnsToContents();
    table_->horizontalHeader()->setStretchLastSection(true);
    // The frame is first shown by the first successful fill and is never hidden again afterwards.
    gridFrame_->show();
}

}  // namespace ginrei::app
