/*
 * Provides the two class setup screens: one with ten free class names, and one with ten rows of
 * name, sex and first and last registration number. Each screen loads its form from the session
 * into loaded_ when it is built, and fills its boxes only if the load succeeds. 実行 starts from a
 * copy of loaded_, overwrites the fields the screen shows, saves, and leaves only when the save
 * succeeds. 戻る calls leaveClassSetup and leaves without saving the boxes.
 */
#include "app/setup/ClassScreens.h"

#include "app/shell/FieldBoxes.h"
#include "app/shell/Widgets.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace ginrei::app {

namespace {

// The column headings are bold labels in the widget's own font.
QLabel* heading(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

// The label shows the 1-based row number while the object name uses the 0-based index, e.g. k = 0
// shows "1" and is named with index 0.
QLabel* rowNumber(int k, QWidget* parent) {
    auto* l = new QLabel(QString::number(k + 1), parent);
    l->setObjectName(indexedName(QStringLiteral("NO"), k));
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

}  // namespace

// --- 通常クラス設定画面 ------------------------------------------------------------

NormalClassScreen::NormalClassScreen(AppContext& context, QWidget* parent)
    : QWidget(parent), context_(context) {
    setObjectName(QStringLiteral("通常クラス設定画面"));
    setWindowTitle(QStringLiteral("           通常クラス設定画面"));

    auto* grid = new QGridLayout;
    grid->addWidget(heading(QStringLiteral("ク　ラ　ス　名"), this), 0, 1);
    // Grid row k + 1, because row 0 holds the heading.
    for (int k = 0; k < 10; ++k) {
        grid->addWidget(rowNumber(k, this), k + 1, 0);
        names_[k] = fieldBox(this, 32);  // className of kurasu.dat
        names_[k]->setObjectName(indexedName(QStringLiteral("部名"), k));
        names_[k]->setMinimumWidth(420);
        enterMovesOn(names_[k]);
        grid->addWidget(names_[k], k + 1, 1);
    }
    grid->addWidget(new QLabel(QStringLiteral("半角３２文字、全角１２文字です。"), this), 11, 1);
    grid->setColumnStretch(2, 1);

    const auto [execute, back, buttons] = commandRow(
        this, QStringLiteral("Command1"), QStringLiteral("実行"), QStringLiteral("戻る"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(60, 24, 60, 24);
    layout->addLayout(grid);
    layout->addStretch();
    layout->addLayout(buttons);

    connect(execute, &QPushButton::clicked, this, &NormalClassScreen::execute);
    connect(back, &QPushButton::clicked, this, &NormalClassScreen::back);

    // When the load fails, the message is shown and the boxes stay empty.
    if (runGuarded(context_.messenger,
                   [this] { loaded_ = setup::loadNormalClasses(context_.session); })) {
        for (int k = 0; k < 10; ++k) names_[k]->setText(loaded_.names[k]);
    }
    // Focusing the screen lands in the first class name.
    setFocusProxy(names_[0]);
}

void NormalClassScreen::execute() {
    // Starting from loaded_ keeps any part of the form that the screen does not show exactly as it
    // was loaded.
    setup::NormalClassForm form = loaded_;
    for (int k = 0; k < 10; ++k) form.names[k] = names_[k]->text();
    // A failed save leaves the screen open with the typed names, so nothing is lost.
    if (!runGuarded(context_.messenger,
                    [&] { setup::saveNormalClasses(context_.session, form); })) {
        return;
    }
    context_.navigator.pop();
}

void NormalClassScreen::back() {
    // Leaving this way writes nothing from the boxes.
    setup::leaveClassSetup(context_.session);
    context_.navigator.pop();
}

// --- ゼッケン指定クラス設定画面 -----------------------------------------------------------

RangeClassScreen::RangeClassScreen(AppContext& context, QWidget* parent)
    : QWidget(parent), context_(context) {
    setObjectName(QStringLiteral("ゼッケン指定クラス設定画面"));
    setWindowTitle(QStringLiteral("　　　　　　　　　ゼッケン指定のクラス設定"));

    auto* grid = new QGridLayout;
    grid->addWidget(heading(QStringLiteral("クラス名"), this), 0, 1);
    grid->addWidget(heading(QStringLiteral("性別"), this), 0, 2);
    grid->addWidget(heading(QStringLiteral("最初の登録番号"), this), 0, 3);
    grid->addWidget(heading(QStringLiteral("最後の登録番号"), this), 0, 4);
    for (int k = 0; k < 10; ++k) {
        grid->addWidget(rowNumber(k, this), k + 1, 0);
        names_[k] = fieldBox(this, 20);  // className of zkurasu.dat
        names_[k]->setObjectName(indexedName(QStringLiteral("クラス名"), k));
        names_[k]->setMinimumWidth(360);
        enterMovesOn(names_[k]);
        sexes_[k] = new QComboBox(this);
        sexes_[k]->setObjectName(indexedName(QStringLiteral("性別コンボ"), k));
        // The sex may also be typed freely.
        sexes_[k]->setEditable(true);
        // Typed text stays in the edit field and is never added to the 男/女 list.
        sexes_[k]->setInsertPolicy(QComboBox::NoInsert);
        sexes_[k]->addItems({QStringLiteral("男"), QStringLiteral("女")});
        sexes_[k]->setMinimumWidth(80);
        // Registration numbers run from 1 to 999.
        firsts_[k] = numberBox(this, 3);
        firsts_[k]->setObjectName(indexedName(QStringLiteral("スタートNO"), k));
        lasts_[k] = numberBox(this, 3);
        lasts_[k]->setObjectName(indexedName(QStringLiteral("フィニッシュNO"), k));
        for (QLineEdit* e : {firsts_[k], lasts_[k]}) {
            e->setMaximumWidth(110);
            e->setAlignment(Qt::AlignRight);
            enterMovesOn(e);
        }
        // The combo is editable, so lineEdit() returns its edit field, which takes the width limit
        // and Enter handling.
        if (QLineEdit* e = sexes_[k]->lineEdit()) {
            limitToField(e, 4);  // sex of zkurasu.dat
            enterMovesOn(e);
        }
        grid->addWidget(names_[k], k + 1, 1);
        grid->addWidget(sexes_[k], k + 1, 2);
        grid->addWidget(firsts_[k], k + 1, 3);
        grid->addWidget(lasts_[k], k + 1, 4);
    }
    grid->setColumnStretch(5, 1);

    const auto [execute, back, buttons] = commandRow(
        this, QStringLiteral("Command1"), QStringLiteral("実　行"), QStringLiteral("戻る"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(40, 24, 40, 24);
    layout->addLayout(grid);
    layout->addStretch();
    layout->addLayout(buttons);

    connect(execute, &QPushButton::clicked, this, &RangeClassScreen::execute);
    connect(back, &QPushButton::clicked, this, &RangeClassScreen::back);

    // The boxes are filled only after a successful load.
    if (runGuarded(context_.messenger,
                   [this] { loaded_ = setup::loadRangeClasses(context_.session); })) {
        for (int k = 0; k < 10; ++k) {
            const setup::RangeClassRow& row = loaded_.rows[k];
            names_[k]->setText(row.name);
            // On an editable combo, setCurrentText also shows a stored sex that is not in the
            // list.
            sexes_[k]->setCurrentText(row.sex);
            firsts_[k]->setText(row.first);
            lasts_[k]->setText(row.last);
        }
    }
    setFocusProxy(names_[0]);
}

void RangeClassScreen::execute() {
    // Starting from loaded_ keeps form parts that are not on screen as they were loaded.
    setup::RangeClassForm form = loaded_;
    for (int k = 0; k < 10; ++k) {
        // Each row takes name, sex, first and last in the same order the constructor reads them
        // from loaded_.rows.
        form.rows[k] = {names_[k]->text(), sexes_[k]->currentText(), firsts_[k]->text(),
                        lasts_[k]->text()};
    }
    // A failed save keeps the screen open with what was typed.
    if (!runGuarded(context_.messenger, [&] { setup::saveRangeClasses(context_.session, form); })) {
        return;
    }
    context_.navigator.pop();
}

void RangeClassScreen::back() {
    // Leaves without saving the boxes.
    setup::leaveClassSetup(context_.session);
    context_.navigator.pop();
}

}  // namespace ginrei::app
