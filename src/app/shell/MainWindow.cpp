#include "app/shell/MainWindow.h"

#include "app/shell/QuitGuard.h"
#include "app/shell/Widgets.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QPointer>
#include <QScreen>
#include <QStackedWidget>

namespace ginrei::app {

MainWindow::MainWindow(Session& session, Messenger& messenger, const ScreenRegistry& registry,
                       QString portOverride, QWidget* parent)
    : QMainWindow(parent),
      registry_(registry),
      timingViews_(session, messenger),
      context_{session, messenger, *this, std::move(portOverride), nullptr, &timingViews_},
      pages_(new QStackedWidget(this)) {
    setCentralWidget(pages_);
    // Fits a 1366x768 laptop screen with room for the panel and the frame.
    resize(1280, 700);
    fitToScreen();
}

void MainWindow::fitToScreen() {
    if (isMaximized() || isFullScreen() || !screen())
        return;
    const QSize frame = frameGeometry().size() - geometry().size();
    const QSize room = screen()->availableGeometry().size() - frame;
    if (width() > room.width() || height() > room.height())
        resize(size().boundedTo(room));
}

MainWindow::~MainWindow() {
    // Screens go before the context they refer to.
    while (!stack_.isEmpty()) delete stack_.takeLast().widget;
}

QWidget* MainWindow::create(ScreenId id) {
    if (!registry_.has(id))
        return nullptr;
    QWidget* w = registry_.create(id, context_);
    if (!w)
        return nullptr;
    // A screen may change its caption while shown (a mode of the screen).
    connect(w, &QWidget::windowTitleChanged, this, [this, w](const QString& title) {
        if (current() == w)
            setWindowTitle(title);
    });
    return w;
}

void MainWindow::unload(const Entry& entry) {
    pages_->removeWidget(entry.widget);
    entry.widget->hide();
    // Out of the window at once; deleted later, as the screen may be running
    // the handler that asked for this move.
    entry.widget->setParent(nullptr);
    entry.widget->deleteLater();
}

QWidget* MainWindow::show(ScreenId id, const OpenRequest& request) {
    // A screen that is not part of the program yet changes nothing.
    if (!registry_.has(id))
        return nullptr;
    const QList<Entry> old = stack_;
    stack_.clear();
    for (const Entry& e : old) unload(e);
    // On the emptied stack the new screen is the only one.
    return push(id, request);
}

QWidget* MainWindow::push(ScreenId id, const OpenRequest& request) {
    QWidget* w = create(id);
    if (!w)
        return nullptr;
    stack_.append({id, w});
    pages_->addWidget(w);
    if (auto* screen = dynamic_cast<OpenableScreen*>(w))
        screen->open(request);
    activateTop();
    return w;
}

void MainWindow::pop() {
    if (stack_.isEmpty())
        return;
    unload(stack_.takeLast());
    activateTop();
}

QWidget* MainWindow::current() const {
    return stack_.isEmpty() ? nullptr : stack_.last().widget;
}

int MainWindow::currentId() const {
    return stack_.isEmpty() ? -1 : static_cast<int>(stack_.last().id);
}

void MainWindow::quit() {
    emit quitRequested();
    close();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    QuitGuard* guard = nullptr;
    for (const Entry& e : stack_) {
        auto* g = dynamic_cast<QuitGuard*>(e.widget);
        if (g && (g->stopping() || !g->quitQuestion().isEmpty())) {
            guard = g;
            break;
        }
    }
    if (!guard) {
        QMainWindow::closeEvent(event);
        return;
    }
    // The window stays; it closes again once the screen may go.
    event->ignore();
    const QPointer<MainWindow> window(this);
    const QPointer<QWidget> screen = dynamic_cast<QWidget*>(guard);
    const QString question = guard->quitQuestion();
    if (!question.isEmpty() && (!context_.messenger.askYesNo(question) || !window))
        return;
    auto closeAgain = [window] {
        if (window)
            window->close();
    };
    if (!screen) {
        // The screen went while the question was open: nothing to wait for.
        QMetaObject::invokeMethod(this, closeAgain, Qt::QueuedConnection);
        return;
    }
    guard->stopForQuit(closeAgain);
}

void MainWindow::activateTop() {
    if (stack_.isEmpty()) {
        setWindowTitle(QString());
        return;
    }
    QWidget* w = stack_.last().widget;
    pages_->setCurrentWidget(w);
    fitToScreen();
    setWindowTitle(w->windowTitle());
    // Screens that re-read state each time they come up (the start screen's
    // progress flags) do it in activated().
    if (auto* screen = dynamic_cast<OpenableScreen*>(w))
        screen->activated();
    // Back on a screen that was kept under another, the focus returns to
    // the control that had it.
    QWidget* f = w->focusWidget();
    // Otherwise the control the screen names as its first (its focus
    // proxy), or the first in its Tab order.
    if (!f || !w->isAncestorOf(f))
        f = w->focusProxy() ? w->focusProxy() : firstFocusable(w);
    if (f)
        f->setFocus(Qt::OtherFocusReason);
}

}  // namespace ginrei::app
