#pragma once

#include "app/shell/AppContext.h"
#include "app/timing/TimeSheetChoices.h"
#include "app/shell/QuitGuard.h"
#include "core/timing/Correction.h"
#include "core/timing/Reception.h"
#include "core/timing/TimingEvents.h"

#include <QStringList>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListView;
class QListWidget;
class QMenu;
class QModelIndex;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class QTabBar;
class QTableView;
class QTimer;

namespace ginrei::app {

class TextGridModel;

// What a time cell of the timing screen's grid shows: the run time as M：SS.hh
// (the minutes digit, a full-width colon, the five characters of the
// seconds), DS / DF / DQ, "-" for run 2 of a competitor out after run 1,
// "*" for one not admitted to run 2, "---" outside the start list, "ｽﾀｰﾄ"
// and "----" for what the timer reported. Every cell of the grid is
// written through it, whether it comes from the stored records, a
// correction or the reception.
QString timeCellText(const timing::TimeCell& cell);

// 計時処理画面2: the screen on which a run is timed and corrected. It owns
// the reception of the timer; what reception reports (starts, finishes,
// marks, the ranking, the state of the link) it renders into the time
// grid, the last arrival, the ranking grids and the reception frame.
class TimingScreen : public QWidget,
                     public timing::TimingListener,
                     public OpenableScreen,
                     public QuitGuard {
    Q_OBJECT
public:
    // `sheets` are the time sheet choices it shares with the settings screen;
    // `printChoices` those of the print options screen (the flash report
    // prints in the list font chosen there).
    explicit TimingScreen(
        AppContext& context,
        std::shared_ptr<TimeSheetChoices> sheets = std::make_shared<TimeSheetChoices>(),
        QWidget* parent = nullptr, std::shared_ptr<const PrintChoices> printChoices = nullptr);
    ~TimingScreen() override;

    // The correction-only mode the competition menus open: no reception
    // controls; corrections, DS/DF/DQ and time sheets only.
    void enterCorrectionMode();

    // OpenableScreen: the correction-only mode when the request asks for
    // it; else the port is opened for timing, and polled at once when the
    // request says so.
    void open(const OpenRequest& request) override;

    // TimingListener.
    void started(int bib, int run) override;
    void refused(int bib, int run, timing::FrameOutcome why) override;
    void finished(const timing::Finish& finish) override;
    void statusSet(int bib, int run, int status) override;
    void timeSet(int bib, int run, const QString& timeText) override;
    void secondFinish(const timing::SecondFinish& finish) override;
    bool wantsRankingGrids() const override { return true; }
    void rankingChanged(const results::RankingGrids* grids) override;
    void frameAlarm(const timing::FrameAlarm& alarm) override { showFrameAlarm(alarm); }
    void linkConditionChanged(timing::LinkCondition condition, const QString& detail) override;
    void receptionStopped(timing::StopCause cause) override;
    void waitingForDisk(bool waiting) override;

    // The time sheet printer of this screen's button 個票印刷; null restores
    // the one that does nothing. Sheets printed at every finish are a view
    // of the finishes, kept by the main window (TimingViews).
    void setTimeSheetPrinter(timing::TimeSheetPrinter* printer);

    // QuitGuard: while receiving, the program asks before it ends and then
    // waits until the link has stopped at its next safe point (the answer
    // in flight read and stored).
    QString quitQuestion() const override;
    bool stopping() const override;
    void stopForQuit(std::function<void()> ready) override;

    timing::Reception& reception() { return reception_; }
    timing::TimingEngine& engine() { return reception_.engine(); }
    timing::TimerLink& link() { return reception_.link(); }

signals:
    // 表示 while reception is on: which announcer displays to open.
    void announcerDisplaysRequested(bool startDisplay, bool finishDisplay);

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Construction (TimingScreen.cpp).
    QWidget* buildGridSide();
    QWidget* buildControlSide();
    void buildMenu();
    void load();
    void setUpTimeGrid();
    void setUpRankingGrids();
    void fillLoadedTimeGrid();
    // Time grid cell of row `bib`, column `run` (1 run 1 or the single
    // run, 2 run 2).
    void setTimeCell(int bib, int run, const timing::TimeCell& cell);
    void showRanking(const results::RankingGrids& grids);
    void showLinkCondition(timing::LinkCondition condition, const QString& detail);
    // Writes each row at its bib's line of the time grid.
    void showTimeGridRows(const std::vector<timing::TimeGridRow>& rows);

    // Reception (TimingScreenReception.cpp).
    bool openPort();
    void receptionClicked();
    void applyReceivingLook();
    void applyStoppedLook();
    void setReceptionControls(bool receiving);
    void startLink();
    void blink();
    void closeScreen();
    void showAnnouncerDisplays();
    void showStoreSlow();

    // Alarms and second finishes (TimingScreenAlarm.cpp).
    struct AlarmEntry {
        bool isSecondFinish = false;
        bool handled = false;
        timing::FrameAlarm alarm;
        timing::SecondFinish secondFinish;
    };
    QWidget* buildAlarmFrame(QWidget* parent);
    void showFrameAlarm(const timing::FrameAlarm& alarm);
    void addAlarmEntry(AlarmEntry entry, const QString& text);
    void updateAlarmCount();
    int alarmEntryFor(bool secondFinish) const;
    void markAlarmHandled(int index);
    void takeOverAlarm();
    void alarmsCorrected(int bib);
    void showOpenAlarms();
    int openAlarmCount() const;
    void keepEarlierTime();

    // Corrections (TimingScreenCorrection.cpp).
    void correctionNumberChanged();
    void upDownChanged(int value);
    void statusOptionClicked(int index);
    void selectStatusOption(int index);
    void gridClicked(const QModelIndex& index);
    void storeClicked();
    void timeSheetClicked();
    void flashReportClicked();
    void replacementClicked();
    void rereadTimeGrid();
    void refreshRanking();
    int correctionNumber() const;
    void showPage(int page);
    void showSizeFrame(bool visible);
    void sizeExecuted();
    void showStoreError(const QString& message);

    AppContext& context_;
    Session& session_;
    std::shared_ptr<TimeSheetChoices> sheets_;
    std::shared_ptr<const PrintChoices> printChoices_;
    // The link, the engine and the flush thread: the stored times and the
    // finish order are flushed away from the interface thread, and the
    // timer is polled again once they are on the disk.
    timing::Reception reception_;
    timing::NoTimeSheetPrinter noPrinter_;
    timing::TimeSheetPrinter* printer_ = &noPrinter_;
    QString portName_;
    // The classes the ranking grids show, built when the screen loads (the
    // whole field as one class when the event has none).
    ClassTable classes_;
    int chosenStatus_ = 0;
    int selectedRow_ = 0;
    QString correctionAffiliation_;  // of the looked-up competitor, for the time sheet
    bool startDisplayTicked_ = false;
    bool finishDisplayTicked_ = false;
    bool closing_ = false;
    bool storeSlowShown_ = false;
    std::function<void()> quitWhenStopped_;  // set by stopForQuit

    // Controls, named as the screen's own.
    QPushButton* receptionButton_;   // 受信ボタン
    QGroupBox* frame6_;              // Frame6
    QLabel* linkDetail_;             // detail of the link state inside Frame6
    std::array<QLabel*, 2> image1_;  // Image1_0, Image1_1
    QTimer* timer1_;                 // Timer1
    QTimer* storeSlowTimer_;         // a flush taking long is shown
    QTabBar* tabs_;                  // タブ
    QStackedWidget* pages_;          // holds 絵_0 .. 絵_10
    TextGridModel* timeModel_;
    QTableView* timeGrid_;  // グリッドタイム
    std::array<TextGridModel*, 11> rankModels_{};
    std::array<QTableView*, 11> rankGrids_{};      // グリッド順位_1 .. _10
    std::array<QPushButton*, 10> classButtons_{};  // クラス選択ボタン_0 .. _9
    QGroupBox* frame3_;
    QListView* courseList_;               // スタート選手リスト
    QLabel* arrivalBib_;                  // ゼッケン
    std::array<QLabel*, 2> arrivalTime_;  // タイム_0, タイム_1
    QLabel* arrivalName_;                 // 選手名
    QLabel* runLabel_;                    // 本数表示
    QGroupBox* frame5_;
    QLineEdit* correctionNo_;  // 修正番号
    QSpinBox* upDown_;         // UpDown1
    QLabel* nameLabel_;        // 名前ラベル
    QGroupBox* frame1_;
    QLineEdit* minutesBox_;  // タイム修正
    QLineEdit* secondsBox_;  // タイム修正2
    QGroupBox* frame2_;
    std::array<QRadioButton*, 4> statusOptions_;  // 棄権op_0 .. _3
    QButtonGroup* statusGroup_;
    QLineEdit* gateBox_;  // GNo
    QLabel* gateLabel_;
    std::array<QPushButton*, 4> selectButtons_;  // 選択ボタン_0 .. _3
    QGroupBox* frame8_;
    QCheckBox* sheetCheck_;  // 個票印刷チェック
    QGroupBox* frame7_;
    QCheckBox* startDisplayCheck_;              // スタート画面
    QCheckBox* finishDisplayCheck_;             // ゴール画面
    QPushButton* displayButton_;                // 表示ボタン
    QGroupBox* sizeFrame_;                      // saizuwaku
    std::array<QRadioButton*, 2> sizeOptions_;  // zaisu_0, zaisu_1
    QLabel* sizeLabel_;                         // saizul
    QMenu* menu_;                               // m
    QGroupBox* alarmFrame_;
    QListWidget* alarmList_;
    QLabel* badFrameCount_;
    QPushButton* takeOverButton_;
    QPushButton* keepEarlierButton_;
    std::vector<AlarmEntry> alarmEntries_;
    int takenOverAlarm_ = -1;  // the alarm whose bib and time F8 last put into the boxes
};

}  // namespace ginrei::app
