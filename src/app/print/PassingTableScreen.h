#pragma once

#include "app/print/PrintChoices.h"
#include "app/shell/AppContext.h"

#include <QWidget>
#include <array>
#include <memory>

class QRadioButton;

namespace ginrei::app {

// 通過記録表作成画面: prints the passing-record table of the start list just
// printed, with 60, 80, 100 or 120 boxes a page. It opens by itself after a
// start list and stays until its 戻る, so the table can be printed again
// with another choice.
class PassingTableScreen : public QWidget {
    Q_OBJECT
public:
    PassingTableScreen(AppContext& context, std::shared_ptr<PrintChoices> choices,
                       QWidget* parent = nullptr);

private:
    void print();

    AppContext& context_;
    // Shared with the registry that makes the screen, which keeps them
    // from one opening to the next.
    std::shared_ptr<PrintChoices> shared_;
    PrintChoices& choices_;
    std::array<QRadioButton*, 4> perPage_{};
};

}  // namespace ginrei::app
