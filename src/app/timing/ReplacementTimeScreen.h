#pragma once

#include "app/print/PrintChoices.h"
#include "app/shell/AppContext.h"
#include "core/timing/ReplacementTime.h"

#include <QWidget>
#include <array>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace ginrei::app {

// 代替タイム計算画面: the time of a competitor the timer missed, from the
// backup timer's event folder or from the hand times, corrected by his ten
// neighbours in the start order. The user enters the hand times of the run
// (kept in the event folder's hand-time sheet) or takes them from a file,
// calculates, prints the calculation sheet and stores the time, which then
// stands as a hand correction of the run the timing screen works on.
// Opened from the timing screen; 戻る closes it.
class ReplacementTimeScreen : public QWidget {
    Q_OBJECT
public:
    // `bib` fills the bib box (0 leaves it empty).
    ReplacementTimeScreen(AppContext& context, int bib, QWidget* parent = nullptr);

    // The last calculation shown, if it was accepted.
    const std::optional<timing::ReplacementCalculation>& calculation() const { return calc_; }

signals:
    // A replacement time was stored for `bib`: the timing screen shows it.
    void timeStored(int bib);

private:
    int run() const;
    timing::ReplacementSource source() const;
    void storeHandTime();
    void importHandTimes();
    void calculate();
    void showCalculation(const timing::ReplacementCalculation& calc);
    void printSheet();
    void apply();
    void forget();

    AppContext& context_;
    PrintChoices choices_;  // the default printer, or the PDF when it refuses
    std::optional<timing::ReplacementCalculation> calc_;
    QString origin_;  // of the calculation shown

    QLineEdit* bibBox_;                       // ゼッケン
    std::array<QRadioButton*, 2> sources_{};  // 代替種類_0 予備計時, _1 手計時
    QLineEdit* backupFolder_;                 // 予備フォルダ
    QLineEdit* handBib_;                      // 手計時ゼッケン
    QLineEdit* handStart_;                    // 手計時スタート
    QLineEdit* handFinish_;                   // 手計時フィニッシュ
    QLineEdit* importFile_;                   // 手計時ファイル
    QTableWidget* grid_;                      // 近隣グリッド
    QLabel* correction_;                      // 補正値
    QLabel* result_;                          // 代替タイム
    QLabel* notes_;                           // 除外: the neighbours passed over, a refusal
    QPushButton* printButton_;                // 印刷ボタン
    QPushButton* applyButton_;                // 登録ボタン
};

}  // namespace ginrei::app
