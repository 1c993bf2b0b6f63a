/*
 * Keeps the announcer windows and the time-sheet queue subscribed to whichever timing reception is
 * attached. views_ is the lasting list of listeners and their deliveries, and add, remove and
 * attach copy it onto the current reception. Each announcer window is made when first asked for
 * and deleted when closed.
 */
#include "app/shell/TimingViews.h"

#include "app/announcer/FinishAnnouncerWindow.h"
#include "app/announcer/StartAnnouncerWindow.h"

namespace ginrei::app {

// It goes through startWindow() and finishWindow() rather than the pointers, so a window that was
// closed and deleted is made again by the next start or finish.
class TimingViews::AnnouncerFeed : public timing::TimingListener {
public:
    explicit AnnouncerFeed(TimingViews& views) : views_(views) {}
    void joinedCourse(const timing::CourseEntry& entry) override {
        views_.startWindow()->joinedCourse(entry);
    }
    void finished(const timing::Finish& finish) override {
        views_.finishWindow()->finished(finish);
    }

private:
    TimingViews& views_;
};

TimingViews::TimingViews(Session& session, Messenger& messenger, QObject* parent)
    : QObject(parent),
      session_(session),
      messenger_(messenger),
      feed_(std::make_unique<AnnouncerFeed>(*this)),
      timeSheets_(messenger) {
    // Behind the poll: the windows read the folder and draw, which the
    // timer must never wait for.
    add(feed_.get(), timing::Delivery::AfterPoll);
    // Behind the poll too: the finish is on the disk before its sheet is
    // queued.
    add(&timeSheets_, timing::Delivery::AfterPoll);
}

// Unsubscribing comes first, so an attached reception holds no pointer to members about to be
// destroyed. A window already closed reads as null through its QPointer, and deleting null does
// nothing.
TimingViews::~TimingViews() {
    remove(feed_.get());
    remove(&timeSheets_);
    delete startWindow_;
    delete finishWindow_;
}

StartAnnouncerWindow* TimingViews::startWindow() {
    if (!startWindow_) {
        startWindow_ = new StartAnnouncerWindow(session_, messenger_);
        startWindow_->setAttribute(Qt::WA_DeleteOnClose);
    }
    return startWindow_;
}

FinishAnnouncerWindow* TimingViews::finishWindow() {
    if (!finishWindow_) {
        finishWindow_ = new FinishAnnouncerWindow(session_, messenger_);
        finishWindow_->setAttribute(Qt::WA_DeleteOnClose);
    }
    return finishWindow_;
}

StartAnnouncerWindow* TimingViews::existingStartWindow() const {
    return startWindow_;
}

FinishAnnouncerWindow* TimingViews::existingFinishWindow() const {
    return finishWindow_;
}

void TimingViews::add(timing::TimingListener* view, timing::Delivery delivery) {
    if (!view)
        return;
    // Removing first keeps one entry per view, so adding a view twice only replaces its delivery.
    remove(view);
    views_.emplace_back(view, delivery);
    if (reception_)
        reception_->subscribe(view, delivery);
}

void TimingViews::remove(timing::TimingListener* view) {
    std::erase_if(views_, [view](const auto& v) { return v.first == view; });
    if (reception_)
        reception_->unsubscribe(view);
}

void TimingViews::attach(timing::Reception& reception) {
    // Only a different reception loses the views; a destroyed one reads as null through the
    // QPointer and is skipped.
    if (reception_ && reception_ != &reception) {
        for (const auto& [view, delivery] : views_) reception_->unsubscribe(view);
    }
    reception_ = &reception;
    for (const auto& [view, delivery] : views_) reception.subscribe(view, delivery);
}

void TimingViews::showAnnouncerDisplays(bool startDisplay, bool finishDisplay) {
    const auto bringUp = [](auto* window, bool existed) {
        if (existed)
            window->openInPhase();
        window->show();
        window->raise();
    };
    if (startDisplay) {
        // Read before the accessor makes the window, so openInPhase runs only for a window that
        // already existed.
        const bool existed = startWindow_;
        bringUp(startWindow(), existed);
    }
    if (finishDisplay) {
        const bool existed = finishWindow_;
        bringUp(finishWindow(), existed);
    }
}

}  // namespace ginrei::app
