#pragma once

#include "app/announcer/AnnouncerWindow.h"
#include "core/display/Announcer.h"
#include "core/timing/TimingEvents.h"

class QCheckBox;
class QLabel;

namespace ginrei {
class Messenger;
struct Session;
}  // namespace ginrei

namespace ginrei::app {

class ClassGridPanel;

// 放送スタート画面: the announcer's window for the start. It shows the
// competitor who has just left the start gate, from the start events heard
// behind the poll, while its reception box is ticked, and the start order
// of a class from the files already written.
class StartAnnouncerWindow : public AnnouncerWindow, public timing::TimingListener {
    Q_OBJECT
public:
    StartAnnouncerWindow(Session& session, Messenger& messenger, QWidget* parent = nullptr);

    // The class buttons and the grid for the phase the program is in.
    void openInPhase();

    void joinedCourse(const timing::CourseEntry& entry) override;

private:
    void showStarter(const display::StarterPanel& starter);
    void receptionToggled(bool on);
    void wholeFieldChanged();

    Session& session_;
    Messenger& messenger_;
    QLabel* bib_;
    QLabel* name_;
    QLabel* kana_;
    QLabel* prefecture_;
    QLabel* affiliation_;
    QLabel* affiliationKana_;
    QCheckBox* receptionCheck_;
    ClassGridPanel* grid_;
};

}  // namespace ginrei::app
