#pragma once

#include "core/Messenger.h"
#include "core/Session.h"
#include "core/store/CompetitorRecords.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

namespace ginrei::competitors {

// A competitor list read from a file replaces the whole master: the list's
// order becomes the registration numbers and so the default start order.
// Workbooks are read by the sheets library; this file holds what does not
// depend on how the cells were read: the text lists, the reading rules,
// the sort by points, the records stored and the timer-side file.

// The kinds of list (the order of the screen's options).
enum class ListKind {
    Own = 0,          // ｵﾘｼﾞﾅﾙ: kanji name, affiliation, class, readings
    SajWorkbook = 1,  // SAJﾏｽﾀｰ(ｴｸｾﾙ): a workbook, or text with 19 columns
    SajText = 2,      // SAJﾏｽﾀｰ(ﾃｷｽﾄ): text with 18 columns only
};

constexpr int OwnColumns = 5;
constexpr int SajColumns = 19;
// A registration number is the number of a bib: at most 999 competitors.
constexpr int MaxImportRows = 999;

inline int columnCount(ListKind kind) {
    return kind == ListKind::Own ? OwnColumns : SajColumns;
}
inline bool isSajKind(ListKind kind) {
    return kind != ListKind::Own;
}

// What a file is taken for, by its extension in any case: .xls, .xlsx and
// .ods are workbooks, .txt and .csv text.
enum class ListFileType { Workbook, Text, Unsupported };
ListFileType listFileType(const QString& path);

// One row of the list: the cells of columns 1..columnCount (cells[0] is
// column 1) and the row of the file it came from, which every warning
// names (the line of a text, the row of a worksheet).
struct ImportRow {
    int fileRow = 0;
    QStringList cells;
};

struct ImportList {
    ListKind kind = ListKind::Own;
    std::vector<ImportRow> rows;      // in the order they are stored
    std::vector<ImportRow> asLoaded;  // the file's order (登録順（元）)
    QStringList warnings;             // what the reading left out or changed
};

// The text of a list file: UTF-8 when it starts with a byte order mark
// (dropped) or is valid UTF-8 throughout, code page 932 otherwise.
QString decodeListText(const QByteArray& bytes);

// A text list: every line one row (an empty line too; a line break at the
// very end opens no further row). The cells are the texts between commas
// in order, the last field of a line trimmed; the last column takes the
// rest of the line, commas included. An SAJ text list has 18 columns
// (column 19 stays empty), an SAJ list read as kind 1 has 19.
ImportList listFromText(const QString& text, ListKind kind);

// A worksheet (sheetRows[0] is its heading row, each row at least
// columnCount cells): rows from the second down to the first whose name
// (column 4 for SAJ, column 1 for the own format) is blank after trimming.
// Rows with content after that stop are named in a warning.
ImportList listFromSheet(const std::vector<QStringList>& sheetRows, ListKind kind);

// A list longer than MaxImportRows is refused whole.
QString tooManyRowsMessage(int rows);

enum class SortKey { Original, DH, SL, GS, SG };

// ｿｰﾄ実行. Original restores the file's order. A discipline orders the
// file's rows by its SAJ points, lowest first; equal points keep the
// file's order, rows without points (blank or 0) and rows whose cell is
// not a number come last in the file's order. A 0 cell is emptied, as a
// blank one; a cell that is not a number keeps its text. Returns a
// warning naming the row and text of each cell that is not a number.
QStringList sortByPoints(ImportList& list, SortKey key);

// The records the rows become, every one starting blank. Class and points
// cells read full-width digits as digits. A cell longer than its field is
// cut to it (and named in `warnings` when given). Throws EncodingError
// naming the row of a cell code page 932 cannot hold.
QList<store::CompetitorRecord> importedRecords(const ImportList& list,
                                               QStringList* warnings = nullptr);

// What the folder holds that an import replaces or invalidates.
struct ReplacedData {
    int competitors = 0;            // records with a name in Master.dat
    bool startListOrTimes = false;  // a start slot, a stored time or finisher
};
ReplacedData whatImportReplaces(const store::EventFolder& folder);
QString replaceQuestion(const ReplacedData& replaced, int newCount);

enum class StoreOutcome {
    Stored,
    Empty,     // "クラス登録をしてください。": nothing touched
    TooMany,   // more than MaxImportRows: nothing touched
    Declined,  // the user kept the competitors the folder holds
};

// 変換登録: the rows become Master.dat, written beside and renamed over,
// so a failure leaves the old master whole. A folder that holds
// competitors, a start list or times is replaced only after the question
// (or with `replaceAgreed`, the command line's --replace); the start list
// then counts as not registered, since its slots name registration numbers.
// competitorCount becomes the number of rows. Messages go to `messenger`.
// Throws StoreError (EncodingError naming the row) with Master.dat as it was.
StoreOutcome storeAsMaster(Session& session, const ImportList& list, Messenger& messenger,
                           bool replaceAgreed);

// The file for the timing side (SEIKOﾃﾞｰﾀｰ), from an own-format list: one
// line of 18 comma-separated fields per row in code page 932 with CR LF.
// Commas in a cell become full-width ones and line breaks blanks, so that
// every line keeps its 18 fields. Throws EncodingError naming the row.
QByteArray timerFileBytes(const ImportList& list);

// Where the name typed for the timer file goes: ".txt" added unless the
// name ends with it, a name without a folder inside the event folder.
QString timerFilePath(const QString& eventFolder, const QString& typedName);

// Writes the timer file whole (beside, then renamed over). Throws
// StoreError naming the file.
void writeTimerFile(const ImportList& list, const QString& path);

}  // namespace ginrei::competitors
