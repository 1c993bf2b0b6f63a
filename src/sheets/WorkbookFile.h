#pragma once

#include "sheets/ResultsWorkbook.h"

#include <QString>

namespace ginrei::sheets {

// Writes `book` as an .xlsx file at `path`. Every sheet has the results
// layout: columns A..J 6.2, 6.2, 6.2, 11.2, 7.6, 13.6, 8, 8, 8.2 and 3.8
// characters wide, A4 portrait, margins left 0.5, right 0.3, top 1.5,
// bottom 0.98, header 1.2 and footer 0.1 inches; a shaded cell is filled
// in tan (#FFCC99).
//
// The file is written beside `path` and, once written whole and flushed to
// the disk, renamed over it: a failure leaves a file already at `path` as
// it was and no part of the new one. Returns the empty text when written,
// otherwise the reason, naming the file. A path that names something other
// than a regular file (a folder, a FIFO, a device) is refused.
QString writeResultsWorkbook(const ResultsWorkbook& book, const QString& path);

// The message that names the file a workbook was written to.
QString workbookWrittenMessage(const QString& path);

}  // namespace ginrei::sheets
