/*
 * Opens the page a print target names, sending a PDF target to the PDF factory and any other
 * target to the printer factory, and turns the text of a copies box into a copy count.
 */
#include "print/PrintTarget.h"

#include "core/store/Numbers.h"

#include <algorithm>

namespace ginrei::print {

std::unique_ptr<PainterPage> openPage(const PrintTarget& target, const QString& title,
                                      reports::PageFormat format, QString* error) {
    if (target.toPdf)
        return PainterPage::forPdf(target.pdfPath, title, error, format);
    return PainterPage::forPrinter(target.printerName, target.copies, title, error, format);
}

int copiesFromText(const QString& text) {
    // Full-width digits are numbers too.
    QString t = text.trimmed();
    // Each full-width digit maps to its ASCII digit by offset, so U+FF13 becomes '3' and "１２"
    // reads as 12.
    for (QChar& c : t)
        if (c.unicode() >= 0xFF10 && c.unicode() <= 0xFF19)
            c = QChar(u'0' + (c.unicode() - 0xFF10));
    const double n = store::leadingNumber(t);
    // The count is clamped to 1..999 and truncated toward zero, so a leading 5000 prints 999
    // copies.
    return n >= 1 ? static_cast<int>(std::min(n, 999.0)) : 1;
}

}  // namespace ginrei::print
