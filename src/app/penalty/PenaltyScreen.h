#pragma once

#include "app/print/PrintChoices.h"
#include "app/shell/AppContext.h"
#include "core/results/Penalty.h"

#include <QWidget>
#include <array>
#include <memory>
#include <vector>

class QLabel;
class QLineEdit;
class QTabWidget;
class QTableWidget;

namespace ginrei::app {

// ペナルティー設定画面: the race penalty of each class. The cover tab
// names the event and the values the penalty is computed with; each class
// tab shows the ten best finishers of its class, and the lower half the
// five best at the start, sums A, B and C and the penalties of the class
// selected. Everything is computed once when the screen opens, from the
// folder as it is then (settings included); 印刷 prints the class's sheet.
class PenaltyScreen : public QWidget, public OpenableScreen {
    Q_OBJECT
public:
    PenaltyScreen(AppContext& context, std::shared_ptr<PrintChoices> choices,
                  QWidget* parent = nullptr);

    // The class of the tab selected, or 0 on the cover.
    int selectedClass() const;

private:
    void buildControls();
    QWidget* buildCoverTab();
    QWidget* buildClassTab(int classNo);
    void compute();
    void fillTopTen(int classNo);
    void showSelected();
    void clearLower();
    void print();
    void leave();
    void stepTab(int step);

    AppContext& context_;
    Session& session_;
    std::shared_ptr<PrintChoices> choices_;
    results::PenaltyRules rules_;
    bool computed_ = false;                        // the settings and the field were read
    std::vector<results::PenaltyResult> results_;  // [class - 1]

    QTabWidget* tabs_ = nullptr;               // タブ
    QLabel* cover_ = nullptr;                  // the cover's text
    std::vector<QTableWidget*> topTenGrids_;   // グリッド順位_k, [class - 1]
    QTableWidget* bestGrid_ = nullptr;         // グリッドベスト
    std::array<QLineEdit*, 3> sums_{};         // ポイントtext: A, C, B
    std::array<QLineEdit*, 5> calculation_{};  // ポイントABC: A, B, C, TOTAL, : 10 =
    std::array<QLabel*, 3> penalties_{};  // ラベルペナルティー: calculated, minimum, adopted
};

}  // namespace ginrei::app
