#pragma once

#include "core/Messenger.h"
#include "core/Session.h"
#include "core/results/Ranking.h"
#include "core/timing/FrameDecoder.h"
#include "core/timing/TimingView.h"

#include <QStringListModel>

namespace ginrei::timing {

// Applies the events of the timer to the race data: the stored times and
// marks, the finish order, the on-course list, the time grid and the
// ranking. One engine per timing screen (or headless receiver); it works on
// the session's receive state and working buffers.
//
// Every record it changes is written and flushed to the disk before the
// call that changed it returns, so that a frame is durable before the link
// polls the timer again. Store failures propagate as store::StoreError.
class TimingEngine {
public:
    // `view` may be null (no screen).
    TimingEngine(Session& session, Messenger& messenger, TimingView* view = nullptr);

    void setView(TimingView* view) { view_ = view; }
    // Null restores the stand-in that does nothing.
    void setTimeSheetPrinter(TimeSheetPrinter* printer);
    void setStartDisplay(StartDisplay* display);
    void setFinishDisplay(FinishDisplay* display);

    // Puts a decoded frame into the receive state (lastChannel, frameBib,
    // frameMinute, frameSeconds) and applies it.
    void handleFrame(const DecodedFrame& frame);
    // Applies the frame held in the receive state ("S", "1", "2", "D").
    void handleFrame();

    // handleFrame for the link's frame handler: a store failure is shown
    // through the messenger (with the frame it concerns) and gives false,
    // so that the caller can stop reception and leave the timer's further
    // events with the timer.
    bool applyFrame(const DecodedFrame& frame);

    // The finish step for eventBib in run lastRun (frames "1" and "2").
    void finishArrived();

    // Removes the first entry of the on-course list whose value is `bib`.
    void removeFromCourse(int bib);

    // Fills the start announcer display with `bib` (message when the bib
    // has no start slot).
    void showStarter(int bib);

    // The class ranking, with the grids given to the view while
    // rankForPrint is 0.
    void refreshRanking();

    // The on-course list (スタート選手リスト): bibs as text in start order.
    QStringListModel& courseList() { return courseList_; }
    const QStringListModel& courseList() const { return courseList_; }

private:
    float frameRunSeconds() const;
    void setCell(int bib, int column, const QString& text);
    void saveRaceDurably(int bib);
    void handleStart(int bib);
    void handleRun1Finish(int bib);
    void handleRun2Finish(int bib);
    void handleDidNotFinish(int bib);
    void appendFinishOrder(const store::CompetitorRecord& competitor);

    Session& session_;
    Messenger& messenger_;
    TimingView* view_;
    TimeSheetPrinter* printer_;
    StartDisplay* startDisplay_;
    FinishDisplay* finishDisplay_;
    NoTimeSheetPrinter noPrinter_;
    NoStartDisplay noStartDisplay_;
    NoFinishDisplay noFinishDisplay_;
    QStringListModel courseList_;
    results::RankingGrids grids_;
};

}  // namespace ginrei::timing
