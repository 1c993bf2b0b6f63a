#pragma once

#include "core/reports/Page.h"

namespace ginrei::app {

// The sheet a time sheet is printed on; the size buttons of the timing
// screen are in this order.
enum class SheetSize { A4Landscape, A5Landscape };

// The time sheet choices of the timing screens, kept from one opening to
// the next while the program runs: the settings screen and the timing
// screen both set them, the timing screen prints by them.
struct TimeSheetChoices {
    bool automatic = false;  // a sheet at every finish (自動), else on request (手動)
    SheetSize size = SheetSize::A5Landscape;

    reports::PaperSize paper() const {
        return size == SheetSize::A4Landscape ? reports::PaperSize::A4 : reports::PaperSize::A5;
    }
    static SheetSize sizeOf(reports::PaperSize paper) {
        return paper == reports::PaperSize::A4 ? SheetSize::A4Landscape : SheetSize::A5Landscape;
    }
};

}  // namespace ginrei::app
