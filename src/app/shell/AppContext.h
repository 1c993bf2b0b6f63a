#pragma once

#include "core/Messenger.h"
#include "core/Session.h"

#include <QString>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>

namespace ginrei::live {
class LiveSwitch;
}

namespace ginrei::app {

class TimingViews;

// Every screen of the program. One main window shows exactly one of them at
// a time (a screen pushed over another keeps the other loaded, hidden).
enum class ScreenId {
    Folder,           // ホルダー設定画面
    Start,            // スタート画面
    FileInit,         // ファイル初期化画面
    Settings,         // 基本設定画面
    NormalClasses,    // 通常クラス設定画面
    RangeClasses,     // ゼッケン指定クラス設定画面
    Menu1,            // 処理メニュー画面
    Menu2,            // 処理メニュー2画面
    PreRaceMenu,      // 競技前処理メニュー画面
    CompetitionMenu,  // 競技処理メニュー画面
    Run1Menu,         // 競技処理メニュー21画面
    Run2Menu,         // 競技処理メニュー22画面
    Registration,     // 選手登録画面
    Import,           // ファイル変換画面
    StartList,        // スタートリスト画面
    TimingSettings,   // 計時関連設定画面
    Timing,           // 計時処理画面2
    EventConditions,  // 開催条件登録画面
    PrintOptions,     // クラス選択画面
    SecondRunOrder,   // 二本目スタート順設定画面
    Penalty,          // ペナルティー設定画面
};

// The screen of a menu.
inline ScreenId menuScreen(Menu menu) {
    switch (menu) {
        case Menu::Start:
            return ScreenId::Start;
        case Menu::OneRunEvent:
            return ScreenId::Menu1;
        case Menu::TwoRunEvent:
            return ScreenId::Menu2;
        case Menu::PreRace:
            return ScreenId::PreRaceMenu;
        case Menu::OneRunCompetition:
            return ScreenId::CompetitionMenu;
        case Menu::Run1:
            return ScreenId::Run1Menu;
        case Menu::Run2:
            return ScreenId::Run2Menu;
    }
    return ScreenId::Start;
}

// The report the print options screen is opened for.
enum class ReportKind {
    None,
    PointsList,   // ﾎﾟｲﾝﾄリスト印刷
    StartList,    // ｽﾀｰﾄﾘｽﾄ印刷
    Results,      // 競技結果印刷
    Run1Results,  // １本目結果印刷
};

// The print options screen's heading for each report it is opened for.
inline QString reportHeading(ReportKind kind) {
    switch (kind) {
        case ReportKind::PointsList:
            return QStringLiteral("ポイント一覧表印刷");
        case ReportKind::StartList:
            return QStringLiteral("ｽﾀｰﾄﾘｽﾄ印刷");
        case ReportKind::Results:
            return QStringLiteral("競技結果印刷");
        case ReportKind::Run1Results:
            return QStringLiteral("1本目競技結果印刷");
        case ReportKind::None:
            break;
    }
    return {};
}

// How a menu opens a working screen: the few settings that screen takes
// from the one that opens it. The compiler checks them; a screen reads them
// in OpenableScreen::open() before it is first shown.
struct OpenRequest {
    bool registrationChangeMode = false;    // 選手登録画面 in change mode
    bool registrationChangeAtLast = false;  // ... on the last competitor
    bool timingCorrectionOnly = false;      // 計時処理画面2 without reception
    bool startReception = false;            // ... polling the timer at once
    ReportKind report = ReportKind::None;   // クラス選択画面: what to print
};

// A screen that takes an OpenRequest, or re-reads what it shows each time
// it becomes the screen shown again.
class OpenableScreen {
public:
    virtual ~OpenableScreen() = default;
    virtual void open(const OpenRequest& request) { (void)request; }
    virtual void activated() {}
};

// Moves between screens. show() unloads the current screen (and every
// screen pushed under it) and shows a new one; push() keeps the current one
// loaded but hidden, and pop() unloads the top screen and shows the one
// under it again. Both return the new screen so that the caller can set it
// up (for example the registration screen in change mode), or nullptr
// when that screen is not part of the program yet.
class Navigator {
public:
    virtual ~Navigator() = default;
    virtual QWidget* show(ScreenId id, const OpenRequest& request = {}) = 0;
    virtual QWidget* push(ScreenId id, const OpenRequest& request = {}) = 0;
    virtual void pop() = 0;
    virtual QWidget* current() const = 0;
    // Ends the program (終了 on the data folder screen).
    virtual void quit() = 0;
};

// What a screen gets when it is created.
struct AppContext {
    Session& session;
    Messenger& messenger;
    Navigator& navigator;
    QString portOverride;                     // --port DEVICE on the command line, or empty
    live::LiveSwitch* liveResults = nullptr;  // the live results server, owned by main()
    TimingViews* timingViews =
        nullptr;  // views outliving the timing screen, owned by the main window
};

using ScreenFactory = std::function<QWidget*(AppContext&)>;

// Which screens exist and how to make them. Each subsystem folder adds its
// own screens in its register function.
class ScreenRegistry {
public:
    void add(ScreenId id, ScreenFactory factory) { factories_[id] = std::move(factory); }
    bool has(ScreenId id) const { return factories_.count(id) != 0; }
    QWidget* create(ScreenId id, AppContext& context) const {
        auto it = factories_.find(id);
        return it == factories_.end() ? nullptr : it->second(context);
    }

private:
    std::map<ScreenId, ScreenFactory> factories_;
};

// The report choices of the print screens (app/print/PrintChoices.h). One
// set is shared by every screen that prints, so a start list printed from
// the second-run order screen goes where the print options screen last
// sent one, and the passing-record table after it finds the same class.
struct PrintChoices;
std::shared_ptr<PrintChoices> makePrintChoices();

void registerShellScreens(ScreenRegistry& registry);  // shell/
void registerSetupScreens(ScreenRegistry& registry,   // setup/
                          std::shared_ptr<PrintChoices> printChoices);
void registerCompetitorScreens(ScreenRegistry& registry);  // competitors/
void registerStartOrderScreens(ScreenRegistry& registry,   // startorder/
                               std::shared_ptr<PrintChoices> printChoices);
void registerTimingScreens(ScreenRegistry& registry,  // timing/
                           std::shared_ptr<PrintChoices> printChoices);
void registerPrintScreens(ScreenRegistry& registry,  // print/
                          std::shared_ptr<PrintChoices> printChoices);
void registerPenaltyScreens(ScreenRegistry& registry,  // penalty/
                            std::shared_ptr<PrintChoices> printChoices);
// The same, each with print choices of its own (tests of one subsystem).
void registerSetupScreens(ScreenRegistry& registry);
void registerStartOrderScreens(ScreenRegistry& registry);
void registerTimingScreens(ScreenRegistry& registry);
void registerPrintScreens(ScreenRegistry& registry);
void registerPenaltyScreens(ScreenRegistry& registry);

inline void registerAllScreens(ScreenRegistry& registry) {
    std::shared_ptr<PrintChoices> printChoices = makePrintChoices();
    registerShellScreens(registry);
    registerSetupScreens(registry, printChoices);
    registerCompetitorScreens(registry);
    registerStartOrderScreens(registry, printChoices);
    registerTimingScreens(registry, printChoices);
    registerPrintScreens(registry, printChoices);
    registerPenaltyScreens(registry, printChoices);
}

}  // namespace ginrei::app
