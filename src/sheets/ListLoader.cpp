/*
 * Reads a competitor list from a file, choosing the reader by the file's type. A workbook goes
 * through the sheet reader, with as many columns as the list kind needs. A text file is opened,
 * checked for size, read whole and decoded before parsing. Any failure returns a LoadedList that
 * holds only a message. A parsed list from either source is then checked against the import row
 * limit before it is marked loaded.
 */
#include "sheets/ListLoader.h"

#include "sheets/SheetReader.h"

#include <QDir>
#include <QFile>

namespace ginrei::sheets {

using competitors::ListFileType;
using competitors::ListKind;

namespace {

// A list of 999 competitors takes well under a megabyte of text; a file
// far beyond that is not a list.
constexpr qint64 kMaxTextBytes = 16 * 1024 * 1024;

// Builds the failing result: loaded stays false and the list stays empty.
LoadedList refused(const QString& message) {
    LoadedList r;
    r.error = message;
    return r;
}

}  // namespace

QString unsupportedTypeMessage() {
    return QStringLiteral("変換ファイル形式は、エクセルファイルかテキストファイルのみです。");
}

QString notTextMessage() {
    return QStringLiteral("テキストファイルではありません。");
}

LoadedList loadCompetitorList(const QString& path, ListKind kind) {
    LoadedList result;
    const QString shown = QDir::toNativeSeparators(path);
    switch (competitors::listFileType(path)) {
        case ListFileType::Unsupported:
            return refused(unsupportedTypeMessage());
        case ListFileType::Workbook:
            // The SAJ text kind accepts only text, so a workbook is refused before it is opened.
            if (kind == ListKind::SajText)
                return refused(notTextMessage());
            try {
                result.list = competitors::listFromSheet(
                    readFirstSheet(path, competitors::columnCount(kind)), kind);
            } catch (const SheetError& e) {
                // A SheetError thrown while reading or parsing the sheet becomes the user's
                // message.
                return refused(e.message());
            }
            break;
        case ListFileType::Text: {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                return refused(
                    QStringLiteral("%1: 開けません（%2）").arg(shown, file.errorString()));
            // The size is checked before readAll, so a file far beyond any list is never pulled
            // into memory.
            if (file.size() > kMaxTextBytes)
                return refused(QStringLiteral("%1: リストとしては大きすぎます（%2 バイト）")
                                   .arg(shown)
                                   .arg(file.size()));
            const QByteArray bytes = file.readAll();
            // A read that fails part-way shows up in the file's error state, so that state is
            // checked after readAll and not only through the returned bytes.
            if (file.error() != QFileDevice::NoError)
                return refused(
                    QStringLiteral("%1: 読めません（%2）").arg(shown, file.errorString()));
            result.list = competitors::listFromText(competitors::decodeListText(bytes), kind);
            break;
        }
    }
    // The limit is applied after parsing so that it covers both sources. A list that is too long
    // yields nothing at all rather than a cut-down list.
    if (result.list.rows.size() > size_t(competitors::MaxImportRows))
        return refused(competitors::tooManyRowsMessage(int(result.list.rows.size())));
    result.loaded = true;
    return result;
}

}  // namespace ginrei::sheets
