#pragma once

#include "app/shell/AppContext.h"
#include "app/shell/QuitGuard.h"
#include "core/setup/EventConditions.h"

#include <QList>
#include <QWidget>
#include <array>

class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;

namespace ginrei::app {

class ForerunnerAssistant;

// 開催条件登録画面: the course, the officials, the setters and forerunners of
// each run and each run's times and weather, which the start list and the
// results print in their header block. Four tabs of boxes; 実行 stores them
// in kousupuro.dat, yakuinsimei.dat and kisyoudata.dat.
//
// Keyboard: Tab follows each tab's form and then reaches 実行 and 戻る;
// Ctrl+Tab and Ctrl+Shift+Tab move between the tabs; F4 or a double-click in a prefecture box opens
// the prefecture list, where Enter picks and Escape cancels.
class EventConditionsScreen : public QWidget, public UnsavedTypingGuard {
    Q_OBJECT
public:
    explicit EventConditionsScreen(AppContext& context, QWidget* parent = nullptr);

    // What the boxes hold now.
    setup::ConditionsForm form() const;
    // Puts a name picked in the forerunner assistant into row `row` of
    // 役員名 (a setter or a forerunner box).
    void putName(int row, const QString& name);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The boxes differ from what was read or last stored.
    bool hasUnsavedTyping() const override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* buildOfficialsPage();
    QWidget* buildCoursePage();
    QWidget* buildSettersPage();
    QWidget* buildTimesPage();
    void addPersonRow(QWidget* page, QGridLayout* grid, int gridRow, int column, int row,
                      const QString& label);
    QComboBox* pickBox(QWidget* parent, const QString& name, int width, const QStringList& items);
    QGroupBox* buildPrefecturePicker();
    void applyLayout();
    void showForm(const setup::ConditionsForm& form);
    void pageChanged(int index);
    void openPrefecturePicker(int row);
    void prefecturePicked();
    void closePrefecturePicker();
    void openAssistant();
    void save();
    void backClicked();
    void leave();

    AppContext& context_;
    setup::EventConditions stored_;    // what was read, kept for the fields the screen leaves alone
    setup::ConditionsForm shownForm_;  // the boxes as they were filled from the files or stored
    QTabWidget* tabs_ = nullptr;
    QComboBox* courseName_ = nullptr;
    QComboBox* homologationNo_ = nullptr;
    std::array<QLineEdit*, setup::conditions::CourseBoxes> course_{};
    std::array<QLineEdit*, setup::conditions::PersonRows> names_{};
    std::array<QLineEdit*, setup::conditions::PersonRows> prefectures_{};
    std::array<QComboBox*, 4> weather_{};
    std::array<QLineEdit*, 4> temperatures_{};
    QGroupBox* timesFrame_ = nullptr;
    QList<QWidget*> run2Widgets_;  // shown for a two-run event only
    QList<QWidget*> runLabels_;    // "１本目" / "２本目": two-run events only
    QList<QWidget*> turnWidgets_;  // giant slalom only
    QGroupBox* picker_ = nullptr;  // 枠県名
    QListWidget* prefectureList_ = nullptr;
    int pickerRow_ = -1;
    ForerunnerAssistant* assistant_ = nullptr;
};

}  // namespace ginrei::app
