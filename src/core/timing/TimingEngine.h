#pragma once

#include "core/Messenger.h"
#include "core/Session.h"
#include "core/results/Ranking.h"
#include "core/timing/FrameDecoder.h"
#include "core/timing/Journal.h"
#include "core/timing/TimingEvents.h"

#include <QStringListModel>
#include <memory>
#include <vector>

namespace ginrei::timing {

// Applies the events of the timer to the race data: the stored times and
// marks, the finish order, the on-course list, the time grid and the
// ranking. One engine per reception (timing screen or headless receiver);
// what it does is reported to its listener as typed events, and nothing
// else: the announcer windows and the time sheets are listeners too.
//
// Every record it changes is written and flushed to the disk before the
// link polls the timer again: in place before the call returns, or, when the
// folder hands its flushes to a flush thread (the timing screen), on that
// thread while the screen holds the link's next poll until they have ended.
// Store failures propagate as store::StoreError.
class TimingEngine {
public:
    // `listener` may be null (nobody listens).
    TimingEngine(Session& session, Messenger& messenger, TimingListener* listener = nullptr);

    // The one listener of the engine; a reception passes its subscribers.
    void setListener(TimingListener* listener) { listener_ = listener ? listener : &noListener_; }

    // Applies a decoded frame ("S", "1", "2", "D"); store failures
    // propagate as store::StoreError.
    void handleFrame(const DecodedFrame& frame);

    // handleFrame for the link's frame handler: a store failure is shown
    // through the messenger (with the frame it concerns) and gives false,
    // so that the caller can stop reception and leave the timer's further
    // events with the timer.
    bool applyFrame(const DecodedFrame& frame);

    // The timing journal (journal/ in the event folder): applyFrame writes
    // every frame to it before applying it, and flushes it before the
    // stored time is flushed. On by default; replay turns it off, since it
    // applies frames that are journalled already.
    void setJournalling(bool on) { journalling_ = on; }
    // A frame received but not applied (an alarm, an unknown channel) is
    // journalled all the same. Gives false, after the messenger has said
    // why, when the journal cannot be written.
    bool journalRejectedFrame(QByteArrayView raw, FrameRejection reason);

    // What became of the last frame handled.
    FrameOutcome lastOutcome() const { return lastOutcome_; }

    // The operator keeps the earlier of two finishes of one bib: its time
    // and marks go back into the race record (written and flushed), the
    // time cell and the ranking follow. The finish order is not touched.
    void keepEarlierTime(const SecondFinish& finish);

    // The finish step common to frames "1" and "2": `race` (the bib's
    // record with the new time) is stored with its finish-order record.
    void finishArrived(int bib, int run, const store::RaceRecord& race);

    // Removes every entry of the on-course list whose value is `bib` (a
    // bib started twice is on it twice, and off the course all the same).
    void removeFromCourse(int bib);

    // The class ranking, with the grids given to a listener that wants
    // them.
    void refreshRanking();

    // The class ranking of the last refresh.
    const RankingState& ranking() const { return ranking_; }

    // The on-course list (スタート選手リスト): bibs as text in start order.
    QStringListModel& courseList() { return courseList_; }
    const QStringListModel& courseList() const { return courseList_; }

private:
    int timedRun() const;
    void saveRaceDurably(int bib, const store::RaceRecord& race);
    void handleStart(int bib);
    void handleRun1Finish(const DecodedFrame& frame);
    void handleRun2Finish(const DecodedFrame& frame);
    void handleDidNotFinish(int bib);
    int writeFinishOrder(int run, int bib);
    void noteSecondFinish(int bib, int run, const store::RaceRecord& before,
                          const QString& newTime);
    Journal& journal();
    void syncJournal();
    QStringList unsyncedJournal();

    Session& session_;
    Messenger& messenger_;
    TimingListener noListener_;
    TimingListener* listener_;
    QStringListModel courseList_;
    RankingState ranking_;
    results::RankingGrids grids_;
    FrameOutcome lastOutcome_ = FrameOutcome::Applied;
    std::unique_ptr<Journal> journal_;
    QString journalFolder_;
    bool journalling_ = true;
};

// The timing phase a journal entry is made in (OneRun, Run1 or Run2) for the
// session's menuMode: a timing phase is itself, any other phase of a two-run
// event is Run1, of a one-run event OneRun.
Phase journalPhase(const Session& session);

// The frame a journal keeps for `frame`: the characters received, or, for a
// frame made up in the program, the characters a timer would send for it.
QByteArray journalledFrameBytes(const DecodedFrame& frame);

// The finish-order files hold 999 records; a finish beyond them is refused
// with this message (its time is stored all the same).
QString finishOrderFullMessage(int bib);

// Times stored for a run without a record of that run's finish order: a
// finish whose program was stopped between the two writes, or a time typed
// as a correction. Reads the start list, the race file and both finish
// orders (up to their first empty record).
struct UnorderedFinishes {
    std::vector<int> run1;  // bibs
    std::vector<int> run2;
    bool empty() const { return run1.empty() && run2.empty(); }
};
UnorderedFinishes finishesWithoutOrder(const Session& session);

// Tells the user of such times, if there are any (opening an event folder).
void reportFinishesWithoutOrder(const Session& session, Messenger& messenger);

}  // namespace ginrei::timing
