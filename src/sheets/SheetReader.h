#pragma once

#include <QString>
#include <QStringList>
#include <stdexcept>
#include <vector>

namespace ginrei::sheets {

// A workbook that cannot be read. The message is meant for the user and
// names the file and the reason.
class SheetError : public std::runtime_error {
public:
    explicit SheetError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

// The cells of the first worksheet of a workbook (.xls, .xlsx or .ods, by
// the extension in any case) as texts: rows[0] is the sheet's first row,
// every row holds `columns` cells from column A. Texts are taken as they
// are, numbers as their shortest decimal text (an SAJ code kept as the
// number 12345 reads "12345"), dates as YYYY-MM-DD, formulas as their last
// result, booleans as TRUE / FALSE. Throws SheetError.
std::vector<QStringList> readFirstSheet(const QString& path, int columns);

}  // namespace ginrei::sheets
