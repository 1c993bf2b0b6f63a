#pragma once

#include "core/Session.h"

#include <QString>
#include <array>

namespace ginrei::setup {

// The two class setup screens: class k is record k (1 to 10) of kurasu.dat
// and, for classes by registration-number range, of zkurasu.dat. All ten
// rows are written every time; a blank row clears its class.

struct NormalClassForm {
    std::array<QString, 10> names;  // 部名(0..9)
    // classSpare of the record read last (record 10): the screens write it
    // into every record they write.
    QString lastSpare;
};

struct RangeClassRow {
    QString name;   // クラス名
    QString sex;    // 性別コンボ
    QString first;  // スタートNO
    QString last;   // フィニッシュNO
};

struct RangeClassForm {
    std::array<RangeClassRow, 10> rows;
    QString lastSpare;
};

NormalClassForm loadNormalClasses(const Session& session);
// Writes kurasu.dat records 1 to 10; classCount = the non-blank rows.
void saveNormalClasses(Session& session, const NormalClassForm& form);

// Names from kurasu.dat, sex and numbers from zkurasu.dat (0 shown empty).
RangeClassForm loadRangeClasses(const Session& session);
// Writes zkurasu.dat and kurasu.dat records 1 to 10; classCount = the
// non-blank rows. Every text is checked before the first byte is written.
void saveRangeClasses(Session& session, const RangeClassForm& form);

// 戻る on either screen: nothing is written and the class count is unknown
// until the class table is built again.
void leaveClassSetup(Session& session);

}  // namespace ginrei::setup
