#include "core/timing/Reconcile.h"

#include "core/results/Hundredths.h"
#include "core/results/TimeValues.h"
#include "core/store/EventFolder.h"
#include "core/timing/Correction.h"
#include "core/timing/FrameDecoder.h"
#include "core/timing/Journal.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace ginrei::timing {

namespace {

using store::EventFolder;

// How much later than the journal's last line the race data may have been
// written and still be the write of that line's frame (file systems such as
// FAT keep modification times in steps of two seconds).
constexpr qint64 kSameWriteMs = 2000;

// A time text as the timing screen shows it (1：23.45).
QString shownTime(const QString& timeText) {
    return results::minutesField(timeText).toString() + QStringLiteral("：") +
           results::secondsField(timeText).toString();
}

bool inFinishOrder(const Session& session, int run, int bib) {
    const int count = session.folder.countFinishers(run);
    for (int n = 1; n <= count; ++n) {
        if (session.folder.loadFinishOrder(run, n).bib() == bib)
            return true;
    }
    return false;
}

// Writes `bib` after the last record of `run`'s finish order; false when
// the file holds its 999 records already.
bool appendFinishOrder(Session& session, int run, int bib) {
    const int count = session.folder.countFinishers(run);
    if (count >= EventFolder::MaxBib)
        return false;
    store::FinishOrderRecord record;
    record.arrivalBib = QString::number(bib);
    record.announced = QStringLiteral("0");
    session.folder.saveFinishOrder(run, count + 1, record);
    return true;
}

// Whether the race data (the race file, the run's finish order) was written
// after the journal file's last line: then something that the journal does
// not record changed it since, and the journal's last entry is not a frame
// whose write was cut off.
bool raceDataNewerThan(const Session& session, const QString& journalPath, int run) {
    const QDateTime journalTime = QFileInfo(journalPath).lastModified();
    const QDir folder(session.folder.path());
    for (const EventFolder::FolderFile f :
         {EventFolder::FolderFile::Race, run == 2 ? EventFolder::FolderFile::FinishOrder2
                                                  : EventFolder::FolderFile::FinishOrder1}) {
        const QFileInfo data(folder.filePath(EventFolder::fileName(f)));
        if (data.exists() && journalTime.msecsTo(data.lastModified()) > kSameWriteMs)
            return true;
    }
    return false;
}

}  // namespace

void reconcileWithJournal(Session& session, Messenger& messenger) {
    const QString folderPath = session.folder.path();
    const std::vector<JournalEntry> entries = readJournal(folderPath, nullptr);
    if (entries.empty() || entries.back().kind != Journal::Kind::Frame)
        return;
    const JournalEntry& last = entries.back();
    const FrameDecodeResult decoded = decodeFrame(last.raw);
    if (!decoded.ok())
        return;
    const DecodedFrame& frame = decoded.frame;
    const int run = runOf(last.phase);
    const int bib = frame.bib;
    const bool finish = frame.channel == (run == 2 ? u'2' : u'1');
    if ((!finish && frame.channel != u'D') || bib < 1 || bib > EventFolder::MaxBib ||
        !inStartList(session, bib) ||
        raceDataNewerThan(session, Journal::fileFor(folderPath, last.date), run))
        return;

    store::RaceRecord race = session.folder.loadRace(bib);
    const EventFolder::FolderFile order =
        run == 2 ? EventFolder::FolderFile::FinishOrder2 : EventFolder::FolderFile::FinishOrder1;
    if (!finish) {
        const int status = run == 2 ? race.status2() : race.status1();
        if (status == store::StatusDF)
            return;
        // As the timing step stores a DF: both statuses rewritten as
        // numbers, the run's set to 2, the times left alone.
        race.run1Status = QString::number(race.status1());
        race.run2Status = QString::number(race.status2());
        (run == 2 ? race.run2Status : race.run1Status) = QString::number(store::StatusDF);
        session.folder.saveRace(bib, race);
        session.folder.sync(EventFolder::FolderFile::Race);
        messenger.inform(QStringLiteral("計時ジャーナルにある途中棄権（%1本目 ゼッケン%2）が"
                                        "記録されていなかったため、記録しました。")
                             .arg(run)
                             .arg(bib));
        return;
    }

    // A run-2 finish of a competitor out after run 1 was refused when it
    // came, and stored nothing.
    const int s1 = race.status1();
    if (run == 2 && ((s1 >= 1 && s1 <= 3) || s1 == store::StatusNotAdmitted))
        return;
    const QString journalled = frame.minute + frame.seconds;
    const QString stored = run == 2 ? race.run2Time : race.run1Time;
    const int storedHundredths = results::timeTextHundredths(stored);
    if (storedHundredths == 0) {
        // As the timing step stores a finish: the time, and in run 1 the
        // status 0 (in run 1 of two both statuses), then the order.
        if (run == 2) {
            race.run2Time = journalled;
        } else {
            race.run1Time = journalled;
            race.run1Status = QStringLiteral("0");
            if (last.phase == Phase::Run1)
                race.run2Status = QStringLiteral("0");
        }
        session.folder.saveRace(bib, race);
        if (!inFinishOrder(session, run, bib) && appendFinishOrder(session, run, bib))
            session.folder.syncTogether({EventFolder::FolderFile::Race, order});
        else
            session.folder.sync(EventFolder::FolderFile::Race);
        messenger.inform(QStringLiteral("計時ジャーナルにあるゴール（%1本目 ゼッケン%2 %3）が"
                                        "記録されていなかったため、記録しました。")
                             .arg(run)
                             .arg(bib)
                             .arg(shownTime(journalled)));
        return;
    }
    if (storedHundredths == results::timeTextHundredths(journalled)) {
        if (inFinishOrder(session, run, bib) || !appendFinishOrder(session, run, bib))
            return;
        session.folder.sync(order);
        messenger.inform(QStringLiteral("ゼッケン%1 の着順（%2本目 %3番目）が記録されて"
                                        "いなかったため、記録しました。")
                             .arg(bib)
                             .arg(run)
                             .arg(session.folder.countFinishers(run)));
        return;
    }
    // The stored time stands; the journal says so, as a change by hand
    // from the journalled time, so that this is said once and a replay of
    // the journal gives what is stored.
    Journal journal(folderPath);
    journal.appendCorrection(QDateTime::currentDateTime(), last.phase, bib, QStringLiteral("time"),
                             journalled, stored);
    journal.sync();
    messenger.inform(QStringLiteral("計時ジャーナルのゴール（%1本目 ゼッケン%2 %3）は、記録されて"
                                    "いるタイム %4 と違います。記録されているタイムのままに"
                                    "しました。確認してください。")
                         .arg(run)
                         .arg(bib)
                         .arg(shownTime(journalled), shownTime(stored)));
}

}  // namespace ginrei::timing
