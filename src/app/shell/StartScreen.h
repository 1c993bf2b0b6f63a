#pragma once

#include "app/shell/AppContext.h"

#include <QWidget>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace ginrei::app {

// スタート画面: the main menu of an open event folder.
class StartScreen : public QWidget, public OpenableScreen {
    Q_OBJECT
public:
    explicit StartScreen(AppContext& context, QWidget* parent = nullptr);

    // Each time the screen becomes the one shown: re-reads the progress
    // record for the 競技処理 button and shows the data folder.
    void activated() override;

private:
    void enterCompetition();
    void leaveFolder();
    bool folderStillThere();

    AppContext& context_;
    QLabel* folderLabel_;
    QCheckBox* helpCheck_;
    QGroupBox* help_;
    QPushButton* competition_;
};

// ファイル初期化画面: clears the time data and the finish order before a new
// race, and marks the time data as initialised.
class FileInitScreen : public QWidget {
    Q_OBJECT
public:
    explicit FileInitScreen(AppContext& context, QWidget* parent = nullptr);

private:
    void execute();

    AppContext& context_;
    QCheckBox* times_;
    QCheckBox* finishOrder_;
};

}  // namespace ginrei::app
