/*
 * Builds the basic settings screen: boxes for the event's text and numbers, a penalty frame and a
 * score frame, and a row of radio option groups. Everything is created in layout order so that Tab
 * follows the screen. The constructor loads a SettingsForm from the session and shows it through
 * showForm. Selecting the options there runs optionClicked, which passes each choice to
 * setup::applyOption at once and then enables, hides or ticks the controls that depend on it. The
 * score boxes recompute one another through setup::scoreChanged as they are typed in. form() reads
 * every box back into a SettingsForm; save() hands it to setup::saveSettings and returns to the
 * start screen on success.
 */
#include "app/setup/SettingsScreen.h"

#include "app/print/PrintChoices.h"
#include "core/setup/ScoreChain.h"
#include "app/shell/FieldBoxes.h"
#include "app/shell/Widgets.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace ginrei::app {

using setup::OptionGroup;

namespace {

// These are indexes into inputs_ of the split-count box and the second-run-limit box, which the
// Discipline and Runs options enable.
constexpr int kSplitCount = 4, kSecondRunLimit = 5;

// A date box that Tab leaves in one press. Qt's date box walks its year,
// month and day with Tab, so the next text typed went into the date; the
// arrow keys still move between the parts.
class DateBox : public QDateEdit {
public:
    using QDateEdit::QDateEdit;

protected:
    bool focusNextPrevChild(bool next) override { return QWidget::focusNextPrevChild(next); }
};

// What each 基本入力 box may hold: the width of its field in the settings
// record. The integers are 16-bit fields, the reals single floats.
void limitInput(QLineEdit* box, int index) {
    // Indexes 4 to 6 and 12 to 20 fall to the default: signed integers of up to six characters,
    // capped at Int16Maximum.
    switch (index) {
        case 0:
            limitToField(box, 40);  // eventName
            break;
        case 1:
            limitToField(box, 30);  // venue
            break;
        case 3:
            limitToField(box, 16);  // displayTitle
            break;
        case 7:
            limitToNumber(box, 3);  // the bib offset, 1 to 999
            break;
        case 8:
        case 9:
        case 10:
        case 11:
            limitToNumber(box, 10, NumberForm::SignedDecimal);
            break;
        case 2:
            break;  // the mirror of the picked date
        default:
            limitToNumber(box, 6, NumberForm::Signed, Int16Maximum);
            break;
    }
}

QString inputName(int index) {
    return indexedName(QStringLiteral("基本入力"), index);
}

// The names of the option groups' buttons, in OptionGroup order.
const std::array<QString, setup::OptionGroupCount>& groupNames() {
    // The static array is built once, on the first call.
    static const std::array<QString, setup::OptionGroupCount> names = {
        QStringLiteral("処理選択"), QStringLiteral("性別選択"), QStringLiteral("種目選択"),
        QStringLiteral("本数"),     QStringLiteral("県名"),     QStringLiteral("クラス"),
        QStringLiteral("ポイント")};
    return names;
}

}  // namespace

SettingsScreen::SettingsScreen(AppContext& context, std::shared_ptr<PrintChoices> printChoices,
                               QWidget* parent)
    : QWidget(parent), context_(context), printChoices_(std::move(printChoices)) {
    setObjectName(QStringLiteral("基本設定画面"));
    setWindowTitle(QStringLiteral("                                        基 本 設 定"));

    // Created in the order of the layout, so that Tab follows the screen:
    // the event, the penalty or score values, the options, the buttons.
    auto* general = new QGroupBox(QStringLiteral("大会"), this);
    auto* generalGrid = new QGridLayout(general);
    buildGeneral(generalGrid);

    // Both frames are built here, after the general box, to keep the Tab order. optionClicked
    // later shows at most one of them.
    penaltyFrame_ = buildPenaltyFrame();
    scoreFrame_ = buildScoreFrame();

    auto* options = new QHBoxLayout;
    options->setSpacing(8);
    // captions and titles are indexed by OptionGroup value. Each caption's position in its list
    // becomes its button's id.
    const std::array<QStringList, setup::OptionGroupCount> captions = {
        QStringList{QStringLiteral("日本語処理"), QStringLiteral("英語語処理")},
        QStringList{QStringLiteral("男"), QStringLiteral("女"), QStringLiteral("混合")},
        QStringList{QStringLiteral("ＤＨ"), QStringLiteral("ＳＧ"), QStringLiteral("回転"),
                    QStringLiteral("大回転"), QStringLiteral("ＴＲ")},
        QStringList{QStringLiteral("１本"), QStringLiteral("２本")},
        QStringList{QStringLiteral("県名"), QStringLiteral("地域名"), QStringLiteral("印刷しない")},
        QStringList{QStringLiteral("なし"), QStringLiteral("通常"), QStringLiteral("ｾﾞｯｹﾝ指定")},
        QStringList{QStringLiteral("ﾎﾟｲﾝﾄ"), QStringLiteral("得　点"), QStringLiteral("無し")}};
    const std::array<QString, setup::OptionGroupCount> titles = {
        QStringLiteral("処理モード"),   QStringLiteral("性別"),     QStringLiteral("競技種目"),
        QStringLiteral("競技本数"),     QStringLiteral("県名印刷"), QStringLiteral("クラス分け"),
        QStringLiteral("ﾎﾟｲﾝﾄ及び得点")};
    for (int g = 0; g < setup::OptionGroupCount; ++g) {
        QGroupBox* box = buildOptionGroup(static_cast<OptionGroup>(g), titles[g], captions[g]);
        // The class button and the points check box join their groups' boxes, below the radio
        // buttons.
        if (static_cast<OptionGroup>(g) == OptionGroup::Class) {
            classButton_ = new CommandButton(QStringLiteral("クラス設定"), box);
            classButton_->setObjectName(QStringLiteral("クラスボタン"));
            box->layout()->addWidget(classButton_);
        }
        if (static_cast<OptionGroup>(g) == OptionGroup::Points) {
            pointsCheck_ = new QCheckBox(QStringLiteral("ポイントを印刷"), box);
            pointsCheck_->setObjectName(QStringLiteral("ポイントチェック"));
            box->layout()->addWidget(pointsCheck_);
        }
        // The cast holds because buildOptionGroup gives every box a QVBoxLayout. The stretch keeps
        // the buttons at the top.
        static_cast<QVBoxLayout*>(box->layout())->addStretch();
        options->addWidget(box);
    }

    const auto [execute, back, buttons] = commandRow(
        this, QStringLiteral("選択ボタン"), QStringLiteral("実　行"), QStringLiteral("戻る"));

    auto* frames = new QVBoxLayout;
    frames->addWidget(penaltyFrame_);
    frames->addWidget(scoreFrame_);
    frames->addStretch();
    auto* top = new QHBoxLayout;
    // The general box takes three parts of the width and the frames two.
    top->addWidget(general, 3);
    top->addLayout(frames, 2);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->addLayout(top);
    layout->addLayout(options);
    layout->addStretch();
    layout->addLayout(buttons);

    // Enter moves on from every input box and from every score box.
    for (QLineEdit* e : inputs_) enterMovesOn(e);
    for (int k = 0; k < 5; ++k) {
        enterMovesOn(score_[k]);
        // textEdited comes only from typing, not from setText, so the texts that scoreEdited
        // writes back do not call it again.
        connect(score_[k], &QLineEdit::textEdited, this, [this, k] { scoreEdited(k); });
        // The fifth score box, 加算順位, is not normalised on leaving.
        if (k < 4)
            connect(score_[k], &QLineEdit::editingFinished, this, [this, k] { scoreLeft(k); });
    }
    // Every date picked is mirrored as text into input 2.
    connect(calendar_, &QDateEdit::dateChanged, this,
            [this](const QDate& d) { inputs_[2]->setText(setup::dateText(d)); });
    connect(venueCheck_, &QCheckBox::clicked, this, &SettingsScreen::venuePreset);
    // The check box writes straight into the shared print choices, so the print screens see it
    // without a save.
    connect(pointsCheck_, &QCheckBox::toggled, this,
            [this](bool ticked) { printChoices_->printPoints = ticked; });
    connect(classButton_, &QPushButton::clicked, this, &SettingsScreen::openClassSetup);
    connect(execute, &QPushButton::clicked, this, &SettingsScreen::save);
    connect(back, &QPushButton::clicked, this,
            [this] { context_.navigator.show(ScreenId::Start); });

    setup::SettingsForm form;
    // The form is shown only when runGuarded returns true. Otherwise the boxes stay empty and no
    // option is selected.
    if (runGuarded(context_.messenger, [&] {
            form = setup::loadSettingsForm(context_.session, QDate::currentDate());
        })) {
        showForm(form);
    }
    // Focus given to the screen goes to the event name box.
    setFocusProxy(inputs_[0]);
}

void SettingsScreen::buildGeneral(QGridLayout* grid) {
    QWidget* box = grid->parentWidget();
    // Creates input index, names and limits it, and stores it in inputs_, so each call fixes which
    // slot a box fills.
    auto edit = [this, box](int index) {
        auto* e = new QLineEdit(box);
        e->setObjectName(inputName(index));
        limitInput(e, index);
        inputs_[index] = e;
        return e;
    };
    auto label = [box](const QString& text) { return new QLabel(text, box); };

    grid->addWidget(label(QStringLiteral("大会名称")), 0, 0);
    grid->addWidget(edit(0), 0, 1, 1, 3);
    grid->addWidget(label(QStringLiteral("開催場所")), 1, 0);
    grid->addWidget(edit(1), 1, 1, 1, 2);
    venueCheck_ = new QCheckBox(setup::homeVenue(), box);
    venueCheck_->setObjectName(QStringLiteral("CheckBox1"));
    grid->addWidget(venueCheck_, 1, 3);
    grid->addWidget(label(QStringLiteral("開催日")), 2, 0);
    calendar_ = new DateBox(box);
    calendar_->setObjectName(QStringLiteral("カレンダー"));
    calendar_->setCalendarPopup(true);
    calendar_->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
    grid->addWidget(calendar_, 2, 1);
    // Input 2 is only a text mirror of the calendar. It has no limit and Tab skips it.
    QLineEdit* dateText = edit(2);
    dateText->setReadOnly(true);  // a mirror of the picked date
    dateText->setFocusPolicy(Qt::NoFocus);
    grid->addWidget(dateText, 2, 2);
    grid->addWidget(label(QStringLiteral("表示用タイトル")), 3, 0);
    grid->addWidget(edit(3), 3, 1, 1, 3);
    splitLabel_ = label(QStringLiteral("中間計時箇所"));
    splitLabel_->setObjectName(QStringLiteral("中間計時箇所ラベル"));
    grid->addWidget(splitLabel_, 4, 0);
    // Row 4 holds the split count and the second-run limit. Their labels are kept in members so
    // that optionClicked can enable them along with the boxes.
    grid->addWidget(edit(kSplitCount), 4, 1);
    secondRunLabel_ = label(QStringLiteral("２本目出場制限"));
    secondRunLabel_->setObjectName(QStringLiteral("２本目出場制限ラベル"));
    grid->addWidget(secondRunLabel_, 4, 2, Qt::AlignRight);
    grid->addWidget(edit(kSecondRunLimit), 4, 3);
    grid->addWidget(label(QStringLiteral("コーデックスNO")), 5, 0);
    grid->addWidget(edit(6), 5, 1);
    grid->addWidget(label(QStringLiteral("ゼッケンNoオフセット")), 5, 2, Qt::AlignRight);
    grid->addWidget(edit(7), 5, 3);
    inputs_[7]->setToolTip(QStringLiteral("1 ～ 999"));
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(6, 1);
}

QGroupBox* SettingsScreen::buildPenaltyFrame() {
    auto* frame = new QGroupBox(QStringLiteral("ペナルティー"), this);
    frame->setObjectName(indexedName(QStringLiteral("枠"), 0));
    auto* grid = new QGridLayout(frame);
    // Works like the general helper, but numbers are right-aligned.
    auto edit = [this, frame](int index) {
        auto* e = new QLineEdit(frame);
        e->setObjectName(inputName(index));
        limitInput(e, index);
        e->setAlignment(Qt::AlignRight);
        inputs_[index] = e;
        return e;
    };
    const QStringList labels = {QStringLiteral("ﾐﾆﾏﾑﾍﾟﾅﾙティｰ"), QStringLiteral("ﾏｯｸｽﾍﾟﾅﾙﾃｨｰ"),
                                QStringLiteral("ﾏｯｸｽﾍﾟﾅﾙﾃｨｰMAX"), QStringLiteral("加算値"),
                                QStringLiteral("Ｚ値")};
    // Inputs 8 to 12 in two columns, then the F and MAX value of each
    // discipline as a small table.
    for (int i = 0; i < 5; ++i) {
        // Five inputs fill two pairs of columns. i = 0 to 4 gives (row, column) (0,0), (0,2),
        // (1,0), (1,2) and (2,0), with each box one column to the right of its label.
        const int row = i / 2, column = (i % 2) * 2;
        grid->addWidget(new QLabel(labels[i], frame), row, column);
        grid->addWidget(edit(8 + i), row, column + 1);
    }
    grid->addWidget(new QLabel(QStringLiteral("Ｆ値"), frame), 3, 1, Qt::AlignCenter);
    grid->addWidget(new QLabel(QStringLiteral("MAX値"), frame), 3, 2, Qt::AlignCenter);
    const QStringList rows = {QStringLiteral("滑降"), QStringLiteral("ｽｰﾊﾟｰＧ"),
                              QStringLiteral("回転"), QStringLiteral("大回転")};
    // Row r of the table holds input 13 + 2r under Ｆ値 and input 14 + 2r under MAX値. r = 3, 大回転,
    // ends at input 20, the last slot of inputs_.
    for (int r = 0; r < 4; ++r) {
        grid->addWidget(new QLabel(rows[r], frame), 4 + r, 0);
        grid->addWidget(edit(13 + 2 * r), 4 + r, 1);
        grid->addWidget(edit(14 + 2 * r), 4 + r, 2);
    }
    return frame;
}

QGroupBox* SettingsScreen::buildScoreFrame() {
    auto* frame = new QGroupBox(QStringLiteral("得点パラメーター"), this);
    frame->setObjectName(indexedName(QStringLiteral("枠"), 1));
    auto* grid = new QGridLayout(frame);
    const QStringList labels = {QStringLiteral("優勝者の得点"), QStringLiteral("２位の得点"),
                                QStringLiteral("３位の得点"), QStringLiteral("得　点　差"),
                                QStringLiteral("加算順位")};
    for (int k = 0; k < 5; ++k) {
        // Scores are 16-bit fields shown in three places.
        auto* e = numberBox(frame, 3, NumberForm::Signed);
        e->setObjectName(indexedName(QStringLiteral("得点data"), k));
        e->setMaximumWidth(90);
        score_[k] = e;
        grid->addWidget(new QLabel(labels[k], frame), k, 0);
        grid->addWidget(e, k, 1);
    }
    grid->setColumnStretch(2, 1);
    return frame;
}

QGroupBox* SettingsScreen::buildOptionGroup(OptionGroup group, const QString& title,
                                            const QStringList& captions) {
    const int g = static_cast<int>(group);
    auto* box = new QGroupBox(title, this);
    auto* column = new QVBoxLayout(box);
    auto* buttons = new QButtonGroup(box);
    // Each button's id is its caption's index, which is what form.options holds and what checkedId
    // returns.
    for (int k = 0; k < captions.size(); ++k) {
        auto* r = new QRadioButton(captions[k], box);
        r->setObjectName(indexedName(groupNames()[g], k));
        buttons->addButton(r, k);
        column->addWidget(r);
    }
    // A selection, by the user or by the screen, runs the option's action.
    connect(buttons, &QButtonGroup::idToggled, this, [this, group](int id, bool checked) {
        if (checked)
            optionClicked(group, id);
    });
    groups_[g] = buttons;
    groupBoxes_[g] = box;
    return box;
}

void SettingsScreen::showForm(const setup::SettingsForm& form) {
    // Input 2 is skipped here and set from the date below.
    for (int i = 0; i < 21; ++i) {
        if (i != 2)
            inputs_[i]->setText(form.inputs[i]);
    }
    calendar_->setDate(form.date);
    // The mirror is also set directly because dateChanged fires only when the new date differs
    // from the one already shown.
    inputs_[2]->setText(setup::dateText(form.date));
    // The options: all cleared first, then the stored one of each group
    // selected, which runs its action.
    for (int g = 0; g < setup::OptionGroupCount; ++g) {
        QButtonGroup* b = groups_[g];
        // An exclusive group does not let its checked button be unchecked, so exclusivity is
        // lifted while the buttons are cleared.
        b->setExclusive(false);
        for (QAbstractButton* r : b->buttons()) r->setChecked(false);
        b->setExclusive(true);
    }
    for (int g = 0; g < setup::OptionGroupCount; ++g) {
        // An id with no button, such as -1, leaves that group unselected and its action not run.
        if (QAbstractButton* r = groups_[g]->button(form.options[g]))
            r->setChecked(true);
    }
    for (int k = 0; k < 5; ++k) score_[k]->setText(form.score[k]);
}

setup::SettingsForm SettingsScreen::form() const {
    setup::SettingsForm f;
    // Every input is read, input 2 included. A group with nothing selected reads as -1 from
    // checkedId.
    for (int i = 0; i < 21; ++i) f.inputs[i] = inputs_[i]->text();
    f.date = calendar_->date();
    for (int g = 0; g < setup::OptionGroupCount; ++g) f.options[g] = groups_[g]->checkedId();
    for (int k = 0; k < 5; ++k) f.score[k] = score_[k]->text();
    return f;
}

void SettingsScreen::optionClicked(OptionGroup group, int index) {
    // The session is changed first; then the controls that depend on this group are updated.
    setup::applyOption(context_.session, group, index);
    switch (group) {
        case OptionGroup::Language: {
            // English processing prints neither places nor classes.
            const bool japanese = index == 0;
            groupBoxes_[static_cast<int>(OptionGroup::Prefecture)]->setEnabled(japanese);
            groupBoxes_[static_cast<int>(OptionGroup::Class)]->setEnabled(japanese);
            break;
        }
        case OptionGroup::Discipline: {
            const bool splits = index == 0 || index == 4;  // ＤＨ and ＴＲ
            splitLabel_->setEnabled(splits);
            inputs_[kSplitCount]->setEnabled(splits);
            break;
        }
        case OptionGroup::Runs:
            secondRunLabel_->setEnabled(index == 1);
            inputs_[kSecondRunLimit]->setEnabled(index == 1);
            break;
        case OptionGroup::Class:
            classButton_->setEnabled(index != 0);
            break;
        case OptionGroup::Points:
            // Picking ﾎﾟｲﾝﾄ ticks the print-points box, whose toggled signal sets
            // printChoices_->printPoints. The penalty frame shows only for ﾎﾟｲﾝﾄ and the score
            // frame only for 得点, so 無し hides both.
            if (index == 0)
                pointsCheck_->setChecked(true);
            penaltyFrame_->setVisible(index == 0);
            scoreFrame_->setVisible(index == 1);
            break;
        case OptionGroup::Sex:
        case OptionGroup::Prefecture:
            break;
    }
}

void SettingsScreen::scoreEdited(int index) {
    setup::ScoreTexts texts;
    // All five texts go to setup::scoreChanged with the edited index. Only boxes whose text it
    // changed are rewritten, so the other boxes keep their cursor.
    for (int k = 0; k < 5; ++k) texts[k] = score_[k]->text();
    setup::scoreChanged(texts, index);
    for (int k = 0; k < 5; ++k) {
        if (score_[k]->text() != texts[k])
            score_[k]->setText(texts[k]);
    }
}

void SettingsScreen::scoreLeft(int index) {
    // Leaving an input shows its value in the stored form; the value is the
    // same, so the chain does not run again.
    const QString normal = setup::normalisedScore(score_[index]->text());
    if (score_[index]->text() != normal)
        score_[index]->setText(normal);
}

void SettingsScreen::venuePreset(bool ticked) {
    // Ticking fills the venue with the home venue; unticking restores the session's stored venue
    // without its trailing blanks.
    if (ticked) {
        inputs_[1]->setText(setup::homeVenue());
    } else {
        QString stored = context_.session.settings.venue;
        while (stored.endsWith(u' ')) stored.chop(1);
        inputs_[1]->setText(stored);
    }
}

void SettingsScreen::openClassSetup() {
    // This goes by the session's activeClassMode, not by the radio buttons. push keeps this screen
    // loaded under the class screen, and ClassOption::None opens nothing.
    switch (context_.session.activeClassMode) {
        case ClassOption::Normal:
            context_.navigator.push(ScreenId::NormalClasses);
            break;
        case ClassOption::ByBib:
            context_.navigator.push(ScreenId::RangeClasses);
            break;
        case ClassOption::None:
            break;
    }
}

void SettingsScreen::save() {
    const setup::SettingsForm f = form();
    bool saved = false;
    // A false result leaves this screen open with the bib offset box focused and its text
    // selected.
    try {
        saved = setup::saveSettings(context_.session, context_.messenger, f);
    } catch (const store::EncodingError& e) {
        context_.messenger.inform(e.message());
        focusBoxHolding(inputs_, e.codePoint());
        return;
    } catch (const store::StoreError& e) {
        context_.messenger.inform(e.message());
        return;
    }
    if (saved) {
        context_.navigator.show(ScreenId::Start);
    } else {
        inputs_[7]->setFocus();
        inputs_[7]->selectAll();
    }
}

}  // namespace ginrei::app
