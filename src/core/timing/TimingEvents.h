#pragma once

#include "core/results/Ranking.h"
#include "core/store/CompetitorRecords.h"
#include "core/store/RaceRecords.h"
#include "core/timing/FrameDecoder.h"

#include <QByteArray>
#include <QString>

namespace ginrei::timing {

// The state of the link to the timer.
enum class LinkCondition {
    Stopped,       // reception off
    Receiving,     // polling, the timer answers
    NotAnswering,  // polling, but the timer gave no echo, no status or no ETX in time
    PortError,     // the port could not be opened or failed; the detail says why
};

// What became of the last frame handed to the engine.
enum class FrameOutcome {
    Applied,              // a start taken, a time or a DF stored
    NoBib,                // bib 0: nothing to apply it to
    NotInStartList,       // the bib names no competitor
    OtherRun,             // a finish of the run not being timed: nothing stored
    OutAfterRunOne,       // run 2 of a competitor with DS, DF or DQ in run 1
    NotAdmittedToRunTwo,  // run 2 of a competitor cut after run 1 (status 99)
    UnknownChannel,       // not S, 1, 2 or D
    StoreFailed,          // a file could not be written (applyFrame has said so)
};

// Why reception stopped without being asked to.
enum class StopCause {
    StoreFailed,  // a time, a finish-order record or the journal could not be written or flushed
    PortFailed,   // the serial port failed (an adapter pulled out)
};

// A finish from the timer for a bib that already had a time in the same
// run. The new time is stored at once (reception never waits on the
// operator); `previous` is the race record as it was, so that the operator
// can keep the earlier time instead (TimingEngine::keepEarlierTime).
struct SecondFinish {
    int bib = 0;
    int run = 1;           // 1 run 1 or single run, 2 run 2
    QString previousTime;  // the time text that was replaced
    QString newTime;       // the time text stored now
    store::RaceRecord previous;
};

// A finish stored: the time text as written into the race record and the
// same time in hundredths, with the competitor's name for the arrival. The
// records come whole, as stored, so that a view behind the poll or on a
// thread of its own (an announcer window, a time sheet) needs nothing more
// from the event folder.
struct Finish {
    int bib = 0;
    int run = 1;         // 1 run 1 or single run, 2 run 2
    int hundredths = 0;  // the run time
    QString timeText;    // as stored: the minutes digit, then SS.hh
    QString name;        // nameKanji, trimmed
    // Its record in the run's finish order (tyakujyun1 or tyakujyun2), and
    // the finishers that order holds now; order is 0 when the order was
    // full (999 records) and the finish could not be written to it.
    int order = 0;
    int finishers = 0;
    store::RaceRecord race;              // the bib's record with the new time
    store::CompetitorRecord competitor;  // the competitor wearing the bib
};

// A start of a bib in the start list: the bib has joined the on-course
// list, whether or not the run lets it start (a run-2 start of a
// competitor out after run 1 is refused right after). The competitor comes
// whole, as stored; how much of each field a view shows is its own choice.
struct CourseEntry {
    int bib = 0;
    int run = 1;  // 1 run 1 or single run, 2 run 2
    store::CompetitorRecord competitor;
};

// What the timing engine and the reception around it report, as typed
// events in the order they happen. Each view renders them its own way (the
// timing screen into its grids and labels, the command line as lines of
// text); the core never decides how they look. Every method does nothing
// unless overridden.
class TimingListener {
public:
    virtual ~TimingListener() = default;

    // A start impulse put a bib of the start list on the course (the start
    // announcer display shows it); started or refused follows.
    virtual void joinedCourse(const CourseEntry& entry) { (void)entry; }
    // Bib `bib` started in `run` (1 run 1 or the single run, 2 run 2).
    virtual void started(int bib, int run) { (void)bib, (void)run; }
    // A start or a run-2 finish of a competitor who may not run it (out
    // after run 1, or not admitted to run 2): nothing was stored.
    virtual void refused(int bib, int run, FrameOutcome why) { (void)bib, (void)run, (void)why; }
    // A finish time stored with its finish-order record, both on the disk.
    virtual void finished(const Finish& finish) { (void)finish; }
    // A status code (DS 1, DF 2, DQ 3) stored for `run`.
    virtual void statusSet(int bib, int run, int status) { (void)bib, (void)run, (void)status; }
    // A time text put back into `run` by the operator (keepEarlierTime).
    virtual void timeSet(int bib, int run, const QString& timeText) {
        (void)bib, (void)run, (void)timeText;
    }
    // A second finish of one bib replaced a time; the earlier one may be
    // taken back.
    virtual void secondFinish(const SecondFinish& finish) { (void)finish; }

    // Whether rankingChanged should carry the class ranking grids.
    virtual bool wantsRankingGrids() const { return false; }
    // The class ranking was refreshed. `grids` holds the rows of every
    // class when wantsRankingGrids(); null otherwise.
    virtual void rankingChanged(const results::RankingGrids* grids) { (void)grids; }

    // A frame handed to the engine has been dealt with (not sent when it
    // could not be stored: receptionStopped follows instead).
    virtual void frameHandled(const DecodedFrame& frame, FrameOutcome outcome) {
        (void)frame, (void)outcome;
    }

    // A frame of the usual shape on a channel the program does not use:
    // journalled, not applied.
    virtual void frameDropped(const QByteArray& raw, FrameRejection reason) {
        (void)raw, (void)reason;
    }
    // A frame that cannot be trusted: journalled, not applied, to be shown.
    virtual void frameAlarm(const FrameAlarm& alarm) { (void)alarm; }

    // The link's condition; `detail` names the port and the reason of a
    // PortError, else it is empty.
    virtual void linkConditionChanged(LinkCondition condition, const QString& detail) {
        (void)condition, (void)detail;
    }
    // Reception was switched off by a failure. Sent once per start; the
    // link still finishes the answer in flight, and the message saying why
    // follows through the messenger.
    virtual void receptionStopped(StopCause cause) { (void)cause; }
    // The stored records of a frame are being flushed to the disk and the
    // timer is not polled until they are (true), or they have been (false).
    virtual void waitingForDisk(bool waiting) { (void)waiting; }
};

// Prints the time sheet of a bib on request (the timing screen's
// button). Sheets printed at every finish are a view of the finishes
// instead, on a thread of their own (ListenerThread).
class TimeSheetPrinter {
public:
    virtual ~TimeSheetPrinter() = default;
    virtual void printTimeSheet(int bib) = 0;
};

// The stand-in used until the time sheets exist.
class NoTimeSheetPrinter : public TimeSheetPrinter {
public:
    void printTimeSheet(int) override {}
};

}  // namespace ginrei::timing
