/*
 * Builds the six menus, each a column of numbered buttons, and wires every button to a navigation
 * step. The MenuScreen base lays out the heading and the buttons, keeps the buttons by number, and
 * offers the shared openers and the guarded check. In the two top menus, a step that leads into a
 * run first passes a shell check through allowed(), then sets session.menuMode, then asks the
 * navigator for the next screen, so the opened screen finds the mode already set.
 */
#include "app/shell/MenuScreens.h"

#include "core/shell/Menus.h"
#include "app/shell/Widgets.h"
#include "core/store/SessionStore.h"

#include <QCheckBox>
#include <QLabel>
#include <QVBoxLayout>

namespace ginrei::app {

// The buttons come as (index, caption) pairs whose indexes may skip numbers (PreRaceMenu has no
// 3). Each button is stored under its index, named from buttonName plus that index, and chained
// into the tab order in list order.
MenuScreen::MenuScreen(AppContext& context, const QString& objectName, const QString& caption,
                       const QString& buttonName, const QList<QPair<int, QString>>& buttons,
                       QWidget* parent)
    : QWidget(parent), context_(context) {
    setObjectName(objectName);
    // The window title keeps the caption as given, leading spaces included, while the heading
    // below shows it trimmed.
    setWindowTitle(caption);

    auto* heading = new QLabel(caption.trimmed(), this);
    heading->setAlignment(Qt::AlignCenter);
    QFont headingFont = heading->font();
    // Both scales start from the inherited size: a 10-point font gives an 18-point heading here
    // and 13-point buttons below.
    headingFont.setPointSizeF(headingFont.pointSizeF() * 1.8);
    headingFont.setBold(true);
    heading->setFont(headingFont);

    // column_ is kept as a member so that a subclass can insert widgets among the buttons after
    // this constructor has run, as TwoRunMenu does with its check box.
    column_ = new QVBoxLayout;
    column_->setSpacing(12);
    QWidget* previous = nullptr;
    for (const auto& [index, text] : buttons) {
        auto* b = new CommandButton(text, this);
        b->setObjectName(indexedName(buttonName, index));
        b->setMinimumSize(320, 50);
        QFont f = b->font();
        f.setPointSizeF(f.pointSizeF() * 1.3);
        b->setFont(f);
        column_->addWidget(b);
        buttons_.insert(index, b);
        if (previous)
            setTabOrder(previous, b);
        previous = b;
    }

    auto* centre = new QHBoxLayout;
    centre->addStretch();
    centre->addLayout(column_);
    centre->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(40, 32, 40, 32);
    layout->addWidget(heading);
    layout->addSpacing(24);
    layout->addLayout(centre);
    layout->addStretch();
}

template <class F>
void MenuScreen::onClick(int index, F action) {
    // The menu is the connection's context object, so the action is disconnected once the menu is
    // destroyed.
    connect(buttons_.value(index), &QPushButton::clicked, this, action);
}

bool MenuScreen::allowed(const std::function<bool()>& check) {
    // open starts false, so a check that does not return normally still counts as a refusal.
    bool open = false;
    runGuarded(context_.messenger, [&] { open = check(); });
    return open;
}

void MenuScreen::openRegistrationChangeMode() {
    OpenRequest request;
    request.registrationChangeMode = true;
    context_.navigator.show(ScreenId::Registration, request);
}

void MenuScreen::openTimingSettings() {
    context_.navigator.show(ScreenId::TimingSettings);
}

void MenuScreen::openTimingCorrection() {
    // No reception while times are corrected: the screen opens without it,
    // with the DS/DF/DQ marks open to correction from every menu.
    OpenRequest request;
    request.timingCorrectionOnly = true;
    context_.navigator.show(ScreenId::Timing, request);
}

// PreRaceMenu passes true for the points list and false for the start list print.
void MenuScreen::openPrintOptions(ReportKind kind, bool keepMenu) {
    OpenRequest request;
    request.report = kind;
    if (keepMenu)
        context_.navigator.push(ScreenId::PrintOptions, request);
    else
        context_.navigator.show(ScreenId::PrintOptions, request);
}

void MenuScreen::connectCompetitionButtons() {
    // Index 4 is the penalty button in both menus that call this. It stays disabled unless the
    // event uses race points, though its click handler is still connected.
    button(4)->setEnabled(context_.session.pointsOrScore == PointsOrScore::RacePoints);
    onClick(1, [this] { openRegistrationChangeMode(); });
    onClick(2, [this] { openTimingSettings(); });
    onClick(3, [this] { openTimingCorrection(); });
    onClick(4, [this] { context_.navigator.show(ScreenId::Penalty); });
}

// --- 処理メニュー画面 -----------------------------------------------------------

SingleRunMenu::SingleRunMenu(AppContext& context, QWidget* parent)
    : MenuScreen(context, QStringLiteral("処理メニュー画面"), QStringLiteral("競技処理メニュー"),
                 QStringLiteral("メニューボタン"),
                 {{0, QStringLiteral("競技前処理")},
                  {1, QStringLiteral("競 技 処 理")},
                  {2, QStringLiteral("戻る")}},
                 parent) {
    // Pre-race work needs no check. menuMode records a one-run event before the pre-race menu
    // opens, and that menu's 戻る later reads it.
    onClick(0, [this] {
        context_.session.menuMode = Phase::PreRaceOneRun;
        context_.navigator.show(ScreenId::PreRaceMenu);
    });
    onClick(1, [this] {
        // When the check refuses or fails, the menu stays shown and menuMode keeps its previous
        // value.
        if (!allowed([this] {
                return shell::requireStartList(context_.session, context_.messenger,
                                               shell::startListRefusalOneRun());
            }))
            return;
        context_.session.menuMode = Phase::OneRun;
        context_.navigator.show(ScreenId::CompetitionMenu);
    });
    onClick(2, [this] { context_.navigator.show(ScreenId::Start); });
}

// --- 処理メニュー2画面 ----------------------------------------------------------

TwoRunMenu::TwoRunMenu(AppContext& context, QWidget* parent)
    : MenuScreen(context, QStringLiteral("処理メニュー2画面"), QStringLiteral("競技処理メニュー"),
                 QStringLiteral("メニューボタン"),
                 {{0, QStringLiteral("競技前処理")},
                  {1, QStringLiteral("１本目競技処理")},
                  {2, QStringLiteral("２本目競技処理")},
                  {3, QStringLiteral("戻る")}},
                 parent) {
    force_ = new QCheckBox(QStringLiteral("強制"), this);
    force_->setObjectName(QStringLiteral("CheckBox1"));
    force_->setToolTip(
        QStringLiteral("２本目スタートリストなしで２本目を開きます（放送モニター用）"));
    // Position 3 in the column falls after buttons 0, 1 and 2 and before 戻る, and the tab order is
    // rewired to follow that place.
    column_->insertWidget(3, force_);
    setTabOrder(button(2), force_);
    setTabOrder(force_, button(3));

    // offer stays false when the check fails, so the box is hidden rather than offered on an
    // unknown state.
    bool offer = false;
    runGuarded(context_.messenger, [&] { offer = shell::offerSecondRunForce(context_.session); });
    force_->setVisible(offer);
    // clicked fires only on the user's action, not on programmatic changes of the check state, and
    // the new state goes straight to the session.
    connect(force_, &QCheckBox::clicked, this, [this](bool ticked) {
        runGuarded(context_.messenger,
                   [&] { shell::setSecondRunForced(context_.session, ticked); });
    });

    // Marks a two-run event before the pre-race menu opens; the pre-race menu's 戻る reads this
    // mode.
    onClick(0, [this] {
        context_.session.menuMode = Phase::PreRaceTwoRuns;
        context_.navigator.show(ScreenId::PreRaceMenu);
    });
    onClick(1, [this] {
        if (!allowed([this] {
                return shell::requireStartList(context_.session, context_.messenger,
                                               shell::startListRefusalRun1());
            }))
            return;
        context_.session.menuMode = Phase::Run1;
        context_.navigator.show(ScreenId::Run1Menu);
    });
    // The second run goes through enterSecondRun, which may ask or refuse through the messenger,
    // instead of the plain start-list check used for the first run.
    onClick(2, [this] {
        if (!allowed(
                [this] { return shell::enterSecondRun(context_.session, context_.messenger); }))
            return;
        context_.session.menuMode = Phase::Run2;
        context_.navigator.show(ScreenId::Run2Menu);
    });
    onClick(3, [this] { context_.navigator.show(ScreenId::Start); });
}

// --- 競技前処理メニュー画面 ---------------------------------------------------------

PreRaceMenu::PreRaceMenu(AppContext& context, QWidget* parent)
    : MenuScreen(context, QStringLiteral("競技前処理メニュー画面"),
                 QStringLiteral("              競技前処理メニュー"), QStringLiteral("前処理ボタン"),
                 {{0, QStringLiteral("開催条件設定")},
                  {1, QStringLiteral("選手データ修正")},
                  {2, QStringLiteral("ﾎﾟｲﾝﾄリスト印刷")},
                  {4, QStringLiteral("スタート順登録")},
                  {5, QStringLiteral("ｽﾀｰﾄﾘｽﾄ印刷")},
                  {6, QStringLiteral("戻る")}},
                 parent) {
    // The points list exists only for events with race points.
    button(2)->setEnabled(context_.session.pointsOrScore == PointsOrScore::RacePoints);

    // Every press starts from a ranking that is not for print.
    onClick(0, [this] { context_.navigator.push(ScreenId::EventConditions); });
    onClick(1, [this] { openRegistrationChangeMode(); });
    // The points list is pushed, so this menu stays loaded beneath it.
    onClick(2, [this] { openPrintOptions(ReportKind::PointsList, true); });
    // The class table must be built before the start order screen opens. When the build fails,
    // that screen is not opened.
    onClick(4, [this] {
        if (!runGuarded(context_.messenger, [this] { store::buildClassTable(context_.session); })) {
            return;
        }
        context_.navigator.show(ScreenId::StartList);
    });
    onClick(5, [this] {
        if (!allowed([this] {
                return shell::requireStartList(context_.session, context_.messenger,
                                               shell::startListRefusalPrint());
            }))
            return;
        // The start list print needs a start list first, and it does not keep this menu loaded.
        openPrintOptions(ReportKind::StartList, false);
    });
    onClick(6, [this] {
        // The menuMode set by the menu that opened this one (PreRaceOneRun or PreRaceTwoRuns)
        // picks the menu that 戻る returns to.
        context_.navigator.show(menuScreen(preRaceReturnMenu(context_.session.menuMode)));
    });
}

// --- 競技処理メニュー画面 ----------------------------------------------------------

CompetitionMenu::CompetitionMenu(AppContext& context, QWidget* parent)
    : MenuScreen(context, QStringLiteral("競技処理メニュー画面"),
                 QStringLiteral("                  競技処理"), QStringLiteral("競技処理ボタン"),
                 {{1, QStringLiteral("選手データ修正")},
                  {2, QStringLiteral("時計処理")},
                  {3, QStringLiteral("タイムデータ修正")},
                  {4, QStringLiteral("ﾍﾟﾅﾙﾃｨｰﾎﾟｲﾝﾄ")},
                  {5, QStringLiteral("競技結果印刷")},
                  {8, QStringLiteral("戻る")}},
                 parent) {
    // In a one-run event the withdrawal marks are corrected here as well.
    connectCompetitionButtons();
    // In a one-run event the results print has no check, unlike the result buttons of the run
    // menus.
    onClick(5, [this] { openPrintOptions(ReportKind::Results, false); });
    onClick(8, [this] { context_.navigator.show(ScreenId::Menu1); });
}

// --- 競技処理メニュー21画面 ---------------------------------------------------------

Run1Menu::Run1Menu(AppContext& context, QWidget* parent)
    : MenuScreen(context, QStringLiteral("競技処理メニュー21画面"),
                 QStringLiteral("          １本目競技処理メニュー"),
                 QStringLiteral("競技処理ボタン"),
                 {{1, QStringLiteral("選手データ修正")},
                  {2, QStringLiteral("計時処理")},
                  {3, QStringLiteral("タイムデータ修正")},
                  {5, QStringLiteral("１本目結果印刷")},
                  {6, QStringLiteral("２本目ｽﾀｰﾄﾘｽﾄ")},
                  {7, QStringLiteral("戻る")}},
                 parent) {
    // This menu shares registration, timing and correction with connectCompetitionButtons but has
    // no penalty button, so it connects them itself.
    onClick(1, [this] { openRegistrationChangeMode(); });
    onClick(2, [this] { openTimingSettings(); });
    onClick(3, [this] { openTimingCorrection(); });
    // Run 1 results need allowRun1Results to pass; on a refusal or a failure, nothing opens.
    onClick(5, [this] {
        if (!allowed(
                [this] { return shell::allowRun1Results(context_.session, context_.messenger); }))
            return;
        openPrintOptions(ReportKind::Run1Results, false);
    });
    onClick(6, [this] { context_.navigator.show(ScreenId::SecondRunOrder); });
    onClick(7, [this] { context_.navigator.show(ScreenId::Menu2); });
}

// --- 競技処理メニュー22画面 ---------------------------------------------------------

Run2Menu::Run2Menu(AppContext& context, QWidget* parent)
    : MenuScreen(context, QStringLiteral("競技処理メニュー22画面"),
                 QStringLiteral("            ２本目競技処理メニュー"),
                 QStringLiteral("競技処理ボタン"),
                 {{1, QStringLiteral("選手データ修正")},
                  {2, QStringLiteral("計時処理")},
                  {3, QStringLiteral("タイムデータ修正")},
                  {4, QStringLiteral("ﾍﾟﾅﾙﾃｨｰﾎﾟｲﾝﾄ")},
                  {5, QStringLiteral("競技結果印刷")},
                  {8, QStringLiteral("戻る")}},
                 parent) {
    connectCompetitionButtons();
    onClick(5, [this] {
        if (!allowed(
                [this] { return shell::allowRun2Results(context_.session, context_.messenger); }))
            return;
        // After the second run, the report kind is the same full Results as in a one-run event.
        openPrintOptions(ReportKind::Results, false);
    });
    onClick(8, [this] { context_.navigator.show(ScreenId::Menu2); });
}

}  // namespace ginrei::app
