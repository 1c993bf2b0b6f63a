#pragma once

#include "core/Messenger.h"
#include "core/Session.h"

#include <QString>
#include <vector>

namespace ginrei::timing {

// The operations behind the timing screen's time grid and its manual
// corrections. They read and write the event folder of the session and
// return what each cell of the grid holds, as typed values the screen
// renders; they throw store::StoreError when a file cannot be read or
// written.

// What one time cell of the grid holds.
struct TimeCell {
    enum class Kind {
        Empty,             // nothing
        Time,              // a run time: `timeText`
        NoTime,            // the record's minutes character is blank: no time taken
        Status,            // a DS, DF or DQ: `status` 1, 2 or 3
        OutAfterRunOne,    // run 2 of a competitor with DS, DF or DQ in run 1
        NotAdmitted,       // run 2 of a competitor not admitted to it (status 99)
        OutsideStartList,  // the bib names no competitor
        Started,           // the timer reported the start (reception)
        Refused,           // the timer's start or finish could not be taken (reception)
    };
    Kind kind = Kind::Empty;
    // Kind Time: the minutes digit, then the seconds as SS.hh; as stored in
    // the race record, as received or as typed. Only its first six
    // characters are the time.
    QString timeText;
    int status = 0;  // Kind Status

    static TimeCell time(const QString& text) { return {Kind::Time, text, 0}; }
    static TimeCell statusCode(int code) { return {Kind::Status, QString(), code}; }
    static TimeCell of(Kind kind) { return {kind, QString(), 0}; }
    friend bool operator==(const TimeCell&, const TimeCell&) = default;
};

// One row of the time grid. Row b is bib b.
struct TimeGridRow {
    int bib = 0;
    bool inStartList = false;
    QString name;   // nameKanji, trimmed; empty outside the start list
    TimeCell run1;  // the run-1 (or single-run) cell
    TimeCell run2;  // the run-2 cell (two-run events only)
};

// The grid as the screen shows it when it opens, for bibs 1 to 999: names
// of the bibs in the start list; in run 2 (phase Run2) also their run-1
// result and the marks of those who cannot start run 2; OutsideStartList
// cells for bibs outside the start list (run 2 only in two-run events). In
// a single run and in run 1 the time cells stay empty until the grid is
// re-read.
std::vector<TimeGridRow> loadTimeGrid(const Session& session);

// The grid re-read from the stored race records (menu 読込): one row for
// every bib in the start list, in bib order; bibs outside it are left out
// (the screen leaves their rows as they are).
std::vector<TimeGridRow> rereadTimeGrid(const Session& session);

// What the screen shows after the correction number changed to a bib.
struct CorrectionLookup {
    enum class Outcome {
        NotInStartList,  // name and time boxes emptied
        Refused,         // run 2 of a competitor out after run 1 (message shown)
        Found,           // boxes filled from the race record
    };
    Outcome outcome = Outcome::NotInStartList;
    QString name;         // nameKanji (Refused and Found)
    QString affiliation;  // for the time sheet
    QString minutes;      // minutes box
    QString seconds;      // seconds box
    int chosenStatus = 0;
    bool gateSet = false;  // a DQ: the gate box takes `gate`
    QString gate;
    // The status option to select (0 to 3), or -1 for none (99 or a code
    // the options do not know, which has been reported).
    int selectedOption = -1;
};

// Looks up bib `bib` (1 to 999) for a correction of the run of menuMode.
// Reports "１本目で棄権しています。", "２本目の出場ができない選手です。" and
// "棄権Noオプション番号エラーです" through the messenger.
CorrectionLookup lookupCorrection(const Session& session, Messenger& messenger, int bib);

// The result of storing a correction.
struct StoredCorrection {
    bool stored = false;
    int run = 1;      // the run changed: 1 run 1 or single run, 2 run 2
    QString minutes;  // the boxes after normalising
    QString seconds;
    TimeCell cell;  // what the time cell of the run holds now
};

// Stores a typed correction for `bib` in the run of menuMode: the
// normalised time text, `chosenStatus` as text and `gateText` (whatever the
// status) into the race record, which is written and flushed at once; the
// result names the run changed. Prints nothing and adds no finish-order record. A run-2
// correction for a competitor who is out after run 1 (DS/DF/DQ or not
// admitted) is refused with the lookup's message and stores nothing, so
// that no time can be put where the run-2 ranking would not expect one.
// Full-width digits are taken as narrow ones; minutes that are not one
// digit are refused ("分は０～９の１桁で入力してください。"), since the time
// text would read them as seconds; seconds that are not digits with up to
// two decimals below 60 are refused ("秒は００～５９．９９の数字で入力して
// ください。"): nothing but a time (results::isRunTimeText) is stored.
StoredCorrection storeCorrection(Session& session, Messenger& messenger, int bib,
                                 const QString& minutesBox, const QString& secondsBox,
                                 int chosenStatus, const QString& gateText);

// Digits, point and space typed with a Japanese input method come in their
// full-width forms; the stored texts hold the narrow ones.
QString narrowDigits(const QString& text);

// True when start slot `bib` (1 to 999) names a competitor.
bool inStartList(const Session& session, int bib);

}  // namespace ginrei::timing
