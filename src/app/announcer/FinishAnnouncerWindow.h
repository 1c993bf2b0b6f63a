#pragma once

#include "app/announcer/AnnouncerWindow.h"
#include "core/display/Announcer.h"
#include "core/timing/TimingEvents.h"

#include <QColor>
#include <QTime>
#include <array>
#include <deque>
#include <functional>
#include <optional>

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTimer;

namespace ginrei {
class Messenger;
struct Session;
}  // namespace ginrei

namespace ginrei::app {

class ClassGridPanel;

// 放送ゴール画面: the announcer's window at the finish. It shows the
// finisher the announcer is to read out, keeps the finishers still to be
// read in a queue filled by the finish events, stores the announcer's
// confirmation in the run's finish order, and shows the start order of a
// class, the clock, the countdown to the next start and the finisher count.
// It hears the finishes behind the poll and reads only files already
// written, so it never holds up the timer.
class FinishAnnouncerWindow : public AnnouncerWindow, public timing::TimingListener {
    Q_OBJECT
public:
    static const QColor AnnouncedColour;  // the panel of a finisher read out
    static const QColor NewColour;        // the panel of a finisher not read yet

    FinishAnnouncerWindow(Session& session, Messenger& messenger, QWidget* parent = nullptr);

    // The opening steps: the panel of the phase, the class buttons, the
    // grid, the finish order's end. Run when the window is made and each
    // time the timing screen asks for it again (the phase may have changed).
    void openInPhase();

    void finished(const timing::Finish& finish) override;

    // The clock and the countdown at `time` (the timer's tick passes now).
    void showTime(const QTime& time);

    int shownBib() const { return shownBib_; }
    bool shownAnnounced() const { return shownAnnounced_; }
    int recordPosition() const { return cursor_.position; }

private:
    struct Panel {
        QGroupBox* frame = nullptr;
        QLabel* bib = nullptr;
        QLabel* kana = nullptr;
        QLabel* name = nullptr;
        QLabel* affiliation = nullptr;
        QLabel* affiliationKana = nullptr;
        QLabel* time = nullptr;
        QLabel* total = nullptr;  // run 2 only
        QLabel* timeHeading = nullptr;
        QList<QLabel*> values() const;
    };
    Panel makePanel(int index);
    QWidget* makeClockFrames();
    void makeMenu();

    // The run of the phase (1 or 2), or nothing outside the timing phases.
    std::optional<int> run() const;
    void showFinisher();
    void showQueued();
    void advanceAutomatically();
    void confirmationTicked(bool ticked);
    void switchMode();
    void browse(bool forward);
    void setIntervalTyped();
    void showFinishCount();
    void guarded(const std::function<void()>& step);

    Session& session_;
    Messenger& messenger_;
    std::array<Panel, 2> panels_;
    QListWidget* queueList_;
    QCheckBox* confirmCheck_;
    QPushButton* modeButton_;
    QLabel* modeLabel_;
    QPushButton* doneButton_;
    std::array<QPushButton*, 2> browseButtons_{};
    ClassGridPanel* grid_;
    std::array<QLabel*, 3> clock_{};
    QGroupBox* intervalFrame_ = nullptr;
    QLineEdit* intervalBox_ = nullptr;
    std::array<QRadioButton*, 2> minuteOptions_{};
    QGroupBox* countdownFrame_ = nullptr;
    QLabel* countdown_ = nullptr;
    QGroupBox* countFrame_ = nullptr;
    QLabel* finishCount_ = nullptr;
    QTimer* clockTimer_;

    std::deque<int> queue_;
    int shownBib_ = 0;
    bool shownAnnounced_ = false;
    bool manualMode_ = false;
    int interval_ = 40;
    display::FinishOrderCursor cursor_;
};

}  // namespace ginrei::app
