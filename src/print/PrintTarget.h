#pragma once

#include "print/PainterPage.h"

#include <QString>
#include <memory>

namespace ginrei::print {

// Where a report goes: a printer (by name; empty for the system's default)
// with a number of copies, or a PDF file.
struct PrintTarget {
    bool toPdf = false;
    QString pdfPath;
    QString printerName;
    int copies = 1;

    static PrintTarget pdf(const QString& path) { return {true, path, {}, 1}; }
    static PrintTarget printer(const QString& name, int copies) {
        return {false, {}, name, copies};
    }
    // The printer's name or the file's path, for messages.
    QString name() const { return toPdf ? pdfPath : printerName; }
};

// Opens the page of a target on the sheet of `format`; null with `error`
// naming the printer or the file and the reason.
std::unique_ptr<PainterPage> openPage(const PrintTarget& target, const QString& title,
                                      reports::PageFormat format, QString* error);

// The copies a copies box means: its leading number, at least 1 (an empty
// box, 0 or text print one copy rather than none).
int copiesFromText(const QString& text);

}  // namespace ginrei::print
