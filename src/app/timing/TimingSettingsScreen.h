#pragma once

#include "app/shell/AppContext.h"
#include "app/timing/TimeSheetChoices.h"

#include <QWidget>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace ginrei::app {

// 計時関連設定画面: shown before the timing screen. Chooses whether
// reception starts at once, whether time sheets print automatically, and
// the serial port of the timer. Also switches the live results server for
// browsers on the venue's network.
class TimingSettingsScreen : public QWidget {
    Q_OBJECT
public:
    // `sheets` are the time sheet choices it shares with the timing screen.
    explicit TimingSettingsScreen(
        AppContext& context,
        std::shared_ptr<TimeSheetChoices> sheets = std::make_shared<TimeSheetChoices>(),
        QWidget* parent = nullptr);

private:
    void execute();
    void back();
    void fillPorts();
    // The live results server: on or off at once, with the address to open.
    void switchLiveResults(bool on);
    void showLiveResults();

    AppContext& context_;
    std::shared_ptr<TimeSheetChoices> sheets_;
    QRadioButton* sheetOption_[2];
    QCheckBox* receptionCheck_;
    QComboBox* portBox_;
    QLabel* portNote_;
    QCheckBox* liveCheck_ = nullptr;
    QSpinBox* livePort_ = nullptr;
    QLabel* liveAddress_ = nullptr;
};

}  // namespace ginrei::app
