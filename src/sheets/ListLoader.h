#pragma once

#include "core/competitors/MasterImport.h"

#include <QString>

namespace ginrei::sheets {

// A competitor list read from a file, or why it was not.
struct LoadedList {
    bool loaded = false;
    QString error;  // the message for the user when not loaded
    competitors::ImportList list;
};

// ﾌｧｲﾙ選択: reads `path` as a list of `kind`, by its extension: a workbook
// (.xls, .xlsx, .ods: the first worksheet from its second row) or text
// (.txt, .csv: cp932 or UTF-8). Refuses another extension, a workbook for
// the SAJ text kind, a file that cannot be read and a list longer than a
// master can hold; nothing is loaded then.
LoadedList loadCompetitorList(const QString& path, competitors::ListKind kind);

// The messages of the refusals the kinds and extensions give.
QString unsupportedTypeMessage();  // "変換ファイル形式は、..."
QString notTextMessage();          // "テキストファイルではありません。"

}  // namespace ginrei::sheets
