#include "core/timing/TimingEngine.h"

#include "core/results/Hundredths.h"
#include "core/results/RaceField.h"
#include "core/results/TimeValues.h"
#include "core/timing/Correction.h"
#include "core/store/Numbers.h"
#include "core/store/StoreError.h"

#include <QDateTime>
#include <array>

namespace ginrei::timing {

namespace {

using store::EventFolder;

const QString kNoSuchCompetitor = QStringLiteral("該当する選手はいません。");
const QString kRetiredInRun1 = QStringLiteral("１本目で棄権しています。");
const QString kNotAdmittedToRun2 = QStringLiteral("２本目の出場ができない選手です。");

// A time text that holds a time (a blank or zero text is none).
bool holdsTime(const QString& timeText) {
    return results::timeTextHundredths(timeText) != 0;
}

bool isRetired(int status) {
    return status >= 1 && status <= 3;
}

// The time of a finish frame as the race record stores it: the minutes
// digit, then SS.hh.
QString frameTimeText(const DecodedFrame& frame) {
    return frame.minute + frame.seconds;
}

}  // namespace

TimingEngine::TimingEngine(Session& session, Messenger& messenger, TimingListener* listener)
    : session_(session), messenger_(messenger), listener_(listener ? listener : &noListener_) {}

bool TimingEngine::applyFrame(const DecodedFrame& frame) {
    try {
        // The frame is in the journal before anything is applied: a time
        // stored without its frame journalled cannot happen, and a frame
        // that cannot be journalled is not applied at all.
        if (journalling_)
            journal().appendFrame(QDateTime::currentDateTime(), journalPhase(session_), frame.bib,
                                  journalledFrameBytes(frame));
        handleFrame(frame);
        syncJournal();  // a frame that stored nothing is flushed here
        return true;
    } catch (const store::StoreError& e) {
        lastOutcome_ = FrameOutcome::StoreFailed;
        messenger_.inform(QStringLiteral("計時データを保存できませんでした（%1）。\n%2")
                              .arg(describeFrame(frame).replace(u'\t', u' '), e.message()));
        return false;
    }
}

Journal& TimingEngine::journal() {
    if (!journal_ || journalFolder_ != session_.folder.path()) {
        journal_ = std::make_unique<Journal>(session_.folder.path());
        journalFolder_ = session_.folder.path();
    }
    return *journal_;
}

// Flushes the journal entries written so far; called before a stored time
// is flushed, so the journal reaches the disk first.
void TimingEngine::syncJournal() {
    if (journal_ && journal_->hasUnsyncedEntries())
        journal_->sync(session_.folder.deferredFlush());
}

// The journal file, when entries wait to be flushed, for a flush together
// with the records they describe.
QStringList TimingEngine::unsyncedJournal() {
    const QString path = journal_ ? journal_->takeUnsyncedPath() : QString();
    return path.isEmpty() ? QStringList{} : QStringList{path};
}

bool TimingEngine::journalRejectedFrame(QByteArrayView raw, FrameRejection reason) {
    if (!journalling_)
        return true;
    const FrameAlarm read = frameAlarm(raw, reason, QTime::currentTime());
    try {
        journal().appendRejected(QDateTime::currentDateTime(), journalPhase(session_), read.bib,
                                 rejectionName(reason), raw);
        syncJournal();
        return true;
    } catch (const store::StoreError& e) {
        messenger_.inform(e.message());
        return false;
    }
}

void TimingEngine::handleFrame(const DecodedFrame& frame) {
    const int bib = frame.bib;
    lastOutcome_ = FrameOutcome::Applied;
    if (frame.channel == u'S') {
        handleStart(bib);
    } else if (frame.channel == u'1') {
        if (runOf(session_.menuMode) == 2) {
            lastOutcome_ = FrameOutcome::OtherRun;
            refreshRanking();  // a run-1 finish during run 2 changes nothing
        } else {
            handleRun1Finish(frame);
        }
    } else if (frame.channel == u'2') {
        if (runOf(session_.menuMode) == 2) {
            handleRun2Finish(frame);
        } else {
            lastOutcome_ = FrameOutcome::OtherRun;
            refreshRanking();  // a run-2 finish outside run 2 changes nothing
        }
    } else if (frame.channel == u'D') {
        handleDidNotFinish(bib);
    } else {
        lastOutcome_ = FrameOutcome::UnknownChannel;
    }
}

// The run being timed: 2 in run 2, else 1 (run 1 or the single run).
int TimingEngine::timedRun() const {
    return runOf(session_.menuMode);
}

// The record and, with it, the stored time or mark reach the disk before
// the link polls again: a time whose next poll was sent is never lost.
void TimingEngine::saveRaceDurably(int bib, const store::RaceRecord& race) {
    session_.folder.saveRace(bib, race);
    session_.folder.syncTogether({EventFolder::FolderFile::Race}, unsyncedJournal());
}

void TimingEngine::handleStart(int bib) {
    if (bib == 0) {
        lastOutcome_ = FrameOutcome::NoBib;
        return;
    }
    if (!inStartList(session_, bib)) {
        lastOutcome_ = FrameOutcome::NotInStartList;
        messenger_.inform(kNoSuchCompetitor);
        return;
    }
    courseList_.insertRows(courseList_.rowCount(), 1);
    courseList_.setData(courseList_.index(courseList_.rowCount() - 1), QString::number(bib));
    const int run = timedRun();
    CourseEntry entry;
    entry.bib = bib;
    entry.run = run;
    entry.competitor =
        session_.folder.loadCompetitor(session_.folder.loadStartSlot(bib).regNumber());
    listener_->joinedCourse(entry);
    if (run == 2 && isRetired(session_.folder.loadRace(bib).status1())) {
        lastOutcome_ = FrameOutcome::OutAfterRunOne;
        messenger_.inform(kRetiredInRun1);
        listener_->refused(bib, run, lastOutcome_);
        return;
    }
    listener_->started(bib, run);
    refreshRanking();
}

void TimingEngine::handleRun1Finish(const DecodedFrame& frame) {
    const int bib = frame.bib;
    if (!inStartList(session_, bib)) {
        lastOutcome_ = bib == 0 ? FrameOutcome::NoBib : FrameOutcome::NotInStartList;
        return;
    }
    store::RaceRecord race = session_.folder.loadRace(bib);
    const store::RaceRecord before = race;
    race.run1Time = frameTimeText(frame);
    race.run1Status = QStringLiteral("0");
    if (session_.menuMode == Phase::Run1)  // run 1 of two
        race.run2Status = QStringLiteral("0");
    // finishArrived has ranked the field with the new time; nothing has
    // changed since, so it is not ranked a second time before the next poll.
    finishArrived(bib, 1, race);
    noteSecondFinish(bib, 1, before, race.run1Time);
}

void TimingEngine::handleRun2Finish(const DecodedFrame& frame) {
    const int bib = frame.bib;
    if (!inStartList(session_, bib)) {
        lastOutcome_ = bib == 0 ? FrameOutcome::NoBib : FrameOutcome::NotInStartList;
        messenger_.inform(kNoSuchCompetitor);
        return;
    }
    store::RaceRecord race = session_.folder.loadRace(bib);
    // Out after run 1, or not admitted to run 2: a run-2 time would sit
    // where no ranking expects one. The operator is told, nothing is stored.
    const int s1 = race.status1();
    if (isRetired(s1) || s1 == store::StatusNotAdmitted) {
        const bool retired = isRetired(s1);
        lastOutcome_ = retired ? FrameOutcome::OutAfterRunOne : FrameOutcome::NotAdmittedToRunTwo;
        messenger_.inform(retired ? kRetiredInRun1 : kNotAdmittedToRun2);
        listener_->refused(bib, 2, lastOutcome_);
        return;
    }
    const store::RaceRecord before = race;
    race.run2Time = frameTimeText(frame);
    // finishArrived has ranked the field with the new time; nothing has
    // changed since, so it is not ranked a second time before the next poll.
    finishArrived(bib, 2, race);
    noteSecondFinish(bib, 2, before, race.run2Time);
}

// A bib that already had a time in this run has finished again (a repeated
// impulse, a wrong bib keyed at the timer): the operator sees both times.
void TimingEngine::noteSecondFinish(int bib, int run, const store::RaceRecord& before,
                                    const QString& newTime) {
    const QString& previousTime = run == 2 ? before.run2Time : before.run1Time;
    if (!holdsTime(previousTime))
        return;
    SecondFinish f;
    f.bib = bib;
    f.run = run;
    f.previousTime = previousTime;
    f.newTime = newTime;
    f.previous = before;
    listener_->secondFinish(f);
}

void TimingEngine::keepEarlierTime(const SecondFinish& finish) {
    if (finish.bib < 1 || finish.bib > EventFolder::MaxBib)
        return;
    store::RaceRecord race = session_.folder.loadRace(finish.bib);
    const store::RaceRecord changedFrom = race;
    const store::RaceRecord& p = finish.previous;
    if (finish.run == 2) {
        race.run2Time = p.run2Time;
    } else {
        // The finish set the run-1 status (and, in run 1 of two, the run-2
        // status) to 0: the earlier marks come back with the earlier time.
        race.run1Time = p.run1Time;
        race.run1Status = p.run1Status;
        race.run2Status = p.run2Status;
    }
    // The operator's choice is a change by hand: journalled before it is
    // stored, like a typed correction.
    if (journalling_)
        journalHandChanges(
            journal(), QDateTime::currentDateTime(),
            finish.run == 2 ? Phase::Run2
                            : (session_.eventRuns == EventRuns::Two ? Phase::Run1 : Phase::OneRun),
            finish.bib, changedFrom, race);
    saveRaceDurably(finish.bib, race);
    const int status = finish.run == 2 ? race.status2() : race.status1();
    if (isRetired(status))
        listener_->statusSet(finish.bib, finish.run, status);
    else
        listener_->timeSet(finish.bib, finish.run, finish.run == 2 ? race.run2Time : race.run1Time);
    refreshRanking();
}

void TimingEngine::handleDidNotFinish(int bib) {
    // A DF is written to record `bib` of the race file. Bib 0 has no record
    // (record numbers start at 1), and a bib outside the start list has no
    // competitor: neither is stored; the second is reported like an unknown
    // start or finish.
    if (bib == 0) {
        lastOutcome_ = FrameOutcome::NoBib;
        return;
    }
    if (!inStartList(session_, bib)) {
        lastOutcome_ = FrameOutcome::NotInStartList;
        messenger_.inform(kNoSuchCompetitor);
        return;
    }
    store::RaceRecord race = session_.folder.loadRace(bib);
    race.run1Status = QString::number(race.status1());
    race.run2Status = QString::number(race.status2());
    const int run = timedRun();
    (run == 2 ? race.run2Status : race.run1Status) = QString::number(store::StatusDF);
    saveRaceDurably(bib, race);
    listener_->statusSet(bib, run, store::StatusDF);
    removeFromCourse(bib);
    refreshRanking();
}

void TimingEngine::finishArrived(int bib, int run, const store::RaceRecord& race) {
    removeFromCourse(bib);

    // The time and its place in the finish order are written one after the
    // other and only then flushed, before anything slow (the ranking, the
    // time sheet): a program stopped in between loses neither, or at worst
    // the order record of a time, which opening the folder reports. The
    // journal, the time and the order go to the disk together: the frame
    // waits for about one flush, not three in a row.
    session_.folder.saveRace(bib, race);
    const int order = writeFinishOrder(run, bib);
    const bool ordered = order != 0;
    const EventFolder::FolderFile orderFile =
        run == 2 ? EventFolder::FolderFile::FinishOrder2 : EventFolder::FolderFile::FinishOrder1;
    if (ordered)
        session_.folder.syncTogether({EventFolder::FolderFile::Race, orderFile}, unsyncedJournal());
    else
        session_.folder.syncTogether({EventFolder::FolderFile::Race}, unsyncedJournal());

    const store::StartSlotRecord slot = session_.folder.loadStartSlot(bib);
    const store::CompetitorRecord competitor = session_.folder.loadCompetitor(slot.regNumber());

    // Reported once on the disk; whatever is slow about a finish (a time
    // sheet, the announcer) is a listener behind the poll.
    Finish finish;
    finish.bib = bib;
    finish.run = run;
    finish.timeText = run == 2 ? race.run2Time : race.run1Time;
    finish.hundredths = results::timeTextHundredths(finish.timeText);
    finish.name = competitor.nameKanji.trimmed();
    finish.order = order;
    finish.finishers = ordered ? order : EventFolder::MaxBib;
    finish.race = race;
    finish.competitor = competitor;
    listener_->finished(finish);
    refreshRanking();

    if (!ordered)
        messenger_.inform(finishOrderFullMessage(bib));
}

// Writes the next record of the run's finish order (tyakujyun1 or
// tyakujyun2) without flushing it, and gives its number. The file answers
// its own length: a count kept beside it would go stale when the order is
// cleared or replaced (the file initialisation, a replay). The files hold
// records 1 to 999; a finish beyond them is not written (record 1000 on may
// hold an older list that must not be overwritten) and gives 0.
int TimingEngine::writeFinishOrder(int run, int bib) {
    const int count = session_.folder.countFinishers(run);
    if (count >= EventFolder::MaxBib)
        return 0;
    store::FinishOrderRecord record;
    record.arrivalBib = QString::number(bib);
    record.announced = QStringLiteral("0");
    session_.folder.saveFinishOrder(run, count + 1, record);
    return count + 1;
}

void TimingEngine::removeFromCourse(int bib) {
    const QStringList entries = courseList_.stringList();
    for (int i = static_cast<int>(entries.size()) - 1; i >= 0; --i) {
        if (static_cast<int>(store::leadingNumber(entries[i])) == bib)
            courseList_.removeRows(i, 1);
    }
}

void TimingEngine::refreshRanking() {
    const bool fillGrids = listener_->wantsRankingGrids();
    if (fillGrids)
        grids_ = results::RankingGrids{};
    results::refreshRanking(session_, messenger_, ranking_, fillGrids ? &grids_ : nullptr);
    listener_->rankingChanged(fillGrids ? &grids_ : nullptr);
}

}  // namespace ginrei::timing

namespace ginrei::timing {

Phase journalPhase(const Session& session) {
    if (isTimingPhase(session.menuMode))
        return session.menuMode;
    return session.eventRuns == EventRuns::Two ? Phase::Run1 : Phase::OneRun;
}

QByteArray journalledFrameBytes(const DecodedFrame& frame) {
    if (!frame.raw.isEmpty())
        return frame.raw;
    // Positions 1 and 2 a header, 3 the channel, 4 the code, 5 to 7 the
    // bib, 12 the minute, 14 and 15 the seconds, 17 and 18 the hundredths.
    QByteArray bytes("  ");
    bytes += frame.channel.toLatin1();
    bytes += frame.code.isNull() ? '0' : frame.code.toLatin1();
    bytes += QByteArray::number(frame.bib).rightJustified(3, '0').right(3);
    bytes += "    ";
    if (frame.isFinish()) {
        const QByteArray seconds = frame.seconds.toLatin1().leftJustified(5, '0');
        bytes += frame.minute.isEmpty() ? '0' : frame.minute.front().toLatin1();
        bytes += ':';
        bytes += seconds.left(2);
        bytes += '.';
        bytes += seconds.mid(3, 2);
    } else {
        bytes += "       ";
    }
    bytes += static_cast<char>(Etx);
    return bytes;
}

QString finishOrderFullMessage(int bib) {
    return QStringLiteral(
               "着順の記録が999件に達しているため、ゼッケン%1の着順は記録できません。"
               "タイムは記録しました。")
        .arg(bib);
}

UnorderedFinishes finishesWithoutOrder(const Session& session) {
    const results::RaceField field(session.folder);
    UnorderedFinishes missing;
    for (int run : {1, 2}) {
        std::array<bool, EventFolder::MaxBib + 1> ordered{};
        const int count = session.folder.countFinishers(run);
        for (int n = 1; n <= count; ++n) {
            const int bib = session.folder.loadFinishOrder(run, n).bib();
            if (bib >= 1 && bib <= EventFolder::MaxBib)
                ordered[bib] = true;
        }
        for (int bib = 1; bib <= EventFolder::MaxBib; ++bib) {
            if (field.regNo(bib) == 0 || ordered[bib])
                continue;
            const results::RaceValues v = field.race(bib);
            if ((run == 1 ? v.h1 : v.h2) != 0)
                (run == 1 ? missing.run1 : missing.run2).push_back(bib);
        }
    }
    return missing;
}

void reportFinishesWithoutOrder(const Session& session, Messenger& messenger) {
    const UnorderedFinishes missing = finishesWithoutOrder(session);
    if (missing.empty())
        return;
    const auto bibs = [](const std::vector<int>& list) {
        QStringList texts;
        for (int bib : list) texts << QString::number(bib);
        return texts.join(QStringLiteral(", "));
    };
    QString text = QStringLiteral(
        "着順の記録がないタイムがあります（記録中に終了したか、手入力で修正したタイムです）。");
    if (!missing.run1.empty())
        text += QStringLiteral("\n１本目 ゼッケン: ") + bibs(missing.run1);
    if (!missing.run2.empty())
        text += QStringLiteral("\n２本目 ゼッケン: ") + bibs(missing.run2);
    messenger.inform(text);
}

}  // namespace ginrei::timing
