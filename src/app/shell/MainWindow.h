#pragma once

#include "app/shell/AppContext.h"
#include "app/shell/TimingViews.h"

#include <QList>
#include <QMainWindow>

class QStackedWidget;

namespace ginrei::app {

// The program's one window. It shows exactly one screen at a time and is
// the navigator of the screens: a stack whose top is the screen shown and
// whose lower entries are screens kept loaded but hidden under it. The
// window title is the caption of the screen shown.
class MainWindow : public QMainWindow, public Navigator {
    Q_OBJECT
public:
    MainWindow(Session& session, Messenger& messenger, const ScreenRegistry& registry,
               QString portOverride = {}, QWidget* parent = nullptr);
    ~MainWindow() override;

    AppContext& context() { return context_; }
    // Where the announcer windows and the time sheets of every finish
    // subscribe: they outlive the timing screen and its reception.
    TimingViews& timingViews() { return timingViews_; }

    using QMainWindow::show;  // showing the window itself
    QWidget* show(ScreenId id, const OpenRequest& request = {}) override;
    QWidget* push(ScreenId id, const OpenRequest& request = {}) override;
    void pop() override;
    QWidget* current() const override;
    void quit() override;

    // The id of the screen shown, or -1 when none is.
    int currentId() const;
    // How many screens are loaded (shown and hidden).
    int depth() const { return static_cast<int>(stack_.size()); }

signals:
    // 終了 was chosen: the program should end.
    void quitRequested();

protected:
    // Closing the window while a screen receives from the timer asks first,
    // then waits until that screen has stopped at a safe point.
    void closeEvent(QCloseEvent* event) override;

private:
    struct Entry {
        ScreenId id;
        QWidget* widget;
    };
    QWidget* create(ScreenId id);
    void activateTop();
    void unload(const Entry& entry);

    const ScreenRegistry& registry_;
    TimingViews timingViews_;
    AppContext context_;
    QStackedWidget* pages_;
    QList<Entry> stack_;
};

}  // namespace ginrei::app
