#pragma once

#include "core/setup/Settings.h"
#include "app/shell/AppContext.h"

#include <QWidget>
#include <array>
#include <memory>

class QButtonGroup;
class QCheckBox;
class QDateEdit;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ginrei::app {

// 基本設定画面: the basic settings of the event (Kihon.dat), the choice of
// race points or score (insatusutairu.dat) and the score parameters
// (tokuten.dat). Several options act on the process-wide values as soon as
// they are clicked, not only when the settings are saved.
class SettingsScreen : public QWidget {
    Q_OBJECT
public:
    // `printChoices` takes the ポイントを印刷 choice to the print screens.
    SettingsScreen(AppContext& context, std::shared_ptr<PrintChoices> printChoices,
                   QWidget* parent = nullptr);

    // What the inputs hold now.
    setup::SettingsForm form() const;

private:
    void buildGeneral(QGridLayout* grid);
    QGroupBox* buildPenaltyFrame();
    QGroupBox* buildScoreFrame();
    QGroupBox* buildOptionGroup(setup::OptionGroup group, const QString& title,
                                const QStringList& captions);
    void showForm(const setup::SettingsForm& form);
    void optionClicked(setup::OptionGroup group, int index);
    void scoreEdited(int index);
    void scoreLeft(int index);
    void venuePreset(bool ticked);
    void openClassSetup();
    void save();

    AppContext& context_;
    std::shared_ptr<PrintChoices> printChoices_;
    std::array<QLineEdit*, 21> inputs_{};
    std::array<QLineEdit*, 5> score_{};
    std::array<QButtonGroup*, setup::OptionGroupCount> groups_{};
    std::array<QGroupBox*, setup::OptionGroupCount> groupBoxes_{};
    QDateEdit* calendar_ = nullptr;
    QCheckBox* venueCheck_ = nullptr;
    QCheckBox* pointsCheck_ = nullptr;
    QPushButton* classButton_ = nullptr;
    QLabel* splitLabel_ = nullptr;
    QLabel* secondRunLabel_ = nullptr;
    QGroupBox* penaltyFrame_ = nullptr;
    QGroupBox* scoreFrame_ = nullptr;
};

}  // namespace ginrei::app
