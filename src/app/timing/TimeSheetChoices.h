#pragma once

#include "core/reports/Page.h"

namespace ginrei::app {

// The time sheet choices of the timing screens, kept from one opening to
// the next while the program runs: the settings screen and the timing
// screen both set them, the timing screen prints by them.
struct TimeSheetChoices {
    bool automatic = false;  // a sheet at every finish (自動), else on request (手動)
    int size = 1;            // the option chosen: 0 A4 landscape, 1 A5 landscape

    reports::PaperSize paper() const {
        return size == sizeOption(reports::PaperSize::A4) ? reports::PaperSize::A4
                                                          : reports::PaperSize::A5;
    }
    // The option of a paper on the size frame (zaisu).
    static int sizeOption(reports::PaperSize paper) {
        return paper == reports::PaperSize::A4 ? 0 : 1;
    }
};

}  // namespace ginrei::app
