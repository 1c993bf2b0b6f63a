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

// Prints the start list that the session and the choices describe (the
// first-run list, or the second-run list of the choices' runTwo in a phase
// whose start list is the second run's) to the chosen printer or PDF and, once it went out, opens
// the passing-record table screen over `parent`, as after every start list. Returns that screen, or
// nullptr when nothing was printed (the user has been told why).
PassingTableScreen* printStartListThenPassingTable(AppContext& context,
                                                   const std::shared_ptr<PrintChoices>& choices,
                                                   QWidget* parent);

}  // namespace ginrei::app
