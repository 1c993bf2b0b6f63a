#include "sheets/WorkbookFile.h"

#include "core/store/Platform.h"
#include "core/store/ReplaceTarget.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <map>
#include <memory>
#include <xlsxwriter.h>

namespace ginrei::sheets {
namespace {

constexpr double kColumnWidths[10] = {6.2, 6.2, 6.2, 11.2, 7.6, 13.6, 8, 8, 8.2, 3.8};
constexpr uint8_t kPaperA4 = 9;
constexpr uint32_t kShade = 0xFFCC99;  // Excel's colour index 40 (tan)

QString cannotWrite(const QString& path, const QString& why) {
    return QStringLiteral("エクセルファイル「%1」を書けません：%2").arg(path, why);
}

// One part of a header or footer as Excel reads it: "&" starts a code
// there ("&P" the page, "&12" a font size), so a text's own "&" is doubled.
QByteArray headerPart(const char* code, const QString& text) {
    return QByteArray(code) + QString(text).replace(u'&', QStringLiteral("&&")).toUtf8();
}

QByteArray headerFooterText(const HeaderFooter& h) {
    return headerPart("&L", h.left) + headerPart("&C", h.centre) + headerPart("&R", h.right);
}

struct WorkbookCloser {
    void operator()(lxw_workbook* wb) const {
        if (wb)
            workbook_close(wb);
    }
};

// Writes the workbook into the file `file` names; empty when it is there
// whole, else the reason.
QString writeXlsx(const ResultsWorkbook& book, const QString& file) {
    const QByteArray local = QFile::encodeName(file);
    std::unique_ptr<lxw_workbook, WorkbookCloser> wb(workbook_new(local.constData()));
    if (!wb)
        return QStringLiteral("ブックを作れません。");
    lxw_format* shaded = workbook_add_format(wb.get());
    format_set_pattern(shaded, LXW_PATTERN_SOLID);
    format_set_bg_color(shaded, kShade);
    // A cell of its own size (the title) has a format of that size.
    std::map<int, lxw_format*> sized;
    auto sizeFormat = [&](int size) {
        lxw_format*& f = sized[size];
        if (!f) {
            f = workbook_add_format(wb.get());
            format_set_font_size(f, size);
        }
        return f;
    };

    std::vector<lxw_worksheet*> sheets;
    for (const ResultsSheet& sheet : book.sheets) {
        const QByteArray name = sheet.name.toUtf8();
        if (const lxw_error e = workbook_validate_sheet_name(wb.get(), name.constData()))
            return QStringLiteral("シート名「%1」：%2")
                .arg(sheet.name, QString::fromUtf8(lxw_strerror(e)));
        lxw_worksheet* ws = workbook_add_worksheet(wb.get(), name.constData());
        if (!ws)
            return QStringLiteral("シート「%1」を作れません。").arg(sheet.name);
        sheets.push_back(ws);
        for (int c = 0; c < 10; ++c)
            worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), kColumnWidths[c], nullptr);
        worksheet_set_paper(ws, kPaperA4);
        worksheet_set_margins(ws, 0.5, 0.3, 1.5, 0.98);
        lxw_header_footer_options header{};
        header.margin = 1.2;
        lxw_header_footer_options footer{};
        footer.margin = 0.1;
        if (worksheet_set_header_opt(ws, headerFooterText(sheet.header).constData(), &header) ||
            worksheet_set_footer_opt(ws, headerFooterText(sheet.footer).constData(), &footer))
            return QStringLiteral("シート「%1」のヘッダーまたはフッターが長すぎます。")
                .arg(sheet.name);
        for (const int row : sheet.tallRows) worksheet_set_row(ws, lxw_row_t(row - 1), 17, nullptr);
        for (const SheetCell& cell : sheet.cells) {
            const auto r = lxw_row_t(cell.row - 1);
            const auto c = lxw_col_t(cell.column);
            lxw_format* format = cell.shaded         ? shaded
                                 : cell.fontSize > 0 ? sizeFormat(cell.fontSize)
                                                     : nullptr;
            if (cell.number) {
                worksheet_write_number(ws, r, c, *cell.number, format);
            } else if (!cell.text.isEmpty()) {
                // Always a string: a name such as "=SUM(A1)" or a code such as
                // "012345" stays exactly the text stored.
                worksheet_write_string(ws, r, c, cell.text.toUtf8().constData(), format);
            } else if (format) {
                worksheet_write_blank(ws, r, c, format);
            }
        }
    }
    if (book.activeSheet >= 0 && book.activeSheet < static_cast<int>(sheets.size()))
        worksheet_activate(sheets[static_cast<size_t>(book.activeSheet)]);
    const lxw_error closed = workbook_close(wb.release());
    if (closed != LXW_NO_ERROR)
        return QString::fromUtf8(lxw_strerror(closed));
    return {};
}

// Flushes the file written at `from` to the disk; empty when it is there
// whole, else the reason.
QString syncWritten(const QString& from) {
    QFile written(from);
    if (!written.open(QIODevice::ReadWrite))
        return written.errorString();
    if (!store::platform::syncToDisk(written))
        return written.errorString();
    written.close();
    return written.error() == QFileDevice::NoError ? QString() : written.errorString();
}

}  // namespace

QString writeResultsWorkbook(const ResultsWorkbook& book, const QString& path) {
    const std::optional<QString> replaced = store::fileToReplace(path);
    if (!replaced)
        return cannotWrite(path, QStringLiteral("通常のファイルではありません。"));
    const QString& target = *replaced;
    const QFileInfo info(target);
    QTemporaryFile beside(
        QDir(info.absolutePath())
            .filePath(QStringLiteral(".") + info.fileName() + QStringLiteral(".XXXXXX")));
    if (!beside.open())
        return cannotWrite(path, beside.errorString());
    beside.close();  // the name stays reserved; the writer opens it itself

    if (const QString why = writeXlsx(book, beside.fileName()); !why.isEmpty())
        return cannotWrite(path, why);
    if (const QString why = syncWritten(beside.fileName()); !why.isEmpty())
        return cannotWrite(path, why);
    // A file made beside is readable by its owner only: the workbook gets
    // the permissions of the file it replaces, or those of a new file.
    beside.setPermissions(QFileInfo::exists(target)
                              ? QFile::permissions(target)
                              : QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                    QFileDevice::ReadGroup | QFileDevice::ReadOther);
    QString renameError;
    if (!store::platform::replaceFile(beside.fileName(), target, &renameError))
        return cannotWrite(path, renameError);
    beside.setAutoRemove(false);  // it is the workbook now
    return {};
}

QString workbookWrittenMessage(const QString& path) {
    return QStringLiteral("エクセルファイル「%1」に書き出しました。").arg(path);
}

}  // namespace ginrei::sheets
