#pragma once

#include "app/shell/AppContext.h"

#include <QList>
#include <QMap>
#include <QPair>
#include <QWidget>
#include <functional>

class QCheckBox;
class QPushButton;
class QVBoxLayout;

namespace ginrei::app {

// The six menus between the start screen and the working screens. Each is
// one array of buttons; the menus route by the number of runs, keep the
// order of the workflow through the progress flags and set menuMode, which
// tells every screen opened from them which run it works on.
class MenuScreen : public QWidget {
    Q_OBJECT
public:
    QPushButton* button(int index) const { return buttons_.value(index); }

protected:
    MenuScreen(AppContext& context, const QString& objectName, const QString& caption,
               const QString& buttonName, const QList<QPair<int, QString>>& buttons,
               QWidget* parent);

    // Calls `action` when button `index` is clicked.
    template <class F>
    void onClick(int index, F action);

    // Runs a check that may refuse (and says why); a store failure while
    // checking is shown and counts as a refusal.
    bool allowed(const std::function<bool()>& check);

    // Opens the working screens that several menus share.
    void openRegistrationChangeMode();
    void openTimingSettings();
    void openTimingCorrection();
    // The print options screen with its heading; keepMenu leaves this menu
    // loaded under it.
    void openPrintOptions(ReportKind kind, bool keepMenu);
    // The buttons the one-run competition menu and the second-run menu
    // share: registration changes, timing, time corrections and the
    // penalty, which belongs to race points only.
    void connectCompetitionButtons();

    AppContext& context_;
    QVBoxLayout* column_;

private:
    QMap<int, QPushButton*> buttons_;
};

// 処理メニュー画面: the menu of a one-run event.
class SingleRunMenu : public MenuScreen {
    Q_OBJECT
public:
    explicit SingleRunMenu(AppContext& context, QWidget* parent = nullptr);
};

// 処理メニュー2画面: the menu of a two-run event, with the 強制 box that opens
// the second run for the broadcast monitor.
class TwoRunMenu : public MenuScreen {
    Q_OBJECT
public:
    explicit TwoRunMenu(AppContext& context, QWidget* parent = nullptr);

private:
    QCheckBox* force_;
};

// 競技前処理メニュー画面: the pre-race menu of either kind of event.
class PreRaceMenu : public MenuScreen {
    Q_OBJECT
public:
    explicit PreRaceMenu(AppContext& context, QWidget* parent = nullptr);
};

// 競技処理メニュー画面: the competition of a one-run event.
class CompetitionMenu : public MenuScreen {
    Q_OBJECT
public:
    explicit CompetitionMenu(AppContext& context, QWidget* parent = nullptr);
};

// 競技処理メニュー21画面: the first run of a two-run event.
class Run1Menu : public MenuScreen {
    Q_OBJECT
public:
    explicit Run1Menu(AppContext& context, QWidget* parent = nullptr);
};

// 競技処理メニュー22画面: the second run of a two-run event.
class Run2Menu : public MenuScreen {
    Q_OBJECT
public:
    explicit Run2Menu(AppContext& context, QWidget* parent = nullptr);
};

}  // namespace ginrei::app
