/*
 * Sets up the second-run start order. On opening, the screen builds the class table and the
 * first-run orders, then shows first-run counts for the whole field and for the chosen class. The
 * user enters a start limit and a reverse count, either for one class or, with ｸﾗｽ分けしない ticked,
 * for the whole field. ｿｰﾄ passes these to buildRunTwoOrder, keeps the result in the shared print
 * choices and in orders_, sets the session's menu mode, and may print the start list. 戻る restores
 * the menu mode the screen opened in.
 */
#include "app/startorder/RunTwoOrderScreen.h"

#include "app/shell/Widgets.h"
#include "core/store/SessionStore.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>
#include <algorithm>

namespace ginrei::app {

namespace {

// At most 999 competitors: three digits say every count there is.
constexpr int NumberWidth = 3;

// Japanese input methods often type full-width digits; they are the same
// numbers.
QString narrowDigits(QString text) {
    // Only the full-width digits are mapped, by their offset from full-width zero. '３' lies 3
    // after '０', so it becomes '0' + 3 = '3'.
    for (QChar& c : text) {
        if (c >= u'０' && c <= u'９')
            c = QChar(u'0' + (c.unicode() - u'０'));
    }
    return text;
}

// A box for a count: digits only (full-width ones become plain), three at
// most, Enter moves on.
QLineEdit* numberBox(const QString& name, QWidget* parent) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setMaxLength(NumberWidth);
    // The validator lets full-width digits in, and the textEdited handler below then narrows them.
    box->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9０-９]{0,%1}").arg(NumberWidth)), box));
    box->setAlignment(Qt::AlignRight);
    box->setMaximumWidth(70);
    enterMovesOn(box);
    // textEdited fires only for user edits, not for setText, so this replacement does not call the
    // handler again.
    QObject::connect(box, &QLineEdit::textEdited, box, [box](const QString& text) {
        const QString narrow = narrowDigits(text);
        if (narrow != text)
            box->setText(narrow);
    });
    return box;
}

// An empty box reads as 0, and 0 is shown as an empty box.
int boxNumber(const QLineEdit* box) {
    return narrowDigits(box->text()).toInt();
}
QString shownNumber(int value) {
    // Paired with boxNumber: a stored 0 shows as an empty box, which reads back as 0.
    return value == 0 ? QString() : QString::number(value);
}

// A figure with its caption in front, in row `row` of a frame's grid.
QLabel* figure(QGridLayout* grid, int row, const QString& caption, const QString& name) {
    // The labels become children of the grid's widget, so the grid must already be set on its
    // frame.
    QWidget* frame = grid->parentWidget();
    grid->addWidget(new QLabel(caption, frame), row, 0);
    auto* value = new QLabel(frame);
    value->setObjectName(name);
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    value->setMinimumWidth(50);
    grid->addWidget(value, row, 1);
    return value;
}

QLineEdit* numberRow(QGridLayout* grid, int row, const QString& caption, const QString& name) {
    QWidget* frame = grid->parentWidget();
    auto* label = new QLabel(caption, frame);
    QLineEdit* box = numberBox(name, frame);
    label->setBuddy(box);
    grid->addWidget(label, row, 0);
    grid->addWidget(box, row, 1);
    return box;
}

}  // namespace

// The menu mode at opening is kept because build overwrites session_.menuMode and goBack puts this
// value back.
RunTwoOrderScreen::RunTwoOrderScreen(AppContext& context,
                                     std::shared_ptr<PrintChoices> printChoices, QWidget* parent)
    : QWidget(parent),
      context_(context),
      session_(context.session),
      printChoices_(std::move(printChoices)),
      cameFromMenuMode_(context.session.menuMode) {
    setObjectName(QStringLiteral("二本目スタート順設定画面"));
    setWindowTitle(QStringLiteral("２本目スタート順オプション"));
    // Order matters here. The class table names the radio buttons, buildControls makes the labels
    // that the figures fill, and selecting class 1 loads its boxes before showFrames hides the
    // frames that do not apply.
    prepareClassTable();
    buildControls();
    prepareRunOneOrders();
    showFieldFigures();
    selectClass(1);
    showFrames();
}

void RunTwoOrderScreen::prepareClassTable() {
    runGuarded(context_.messenger, [this] { store::buildClassTable(session_); });
    classes_ = classTableInUse(session_);
    division_.classesInUse = classesInUse(session_);
    division_.classCount = classes_.classCount;
}

void RunTwoOrderScreen::prepareRunOneOrders() {
    runGuarded(context_.messenger, [this] {
        // If building or writing throws, the error is shown and orders_ keeps its earlier
        // contents. The division is set into it either way.
        orders_ = startorder::buildRunOneOrders(session_.folder, division_);
        startorder::writeClassRunOneOrder(session_.folder, orders_);
    });
    orders_.classes = division_;
    startorder::keepClassRunOneOrder(runOneRanking_, orders_);
}

void RunTwoOrderScreen::buildControls() {
    auto* outer = new QVBoxLayout(this);

    classFrame_ = new QGroupBox(QStringLiteral("クラス"), this);
    classFrame_->setObjectName(QStringLiteral("クラス枠"));
    auto* classGrid = new QGridLayout(classFrame_);
    auto* classGroup = new QButtonGroup(this);
    // All ClassButtons radio buttons are made, but only the first classCount, clamped to
    // 0…ClassButtons, are shown. classNames is read from index 1, so button i is class i + 1.
    const int shown = std::clamp(classes_.classCount, 0, ClassButtons);
    for (int i = 0; i < ClassButtons; ++i) {
        auto* b = new QRadioButton(classes_.classNames[i + 1].trimmed(), classFrame_);
        b->setObjectName(indexedName(QStringLiteral("クラス選択ボタン"), i));
        b->setVisible(i < shown);
        classGroup->addButton(b, i);
        // Buttons fill columns of five: button 7 goes to row 7 % 5 = 2, column 7 / 5 = 1.
        classGrid->addWidget(b, i % 5, i / 5);
        classButtons_[i] = b;
    }
    connect(classGroup, &QButtonGroup::idClicked, this, [this](int i) { selectClass(i + 1); });

    auto* figures = new QHBoxLayout;
    auto* fieldFrame = new QGroupBox(QStringLiteral("１本目（全体）"), this);
    fieldFrame->setObjectName(QStringLiteral("Frame1"));
    auto* fieldGrid = new QGridLayout(fieldFrame);
    fieldEntrants_ = figure(fieldGrid, 0, QStringLiteral("出場選手の数"), QStringLiteral("数"));
    fieldAbstentions_ = figure(fieldGrid, 1, QStringLiteral("棄権者数"), QStringLiteral("棄権数"));
    fieldEligible_ = figure(fieldGrid, 2, QStringLiteral("２本目競技に出場できる選手の人数"),
                            QStringLiteral("人数枠"));
    classFigures_ = new QGroupBox(this);
    classFigures_->setObjectName(QStringLiteral("フレームクラス"));
    auto* classFigureGrid = new QGridLayout(classFigures_);
    classEntrants_ =
        figure(classFigureGrid, 0, QStringLiteral("出場選手の数"), QStringLiteral("数クラス"));
    classAbstentions_ =
        figure(classFigureGrid, 1, QStringLiteral("棄権者数"), QStringLiteral("棄権クラス"));
    classEligible_ = figure(classFigureGrid, 2, QStringLiteral("２本目競技に出場できる選手の人数"),
                            QStringLiteral("OKクラス"));
    figures->addWidget(fieldFrame);
    figures->addWidget(classFigures_);

    auto* limits = new QHBoxLayout;
    classLimits_ = new QGroupBox(this);
    classLimits_->setObjectName(QStringLiteral("フレーム2"));
    auto* classLimitGrid = new QGridLayout(classLimits_);
    classLimit_ =
        numberRow(classLimitGrid, 0, QStringLiteral("スタート制限人数"), QStringLiteral("制限"));
    classReverse_ =
        numberRow(classLimitGrid, 1, QStringLiteral("スタート順の逆数"), QStringLiteral("逆数"));
    fieldLimits_ = new QGroupBox(QStringLiteral("２本目（全体）"), this);
    fieldLimits_->setObjectName(QStringLiteral("無クラス枠"));
    auto* fieldLimitGrid = new QGridLayout(fieldLimits_);
    fieldLimit_ = numberRow(fieldLimitGrid, 0, QStringLiteral("スタート制限人数"),
                            QStringLiteral("クラス無制限"));
    fieldReverse_ = numberRow(fieldLimitGrid, 1, QStringLiteral("スタート順の逆数"),
                              QStringLiteral("クラス無逆数"));
    limits->addWidget(classLimits_);
    limits->addWidget(fieldLimits_);
    limits->addStretch();

    const auto checkBox = [this](const QString& caption, const QString& name) {
        auto* box = new QCheckBox(caption, this);
        box->setObjectName(name);
        return box;
    };
    omitHeader_ =
        checkBox(QStringLiteral("ヘッダーを印刷しない。"), QStringLiteral("ヘッダーチェック"));
    sameOrder_ = checkBox(QStringLiteral("１本目と同順"), QStringLiteral("同順チェックボタン"));
    noClassSplit_ =
        checkBox(QStringLiteral("ｸﾗｽ分けしない。"), QStringLiteral("クラス有無チェックボタン"));
    print_ = checkBox(QStringLiteral("印刷"), QStringLiteral("印刷チェック"));
    auto* checks = new QGridLayout;
    checks->addWidget(omitHeader_, 0, 0);
    checks->addWidget(sameOrder_, 0, 1);
    checks->addWidget(noClassSplit_, 1, 0);
    checks->addWidget(print_, 1, 1);
    auto* hint = new QLabel(QStringLiteral("印刷する場合は印刷にﾁｪｯｸを入れてください。"), this);

    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch();
    const QString captions[3] = {QStringLiteral("再設定"), QStringLiteral("ｿｰﾄ"),
                                 QStringLiteral("戻る")};
    for (int i = 0; i < 3; ++i) {
        buttons_[i] = new CommandButton(captions[i], this);
        buttons_[i]->setObjectName(indexedName(QStringLiteral("選択ボタン"), i));
        buttons_[i]->setMinimumSize(120, 40);
        buttonRow->addWidget(buttons_[i]);
    }

    outer->addWidget(classFrame_);
    outer->addLayout(figures);
    outer->addLayout(limits);
    outer->addLayout(checks);
    outer->addWidget(hint);
    outer->addStretch(1);
    outer->addLayout(buttonRow);

    // Tab follows the form from the classes down to the buttons.
    QList<QWidget*> chain(classButtons_.begin(), classButtons_.end());
    chain << classLimit_ << classReverse_ << fieldLimit_ << fieldReverse_ << omitHeader_
          << sameOrder_ << noClassSplit_ << print_ << buttons_[0] << buttons_[1] << buttons_[2];
    for (qsizetype i = 1; i < chain.size(); ++i) setTabOrder(chain[i - 1], chain[i]);

    connect(noClassSplit_, &QCheckBox::toggled, this, &RunTwoOrderScreen::noClassSplitToggled);
    connect(sameOrder_, &QCheckBox::toggled, this, &RunTwoOrderScreen::sameOrderToggled);
    connect(buttons_[0], &QPushButton::clicked, this, &RunTwoOrderScreen::resetBoxes);
    connect(buttons_[1], &QPushButton::clicked, this, &RunTwoOrderScreen::build);
    connect(buttons_[2], &QPushButton::clicked, this, &RunTwoOrderScreen::goBack);
}

// --- figures and choices ------------------------------------------------------

void RunTwoOrderScreen::showFieldFigures() {
    const startorder::RunOneCounts c = orders_.counts(startorder::RunTwoScope::wholeField());
    fieldEntrants_->setText(QString::number(c.entrants));
    fieldAbstentions_->setText(QString::number(c.abstentions));
    fieldEligible_->setText(QString::number(c.eligible));
}

void RunTwoOrderScreen::showClassFigures() {
    const QString name =
        currentClass_ == 0 ? QString() : classes_.classNames[currentClass_].trimmed();
    classFigures_->setTitle(name);
    classLimits_->setTitle(QStringLiteral("２本目（") + name + QStringLiteral("）"));
    if (currentClass_ == 0) {
        for (QLabel* l : {classEntrants_, classAbstentions_, classEligible_}) l->clear();
        return;
    }
    const startorder::RunOneCounts c =
        orders_.counts(startorder::RunTwoScope::ofClass(currentClass_));
    classEntrants_->setText(QString::number(c.entrants));
    classAbstentions_->setText(QString::number(c.abstentions));
    classEligible_->setText(QString::number(c.eligible));
}

void RunTwoOrderScreen::selectClass(int classNo) {
    // Numbers outside 1…ClassButtons are ignored, leaving the current class and boxes as they
    // were.
    if (classNo < 1 || classNo > ClassButtons)
        return;
    currentClass_ = classNo;
    classButtons_[classNo - 1]->setChecked(true);
    showClassFigures();
    store::CutParameters p;
    // If loading fails, p stays as constructed and the boxes show those values.
    runGuarded(context_.messenger, [&] { p = session_.folder.loadCutParameters(classNo); });
    classLimit_->setText(shownNumber(p.startLimit));
    classReverse_->setText(shownNumber(p.reverseCount));
    // Choosing a class always returns to per-class mode.
    noClassSplit_->setChecked(false);
}

void RunTwoOrderScreen::noClassSplitToggled(bool ticked) {
    if (ticked) {
        store::CutParameters p;
        runGuarded(context_.messenger, [&] { p = session_.folder.loadCutParametersTotal(); });
        fieldLimit_->setText(shownNumber(p.startLimit));
        fieldReverse_->setText(shownNumber(p.reverseCount));
    }
    showFrames();
}

void RunTwoOrderScreen::sameOrderToggled(bool ticked) {
    // The same order needs no numbers, and is usually wanted on paper.
    print_->setChecked(ticked);
    showFrames();
}

void RunTwoOrderScreen::showFrames() {
    // Per class, the class list, counts and class limits are shown. For the whole field, only the
    // field limits are shown. With 同順 ticked, neither limit frame appears, 再設定 is hidden and ｿｰﾄ
    // reads 印刷.
    const bool field = wholeField();
    const bool same = sameOrder_->isChecked();
    classFrame_->setVisible(!field);
    classFigures_->setVisible(!field);
    classLimits_->setVisible(!field && !same);
    fieldLimits_->setVisible(field && !same);
    buttons_[0]->setVisible(!same);
    buttons_[1]->setText(same ? QStringLiteral("印刷") : QStringLiteral("ｿｰﾄ"));
}

void RunTwoOrderScreen::resetBoxes() {
    for (QLineEdit* box : {classLimit_, classReverse_, fieldLimit_, fieldReverse_}) box->clear();
}

bool RunTwoOrderScreen::wholeField() const {
    return noClassSplit_->isChecked();
}

// limitBox and reverseBox pick the pair of boxes shown in the current mode, for both reading and
// refusal focus.
QLineEdit* RunTwoOrderScreen::limitBox() const {
    return wholeField() ? fieldLimit_ : classLimit_;
}

QLineEdit* RunTwoOrderScreen::reverseBox() const {
    return wholeField() ? fieldReverse_ : classReverse_;
}

// --- ｿｰﾄ / 印刷 and 戻る ----------------------------------------------------------

void RunTwoOrderScreen::build() {
    using startorder::RunTwoRefusal;
    using startorder::RunTwoScope;
    const bool field = wholeField();
    const bool same = sameOrder_->isChecked();
    // A class build with no class selected, as after a whole-field build, stops before anything is
    // written.
    if (!field && currentClass_ == 0) {
        context_.messenger.inform(QStringLiteral("クラスの選択をしてください。"));
        return;
    }
    startorder::RunTwoRequest request;
    request.scope = field ? RunTwoScope::wholeField() : RunTwoScope::ofClass(currentClass_);
    // Empty boxes send 0. A limit of '３０' with an empty reverse box gives startLimit 30 and
    // reverseCount 0.
    request.startLimit = boxNumber(limitBox());
    request.reverseCount = boxNumber(reverseBox());
    request.sameOrderAsRunOne = same;

    startorder::RunTwoBuild b;
    // Progress is reloaded only for an accepted build. If the store throws, the screen stays
    // unchanged.
    if (!runGuarded(context_.messenger, [&] {
            b = startorder::buildRunTwoOrder(session_.folder, division_, request);
            if (!b.refused())
                session_.progress = session_.folder.loadProgress();
        }))
        return;
    if (b.refused()) {
        context_.messenger.inform(startorder::refusalMessage(b));
        // Only the CheckLimit and CheckReverse refusals point at a box. That box is cleared and
        // focused only when it is visible.
        QLineEdit* box = b.refusal == RunTwoRefusal::CheckLimit     ? limitBox()
                         : b.refusal == RunTwoRefusal::CheckReverse ? reverseBox()
                                                                    : nullptr;
        if (box && box->isVisible()) {
            box->clear();
            box->setFocus();
        }
        return;
    }

    // The build is kept for the reports, and its first-run orders replace orders_ before the
    // ranking and the figures are refreshed.
    startorder::keepRunTwoBuild(printChoices_->report.runTwo, b);
    orders_ = std::move(b.runOne);
    startorder::keepClassRunOneOrder(runOneRanking_, orders_);
    // The reports printed from here on read which second-run list this is.
    session_.menuMode = same ? Phase::Run2InRun1Order : Phase::Run1;
    if (field) {
        // The whole field was built: no class is selected any more, so the
        // next class build asks for one.
        currentClass_ = 0;
        auto* group = classButtons_[0]->group();
        // An exclusive group will not uncheck its checked button, so exclusivity is lifted while
        // all are unchecked.
        group->setExclusive(false);
        for (QRadioButton* r : classButtons_) r->setChecked(false);
        group->setExclusive(true);
    }
    showFieldFigures();
    showClassFigures();

    // The report choices this screen sets for the list and the
    // passing-record table after it.
    reports::ReportState& choices = printChoices_->report;
    choices.omitHeader = omitHeader_->isChecked();
    choices.noClassSplit = field;
    // A whole-field build leaves the report's currentClass as it was.
    if (!field)
        choices.currentClass = request.scope.classNo;
    // The completion message appears when nothing was printed, either because 印刷 was unticked or
    // because no passing table came back.
    const bool printed = print_->isChecked() && printStartList();
    if (!printed)
        context_.messenger.inform(QStringLiteral("２本目スタートリストの設定が完了しました。"));
}

bool RunTwoOrderScreen::printStartList() {
    // Null keeps any earlier passing table open. Otherwise the earlier table is closed, so only
    // the newest stays.
    PassingTableScreen* next = printStartListThenPassingTable(context_, printChoices_, this);
    if (!next)
        return false;
    if (passing_)
        passing_->close();
    passing_ = next;
    return true;
}

void RunTwoOrderScreen::goBack() {
    // The 同順 choice is stored on leaving even when no build ran.
    printChoices_->report.runTwo.sameOrderAsRunOne = sameOrder_->isChecked();
    // The second run in the first run's order is told by sameOrderAsRunOne
    // from here on; the menu and the screens opened from it work in the
    // phase they were in.
    session_.menuMode = cameFromMenuMode_;
    context_.navigator.show(ScreenId::Run1Menu);
}

}  // namespace ginrei::app
