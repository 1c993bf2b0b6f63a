#pragma once

#include "core/Session.h"

#include <QString>
#include <array>
#include <vector>

namespace ginrei::competitors {

// The two modes of the registration screen.
enum class RegistrationMode {
    Registration,  // a save adds a competitor under competitorCount+1
    Change,        // a save rewrites the competitor shown
};

// What the registration form holds: the 21 boxes (index as on the screen)
// and the four entry flags (DH, SL, GS, SG).
struct CompetitorForm {
    static constexpr int BoxCount = 21;
    static constexpr int NameBox = 6;
    static constexpr int ClassBox = 12;
    std::array<QString, BoxCount> boxes;
    std::array<bool, 4> entries{};
};

// True for the boxes that store the decimal text of the number they hold
// (1 the spare number, 12 the class, 13 to 20 the points).
bool isNumericBox(int box);

// The width in bytes of the field box `box` is bound to: what the box may
// hold without being cut at save.
int boxWidth(int box);

// True when a box text stands for the value zero ("0", "00", "0.00"), which
// the form shows as an empty box. A text that merely begins with 0 (a birth
// date of the 2000s, points below 1) is a value and is shown as it is.
bool isZeroText(const QString& text);

// The form for a record: every field in its box (trailing blanks removed),
// zero values shown as empty boxes except in boxes 0 and 3, ticks for the
// entry flags that read "1".
CompetitorForm formFromRecord(const store::CompetitorRecord& record);

// Copies the form into a record: text boxes as typed, numeric boxes as the
// decimal text of their number (an empty box as "0"), ticks as "1"/"0".
// spareText is left as the record held it.
void applyForm(const CompetitorForm& form, store::CompetitorRecord& record);

// showCompetitor without the screen: the form of competitor `regNo`.
CompetitorForm loadCompetitorForm(const Session& session, int regNo);

// The class name shown beside the class box: kurasu.dat's className of
// class k, trimmed, or empty when k is outside 1..10.
QString className(const Session& session, int classNo);

enum class SaveOutcome {
    Saved,
    NameMissing,  // "名前が未入力です。": nothing written
};

// 登録 / 更新. `currentRegNo` is the number the screen shows (it owns it).
// A name of blanks counts as missing. In registration mode the
// competitor always goes to a new number (competitorCount+1, counted from
// the file), never over an existing one; then competitorCount and
// currentRegNo move on to the next new number and the working competitor
// holds that (empty) record. In change mode it is written as currentRegNo.
// Throws StoreError (EncodingError for a character cp932 cannot hold);
// nothing is written then.
SaveOutcome saveCompetitorForm(Session& session, RegistrationMode mode, const CompetitorForm& form,
                               int& currentRegNo);

// The bibs whose start slot names registration number `regNo`, lowest
// first: what a deletion takes out of the start list.
std::vector<int> bibsOf(const Session& session, int regNo);

// 削除 of currentRegNo: later competitors move one number down, and the
// start list moves with them, so every bib stays with its competitor; a
// slot that named the deleted competitor becomes empty. Master and start
// list change in one crash-safe step. When the last of several was deleted,
// currentRegNo moves back by one. A master of a single competitor is left
// as it is.
void deleteCurrentCompetitor(Session& session, int& currentRegNo);

enum class InsertOutcome {
    Inserted,
    Full,  // 999 competitors: a registration number above 999 has no bib
};

// 挿入 before currentRegNo: competitors from currentRegNo on move one number
// up and an empty competitor takes currentRegNo; the start list's numbers
// move with them in the same crash-safe step, so every bib stays with its
// competitor. The empty competitor is written at once, so that leaving
// without saving leaves an empty slot rather than a second copy of the
// competitor that moved up. The working competitor is the cleared one.
InsertOutcome insertCompetitorBefore(Session& session, int currentRegNo);

// Jumping to a typed registration number.
struct JumpCheck {
    bool accepted = false;  // false: "未登録番号が入力されました。"
    int regNo = 0;
};
JumpCheck checkJump(const QString& typed, int competitorCount);

// Which of 前のﾚｺｰﾄﾞ, 次のﾚｺｰﾄﾞ, 削除 and 挿入 are enabled.
struct NavigationState {
    bool previous = false;
    bool next = false;
    bool remove = false;
    bool insert = false;
};
NavigationState navigationState(RegistrationMode mode, int regNo, int competitorCount);

enum class BulkOutcome {
    Completed,      // "クラスの一括登録が完了しました。"
    StoppedAtZero,  // "クラス登録をしてください。": a range that starts at 0
};

// クラス一括設定: for each range class i of zkurasu.dat (name not blank)
// and each registration number r of its range, the competitor r is loaded,
// passed through the form as a save does, given class i and written back.
// A range that reaches 0 (or below) stops everything; numbers above 999 are
// not registration numbers and are left out. currentRegNo is the last
// number processed. competitorCount is recounted, since a range beyond
// the last competitor adds records that carry only the class.
BulkOutcome assignClassesByRange(Session& session, int& currentRegNo);

}  // namespace ginrei::competitors
