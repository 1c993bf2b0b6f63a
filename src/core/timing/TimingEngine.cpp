#include "core/timing/TimingEngine.h"

#include "core/results/TimeValues.h"
#include "core/timing/Correction.h"
#include "core/store/Numbers.h"
#include "core/store/StoreError.h"

namespace ginrei::timing {

namespace {

using store::EventFolder;

const QString kNoSuchCompetitor = QStringLiteral("該当する選手はいません。");
const QString kRetiredInRun1 = QStringLiteral("１本目で棄権しています。");

bool isRetired(int status) {
    return status >= 1 && status <= 3;
}

}  // namespace

TimingEngine::TimingEngine(Session& session, Messenger& messenger, TimingView* view)
    : session_(session),
      messenger_(messenger),
      view_(view),
      printer_(&noPrinter_),
      startDisplay_(&noStartDisplay_),
      finishDisplay_(&noFinishDisplay_) {}

void TimingEngine::setTimeSheetPrinter(TimeSheetPrinter* printer) {
    printer_ = printer ? printer : &noPrinter_;
}
void TimingEngine::setStartDisplay(StartDisplay* display) {
    startDisplay_ = display ? display : &noStartDisplay_;
}
void TimingEngine::setFinishDisplay(FinishDisplay* display) {
    finishDisplay_ = display ? display : &noFinishDisplay_;
}

void TimingEngine::handleFrame(const DecodedFrame& frame) {
    ReceiveState& r = session_.receive;
    r.lastChannel = QString(frame.channel);
    r.frameBib = frame.bib;
    r.frameMinute = frame.isFinish() ? frame.minute : QString();
    r.frameSeconds = frame.isFinish() ? frame.seconds : QString();
    handleFrame();
}

bool TimingEngine::applyFrame(const DecodedFrame& frame) {
    try {
        handleFrame(frame);
        return true;
    } catch (const store::StoreError& e) {
        messenger_.inform(QStringLiteral("計時データを保存できませんでした（%1）。\n%2")
                              .arg(describeFrame(frame).replace(u'\t', u' '), e.message()));
        return false;
    }
}

void TimingEngine::handleFrame() {
    const ReceiveState& r = session_.receive;
    const int bib = r.frameBib;
    if (r.lastChannel == u"S") {
        handleStart(bib);
    } else if (r.lastChannel == u"1") {
        if (session_.menuMode == 5)
            refreshRanking();  // a run-1 finish during run 2 changes nothing
        else
            handleRun1Finish(bib);
    } else if (r.lastChannel == u"2") {
        if (session_.menuMode == 5)
            handleRun2Finish(bib);
        else
            refreshRanking();  // a run-2 finish outside run 2 changes nothing
    } else if (r.lastChannel == u"D") {
        handleDidNotFinish(bib);
    }
}

// The run time of the frame in hand, in seconds.
float TimingEngine::frameRunSeconds() const {
    const ReceiveState& r = session_.receive;
    return static_cast<float>(store::leadingNumber(r.frameMinute) * 60 +
                              store::leadingNumber(r.frameSeconds));
}

void TimingEngine::setCell(int bib, int column, const QString& text) {
    if (view_)
        view_->setTimeCell(bib, column, text);
}

// The record and, with it, the stored time or mark reach the disk before
// the link polls again: a time whose next poll was sent is never lost.
void TimingEngine::saveRaceDurably(int bib) {
    session_.folder.saveRace(bib, session_.workingRace);
    session_.folder.sync(EventFolder::FolderFile::Race);
}

void TimingEngine::handleStart(int bib) {
    if (bib == 0)
        return;
    if (!inStartList(session_, bib)) {
        messenger_.inform(kNoSuchCompetitor);
        return;
    }
    courseList_.insertRows(courseList_.rowCount(), 1);
    courseList_.setData(courseList_.index(courseList_.rowCount() - 1), QString::number(bib));
    if (startDisplay_->receptionTicked())
        showStarter(bib);
    if (session_.menuMode == 5) {
        session_.workingRace = session_.folder.loadRace(bib);
        if (isRetired(session_.workingRace.status1())) {
            messenger_.inform(kRetiredInRun1);
            setCell(bib, 2, QStringLiteral("----"));
            return;
        }
        setCell(bib, 2, QStringLiteral("ｽﾀｰﾄ"));
    } else {
        setCell(bib, 1, QStringLiteral("ｽﾀｰﾄ"));
    }
    refreshRanking();
}

void TimingEngine::handleRun1Finish(int bib) {
    ReceiveState& r = session_.receive;
    r.eventBib = bib;
    if (!inStartList(session_, bib))
        return;
    store::RaceRecord& race = session_.workingRace;
    race = session_.folder.loadRace(bib);
    const bool twoRunEvent = session_.menuMode == 4;
    if (twoRunEvent)
        r.run2Seconds = static_cast<float>(results::timeTextSeconds(race.run2Time));
    r.lastRun = 1;
    r.run1Seconds = frameRunSeconds();
    race.run1Time = r.frameMinute + r.frameSeconds;
    race.run1Status = QStringLiteral("0");
    if (twoRunEvent)
        race.run2Status = QStringLiteral("0");
    finishArrived();
    refreshRanking();
}

void TimingEngine::handleRun2Finish(int bib) {
    ReceiveState& r = session_.receive;
    r.eventBib = bib;
    if (!inStartList(session_, bib)) {
        messenger_.inform(kNoSuchCompetitor);
        return;
    }
    store::RaceRecord& race = session_.workingRace;
    race = session_.folder.loadRace(bib);
    if (isRetired(race.status1())) {
        messenger_.inform(kRetiredInRun1);
        setCell(bib, 2, QStringLiteral("----"));
        return;
    }
    r.run1Seconds = static_cast<float>(results::timeTextSeconds(race.run1Time));
    r.lastRun = 2;
    r.run2Seconds = frameRunSeconds();
    race.run2Time = r.frameMinute + r.frameSeconds;
    finishArrived();
    refreshRanking();
}

void TimingEngine::handleDidNotFinish(int bib) {
    // A DF is written to record `bib` of the race file. Bib 0 has no record
    // (record numbers start at 1), and a bib outside the start list has no
    // competitor: neither is stored; the second is reported like an unknown
    // start or finish.
    if (bib == 0)
        return;
    if (!inStartList(session_, bib)) {
        messenger_.inform(kNoSuchCompetitor);
        return;
    }
    store::RaceRecord& race = session_.workingRace;
    race = session_.folder.loadRace(bib);
    race.run1Status = QString::number(race.status1());
    race.run2Status = QString::number(race.status2());
    if (session_.menuMode == 5) {
        race.run2Status = QStringLiteral("2");
        setCell(bib, 2, QStringLiteral("DF"));
    } else {
        race.run1Status = QStringLiteral("2");
        setCell(bib, 1, QStringLiteral("DF"));
    }
    saveRaceDurably(bib);
    session_.receive.eventBib = bib;
    removeFromCourse(bib);
    refreshRanking();
}

void TimingEngine::finishArrived() {
    ReceiveState& r = session_.receive;
    const int bib = r.eventBib;
    removeFromCourse(bib);
    setCell(bib, r.lastRun, r.frameMinute + QStringLiteral("：") + r.frameSeconds);
    saveRaceDurably(bib);
    refreshRanking();

    r.lastFinishBib = bib;
    const store::StartSlotRecord slot = session_.folder.loadStartSlot(bib);
    const store::CompetitorRecord competitor = session_.folder.loadCompetitor(slot.regNumber());
    if (view_)
        view_->showArrival(bib, r.frameMinute, r.frameSeconds, competitor.nameKanji.trimmed());

    if (session_.timeSheetMode == 0)
        printer_->printTimeSheet(r.lastFinishBib);
    appendFinishOrder(competitor);
}

// The finish order of the run: the next record of tyakujyun1 / tyakujyun2,
// flushed like the time, the per-class count and the finish display.
// `competitor` wears the bib of the last finish.
void TimingEngine::appendFinishOrder(const store::CompetitorRecord& competitor) {
    const int bib = session_.receive.lastFinishBib;
    finishDisplay_->appendUnannounced(bib);

    const int run = session_.menuMode == 5 ? 2 : 1;
    int& count = run == 2 ? session_.finishCountRun2 : session_.finishCountRun1;
    store::FinishOrderRecord record;
    record.arrivalBib = QString::number(bib);
    record.announced = QStringLiteral("0");
    session_.folder.saveFinishOrder(run, count + 1, record);
    session_.folder.sync(run == 2 ? EventFolder::FolderFile::FinishOrder2
                                  : EventFolder::FolderFile::FinishOrder1);
    ++count;
    // A class number outside 0..10 in the master has no counter.
    const int classNo = competitor.classNumber();
    if (classNo >= 0 && classNo <= 10)
        ++session_.classFinishCounts[run][classNo];
    finishDisplay_->showFinishCount(count);
}

void TimingEngine::removeFromCourse(int bib) {
    const QStringList entries = courseList_.stringList();
    for (int i = 0; i < entries.size(); ++i) {
        if (static_cast<int>(store::leadingNumber(entries[i])) == bib) {
            courseList_.removeRows(i, 1);
            return;
        }
    }
}

void TimingEngine::showStarter(int bib) {
    const store::StartSlotRecord slot = bib >= 1 && bib <= EventFolder::MaxBib
                                            ? session_.folder.loadStartSlot(bib)
                                            : store::StartSlotRecord{};
    if (slot.isEmpty()) {
        messenger_.inform(kNoSuchCompetitor);
        return;
    }
    const store::CompetitorRecord c = session_.folder.loadCompetitor(slot.regNumber());
    StarterInfo info;
    info.bib = bib;
    info.nameKana = c.nameKana.left(14).trimmed();
    info.nameKanji = c.nameKanji.left(14).trimmed();
    info.prefecture = c.prefecture;
    info.affiliation = c.affiliation.left(15);
    info.affiliationKana = c.affiliationKana;
    startDisplay_->showStarter(info);
}

void TimingEngine::refreshRanking() {
    const bool fillGrids = view_ && session_.rankForPrint == 0;
    if (fillGrids)
        grids_ = results::RankingGrids{};
    results::refreshRanking(session_, messenger_, fillGrids ? &grids_ : nullptr);
    if (fillGrids)
        view_->showRanking(grids_);
}

}  // namespace ginrei::timing
