#pragma once

#include "app/timing/TimeSheetQueue.h"
#include "core/Messenger.h"
#include "core/timing/Reception.h"

#include <QObject>
#include <QPointer>
#include <memory>
#include <utility>
#include <vector>

namespace ginrei {
struct Session;
}

namespace ginrei::app {

class FinishAnnouncerWindow;
class StartAnnouncerWindow;

// The views of the timing events that outlive the timing screen: the two
// announcer windows, and the time sheets printed at every finish. The
// timing screen is destroyed whenever the operator leaves it; these views
// are not, so the main window owns this place and each reception of the
// timing screen is attached to it while it exists. A view added here
// hears every reception from then on, with the delivery it asks for
// (the announcer windows behind the poll; a printer through a
// ListenerThread of its own).
class TimingViews : public QObject {
    Q_OBJECT
public:
    TimingViews(Session& session, Messenger& messenger, QObject* parent = nullptr);
    ~TimingViews() override;

    // A view subscribed to the reception attached now and to every one
    // attached later, until it is removed.
    void add(timing::TimingListener* view, timing::Delivery delivery);
    void remove(timing::TimingListener* view);

    // The reception of the timing screen being made. Its views are
    // unsubscribed when it is destroyed (a reception clears its listeners),
    // or when another is attached.
    void attach(timing::Reception& reception);
    timing::Reception* reception() const { return reception_; }

    // 表示 on the timing screen while receiving: the announcer windows
    // ticked there are shown (made first when there is none), for the
    // phase the program is in now.
    void showAnnouncerDisplays(bool startDisplay, bool finishDisplay);

    // The time sheets of every finish and of the timing screen's button.
    TimeSheetQueue& timeSheets() { return timeSheets_; }

    // The announcer windows, made when first asked for. Each is made by the
    // first start or finish it hears, or by 表示, and runs hidden until it
    // is shown; 戻る discards it with what it held (its queue), and the
    // next start or finish makes it again.
    StartAnnouncerWindow* startWindow();
    FinishAnnouncerWindow* finishWindow();
    // The windows as they are, null when there is none.
    StartAnnouncerWindow* existingStartWindow() const;
    FinishAnnouncerWindow* existingFinishWindow() const;

private:
    // Hears the starts and finishes behind the poll for the two windows.
    class AnnouncerFeed;

    Session& session_;
    Messenger& messenger_;
    std::unique_ptr<AnnouncerFeed> feed_;
    QPointer<StartAnnouncerWindow> startWindow_;
    QPointer<FinishAnnouncerWindow> finishWindow_;
    std::vector<std::pair<timing::TimingListener*, timing::Delivery>> views_;
    QPointer<timing::Reception> reception_;
    TimeSheetQueue timeSheets_;
};

}  // namespace ginrei::app
