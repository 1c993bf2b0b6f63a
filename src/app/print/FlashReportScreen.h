#pragma once

#include "app/print/PrintChoices.h"
#include "app/shell/AppContext.h"
#include "core/reports/FlashReport.h"

#include <QWidget>
#include <array>

class QCheckBox;
class QLineEdit;
class QRadioButton;

namespace ginrei::app {

// 速報印刷画面: prints the flash report of the race so far for one class or
// the whole field, as many places as asked. Opened from the timing screen;
// its 戻る closes it and leaves the timing screen as it was.
class FlashReportScreen : public QWidget {
    Q_OBJECT
public:
    // `font` is the list font the print options screen left chosen.
    explicit FlashReportScreen(AppContext& context, QWidget* parent = nullptr,
                               reports::ListFont font = {});

private:
    void placesEdited();
    void print();

    AppContext& context_;
    PrintChoices choices_;  // the default printer, or the PDF when it refuses
    reports::FlashRequest request_;
    std::array<QRadioButton*, 10> classButtons_{};
    QCheckBox* wholeField_ = nullptr;
    QLineEdit* places_ = nullptr;
};

}  // namespace ginrei::app
