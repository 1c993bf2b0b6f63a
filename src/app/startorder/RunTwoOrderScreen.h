#pragma once

#include "app/print/PassingTableScreen.h"
#include "app/print/PrintChoices.h"
#include "app/shell/AppContext.h"
#include "core/results/RankingState.h"
#include "core/startorder/RunTwoOrder.h"

#include <QPointer>
#include <QWidget>
#include <memory>
#include <array>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace ginrei::app {

// 二本目スタート順設定画面: between the runs of a two-run race the official
// sets, per class or for the whole field, how many first-run finishers are
// admitted to run 2 and how many of the best start in reverse order, then
// builds the order (ｿｰﾄ) and prints it or is told it is stored. Opened from
// the run-1 menu; menuMode is what it was there again when it closes. The
// second-run start list goes through the print choices the print options
// screen uses, and the passing-record table screen follows it.
class RunTwoOrderScreen : public QWidget {
    Q_OBJECT
public:
    RunTwoOrderScreen(AppContext& context, std::shared_ptr<PrintChoices> printChoices,
                      QWidget* parent = nullptr);

    // The passing-record table screen the last start list opened, or null.
    PassingTableScreen* passingTable() const { return passing_; }
    // The first-run order of each class as a class ranking table.
    const RankingState& runOneRanking() const { return runOneRanking_; }

    static constexpr int ClassButtons = 10;

private:
    void buildControls();
    void prepareClassTable();
    // The first-run orders as the files hold them now, written as the class
    // order file and kept as the class ranking table.
    void prepareRunOneOrders();
    void showFieldFigures();
    void showClassFigures();
    void selectClass(int classNo);
    void noClassSplitToggled(bool ticked);
    void sameOrderToggled(bool ticked);
    void showFrames();
    void resetBoxes();
    void build();
    // Prints the second-run start list of the build just made;
    // false when nothing was printed (the reason has been shown).
    bool printStartList();
    void goBack();

    bool wholeField() const;
    QLineEdit* limitBox() const;
    QLineEdit* reverseBox() const;

    AppContext& context_;
    Session& session_;
    std::shared_ptr<PrintChoices> printChoices_;
    QPointer<PassingTableScreen> passing_;
    const Phase cameFromMenuMode_;
    ClassTable classes_;  // the classes offered, built when the screen opens
    startorder::ClassDivision division_;
    startorder::RunOneOrders orders_;
    RankingState runOneRanking_;  // orders_ as a class ranking table
    int currentClass_ = 1;        // 0 after a whole-field build: none selected

    QGroupBox* classFrame_ = nullptr;
    std::array<QRadioButton*, ClassButtons> classButtons_{};
    QLabel* fieldEntrants_ = nullptr;     // 数
    QLabel* fieldAbstentions_ = nullptr;  // 棄権数
    QLabel* fieldEligible_ = nullptr;     // 人数枠
    QGroupBox* classFigures_ = nullptr;   // フレームクラス
    QLabel* classEntrants_ = nullptr;     // 数クラス
    QLabel* classAbstentions_ = nullptr;  // 棄権クラス
    QLabel* classEligible_ = nullptr;     // OKクラス
    QGroupBox* classLimits_ = nullptr;    // フレーム2
    QLineEdit* classLimit_ = nullptr;     // 制限
    QLineEdit* classReverse_ = nullptr;   // 逆数
    QGroupBox* fieldLimits_ = nullptr;    // 無クラス枠
    QLineEdit* fieldLimit_ = nullptr;     // クラス無制限
    QLineEdit* fieldReverse_ = nullptr;   // クラス無逆数
    QCheckBox* omitHeader_ = nullptr;     // ヘッダーチェック
    QCheckBox* sameOrder_ = nullptr;      // 同順チェックボタン
    QCheckBox* noClassSplit_ = nullptr;   // クラス有無チェックボタン
    QCheckBox* print_ = nullptr;          // 印刷チェック
    std::array<QPushButton*, 3> buttons_{};
};

}  // namespace ginrei::app
