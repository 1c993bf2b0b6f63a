#pragma once

#include "core/results/Ranking.h"
#include "core/store/RaceRecords.h"
#include "core/timing/FrameDecoder.h"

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
// same time in hundredths, with the competitor's name for the arrival.
struct Finish {
    int bib = 0;
    int run = 1;         // 1 run 1 or single run, 2 run 2
    int hundredths = 0;  // the run time
    QString timeText;    // as stored: the minutes digit, then SS.hh
    QString name;        // nameKanji, trimmed
};

// What the timing engine and the reception around it report, as typed
// events in the order they happen. Each view renders them its own way (the
// timing screen into its grids and labels, the command line as lines of
// text); the core never decides how they look. Every method does nothing
// unless overridden.
class TimingListener {
public:
    virtual ~TimingListener() = default;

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

// The individual time sheet printer. Until the time sheets exist the
// engine holds a printer that does nothing.
class TimeSheetPrinter {
public:
    virtual ~TimeSheetPrinter() = default;
    // Prints the time sheet of `bib` (the competitor of the last finish).
    virtual void printTimeSheet(int bib) = 0;
};

// The competitor who started, for the start announcer display: the fields
// of the competitor record whole, as stored (blank-padded to their widths);
// how much of each the display shows is the display's choice.
struct StarterInfo {
    int bib = 0;
    QString nameKana;
    QString nameKanji;
    QString prefecture;
    QString affiliation;
    QString affiliationKana;
};

// The start announcer display.
class StartDisplay {
public:
    virtual ~StartDisplay() = default;
    // Whether the display's reception box is ticked.
    virtual bool receptionTicked() const = 0;
    // The display shows the first 14 characters of each name, trimmed, and
    // the first 15 of the affiliation: cut from the stored fields before
    // trimming, so that leading blanks count as they do on the other lists.
    virtual void showStarter(const StarterInfo& starter) = 0;
};

// The finish announcer display.
class FinishDisplay {
public:
    virtual ~FinishDisplay() = default;
    // Appends a bib to the list of competitors not yet announced.
    virtual void appendUnannounced(int bib) = 0;
    // The finish-count label.
    virtual void showFinishCount(int count) = 0;
};

// Stand-ins that do nothing, used until the real ones are attached.
class NoTimeSheetPrinter : public TimeSheetPrinter {
public:
    void printTimeSheet(int) override {}
};
class NoStartDisplay : public StartDisplay {
public:
    bool receptionTicked() const override { return false; }
    void showStarter(const StarterInfo&) override {}
};
class NoFinishDisplay : public FinishDisplay {
public:
    void appendUnannounced(int) override {}
    void showFinishCount(int) override {}
};

}  // namespace ginrei::timing
