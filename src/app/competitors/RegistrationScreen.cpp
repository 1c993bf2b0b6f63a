/*
 * Implements the competitor registration screen: a form of text boxes and entry checks for one
 * competitor, a grid of every competitor where row i holds registration number i, and pick lists
 * for prefecture, region and class. In registration mode currentRegNo_ is one past the last
 * competitor. In change mode it points at an existing competitor, who can be updated, deleted or
 * have another inserted before them. Every store call goes through guarded, which reports errors
 * to the messenger and returns whether the call succeeded. After each change the screen reloads
 * the form, redraws the grid and recomputes which navigation buttons are enabled.
 */
#include "app/competitors/RegistrationScreen.h"

#include "core/competitors/CompetitorList.h"
#include "app/shell/FieldBoxes.h"
#include "app/shell/Widgets.h"
#include "core/store/SessionStore.h"
#include "core/store/StoreError.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace ginrei::app {

using competitors::CompetitorForm;
using competitors::RegistrationMode;

namespace {

// Shown on modeLabel_ for the two modes; insertCompetitor sets the change text again.
const QString kRegistrationModeText = QStringLiteral("登録モードです。");
const QString kChangeModeText = QStringLiteral("変更モードです。");

// Twips of the original layout to pixels (15 twips a pixel at 96 dpi).
constexpr int px(int twips) {
    // Integer division: 280 twips is 18 pixels and 2560 is 170.
    return twips / 15;
}

// The boxes in the order an official types a competitor in; Tab and Enter
// walk them in this order and Enter on the last one saves.
constexpr int kTypingOrder[] = {6, 7, 5, 3, 8, 2, 4, 11, 0, 9, 10, 12};

// indexed(u"t", 2) gives "t_2", the object name of a control in a numbered group.
QString indexed(const char16_t* base, int index) {
    return QString::fromUtf16(base) + u'_' + QString::number(index);
}

}  // namespace

RegistrationScreen::RegistrationScreen(AppContext& context, QWidget* parent)
    : QWidget(parent), context_(context), session_(context.session) {
    setObjectName(QStringLiteral("選手登録画面"));
    buildControls();

    // competitorCount is refreshed before the lists and the grid are read. A failure is reported
    // and the screen still opens.
    guarded([&] { store::countCompetitors(session_); });
    fillPickLists();
    fillGrid();
    bool rangeClasses = false;
    // Bulk class assignment applies only when the event assigns classes by bib. Otherwise its
    // button and menu item stay disabled.
    guarded([&] {
        rangeClasses = classOptionOf(session_.folder.loadEventSettings()) == ClassOption::ByBib;
    });
    processButtons_[1]->setEnabled(rangeClasses);
    menuItems_[3]->setEnabled(rangeClasses);
    // Entering registration mode sets the number and the form, so it comes after the lists and the
    // grid are filled.
    setRegistrationMode();
}

bool RegistrationScreen::guarded(const std::function<void()>& action) {
    // Returns false when the action threw, and callers use that to stop before showing data that
    // was not loaded.
    return runGuarded(context_.messenger, action);
}

// --- controls ---------------------------------------------------------------

void RegistrationScreen::buildControls() {
    auto* outer = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    outer->addLayout(left, 3);

    // The menu t: the mode switches, the bulk assignment and the import.
    auto* menuBar = new QMenuBar(this);
    menu_ = menuBar->addMenu(QStringLiteral("処理"));
    menu_->setObjectName(QStringLiteral("t"));
    const char16_t* itemTexts[] = {u"登録", u"変更", u"クラス一括設定", u"コンバート"};
    // Items are kept at indexes 1 to 4, matching their object names t_1 to t_4.
    for (int i = 1; i <= 4; ++i) {
        menuItems_[i] = menu_->addAction(QString::fromUtf16(itemTexts[i - 1]));
        menuItems_[i]->setObjectName(indexed(u"t", i));
    }
    outer->setMenuBar(menuBar);

    auto* top = new QHBoxLayout;
    modeLabel_ = new QLabel(this);
    modeLabel_->setObjectName(QStringLiteral("表示ラベル"));
    regNoLabel_ = new QLabel(this);
    regNoLabel_->setObjectName(QStringLiteral("ラベル登録"));
    top->addWidget(modeLabel_);
    top->addStretch();
    top->addWidget(new QLabel(QStringLiteral("登録番号"), this));
    top->addWidget(regNoLabel_);
    left->addLayout(top);

    for (int i = 0; i < CompetitorForm::BoxCount; ++i) {
        boxes_[i] = new QLineEdit(this);
        boxes_[i]->setObjectName(indexed(u"選手データ", i));
        // Each box holds what its field holds; points are decimal numbers,
        // the spare number and the class whole ones.
        const int width = competitors::boxWidth(i);
        // Box 1 and the class box take whole numbers, the other numeric boxes take decimals, and
        // the rest take text. Each box is limited to its width from boxWidth.
        if (!competitors::isNumericBox(i))
            limitToField(boxes_[i], width);
        else if (i == 1 || i == CompetitorForm::ClassBox)
            limitToNumber(boxes_[i], width);
        else
            limitToNumber(boxes_[i], width, NumberForm::Decimal);
        // The filter lets the screen handle Enter, F4, Alt+Down and double-clicks in every box.
        boxes_[i]->installEventFilter(this);
    }
    boxes_[1]->hide();  // the spare number is stored but never shown

    auto* form = new QGridLayout;
    left->addLayout(form);
    // Each caption goes in the even grid column before its box: pair 0 uses grid columns 0 and 1,
    // and pair 1 uses columns 2 and 3.
    auto addPair = [&](int row, int col, const char16_t* caption, QWidget* w) {
        form->addWidget(new QLabel(QString::fromUtf16(caption), this), row, col * 2);
        form->addWidget(w, row, col * 2 + 1);
    };
    addPair(0, 0, u"名前（漢字）", boxes_[6]);
    addPair(0, 1, u"名前（カナ）", boxes_[7]);
    addPair(1, 0, u"名前（英語）", boxes_[5]);
    addPair(1, 1, u"SAJｺｰﾄﾞ", boxes_[3]);
    addPair(2, 0, u"生年月日", boxes_[8]);
    addPair(2, 1, u"県　名", boxes_[2]);
    addPair(3, 0, u"地域名", boxes_[4]);
    addPair(4, 0, u"所       属", boxes_[11]);
    addPair(4, 1, u"所属読み", boxes_[0]);
    addPair(5, 0, u"国名（英  語）", boxes_[9]);
    addPair(5, 1, u"国名（日本語）", boxes_[10]);

    auto* classRow = new QHBoxLayout;
    classRow->addWidget(boxes_[12]);
    classSpinner_ = new QSpinBox(this);
    classSpinner_->setObjectName(QStringLiteral("UpDown3"));
    // The spinner covers class numbers 0 to 10. Choosing 0 empties the class box.
    classSpinner_->setRange(0, 10);
    classSpinner_->setFocusPolicy(Qt::NoFocus);  // Tab goes on to the next box
    classRow->addWidget(classSpinner_);
    classLabel_ = new QLabel(this);
    classLabel_->setObjectName(indexed(u"属性ラベル", 2));
    classRow->addWidget(classLabel_, 1);
    form->addWidget(new QLabel(QStringLiteral("クラス分け区分"), this), 6, 0);
    form->addLayout(classRow, 6, 1, 1, 3);

    auto* points = new QGridLayout;
    left->addLayout(points);
    const char16_t* disciplines[] = {u"DH", u"SL", u"GS", u"SG"};
    for (int d = 0; d < 4; ++d) {
        points->addWidget(new QLabel(QString::fromUtf16(disciplines[d]), this), 0, d + 1,
                          Qt::AlignHCenter);
        // Boxes 13 to 16 hold FIS points and 17 to 20 hold SAJ points, each under its discipline:
        // DH has FIS box 13 and SAJ box 17.
        points->addWidget(boxes_[13 + d], 1, d + 1);
        points->addWidget(boxes_[17 + d], 2, d + 1);
        entryChecks_[d] = new QCheckBox(QString::fromUtf16(disciplines[d]), this);
        entryChecks_[d]->setObjectName(indexed(u"出場フラッグチェック", d));
        // The checks join the Enter walk through the same filter as the boxes.
        entryChecks_[d]->installEventFilter(this);
        points->addWidget(entryChecks_[d], 3, d + 1);
    }
    points->addWidget(new QLabel(QStringLiteral("ＦＩＳﾎﾟｲﾝﾄ"), this), 1, 0);
    points->addWidget(new QLabel(QStringLiteral("SAJﾎﾟｲﾝﾄ"), this), 2, 0);
    points->addWidget(new QLabel(QStringLiteral(" 出場ﾌﾗｸﾞ"), this), 3, 0);

    auto* commandRow = new QHBoxLayout;
    const char16_t* commandTexts[] = {u"前のﾚｺｰﾄﾞ", u"次のﾚｺｰﾄﾞ", u"登録",
                                      u"削除",      u"挿入",      u"戻る"};
    for (int i = 0; i < 6; ++i) {
        commands_[i] = new CommandButton(QString::fromUtf16(commandTexts[i]), this);
        commands_[i]->setObjectName(indexed(u"コマンド", i));
        // autoDefault is off so that Enter in a box goes to the event filter and not to a command
        // button.
        commands_[i]->setAutoDefault(false);
        commandRow->addWidget(commands_[i]);
    }
    left->addLayout(commandRow);

    auto* modeRow = new QHBoxLayout;
    registrationModeButton_ = new CommandButton(QStringLiteral("登録ﾓｰﾄﾞ"), this);
    registrationModeButton_->setObjectName(QStringLiteral("Command1"));
    changeModeButton_ = new CommandButton(QStringLiteral("変更ﾓｰﾄﾞ"), this);
    changeModeButton_->setObjectName(QStringLiteral("Command2"));
    modeRow->addWidget(registrationModeButton_);
    modeRow->addWidget(changeModeButton_);
    const char16_t* processTexts[] = {u"取り込み", u"クラス一括設定"};
    for (int i = 0; i < 2; ++i) {
        processButtons_[i] = new CommandButton(QString::fromUtf16(processTexts[i]), this);
        processButtons_[i]->setObjectName(indexed(u"処理", i));
        modeRow->addWidget(processButtons_[i]);
    }
    left->addLayout(modeRow);

    auto* jumpRow = new QHBoxLayout;
    jumpCaption_ = new QLabel(QStringLiteral("修正登録番号"), this);
    jumpCaption_->setObjectName(QStringLiteral("修正番号"));
    jumpBox_ = numberBox(this, 3);
    jumpBox_->setObjectName(QStringLiteral("修正text"));
    jumpBox_->setMaximumWidth(80);
    // The jump box is shown only in change mode. Its double-click runs the jump, and Enter reaches
    // it through returnPressed.
    jumpBox_->installEventFilter(this);
    jumpButton_ = new CommandButton(QStringLiteral("選択確定"), this);
    jumpButton_->setObjectName(QStringLiteral("選択ボタン"));
    jumpRow->addWidget(jumpCaption_);
    jumpRow->addWidget(jumpBox_);
    jumpRow->addWidget(jumpButton_);
    jumpRow->addStretch();
    left->addLayout(jumpRow);
    left->addStretch();

    // Right: the competitor grid and, below it, the pick lists when open.
    auto* right = new QVBoxLayout;
    outer->addLayout(right, 2);
    grid_ = new QTableWidget(this);
    grid_->setObjectName(QStringLiteral("グリッド"));
    grid_->setColumnCount(3);
    grid_->setHorizontalHeaderLabels(
        {QStringLiteral("番号"), QStringLiteral(" 氏 名"), QStringLiteral(" 所    属")});
    grid_->setColumnWidth(0, px(450));
    grid_->setColumnWidth(1, px(1200));
    grid_->setColumnWidth(2, px(2560));
    grid_->verticalHeader()->hide();
    grid_->verticalHeader()->setDefaultSectionSize(px(280));
    grid_->horizontalHeader()->setStretchLastSection(true);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    // The grid takes no focus, so Tab never stops on it; it is used by clicking.
    grid_->setFocusPolicy(Qt::NoFocus);
    right->addWidget(grid_, 1);

    // Each pick list sits in a hidden framed box under the grid. A cancel button is added only
    // when a name is given, so the class frame has none and closes by picking an entry or by
    // Escape.
    auto makeFrame = [&](const char16_t* frameName, const char16_t* listName,
                         const char16_t* cancelName, QListWidget*& list) {
        auto* frame = new QFrame(this);
        frame->setObjectName(QString::fromUtf16(frameName));
        frame->setFrameShape(QFrame::Box);
        auto* l = new QVBoxLayout(frame);
        list = new QListWidget(frame);
        list->setObjectName(QString::fromUtf16(listName));
        l->addWidget(list);
        if (cancelName) {
            auto* cancel = new CommandButton(QStringLiteral("ｷｬﾝｾﾙ"), frame);
            cancel->setObjectName(QString::fromUtf16(cancelName));
            connect(cancel, &QPushButton::clicked, frame, &QWidget::hide);
            l->addWidget(cancel);
        }
        frame->hide();
        right->addWidget(frame, 1);
        return frame;
    };
    prefectureFrame_ = makeFrame(u"wakuken", u"リスト県名", u"取消ボタン", prefectureList_);
    regionFrame_ = makeFrame(u"wakutiiki", u"リスト地域名", u"地域枠取消ボタン", regionList_);
    classFrame_ = makeFrame(u"wakukurasu", u"リストクラス", nullptr, classList_);

    // Typing order: the boxes, the entry flags, the FIS and SAJ points.
    for (int box : kTypingOrder) tabOrder_.push_back(boxes_[box]);
    for (QCheckBox* c : entryChecks_) tabOrder_.push_back(c);
    for (int box = 13; box <= 20; ++box) tabOrder_.push_back(boxes_[box]);
    // The chain is built pairwise, each widget placed after the one before it.
    for (size_t i = 1; i < tabOrder_.size(); ++i) setTabOrder(tabOrder_[i - 1], tabOrder_[i]);
    // Then the command buttons as they stand on the screen, left to right.
    QWidget* previous = tabOrder_.back();
    for (QPushButton* command : commands_) {
        setTabOrder(previous, command);
        previous = command;
    }

    connect(commands_[0], &QPushButton::clicked, this, &RegistrationScreen::movePrevious);
    connect(commands_[1], &QPushButton::clicked, this, &RegistrationScreen::moveNext);
    connect(commands_[2], &QPushButton::clicked, this, &RegistrationScreen::save);
    connect(commands_[3], &QPushButton::clicked, this, &RegistrationScreen::deleteCompetitor);
    connect(commands_[4], &QPushButton::clicked, this, &RegistrationScreen::insertCompetitor);
    connect(commands_[5], &QPushButton::clicked, this, &RegistrationScreen::goBack);
    connect(registrationModeButton_, &QPushButton::clicked, this,
            &RegistrationScreen::setRegistrationMode);
    // -1 means no number was given, so setChangeMode starts at the last competitor.
    connect(changeModeButton_, &QPushButton::clicked, this, [this] { setChangeMode(-1); });
    connect(menuItems_[1], &QAction::triggered, this, &RegistrationScreen::setRegistrationMode);
    connect(menuItems_[2], &QAction::triggered, this, [this] { setChangeMode(-1); });
    connect(menuItems_[3], &QAction::triggered, this, &RegistrationScreen::assignClasses);
    connect(menuItems_[4], &QAction::triggered, this, &RegistrationScreen::goToImport);
    connect(processButtons_[0], &QPushButton::clicked, this, &RegistrationScreen::goToImport);
    connect(processButtons_[1], &QPushButton::clicked, this, &RegistrationScreen::assignClasses);
    connect(jumpButton_, &QPushButton::clicked, this, &RegistrationScreen::jump);
    connect(jumpBox_, &QLineEdit::returnPressed, this, &RegistrationScreen::jump);
    connect(grid_, &QTableWidget::cellClicked, this, [this](int row, int) { gridClicked(row); });
    // The spinner and the box feed each other. The spinner writes the box, and typing in the box
    // moves the spinner through showClassName, which blocks the spinner's signal so the two never
    // loop.
    connect(classSpinner_, &QSpinBox::valueChanged, this, &RegistrationScreen::spinnerChanged);
    // textEdited fires only on typing, not on setText, so showForm calls showClassName itself.
    connect(boxes_[12], &QLineEdit::textEdited, this, [this] { showClassName(); });

    // A list entry is taken by a click or, from the keyboard, by Enter.
    const auto pickPrefecture = [this](QListWidgetItem* item) {
        boxes_[2]->setText(item->text());
        closePickList(prefectureFrame_, boxes_[2]);
    };
    const auto pickRegion = [this](QListWidgetItem* item) {
        boxes_[4]->setText(item->text());
        closePickList(regionFrame_, boxes_[4]);
    };
    const auto pickClass = [this](QListWidgetItem* item) {
        // fillPickLists keeps all ten rows, so the row is the class number less one: row 0 is
        // class 1.
        const int classNo = classList_->row(item) + 1;
        boxes_[12]->setText(QString::number(classNo));
        classLabel_->setText(item->text());
        // The blocker stops valueChanged, so spinnerChanged does not rewrite the box just set.
        const QSignalBlocker block(classSpinner_);
        classSpinner_->setValue(classNo);
        closePickList(classFrame_, boxes_[12]);
    };
    connect(prefectureList_, &QListWidget::itemClicked, this, pickPrefecture);
    connect(prefectureList_, &QListWidget::itemActivated, this, pickPrefecture);
    connect(regionList_, &QListWidget::itemClicked, this, pickRegion);
    connect(regionList_, &QListWidget::itemActivated, this, pickRegion);
    connect(classList_, &QListWidget::itemClicked, this, pickClass);
    connect(classList_, &QListWidget::itemActivated, this, pickClass);
    for (QListWidget* list : {prefectureList_, regionList_, classList_})
        list->installEventFilter(this);
}

void RegistrationScreen::openPickList(QWidget* frame, QListWidget* list) {
    frame->show();
    // The first row is made current when nothing is, so Enter can pick at once.
    if (!list->currentItem() && list->count() > 0)
        list->setCurrentRow(0);
    list->setFocus(Qt::OtherFocusReason);
}

void RegistrationScreen::closePickList(QWidget* frame, QLineEdit* box) {
    // Focus goes back to the box only when it was inside the frame, so closing the list never
    // takes focus from a widget elsewhere.
    const bool hadFocus = frame->isAncestorOf(QApplication::focusWidget());
    frame->hide();
    if (hadFocus)
        box->setFocus(Qt::OtherFocusReason);
}

bool RegistrationScreen::eventFilter(QObject* watched, QEvent* event) {
    // A double-click opens the box's pick list, or runs the jump on the jump box. The event still
    // passes on to the widget.
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == boxes_[2])
            openPickList(prefectureFrame_, prefectureList_);
        if (watched == boxes_[4])
            openPickList(regionFrame_, regionList_);
        if (watched == boxes_[12])
            openPickList(classFrame_, classList_);
        if (watched == jumpBox_)
            jump();
    } else if (event->type() == QEvent::KeyPress) {
        auto* keyEvent = static_cast<QKeyEvent*>(event);
        const int key = keyEvent->key();
        // F4 or Alt+Down opens a box's pick list, as on a combo box; Escape
        // in the list closes it and goes back to the box.
        const bool openKey =
            key == Qt::Key_F4 || (key == Qt::Key_Down && (keyEvent->modifiers() & Qt::AltModifier));
        if (openKey && watched == boxes_[2]) {
            openPickList(prefectureFrame_, prefectureList_);
            // Returning true keeps the key from reaching the line edit.
            return true;
        }
        if (openKey && watched == boxes_[4]) {
            openPickList(regionFrame_, regionList_);
            return true;
        }
        if (openKey && watched == boxes_[12]) {
            openPickList(classFrame_, classList_);
            return true;
        }
        if (key == Qt::Key_Escape) {
            if (watched == prefectureList_) {
                closePickList(prefectureFrame_, boxes_[2]);
                return true;
            }
            if (watched == regionList_) {
                closePickList(regionFrame_, boxes_[4]);
                return true;
            }
            if (watched == classList_) {
                closePickList(classFrame_, boxes_[12]);
                return true;
            }
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Only widgets in tabOrder_ are walked. Enter in the jump box or a pick list falls
            // through, to returnPressed or to itemActivated.
            auto it = std::find(tabOrder_.begin(), tabOrder_.end(), watched);
            if (it != tabOrder_.end()) {
                // Enter walks the form like Tab; on the last box it saves.
                if (std::next(it) == tabOrder_.end()) {
                    // The last widget in the chain is box 20, the SAJ SG points, so Enter there
                    // saves.
                    save();
                } else {
                    (*std::next(it))->setFocus(Qt::TabFocusReason);
                }
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

// --- modes ------------------------------------------------------------------

void RegistrationScreen::setRegistrationMode() {
    mode_ = RegistrationMode::Registration;
    modeLabel_->setText(kRegistrationModeText);
    commands_[2]->setText(QStringLiteral("登録"));
    // Registration mode has no jump row because the number is always the next free one.
    jumpCaption_->hide();
    jumpBox_->hide();
    jumpButton_->hide();
    guarded([&] { store::countCompetitors(session_); });
    // With 12 competitors stored, the form is for number 13.
    currentRegNo_ = session_.competitorCount + 1;
    showCompetitor();
    updateButtons();
    // Focus goes to box 6, the first box in typing order.
    boxes_[kTypingOrder[0]]->setFocus();
}

void RegistrationScreen::setChangeMode(int regNo) {
    mode_ = RegistrationMode::Change;
    modeLabel_->setText(kChangeModeText);
    commands_[2]->setText(QStringLiteral("更新"));
    jumpCaption_->show();
    jumpBox_->show();
    jumpButton_->show();
    grid_->show();
    guarded([&] { store::countCompetitors(session_); });
    // 変更ﾓｰﾄﾞ starts at the last competitor; the menus start at 1.
    currentRegNo_ = regNo > 0 ? regNo : std::max(session_.competitorCount, 1);
    showCompetitor();
    jumpBox_->setText(QString::number(currentRegNo_));
    updateButtons();
}

void RegistrationScreen::enterChangeMode() {
    setChangeMode(1);
    // Opens at number 1 with menu item 1 disabled, so the menu cannot switch the screen to
    // registration mode.
    menuItems_[1]->setEnabled(false);
}

// --- showing ----------------------------------------------------------------

void RegistrationScreen::showCompetitor() {
    // Number 0 has no form, so only a notice is shown and the form keeps its contents.
    if (currentRegNo_ == 0) {
        context_.messenger.inform(QStringLiteral("クラス登録をしてください。"));
        return;
    }
    CompetitorForm form;
    // If the load fails, the form keeps its previous contents and the caption and number label are
    // not updated.
    if (!guarded([&] { form = competitors::loadCompetitorForm(session_, currentRegNo_); }))
        return;
    showForm(form);
    updateCaption();
    regNoLabel_->setText(QString::number(currentRegNo_));
}

void RegistrationScreen::showForm(const CompetitorForm& form) {
    for (int i = 0; i < CompetitorForm::BoxCount; ++i) {
        boxes_[i]->setText(form.boxes[i]);
        boxes_[i]->setCursorPosition(0);
    }
    for (int i = 0; i < 4; ++i) entryChecks_[i]->setChecked(form.entries[i]);
    showClassName();
    // shownForm_ is read back from the widgets instead of copied from form, so it holds exactly
    // what the boxes and checks show.
    shownForm_ = readForm();
}

bool RegistrationScreen::hasUnsavedTyping() const {
    const competitors::CompetitorForm now = readForm();
    // Any box or check that differs from what showForm left counts as unsaved typing.
    return now.boxes != shownForm_.boxes || now.entries != shownForm_.entries;
}

CompetitorForm RegistrationScreen::readForm() const {
    CompetitorForm form;
    for (int i = 0; i < CompetitorForm::BoxCount; ++i) form.boxes[i] = boxes_[i]->text();
    for (int i = 0; i < 4; ++i) form.entries[i] = entryChecks_[i]->isChecked();
    return form;
}

void RegistrationScreen::updateCaption() {
    // In registration mode the caption counts the competitor being typed: with 12 stored it reads
    // 13/13.
    const int total = mode_ == RegistrationMode::Registration ? session_.competitorCount + 1
                                                              : session_.competitorCount;
    setWindowTitle(QStringLiteral("選手登録画面%1/%2").arg(currentRegNo_).arg(total));
}

void RegistrationScreen::updateButtons() {
    // Which buttons work depends on the mode, the current number and the count, and
    // navigationState decides it.
    const auto s = competitors::navigationState(mode_, currentRegNo_, session_.competitorCount);
    commands_[0]->setEnabled(s.previous);
    commands_[1]->setEnabled(s.next);
    commands_[3]->setEnabled(s.remove);
    commands_[4]->setEnabled(s.insert);
}

void RegistrationScreen::showClassName() {
    // The spinner gets the number clamped to 0..10, while the name lookup uses it unclamped.
    const int classNo = static_cast<int>(store::typedNumber(boxes_[12]->text()));
    {
        const QSignalBlocker block(classSpinner_);
        classSpinner_->setValue(std::clamp(classNo, 0, 10));
    }
    QString name;
    // Class 0, which includes an empty box, shows no name and skips the store.
    if (classNo != 0)
        guarded([&] { name = competitors::className(session_, classNo); });
    classLabel_->setText(name);
}

void RegistrationScreen::spinnerChanged(int value) {
    // Value 0 empties the box instead of writing 0.
    boxes_[12]->setText(value == 0 ? QString() : QString::number(value));
    showClassName();
}

void RegistrationScreen::fillPickLists() {
    guarded([&] {
        for (const QString& name : session_.folder.loadPrefectures()) {
            prefectureList_->addItem(name.trimmed());
        }
        for (const QString& name : session_.folder.loadRegions())
            regionList_->addItem(name.trimmed());
        // Every class record, blank ones too, so that list row i is class i+1.
        for (int k = 1; k <= 10; ++k) {
            classList_->addItem(session_.folder.loadClass(k).className.trimmed());
        }
    });
}

void RegistrationScreen::fillGrid() {
    std::vector<competitors::CompetitorListEntry> list;
    if (!guarded([&] { list = competitors::readCompetitorList(session_); }))
        return;
    grid_->setUpdatesEnabled(false);
    grid_->clearContents();
    // Row i is registration number i; row 0 holds the headings (hidden, the
    // header view shows them) so that row numbers are registration numbers.
    grid_->setRowCount(static_cast<int>(list.size()) + 1);
    grid_->setItem(0, 0, new QTableWidgetItem(QStringLiteral("番号")));
    grid_->setItem(0, 1, new QTableWidgetItem(QStringLiteral(" 氏 名")));
    grid_->setItem(0, 2, new QTableWidgetItem(QStringLiteral(" 所    属")));
    grid_->setRowHidden(0, true);
    for (int i = 1; i <= static_cast<int>(list.size()); ++i) {
        const auto& entry = list[i - 1];
        if (entry.nameKanji.isEmpty())
            continue;  // an empty slot shows an empty row
        grid_->setItem(i, 0, new QTableWidgetItem(QString::number(i)));
        grid_->setItem(i, 1, new QTableWidgetItem(entry.nameKanji));
        // Affiliations are cut to their first 24 characters in the grid.
        grid_->setItem(i, 2, new QTableWidgetItem(entry.affiliation.left(24)));
    }
    grid_->setUpdatesEnabled(true);
}

// --- actions ------------------------------------------------------------------

void RegistrationScreen::save() {
    const CompetitorForm form = readForm();
    competitors::SaveOutcome outcome = competitors::SaveOutcome::Saved;
    // The encoding error is caught first so that focus can move to the box holding the character
    // the store cannot encode.
    try {
        outcome = competitors::saveCompetitorForm(session_, mode_, form, currentRegNo_);
    } catch (const store::EncodingError& e) {
        context_.messenger.inform(e.message());
        // The cursor moves to the box that holds the code point from the error.
        focusBoxHolding(boxes_, e.codePoint());
        return;
    } catch (const store::StoreError& e) {
        context_.messenger.inform(e.message());
        return;
    }
    if (outcome == competitors::SaveOutcome::NameMissing) {
        context_.messenger.inform(QStringLiteral("名前が未入力です。"));
        fillGrid();
        // Box 6 is the kanji name box.
        boxes_[6]->setFocus();
        return;
    }
    // The form is reloaded from the store, and the grid and buttons follow it.
    showCompetitor();
    fillGrid();
    updateButtons();
    if (mode_ == RegistrationMode::Registration)
        boxes_[kTypingOrder[0]]->setFocus();
}

void RegistrationScreen::movePrevious() {
    // The number never goes below 1, so at number 1 the screen stays on the same competitor.
    currentRegNo_ = std::max(currentRegNo_ - 1, 1);
    showCompetitor();
    jumpBox_->setText(QString::number(currentRegNo_));
    updateButtons();
}

void RegistrationScreen::moveNext() {
    // The upper bound is the last competitor, or 1 when none are stored.
    currentRegNo_ = std::min(currentRegNo_ + 1, std::max(session_.competitorCount, 1));
    showCompetitor();
    jumpBox_->setText(QString::number(currentRegNo_));
    updateButtons();
}

void RegistrationScreen::jump() {
    // A rejected number resets the box to the last competitor's number and leaves the current
    // competitor on screen.
    const auto check = competitors::checkJump(jumpBox_->text(), session_.competitorCount);
    if (!check.accepted) {
        context_.messenger.inform(QStringLiteral("未登録番号が入力されました。"));
        jumpBox_->setText(QString::number(session_.competitorCount));
        return;
    }
    currentRegNo_ = check.regNo;
    showCompetitor();
    updateButtons();
}

void RegistrationScreen::gridClicked(int row) {
    // Row 0 is the hidden heading row, and rows past the count are ignored.
    if (row < 1 || row > session_.competitorCount)
        return;
    // A competitor picked on the grid is one to correct: registration mode
    // never shows an existing competitor, so the screen changes mode.
    if (mode_ == RegistrationMode::Registration) {
        setChangeMode(row);
        return;
    }
    currentRegNo_ = row;
    showCompetitor();
    jumpBox_->setText(QString::number(row));
    updateButtons();
}

void RegistrationScreen::deleteCompetitor() {
    if (mode_ != RegistrationMode::Change)
        return;
    // A deletion renumbers every later competitor: it is never done by one
    // stray Enter. A competitor with a bib leaves the start list too, and a
    // time stored under that bib then has nobody: the question says so.
    std::vector<int> bibs;
    // A failure to read the bibs cancels the deletion.
    if (!guarded([&] { bibs = competitors::bibsOf(session_, currentRegNo_); }))
        return;
    QString question = QStringLiteral("登録番号%1の選手（%2）を削除します。")
                           .arg(currentRegNo_)
                           .arg(shownForm_.boxes[CompetitorForm::NameBox].trimmed());
    if (!bibs.empty()) {
        QStringList numbers;
        for (int b : bibs) numbers << QString::number(b);
        question += QStringLiteral(
                        "\nゼッケン%1でスタートリストに登録されています。"
                        "削除するとゼッケン%1は空きになります。")
                        .arg(numbers.join(QStringLiteral("、")));
    }
    // A single competitor is never deleted: there is nothing to ask.
    if (session_.competitorCount > 1 &&
        !context_.messenger.askYesNo(question + QStringLiteral("\n削除しますか？")))
        return;
    // currentRegNo_ is kept, so the form then shows the competitor who moved up into this number.
    guarded([&] { competitors::deleteCurrentCompetitor(session_, currentRegNo_); });
    showCompetitor();
    jumpBox_->setText(QString::number(currentRegNo_));
    fillGrid();
    updateButtons();
}

void RegistrationScreen::insertCompetitor() {
    if (mode_ != RegistrationMode::Change)
        return;
    modeLabel_->setText(kChangeModeText);
    competitors::InsertOutcome outcome = competitors::InsertOutcome::Inserted;
    if (!guarded([&] { outcome = competitors::insertCompetitorBefore(session_, currentRegNo_); }))
        return;
    // With 999 competitors already stored, nothing is inserted.
    if (outcome == competitors::InsertOutcome::Full) {
        context_.messenger.inform(QStringLiteral("選手は999人までです。挿入できません。"));
        return;
    }
    showCompetitor();
    jumpBox_->setText(QString::number(currentRegNo_));
    fillGrid();
    updateButtons();
    boxes_[kTypingOrder[0]]->setFocus();
}

void RegistrationScreen::assignClasses() {
    competitors::BulkOutcome outcome = competitors::BulkOutcome::Completed;
    // ok is false when the assignment threw, and both messages below need it to be true.
    const bool ok =
        guarded([&] { outcome = competitors::assignClassesByRange(session_, currentRegNo_); });
    if (ok && outcome == competitors::BulkOutcome::StoppedAtZero) {
        context_.messenger.inform(QStringLiteral("クラス登録をしてください。"));
    }
    // Back to the competitor the screen stood on (never number 0).
    if (mode_ == RegistrationMode::Registration) {
        // Registration mode returns to the next free number.
        currentRegNo_ = session_.competitorCount + 1;
    } else {
        const auto check = competitors::checkJump(jumpBox_->text(), session_.competitorCount);
        // Change mode keeps the jump box's number if it is still valid, and otherwise takes the
        // last competitor.
        currentRegNo_ = check.accepted ? check.regNo : std::max(session_.competitorCount, 1);
        jumpBox_->setText(QString::number(currentRegNo_));
    }
    showCompetitor();
    fillGrid();
    updateButtons();
    if (ok && outcome == competitors::BulkOutcome::Completed) {
        context_.messenger.inform(QStringLiteral("クラスの一括登録が完了しました。"));
    }
}

void RegistrationScreen::goBack() {
    // mayLeave decides, with the messenger, whether the screen may be left; if not, the screen
    // stays as it is.
    if (!mayLeave(context_.messenger))
        return;
    // The menu to return to comes from the session's menu mode.
    context_.navigator.show(menuScreen(returnMenu(session_.menuMode)));
}

void RegistrationScreen::goToImport() {
    if (!mayLeave(context_.messenger))
        return;
    context_.navigator.show(ScreenId::Import);
}

}  // namespace ginrei::app
