#include "app/shell/TimingViews.h"

namespace ginrei::app {

TimingViews::TimingViews(Messenger& messenger, QObject* parent)
    : QObject(parent), messenger_(messenger), timeSheets_(messenger) {
    // Behind the poll: the finish is on the disk before its sheet is queued.
    add(&timeSheets_, timing::Delivery::AfterPoll);
}

TimingViews::~TimingViews() {
    // The timing screen may outlive this place by a moment.
    if (reception_)
        for (const auto& [view, delivery] : views_) reception_->unsubscribe(view);
}

void TimingViews::add(timing::TimingListener* view, timing::Delivery delivery) {
    if (!view)
        return;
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
    if (reception_ && reception_ != &reception) {
        for (const auto& [view, delivery] : views_) reception_->unsubscribe(view);
    }
    reception_ = &reception;
    for (const auto& [view, delivery] : views_) reception.subscribe(view, delivery);
}

void TimingViews::showAnnouncerDisplays(bool startDisplay, bool finishDisplay) {
    if (startDisplay || finishDisplay)
        messenger_.inform(displaysNotAvailableMessage());
}

QString TimingViews::displaysNotAvailableMessage() {
    return QStringLiteral("放送画面（スタート・ゴール）は、このバージョンではまだ使えません。");
}

}  // namespace ginrei::app
