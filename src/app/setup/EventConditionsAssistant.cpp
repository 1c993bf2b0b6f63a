/*
 * Runs a window-modal dialog with two tabbed pages, one for forerunner names and one for setter
 * names, each page owning a name list read from its own file through the session folder. Each
 * page's list widget is redrawn from its NameList after every edit, so widget rows and list
 * entries share indices. 追加 and 削除 change only the NameList in memory, and 登録 writes it to its
 * file and records it as the page's stored copy. Picking a name copies it into the page's box and
 * passes it to the put callback with a row computed from the chosen run and, for forerunners, the
 * checked position. Closing compares every page with its stored copy and asks before discarding
 * changes.
 */
#include "app/setup/EventConditionsAssistant.h"

#include "app/setup/EventConditionsBoxes.h"
#include "app/shell/Widgets.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace ginrei::app {

using namespace setup::conditions;
namespace lists = setup::name_lists;

namespace {

// Indices into pages_ and values of the `which` argument; buildPage and picked branch on them to
// add or use the position buttons.
constexpr int kForerunners = 0, kSetters = 1;

// Only trailing spaces are dropped, so "山田  " becomes "山田" while leading spaces stay. The list
// shows names in this form, and picked sends them in this form.
QString rightTrimmed(QString s) {
    while (s.endsWith(u' ')) s.chop(1);
    return s;
}

}  // namespace

ForerunnerAssistant::ForerunnerAssistant(AppContext& context, PutName put, QWidget* parent)
    : QDialog(parent), context_(context), put_(std::move(put)) {
    setObjectName(QStringLiteral("前走者設定補助画面"));
    setWindowTitle(QStringLiteral("        前走者設定補助"));
    setWindowModality(Qt::WindowModal);

    // Each page keeps its file name so that the load loop below and store() read and write the
    // right list.
    pages_[kForerunners].file = lists::forerunnerFile();
    pages_[kSetters].file = lists::setterFile();

    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("タブ"));
    tabs_->addTab(buildPage(kForerunners, QStringLiteral("前走"), QStringLiteral("前走者リスト"),
                            QStringLiteral("前走テキスト")),
                  QStringLiteral("前走者"));
    tabs_->addTab(buildPage(kSetters, QStringLiteral("セッター"), QStringLiteral("セッターリスト"),
                            QStringLiteral("セッターテキスト")),
                  QStringLiteral("セッター"));

    runFrame_ = new QGroupBox(QStringLiteral("本　数"), this);
    runFrame_->setObjectName(QStringLiteral("waku1"));
    auto* runRow = new QHBoxLayout(runFrame_);
    auto* runGroup = new QButtonGroup(this);
    for (int r = 0; r < 2; ++r) {
        runs_[r] = new QRadioButton(r == 0 ? QStringLiteral("１本目") : QStringLiteral("２本目"),
                                    runFrame_);
        runs_[r]->setObjectName(indexedName(QStringLiteral("本数オプション"), r));
        runGroup->addButton(runs_[r], r);
        runRow->addWidget(runs_[r]);
    }
    runs_[0]->setChecked(true);
    // The run frame is visible only when offersRunChoice allows it for the menu mode. The radio
    // buttons still exist when it is hidden, and run() reads them in either case.
    runFrame_->setVisible(lists::offersRunChoice(context_.session.menuMode));

    auto* back = new CommandButton(QStringLiteral("戻る"), this);
    back->setObjectName(QStringLiteral("戻るボタン"));
    back->setMinimumSize(120, 36);
    connect(back, &QPushButton::clicked, this, &ForerunnerAssistant::reject);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(runFrame_);
    bottom->addStretch();
    bottom->addWidget(back);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_, 1);
    layout->addLayout(bottom);
    resize(560, 520);
    // Enter acts on the control that has the focus (a name, the box, a
    // button), never on a default button of the dialog as well.
    for (QPushButton* b : findChildren<QPushButton*>()) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    // stored is copied from names after the load attempt, whether or not it succeeded, so each
    // page starts out unchanged as far as reject() is concerned.
    for (Page& page : pages_) {
        runGuarded(context_.messenger, [&] {
            page.names = lists::NameList(context_.session.folder.loadNameList(page.file));
        });
        page.stored = page.names.entries();
        showList(page);
    }
    switchTabsByKeyboard(tabs_, this);
    // Focus given to the dialog goes to the forerunner list.
    setFocusProxy(pages_[kForerunners].list);
}

// Fills pages_[which].list and .text. The list spans grid rows 1 to 4 of column 0, and the box,
// the buttons and (forerunners only) the position group stack in column 1. `prefix` keeps the two
// pages' button names apart, for example "前走追加ボタン" and "セッター追加ボタン".
QWidget* ForerunnerAssistant::buildPage(int which, const QString& prefix, const QString& listName,
                                        const QString& textName) {
    Page& p = pages_[which];
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);

    grid->addWidget(new QLabel(QStringLiteral("登録者一覧"), page), 0, 0);
    p.list = new QListWidget(page);
    p.list->setObjectName(listName);
    p.list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grid->addWidget(p.list, 1, 0, 4, 1);
    grid->addWidget(
        new QLabel(QStringLiteral("上記一覧の名前をクリックすると設定が出来ます。"), page), 5, 0, 1,
        2);

    p.text = namedFieldBox(page, textName, lists::nameWidth());
    p.text->setToolTip(QStringLiteral("名前を記入後、追加ボタンを押してください。"));
    grid->addWidget(p.text, 1, 1);
    auto button = [&](const QString& caption, const QString& name, const QString& hint) {
        auto* b = new CommandButton(caption, page);
        b->setObjectName(prefix + name);
        b->setToolTip(hint);
        return b;
    };
    QPushButton* add = button(QStringLiteral("追加"), QStringLiteral("追加ボタン"),
                              QStringLiteral("左枠のﾃﾞｰﾀ－をﾘｽﾄ上に転送します。"));
    QPushButton* remove =
        button(QStringLiteral("削除"), QStringLiteral("削除ボタン"),
               QStringLiteral(
                   "ﾘｽﾄで選択したﾃﾞｰﾀ－が横の編集ﾎﾞｯｸｽに表示されます。そのﾃﾞｰﾀ－を削除します。"));
    QPushButton* store = button(QStringLiteral("登録"), QStringLiteral("登録ボタン"),
                                QStringLiteral("リスト上のﾃﾞｰﾀ－を登録します。"));
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {add, remove, store}) buttons->addWidget(b);
    grid->addLayout(buttons, 2, 1);

    if (which == kForerunners) {
        auto* positions = new QGroupBox(QStringLiteral("順番"), page);
        auto* column = new QGridLayout(positions);
        auto* group = new QButtonGroup(page);
        const QStringList captions = {QStringLiteral("１番"), QStringLiteral("２番"),
                                      QStringLiteral("３番"), QStringLiteral("４番"),
                                      QStringLiteral("５番"), QStringLiteral("６番"),
                                      QStringLiteral("７番"), QStringLiteral("８番")};
        // Positions are laid out four rows by two columns: k = 5 goes to row 1, column 1.
        // positions_ is filled only by the forerunner page.
        for (int k = 0; k < StoredForerunners; ++k) {
            positions_[k] = new QRadioButton(captions[k], positions);
            positions_[k]->setObjectName(indexedName(QStringLiteral("順番オプション"), k));
            group->addButton(positions_[k], k);
            column->addWidget(positions_[k], k % 4, k / 4);
        }
        // Position 1 starts checked, so picked() always finds a checked position.
        positions_[0]->setChecked(true);
        grid->addWidget(positions, 3, 1);
    }
    grid->setColumnStretch(0, 1);
    grid->setRowStretch(4, 1);

    // A click, or Enter on the current name, picks it.
    connect(p.list, &QListWidget::itemClicked, this,
            [this, which](QListWidgetItem* item) { picked(which, item); });
    connect(p.list, &QListWidget::itemActivated, this,
            [this, which](QListWidgetItem* item) { picked(which, item); });
    connect(p.text, &QLineEdit::returnPressed, this, [this, which] { this->add(which); });
    connect(add, &QPushButton::clicked, this, [this, which] { this->add(which); });
    connect(remove, &QPushButton::clicked, this, [this, which] { this->remove(which); });
    connect(store, &QPushButton::clicked, this, [this, which] { this->store(which); });
    return page;
}

// Rebuilding the whole widget keeps widget row i equal to entries().at(i), which picked(),
// remove() and store() rely on.
void ForerunnerAssistant::showList(Page& page) {
    page.list->clear();
    for (const QString& name : page.names.entries()) page.list->addItem(rightTrimmed(name));
}

// pickRun receives the menu mode and whether run 1 is checked.
int ForerunnerAssistant::run() const {
    return lists::pickRun(context_.session.menuMode, runs_[0]->isChecked());
}

void ForerunnerAssistant::picked(int which, QListWidgetItem* item) {
    Page& p = pages_[which];
    const int position = p.list->row(item);
    // Rejects an item that is not in the list (row -1), or a row beyond the entries.
    if (position < 0 || position >= p.names.entries().size())
        return;
    const QString name = rightTrimmed(p.names.entries().at(position));
    p.text->setText(name);
    if (which == kSetters) {
        put_(setterRow(run()), name);
    } else {
        // k ends as the checked position, and stays 0 if none is checked.
        int k = 0;
        for (int i = 0; i < StoredForerunners; ++i)
            if (positions_[i]->isChecked())
                k = i;
        // The row comes from forerunnerRow(run, k) and, for setters, from setterRow(run). The
        // screen's putName ignores rows it does not accept.
        put_(forerunnerRow(run(), k), name);
    }
}

void ForerunnerAssistant::add(int which) {
    Page& p = pages_[which];
    // NameList::add receives the raw text of the box. Afterwards the last row of the redrawn list
    // is selected.
    p.names.add(p.text->text());
    // The box is ready for the next name.
    p.text->clear();
    showList(p);
    p.list->setCurrentRow(p.list->count() - 1, QItemSelectionModel::ClearAndSelect);
}

void ForerunnerAssistant::remove(int which) {
    Page& p = pages_[which];
    QList<int> rows;
    // The list allows extended selection, so several rows can be removed at once.
    for (const QModelIndex& i : p.list->selectionModel()->selectedRows()) rows << i.row();
    if (rows.isEmpty())
        return;
    // The selection moves to the lowest removed row, or to the last remaining row. For example,
    // removing rows 3 and 4 of five leaves three rows, and min(3, 2) selects row 2.
    const int first = *std::min_element(rows.begin(), rows.end());
    p.names.remove(rows);
    showList(p);
    p.list->setCurrentRow(std::min(first, p.list->count() - 1),
                          QItemSelectionModel::ClearAndSelect);
}

void ForerunnerAssistant::store(int which) {
    Page& p = pages_[which];
    try {
        // stored is updated only after a successful save, so after a failure reject() still sees
        // the page as changed.
        lists::saveNameList(context_.session.folder, p.file, p.names);
        p.stored = p.names.entries();
    } catch (const store::EncodingError& e) {
        context_.messenger.inform(e.message());
        // Select the entry that holds the character, for the user to delete.
        const char32_t codePoint = e.codePoint();
        // The code point reported by the error becomes a one-character string used to search the
        // entries.
        const QString character = QString::fromUcs4(&codePoint, 1);
        for (int i = 0; i < p.names.entries().size(); ++i) {
            if (p.names.entries().at(i).contains(character)) {
                p.list->setCurrentRow(i, QItemSelectionModel::ClearAndSelect);
                p.list->setFocus(Qt::OtherFocusReason);
                break;
            }
        }
    } catch (const store::StoreError& e) {
        context_.messenger.inform(e.message());
    }
}

// Any page whose entries differ from its stored copy triggers a question. Answering no keeps the
// dialog open.
void ForerunnerAssistant::reject() {
    const bool unstored = std::any_of(pages_.begin(), pages_.end(),
                                      [](const Page& p) { return p.names.entries() != p.stored; });
    if (unstored && !context_.messenger.askYesNo(QStringLiteral(
                        "名前の一覧の変更が登録されていません。\n登録せずに戻りますか？")))
        return;
    QDialog::reject();
}

}  // namespace ginrei::app
