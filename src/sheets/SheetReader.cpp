/*
 * Reads the first worksheet of a workbook into rows of texts, with the reader chosen by the file's
 * extension: FreeXL for .xls, orcus for .xlsx and .ods. readFirstSheet checks that the path is a
 * file and dispatches. readXls walks the sheet cell by cell within its stored dimensions.
 * readOrcus loads the whole document and reads each cell through the ixion model context with
 * orcusCell. Before orcus reads an .xlsx, checkXlsxPackage opens the zip and refuses packages that
 * the reader would misread; failures are reported as SheetError messages built by unreadable,
 * which name the file with native separators.
 */
#include "sheets/SheetReader.h"

#include "core/store/Numbers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <freexl.h>
#include <ixion/cell.hpp>
#include <ixion/formula_result.hpp>
#include <ixion/model_context.hpp>
#include <orcus/orcus_ods.hpp>
#include <orcus/orcus_xlsx.hpp>
#include <orcus/spreadsheet/document.hpp>
#include <orcus/spreadsheet/factory.hpp>
#include <orcus/spreadsheet/sheet.hpp>
#include <orcus/zip_archive.hpp>
#include <orcus/zip_archive_stream.hpp>
#include <algorithm>
#include <memory>

namespace ginrei::sheets {

namespace {

SheetError unreadable(const QString& path, const QString& reason) {
    return SheetError(QStringLiteral("%1: ワークブックとして読めません（%2）")
                          .arg(QDir::toNativeSeparators(path), reason));
}

// Both readers format numbers through store::numberText, so a number reads the same from .xls,
// .xlsx or .ods.
QString numberCell(double value) {
    return store::numberText(value);
}

// --- .xls ------------------------------------------------------------------

std::vector<QStringList> readXls(const QString& path, int columns) {
    const void* handle = nullptr;
    const QByteArray local = QFile::encodeName(path);
    const int opened = freexl_open(local.constData(), &handle);
    // The handle is closed even when opening failed (it may hold memory).
    std::unique_ptr<const void, int (*)(const void*)> guard(handle, freexl_close);
    if (opened != FREEXL_OK)
        throw unreadable(path,
                         QStringLiteral("Excel 97-2003 形式ではありません。エラー %1").arg(opened));
    unsigned int sheets = 0;
    // The check runs in order: a failed query and a count of zero both end in the same refusal,
    // and the sheet count is read only when the query succeeds.
    if (freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK || sheets == 0)
        throw unreadable(path, QStringLiteral("ワークシートがありません"));
    if (freexl_select_active_worksheet(handle, 0) != FREEXL_OK)
        throw unreadable(path, QStringLiteral("最初のワークシートを開けません"));
    unsigned int rows = 0;
    unsigned short cols = 0;
    if (freexl_worksheet_dimensions(handle, &rows, &cols) != FREEXL_OK)
        throw unreadable(path, QStringLiteral("ワークシートの大きさが読めません"));
    std::vector<QStringList> out;
    out.reserve(rows);
    // Columns beyond the sheet's own width are never read; they stay the empty strings that
    // QStringList(columns) made, so every row still has `columns` entries.
    const int readCols = std::min<int>(columns, cols);
    for (unsigned int r = 0; r < rows; ++r) {
        QStringList cells(columns);
        for (int c = 0; c < readCols; ++c) {
            FreeXL_CellValue v;
            if (freexl_get_cell_value(handle, r, static_cast<unsigned short>(c), &v) != FREEXL_OK)
                throw unreadable(
                    path, QStringLiteral("%1 行 %2 列のセルが読めません").arg(r + 1).arg(c + 1));
            // Dates and times come through as the text FreeXL gives for them; any other type, such
            // as an empty cell, leaves the entry empty.
            switch (v.type) {
                case FREEXL_CELL_INT:
                    cells[c] = QString::number(v.value.int_value);
                    break;
                case FREEXL_CELL_DOUBLE:
                    cells[c] = numberCell(v.value.double_value);
                    break;
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_SST_TEXT:
                case FREEXL_CELL_DATE:
                case FREEXL_CELL_DATETIME:
                case FREEXL_CELL_TIME:
                    cells[c] = QString::fromUtf8(v.value.text_value);
                    break;
                default:
                    break;
            }
        }
        out.push_back(std::move(cells));
    }
    return out;
}

// --- .xlsx and .ods ----------------------------------------------------------

QString orcusCell(const ixion::model_context& cxt, const ixion::abs_address_t& at) {
    // A cell type not handled here, an empty cell for one, reads as an empty text.
    switch (cxt.get_celltype(at)) {
        case ixion::celltype_t::string: {
            const std::string_view s = cxt.get_string_value(at);
            return QString::fromUtf8(s.data(), qsizetype(s.size()));
        }
        case ixion::celltype_t::numeric:
            return numberCell(cxt.get_numeric_value(at));
        case ixion::celltype_t::boolean:
            return cxt.get_boolean_value(at) ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        case ixion::celltype_t::formula: {
            const ixion::formula_cell* f = cxt.get_formula_cell(at);
            if (!f)
                return {};
            // With the throw_exception policy, a result that is not ready throws instead of
            // waiting; readOrcus catches that and reports the file as unreadable.
            const ixion::formula_result r =
                f->get_result_cache(ixion::formula_result_wait_policy_t::throw_exception);
            switch (r.get_type()) {
                case ixion::formula_result::result_type::value:
                    return numberCell(r.get_value());
                case ixion::formula_result::result_type::string:
                    return QString::fromStdString(r.get_string());
                // Formula results that are neither a number nor a string read as empty.
                default:
                    return {};
            }
        }
        default:
            return {};
    }
}

// The reader leaves out two things some programs write into .xlsx files:
// strings held in the cells themselves (inline strings) and parts named
// from the package root. Such a workbook would read as a list without
// names, so it is refused with the reason instead. A file that is no
// package at all is refused here too, with the archive's own reason.
void checkXlsxPackage(const QString& path) {
    // QFile::encodeName gives the path in the local file-system encoding that the zip stream
    // expects.
    const std::string local = QFile::encodeName(path).toStdString();
    try {
        orcus::zip_archive_stream_fd stream(local.c_str());
        orcus::zip_archive archive(&stream);
        archive.load();
        std::vector<unsigned char> buf;
        // A raw byte search, not an XML parse: the needle matches anywhere in the entry, markup or
        // text alike, and the search reuses one buffer for each entry read.
        auto holds = [&](std::string_view needle) {
            return std::search(buf.begin(), buf.end(), needle.begin(), needle.end()) != buf.end();
        };
        if (archive.read_file_entry("xl/_rels/workbook.xml.rels", buf) &&
            (holds("Target=\"/") || holds("Target='/"))) {
            throw unreadable(path, QStringLiteral("ワークシートが絶対パスで指定されています。"
                                                  "Excel か LibreOffice で保存し直してください"));
        }
        // Only worksheet parts are scanned, meaning entries under xl/worksheets/ that end in .xml;
        // shared strings and other parts are not.
        for (size_t i = 0; i < archive.get_file_entry_count(); ++i) {
            const std::string_view name = archive.get_file_entry_name(i);
            if (!name.starts_with("xl/worksheets/") || !name.ends_with(".xml"))
                continue;
            if (archive.read_file_entry(name, buf) && holds("inlineStr")) {
                throw unreadable(
                    path,
                    QStringLiteral("セルの中に書かれた文字列（インライン文字列）は"
                                   "読めません。Excel か LibreOffice で保存し直してください"));
            }
        }
    } catch (const SheetError&) {
        // SheetError derives from std::runtime_error, so the handler below would otherwise catch
        // this refusal and wrap it a second time.
        throw;
    } catch (const std::exception& e) {
        const QString reason = QString::fromLocal8Bit(e.what());
        throw unreadable(
            path, reason.isEmpty() ? QStringLiteral("壊れているか、途中で切れています") : reason);
    }
}

std::vector<QStringList> readOrcus(const QString& path, int columns, bool ods) {
    using namespace orcus::spreadsheet;
    if (!ods)
        checkXlsxPackage(path);
    // The document is sized to the largest grid .xlsx allows, 1048576 rows by 16384 columns.
    document doc{range_size_t{1048576, 16384}};
    import_factory factory(doc);
    const std::string local = QFile::encodeName(path).toStdString();
    try {
        if (ods) {
            orcus::orcus_ods reader(&factory);
            reader.read_file(local);
        } else {
            orcus::orcus_xlsx reader(&factory);
            reader.read_file(local);
        }
    } catch (const std::exception& e) {
        const QString reason = QString::fromLocal8Bit(e.what());
        throw unreadable(
            path, reason.isEmpty() ? QStringLiteral("壊れているか、途中で切れています") : reason);
    }
    if (doc.get_sheet_count() == 0)
        throw unreadable(path, QStringLiteral("ワークシートがありません"));
    const sheet* first = doc.get_sheet(0);
    std::vector<QStringList> out;
    const ixion::abs_range_t range = first->get_data_range();
    // A sheet with no data yields no rows, not a single empty row.
    if (!range.valid() || range.last.row < 0)
        return out;  // an empty sheet
    const ixion::model_context& cxt = doc.get_model_context();
    // Rows count from row 0 up to the last row with data, so leading blank rows are kept and
    // rows[0] stays the sheet's first row. For example, data in rows 3 to 5 gives five rows, the
    // first two of them empty.
    const int rows = range.last.row + 1;
    out.reserve(size_t(rows));
    try {
        for (int r = 0; r < rows; ++r) {
            QStringList cells(columns);
            // The second bound stops at the last column with data; the rest of the row keeps its
            // empty entries.
            for (int c = 0; c < columns && c <= range.last.column; ++c)
                cells[c] = orcusCell(cxt, ixion::abs_address_t(0, r, c));
            out.push_back(std::move(cells));
        }
    } catch (const std::exception& e) {
        // This also catches the throw from a formula result that is not ready, which orcusCell can
        // raise.
        throw unreadable(path, QString::fromLocal8Bit(e.what()));
    }
    return out;
}

}  // namespace

std::vector<QStringList> readFirstSheet(const QString& path, int columns) {
    const QFileInfo info(path);
    if (!info.isFile()) {
        throw SheetError(
            QStringLiteral("%1: ファイルがありません").arg(QDir::toNativeSeparators(path)));
    }
    const QString ext = info.suffix().toLower();
    // The suffix is lowercased first, so "Book.XLSX" is read like "book.xlsx".
    if (ext == u"xls")
        return readXls(path, columns);
    if (ext == u"xlsx")
        return readOrcus(path, columns, false);
    if (ext == u"ods")
        return readOrcus(path, columns, true);
    throw unreadable(path, QStringLiteral("拡張子が .xls .xlsx .ods ではありません"));
}

}  // namespace ginrei::sheets
