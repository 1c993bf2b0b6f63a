/*
 * Builds the timing grid and carries out hand corrections of run times. The two grid readers read
 * the whole field once through RaceField and give one row per bib. loadTimeGrid gives a row for
 * every bib from 1 to MaxBib, while rereadTimeGrid gives rows only for bibs in the start list. For
 * each run cell they choose a time, a status code or a marker kind. lookupCorrection fills the
 * correction form for the run of the current menu mode. storeCorrection checks the typed time,
 * refuses run 2 to competitors who may not run it, journals the change and then saves and syncs
 * the race record.
 */
#include "core/timing/Correction.h"

#include "core/results/RaceField.h"
#include "core/results/TimeValues.h"
#include "core/store/RecordCodec.h"
#include "core/timing/Journal.h"
#include "core/timing/TimingEngine.h"

#include <QDateTime>

namespace ginrei::timing {

using store::EventFolder;
using store::RaceRecord;
using store::StartSlotRecord;

namespace {

constexpr int MaxBib = EventFolder::MaxBib;

using Kind = TimeCell::Kind;

// Statuses 1 to 3 mean out; 0 and every other value, StatusNotAdmitted included, do not.
bool isOutStatus(int status) {
    return status >= 1 && status <= 3;
}

// The name of the competitor wearing `bib`, from a field read in one go:
// the grid touches every bib, and 3000 single-record reads would make
// opening the screen and 読込 noticeably slow.
QString nameOf(const results::RaceField& field, int bib) {
    // Goes bib to registration number to name; it is only called for bibs whose regNo is nonzero.
    return field.nameKanji(field.regNo(bib)).trimmed();
}

results::RaceField readField(const Session& session) {
    results::RaceField field(session.folder);
    field.readCompetitors(session.folder);
    return field;
}

}  // namespace

bool inStartList(const Session& session, int bib) {
    // Bibs outside 1..MaxBib are never in the start list, and no slot read is attempted for them.
    if (bib < 1 || bib > MaxBib)
        return false;
    // A bib is listed when its start slot record is not empty.
    return !session.folder.loadStartSlot(bib).isEmpty();
}

std::vector<TimeGridRow> loadTimeGrid(const Session& session) {
    const results::RaceField field = readField(session);
    const bool twoRuns = session.eventRuns == EventRuns::Two;
    // twoRuns is the event setting, while run2 is the run the current menu mode works on.
    const bool run2 = runOf(session.menuMode) == 2;
    std::vector<TimeGridRow> rows;
    rows.reserve(MaxBib);
    for (int b = 1; b <= MaxBib; ++b) {
        TimeGridRow row;
        row.bib = b;
        // A nonzero registration number means the bib is in the start list.
        if (field.regNo(b) != 0) {
            row.inStartList = true;
            row.name = nameOf(field, b);
            // On run 1 a listed bib's cells keep their defaults; only on run 2 is the run-1 result
            // shown. With s1 = 2, run 1 shows status code 2 and run 2 shows OutAfterRunOne.
            if (run2) {
                const RaceRecord r = field.raceRecord(b);
                row.run1 = TimeCell::time(r.run1Time);
                const int s1 = r.status1();
                if (isOutStatus(s1)) {
                    row.run1 = TimeCell::statusCode(s1);
                    row.run2 = TimeCell::of(Kind::OutAfterRunOne);
                }
                // Tested after the out check, so a not-admitted competitor's run-2 cell is always
                // NotAdmitted.
                if (s1 == store::StatusNotAdmitted)
                    row.run2 = TimeCell::of(Kind::NotAdmitted);
            }
        } else {
            row.run1 = TimeCell::of(Kind::OutsideStartList);
            // The run-2 cell is marked only in two-run events.
            if (twoRuns)
                row.run2 = TimeCell::of(Kind::OutsideStartList);
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<TimeGridRow> rereadTimeGrid(const Session& session) {
    const results::RaceField field = readField(session);
    const bool twoRuns = session.eventRuns == EventRuns::Two;
    // Run-2 cells are filled only when the menu mode is both a timing phase and a two-run phase.
    const bool twoRunPhase = isTimingPhase(session.menuMode) && isTwoRunPhase(session.menuMode);
    std::vector<TimeGridRow> rows;
    for (int b = 1; b <= MaxBib; ++b) {
        // Unlike loadTimeGrid, bibs outside the start list get no row at all.
        if (field.regNo(b) == 0)
            continue;
        const RaceRecord r = field.raceRecord(b);
        TimeGridRow row;
        row.bib = b;
        row.inStartList = true;
        row.name = nameOf(field, b);
        // A blank minutes part shows as NoTime rather than as an empty time.
        row.run1 = results::minutesField(r.run1Time).trimmed().isEmpty()
                       ? TimeCell::of(Kind::NoTime)
                       : TimeCell::time(r.run1Time);
        const int s1 = r.status1();
        const int s2 = r.status2();
        if (isOutStatus(s1)) {
            row.run1 = TimeCell::statusCode(s1);
            // OutAfterRunOne is set in any two-run event, even outside a two-run phase; the run-2
            // status below may override it.
            if (twoRuns)
                row.run2 = TimeCell::of(Kind::OutAfterRunOne);
        }
        if (twoRunPhase) {
            // A run-2 out status wins. Otherwise the run-2 time is shown only when s1 is 0: with
            // s1 = 0 and s2 = 0 the time appears, and with s1 = 1 and s2 = 0 the cell keeps
            // OutAfterRunOne.
            if (isOutStatus(s2)) {
                row.run2 = TimeCell::statusCode(s2);
            } else if (s1 == 0) {
                row.run2 = TimeCell::time(r.run2Time);
            }
            // Checked last, so NotAdmitted overrides whatever was set above.
            if (s1 == store::StatusNotAdmitted)
                row.run2 = TimeCell::of(Kind::NotAdmitted);
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

namespace {

// The message refusing a run-2 correction of a competitor out after run 1,
// or an empty text when run 2 may be corrected.
QString runTwoRefusal(const RaceRecord& race) {
    const int s1 = race.status1();
    // The out check comes first, so a status in 1..3 gives the withdrawal message.
    if (isOutStatus(s1))
        return QStringLiteral("１本目で棄権しています。");
    if (s1 == store::StatusNotAdmitted)
        return QStringLiteral("２本目の出場ができない選手です。");
    return {};
}

}  // namespace

CorrectionLookup lookupCorrection(const Session& session, Messenger& messenger, int bib) {
    CorrectionLookup result;
    // A bib outside the start list returns the result untouched, with no message.
    if (!inStartList(session, bib))
        return result;

    const StartSlotRecord slot = session.folder.loadStartSlot(bib);
    // The competitor is found by the slot's registration number, while the race record below is
    // found by bib.
    const store::CompetitorRecord competitor = session.folder.loadCompetitor(slot.regNumber());
    result.name = competitor.nameKanji.trimmed();
    result.affiliation = competitor.affiliation.trimmed();
    const RaceRecord race = session.folder.loadRace(bib);

    QString timeText;
    if (runOf(session.menuMode) == 2) {
        const QString refusal = runTwoRefusal(race);
        // A refused run-2 lookup returns before any time or status is filled in.
        if (!refusal.isEmpty()) {
            messenger.inform(refusal);
            result.outcome = CorrectionLookup::Outcome::Refused;
            return result;
        }
        timeText = race.run2Time;
        result.chosenStatus = race.status2();
        // The gate is read for a DQ: on run 2 only in two-run events, on run 1 always.
        if (result.chosenStatus == store::StatusDQ && session.eventRuns == EventRuns::Two) {
            result.gateSet = true;
            result.gate = race.run2Gate;
        }
    } else {
        timeText = race.run1Time;
        result.chosenStatus = race.status1();
        if (result.chosenStatus == store::StatusDQ) {
            result.gateSet = true;
            result.gate = race.run1Gate;
        }
    }
    result.outcome = CorrectionLookup::Outcome::Found;
    // The stored time text is split into the two boxes of the form.
    result.minutes = results::minutesField(timeText).toString();
    result.seconds = results::secondsField(timeText).toString();
    // Statuses 0 to 3 preselect an option. StatusNotAdmitted leaves the selection alone without a
    // message. Any other value is reported, yet the outcome stays Found.
    if (result.chosenStatus >= 0 && result.chosenStatus <= 3) {
        result.selectedOption = result.chosenStatus;
    } else if (result.chosenStatus != store::StatusNotAdmitted) {
        messenger.inform(QStringLiteral("棄権Noオプション番号エラーです"));
    }
    return result;
}

// Turns full-width digits, the full-width period and the ideographic space into ASCII; other
// characters are left unchanged. "１２．３４" becomes "12.34".
QString narrowDigits(const QString& text) {
    QString out = text;
    for (QChar& c : out) {
        const char16_t u = c.unicode();
        if (u >= u'０' && u <= u'９') {
            // Both digit ranges are contiguous, so the offset from '０' is the digit's value.
            c = QChar(u'0' + (u - u'０'));
        } else if (u == u'．') {
            c = QLatin1Char('.');
        } else if (u == u'　') {
            c = QLatin1Char(' ');
        }
    }
    return out;
}

StoredCorrection storeCorrection(Session& session, Messenger& messenger, int bib,
                                 const QString& minutesBox, const QString& secondsBox,
                                 int chosenStatus, const QString& gateText) {
    StoredCorrection result;
    // Both boxes are narrowed before normalising, so digits typed in full width are accepted.
    const results::TypedTime typed =
        results::normaliseTypedTime(narrowDigits(minutesBox), narrowDigits(secondsBox));
    result.minutes = typed.minutes;
    result.seconds = typed.seconds;
    // The time text has one minutes digit: "12" minutes would be stored as
    // 1 minute and 2xx seconds, a wrong time that looks valid.
    const QChar m = typed.minutes.isEmpty() ? QChar() : typed.minutes.front();
    // Exactly one ASCII digit passes: "12", an empty box or "a" are refused, and nothing is
    // stored.
    if (typed.minutes.size() != 1 || m < u'0' || m > u'9') {
        messenger.inform(QStringLiteral("分は０～９の１桁で入力してください。"));
        return result;
    }
    // Only a time is stored: a damaged position taken over from the timer
    // ("0X.11") or seconds of 60 and more would be read by the ranking as
    // some other time.
    if (!results::isRunTimeText(typed.timeText)) {
        messenger.inform(QStringLiteral("秒は００～５９．９９の数字で入力してください。"));
        return result;
    }

    // The unchanged record is kept as before, for the journal.
    RaceRecord race = session.folder.loadRace(bib);
    const RaceRecord before = race;
    const bool run2 = runOf(session.menuMode) == 2;
    // The refusal is checked before any field changes, and nothing is written on refusal.
    if (run2) {
        const QString refusal = runTwoRefusal(race);
        if (!refusal.isEmpty()) {
            messenger.inform(refusal);
            return result;
        }
    }
    // The status is stored as decimal text: 2 becomes "2".
    const QString statusText = QString::number(chosenStatus);
    if (run2) {
        race.run2Time = typed.timeText;
        race.run2Status = statusText;
        // The gate is narrowed like the time, so full-width gate numbers are stored in ASCII.
        race.run2Gate = narrowDigits(gateText);
    } else {
        race.run1Time = typed.timeText;
        race.run1Status = statusText;
        race.run1Gate = narrowDigits(gateText);
    }
    result.run = run2 ? 2 : 1;
    // The cell shows the time as typed (after normalising), or the status
    // that overrides it.
    result.cell = isOutStatus(chosenStatus) ? TimeCell::statusCode(chosenStatus)
                                            : TimeCell::time(typed.minutes + typed.seconds);
    // Every change by hand goes into the timing journal, with the old and
    // new value, before the record is written: a journal that cannot be
    // written refuses the correction like a failed store.
    Journal journal(session.folder.path());
    // The journal entry holds the current time, the phase, the bib and both the old and the new
    // record.
    journalHandChanges(journal, QDateTime::currentDateTime(), journalPhase(session), bib, before,
                       race);
    // The journal reaches the disk before the race record is saved.
    journal.sync();
    session.folder.saveRace(bib, race);
    // The race file is synced before stored is set, so a reported correction is on the disk.
    session.folder.sync(EventFolder::FolderFile::Race);
    // Reached only when every check, the journal and the save have all returned.
    result.stored = true;
    return result;
}

}  // namespace ginrei::timing
