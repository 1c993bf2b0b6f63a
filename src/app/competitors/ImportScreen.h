#pragma once

#include "app/shell/AppContext.h"
#include "core/competitors/MasterImport.h"

#include <QWidget>
#include <array>

class QAction;
class QButtonGroup;
class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace ginrei::app {

// ファイル変換画面: reads a competitor list from a workbook or a text file,
// shows it, sorts an SAJ list by points and stores it as the master, which
// replaces every competitor. From a list in the own format it also writes
// the competitor file for the timing side. Opened from the registration
// screen, and returns to it.
class ImportScreen : public QWidget, public OpenableScreen {
    Q_OBJECT
public:
    explicit ImportScreen(AppContext& context, QWidget* parent = nullptr);

private:
    void buildControls();
    void buildSajFrame(QWidget* parent);
    void buildTimerFrame(QWidget* parent);
    competitors::ListKind kind() const;
    void kindChanged();
    void chooseFile();
    void loadFile(const QString& path);
    void fillGrid();
    void clearList();
    void sort();
    void storeList();
    void goBack();
    void openTimerFrame();
    void closeTimerFrame();
    void writeTimerFile();
    void showWarnings(const QStringList& warnings);
    void updateButtons();

    AppContext& context_;
    Session& session_;
    competitors::ImportList list_;
    bool loaded_ = false;
    QString lastFolder_;  // where the open-file dialog starts next

    std::array<QRadioButton*, 3> kindOptions_{};  // 種類オプション
    QButtonGroup* kindGroup_ = nullptr;
    QAction* ownMenuItem_ = nullptr;
    QAction* sajMenuItem_ = nullptr;
    std::array<QPushButton*, 3> convertButtons_{};  // 変換ボタン
    QLineEdit* pathBox_ = nullptr;                  // Text1
    QLineEdit* countBox_ = nullptr;                 // Text2
    QLabel* waitNotice_ = nullptr;                  // wakumati
    QProgressBar* progress_ = nullptr;
    QFrame* sajFrame_ = nullptr;                   // 枠M
    std::array<QRadioButton*, 5> pointOptions_{};  // ポイントオプション
    QButtonGroup* pointGroup_ = nullptr;
    QPushButton* sortButton_ = nullptr;
    QTableWidget* sajGrid_ = nullptr;     // グリッドマスター
    QTableWidget* ownGrid_ = nullptr;     // グリッド
    QPushButton* timerButton_ = nullptr;  // SEIKOボタン
    QFrame* timerFrame_ = nullptr;        // Frame2
    QLineEdit* timerName_ = nullptr;      // Text3
    QPushButton* timerWrite_ = nullptr;   // Command1
    QPushButton* timerClose_ = nullptr;   // Command2
};

}  // namespace ginrei::app
