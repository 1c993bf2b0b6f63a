#pragma once

#include "core/Session.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace ginrei::startorder {

// The first-run start list: bib b (1 to 999) is Startlist.dat record b and
// names the registration number that wears it.

// The bib of registration number 1: bibOffset, raised to 1 when below 1.
int firstBib(int bibOffset);

// One proposed row: bib, registration number, nameKanji (trimmed).
struct ProposedRow {
    int bib = 0;
    int regNo = 0;
    QString name;
};

struct Proposal {
    std::vector<ProposedRow> rows;
    // Registration numbers unplacedFrom..competitorCount would need a bib
    // above 999 and get no row; 0 when everyone has a bib.
    int unplacedFrom = 0;
};

// The registration order shifted by the offset: number j gets bib
// j + first - 1, as far as bib 999. competitorCount must be counted.
// Throws StoreError.
Proposal proposeStartList(const Session& session, int first);

// The name shown beside a typed registration number: the competitor's
// nameKanji when the text is a number (digits only, blanks around allowed)
// that names a competitor 1..competitorCount, else empty.
QString lookupName(const Session& session, const QString& typed);

enum class StoreOutcome {
    Registered,  // "登録が完了しました。": startListRegistered is set
    Duplicated,  // "選手がダブって登録されています。"
    Missing,     // "未登録の選手がいます。"
};

// 登　録: cells[b-1] is the registration-number cell of bib b (missing
// entries count as blank). Every filled cell is written as record b, cut to
// three characters; every blank cell blanks record b, so that a competitor
// taken off the grid leaves the start order. All 999 records are written in
// one write. The order is accepted only when every competitor
// 1..competitorCount has exactly one bib: more filled cells than
// competitors, or a number given twice, is Duplicated; otherwise a
// competitor without a bib (a blank row, a number that names no one) is
// Missing. On Registered the progress record is re-read, its
// startListRegistered set to 1 and written. Throws StoreError; when a cell
// holds a character cp932 cannot hold nothing is written.
StoreOutcome storeStartList(Session& session, const QStringList& cells);

// 一括設定 / クリヤー: every record 1..999 blank, in one write, and the
// progress record's startListRegistered cleared.
void clearStartList(Session& session);

}  // namespace ginrei::startorder
