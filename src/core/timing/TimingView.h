#pragma once

#include "core/results/Ranking.h"
#include "core/store/RaceRecords.h"

#include <QString>

namespace ginrei::timing {

// What the timing screen shows about the link to the timer.
enum class LinkCondition {
    Stopped,       // reception off
    Receiving,     // polling, the timer answers
    NotAnswering,  // polling, but the timer gave no echo, no status or no ETX in time
    PortError,     // the port could not be opened or failed; the detail says why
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

// The timing screen as the engine sees it. The engine calls these while it
// applies a frame; a headless receiver passes no view at all.
class TimingView {
public:
    virtual ~TimingView() = default;

    // Time grid cell of row `bib`, column 1 (run 1 or the single run) or 2
    // (run 2): a time as "1：23.45" or a mark ("ｽﾀｰﾄ", "DF", "----").
    virtual void setTimeCell(int bib, int column, const QString& text) = 0;

    // The last arrival: bib label, minutes digit, seconds (SS.hh) and the
    // trimmed name.
    virtual void showArrival(int bib, const QString& minute, const QString& seconds,
                             const QString& name) = 0;

    // The class ranking grids after a refresh (only while rankForPrint is 0).
    virtual void showRanking(const results::RankingGrids& grids) = 0;

    // The link's state for the reception frame and indicator. `detail`
    // carries the port name and reason of a PortError, else it is empty.
    virtual void showLinkCondition(LinkCondition condition, const QString& detail) = 0;

    // A second finish for the same bib has replaced a time; the view shows
    // both times and offers the earlier one back.
    virtual void showSecondFinish(const SecondFinish& finish) { (void)finish; }
};

// The on-course list is not part of this interface: the engine holds it as
// a QStringListModel (TimingEngine::courseList) that the screen shows
// directly.

// The individual time sheet printer. Until the time sheets exist the
// engine holds a printer that does nothing.
class TimeSheetPrinter {
public:
    virtual ~TimeSheetPrinter() = default;
    // Prints the time sheet of `bib` (the session's lastFinishBib).
    virtual void printTimeSheet(int bib) = 0;
};

// What the start announcer display shows of the competitor who started.
struct StarterInfo {
    int bib = 0;
    QString nameKana;   // first 14 characters, trimmed
    QString nameKanji;  // first 14 characters, trimmed
    QString prefecture;
    QString affiliation;  // first 15 characters
    QString affiliationKana;
};

// The start announcer display.
class StartDisplay {
public:
    virtual ~StartDisplay() = default;
    // Whether the display's reception box is ticked.
    virtual bool receptionTicked() const = 0;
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
