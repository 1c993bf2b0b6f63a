#pragma once

#include "core/competitors/Registration.h"
#include "app/shell/AppContext.h"
#include "app/shell/QuitGuard.h"

#include <QWidget>
#include <array>
#include <functional>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QAction;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace ginrei::app {

// 選手登録画面: types in, corrects, inserts and deletes competitors one at a
// time, and gives classes in bulk by registration-number range. Opens in
// registration mode; the menus ask for the change mode in their OpenRequest.
class RegistrationScreen : public QWidget, public OpenableScreen, public UnsavedTypingGuard {
    Q_OBJECT
public:
    explicit RegistrationScreen(AppContext& context, QWidget* parent = nullptr);

    // The change mode as the menus open it: competitor 1, the menu item
    // 登録 disabled.
    void enterChangeMode();

    // OpenableScreen: the change mode when the request asks for it.
    void open(const OpenRequest& request) override {
        if (request.registrationChangeAtLast)
            setChangeMode(-1);
        else if (request.registrationChangeMode)
            enterChangeMode();
    }

    competitors::RegistrationMode mode() const { return mode_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The form differs from the competitor it showed (a new one typed in
    // registration mode, a correction not yet 更新).
    bool hasUnsavedTyping() const override;

private:
    // The registration number the form shows (0: none).
    int currentRegNo_ = 0;
    void buildControls();
    void setRegistrationMode();
    void setChangeMode(int regNo);
    void showCompetitor();
    void showForm(const competitors::CompetitorForm& form);
    competitors::CompetitorForm readForm() const;
    void updateCaption();
    void updateButtons();
    void showClassName();
    void fillPickLists();
    // Shows a pick list with the focus in it; closing puts the focus back
    // into the box the list fills when the list held it.
    void openPickList(QWidget* frame, QListWidget* list);
    void closePickList(QWidget* frame, QLineEdit* box);
    void fillGrid();

    void save();
    void movePrevious();
    void moveNext();
    void jump();
    void gridClicked(int row);
    void deleteCompetitor();
    void insertCompetitor();
    void assignClasses();
    void goBack();
    void goToImport();
    void spinnerChanged(int value);

    // Runs a store action, showing a store failure through the messenger.
    bool guarded(const std::function<void()>& action);

    AppContext& context_;
    Session& session_;
    competitors::RegistrationMode mode_ = competitors::RegistrationMode::Registration;
    competitors::CompetitorForm shownForm_;  // what the form showed when it was filled

    std::array<QLineEdit*, competitors::CompetitorForm::BoxCount> boxes_{};
    std::array<QCheckBox*, 4> entryChecks_{};
    QLabel* classLabel_ = nullptr;  // 属性ラベル_2
    QSpinBox* classSpinner_ = nullptr;
    std::array<QPushButton*, 6> commands_{};
    QPushButton* registrationModeButton_ = nullptr;
    QPushButton* changeModeButton_ = nullptr;
    std::array<QPushButton*, 2> processButtons_{};
    QMenu* menu_ = nullptr;
    std::array<QAction*, 5> menuItems_{};  // 1..4
    QLabel* jumpCaption_ = nullptr;
    QLineEdit* jumpBox_ = nullptr;
    QPushButton* jumpButton_ = nullptr;
    QLabel* regNoLabel_ = nullptr;
    QLabel* modeLabel_ = nullptr;
    QFrame* prefectureFrame_ = nullptr;
    QListWidget* prefectureList_ = nullptr;
    QFrame* regionFrame_ = nullptr;
    QListWidget* regionList_ = nullptr;
    QFrame* classFrame_ = nullptr;
    QListWidget* classList_ = nullptr;
    QTableWidget* grid_ = nullptr;
    std::vector<QWidget*> tabOrder_;
};

}  // namespace ginrei::app
