#pragma once

#include "app/print/PassingTableScreen.h"
#include "app/print/PrintChoices.h"
#include "app/shell/AppContext.h"

#include <QPointer>
#include <QWidget>
#include <array>
#include <memory>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace ginrei::app {

class FieldWidthValidator;

// クラス選択画面: the choices of a report (class, all classes, header, copies,
// font and size, printer) and its print button, which prints the report of
// the menu mode through the report catalogue: the start list, or the results
// from the one result list it builds to ask about provisional results. It
// also edits the race conditions of each class (開催条件), which the results
// header prints.
class PrintOptionsScreen : public QWidget, public OpenableScreen {
    Q_OBJECT
public:
    PrintOptionsScreen(AppContext& context, std::shared_ptr<PrintChoices> choices,
                       QWidget* parent = nullptr);

    // OpenableScreen: the heading names the report the menu asked for.
    void open(const OpenRequest& request) override;

    // The passing-record table screen the last start list opened, or null.
    PassingTableScreen* passingTable() const { return passing_; }
    // The choices as the screen leaves them for the reports.
    const PrintChoices& choices() const { return choices_; }

private:
    void buildControls();
    void loadScreen();
    void showPrinterList();
    void hidePrinterList();
    void choosePrinter(const QString& name);
    void openConditions();
    void placeEditBox(int row, int column);
    void closeConditions();
    // Stores the class conditions the grid shows; false when a file could
    // not be written (said through the messenger).
    bool storeConditions();
    void print();
    void printStartList();
    void printResults();
    void leave();
    int conditionsRun() const;

    AppContext& context_;
    Session& session_;
    // Shared with the registry that makes the screen, which keeps them
    // from one opening to the next.
    std::shared_ptr<PrintChoices> shared_;
    PrintChoices& choices_;
    QLabel* kind_ = nullptr;   // 印刷種類
    bool pointsList_ = false;  // opened for the points list
    std::array<QRadioButton*, 10> classButtons_{};
    QCheckBox* allClasses_ = nullptr;  // クラス有無チェックボタン
    QCheckBox* noHeader_ = nullptr;    // ヘッダーチェック
    QCheckBox* excel_ = nullptr;       // エクセルチェック
    QComboBox* copies_ = nullptr;      // 部数
    std::array<QRadioButton*, 2> fonts_{};
    std::array<QRadioButton*, 3> sizes_{};
    QPushButton* printerMenu_ = nullptr;                    // P
    QListWidget* printerList_ = nullptr;                    // List1
    QPushButton* printerBack_ = nullptr;                    // P戻るボタン
    QLabel* printerCaption_ = nullptr;                      // Label3
    QLabel* printerName_ = nullptr;                         // Label1
    QLineEdit* pdfFolder_ = nullptr;                        // PDF保存先
    QPushButton* conditionsButton_ = nullptr;               // 時間ボタン
    QFrame* conditionsFrame_ = nullptr;                     // 時間枠
    QTableWidget* conditionsGrid_ = nullptr;                // 時間グリッド
    QLineEdit* cellBox_ = nullptr;                          // Text1
    std::array<FieldWidthValidator*, 8> cellValidators_{};  // one per column of the grid
    int cellRow_ = -1, cellColumn_ = -1;
    // Deletes itself when its 戻る closes it; the pointer then reads null.
    QPointer<PassingTableScreen> passing_;
};

}  // namespace ginrei::app
