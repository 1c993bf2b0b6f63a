/*
 * Reads an event folder into one LiveEvent snapshot through read-only handles, with no file
 * created or changed. It decodes the settings, start slots, race records, master and class table,
 * then the two finish-order files. Run 2 becomes the current run once it has a finisher or a
 * result, and the phase of every result list follows from that. The second-run order is rebuilt
 * from the stored limits rather than read back. The newest timing journal's start frames, checked
 * against each competitor's results, give who is on course and who starts next.
 */
#include "live/LiveData.h"

#include "core/EventModes.h"
#include "core/results/ResultList.h"
#include "core/store/CompetitorRecords.h"
#include "core/store/EventFolder.h"
#include "core/store/RaceRecords.h"
#include "core/store/RecordFile.h"
#include "core/store/SettingsRecords.h"
#include "core/store/ShellRecords.h"
#include "core/startorder/RunTwoOrder.h"
#include "core/timing/Journal.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace ginrei::live {

namespace {

using Folder = store::EventFolder::FolderFile;
constexpr int MaxBib = store::EventFolder::MaxBib;
constexpr int MaxClasses = 10;

// Records 1..count of one file through a read-only handle: a missing file
// stays missing and reads as zeros.
QByteArray readRecords(const QString& folderPath, const QString& name, int length, int count) {
    store::RecordFile file(QDir(folderPath).filePath(name), length);
    file.openReadOnly();
    // A count of 0 (an empty or missing file) skips the read altogether and gives an empty array.
    return count > 0 ? file.readRange(1, count) : QByteArray();
}

int wholeRecords(const QString& folderPath, const QString& name, int length) {
    const QFileInfo info(QDir(folderPath).filePath(name));
    // Integer division drops a partly written last record: 2.5 records' worth of bytes counts as
    // 2.
    return info.exists() ? static_cast<int>(info.size() / length) : 0;
}

template <class R>
R recordAt(const QByteArray& all, int n) {
    // Records are numbered from 1, so record 3 starts 2 * R::Size bytes in; `n` must lie within
    // the records actually read.
    const qsizetype at = qsizetype(n - 1) * R::Size;
    return store::decodeRecord<R>(QByteArrayView(all).sliced(at, R::Size));
}

bool isOutStatus(int s) {
    // A status code outside the StatusDS..StatusDQ span is not counted as out here.
    return s >= store::StatusDS && s <= store::StatusDQ;
}

// Finish-order records up to the first whose bib reads 0.
std::vector<LiveFinish> readFinishOrder(const QString& folderPath, int run) {
    const Folder f = run == 1 ? Folder::FinishOrder1 : Folder::FinishOrder2;
    const QString name = store::EventFolder::fileName(f);
    // The loop below reads no more than MaxBib records, whatever the file's size.
    const int count =
        std::min(MaxBib, wholeRecords(folderPath, name, store::FinishOrderRecord::Size));
    const QByteArray all = readRecords(folderPath, name, store::FinishOrderRecord::Size, count);
    std::vector<LiveFinish> finishes;
    for (int n = 1; n <= count; ++n) {
        const int bib = recordAt<store::FinishOrderRecord>(all, n).bib();
        // A bib of 0 marks an unused record, so the order ends there and any later records are
        // ignored.
        if (bib == 0)
            break;
        // The record's position is its finish order, so the first record is order 1.
        finishes.push_back({run, n, bib});
    }
    return finishes;
}

std::vector<int> bibsOf(const std::vector<results::Entrant>& entrants) {
    std::vector<int> bibs;
    for (const results::Entrant& e : entrants) bibs.push_back(e.bib);
    return bibs;
}

// The live view of a result list: its finishers, those waiting for run 2,
// and the marked of both runs.
LiveRanking liveRanking(const results::ResultList& list) {
    LiveRanking r;
    for (const results::Finisher& f : list.finishers())
        r.ranked.push_back({f.rank, f.entrant.bib, f.time, f.gap});
    // Only a list ranking run 2 has competitors still to come.
    if (list.runTwo())
        r.waiting = bibsOf(list.stillToCome());
    // Each reported run's bibs are appended in turn, so run 1's DNS, DNF and DQ bibs come before
    // run 2's in each section.
    for (int run = 1; run <= list.reportedRuns(); ++run) {
        for (const auto& [outcome, bibs] : {std::pair{results::Outcome::DidNotStart, &r.dns},
                                            std::pair{results::Outcome::DidNotFinish, &r.dnf},
                                            std::pair{results::Outcome::Disqualified, &r.dq}}) {
            const std::vector<int> more = bibsOf(list.listed(run, outcome));
            bibs->insert(bibs->end(), more.begin(), more.end());
        }
    }
    return r;
}

QDateTime modified(const QString& folderPath, const QString& name) {
    const QFileInfo info(QDir(folderPath).filePath(name));
    // A missing file gives an invalid time, which storedRunTwoOrder reads as never written.
    return info.exists() ? info.lastModified() : QDateTime();
}

// The second-run order of one scope as the order screen built it: made
// again from the stored first run and the limits stored with the build. A
// stored limit of 0 is only ever stored by a build in the first run's
// order (any other build refuses it), so it is read as that choice.
std::vector<int> rebuiltOrder(const store::EventFolder& folder,
                              const startorder::ClassDivision& classes,
                              startorder::RunTwoScope scope, const store::CutParameters& limits) {
    startorder::RunTwoRequest request;
    request.scope = scope;
    request.startLimit = limits.startLimit;
    request.reverseCount = limits.reverseCount;
    // A stored start limit of 0 is taken as the run-1-order choice, as the comment above explains.
    request.sameOrderAsRunOne = limits.startLimit == 0;
    const startorder::RunTwoBuild build = startorder::previewRunTwoOrder(folder, classes, request);
    std::vector<int> bibs;
    // A refused build leaves this scope with no bibs, rather than failing the whole read.
    if (!build.refused()) {
        for (const startorder::RunTwoStarter& s : build.runTwoSequence) bibs.push_back(s.bib);
    }
    return bibs;
}

// The second-run start order once the order screen has built it (the
// progress record says so). Which scope was built last is told by which
// limits file was written last: the class limits are stored by a build of
// a class, the field's by a build of the whole field. Class orders follow
// one another, class 1 first.
std::vector<int> storedRunTwoOrder(const QString& folderPath, const store::EventSettings& settings,
                                   int classCount) {
    // Classes count as in use only when the event ranks by class and the caller found at least one
    // class name.
    const startorder::ClassDivision classes{
        classOptionOf(settings) != ClassOption::None && classCount > 0, classCount};
    const store::EventFolder folder(folderPath);
    const QString classLimitsName = QStringLiteral("Katto2th.dat");
    const QString fieldLimitsName = QStringLiteral("Katto2thtotal.dat");
    const QDateTime classLimitsTime = modified(folderPath, classLimitsName);
    const QDateTime fieldLimitsTime = modified(folderPath, fieldLimitsName);
    // The class limits win when they were written later than, or at the same moment as, the field
    // limits. They also win when no field limits file exists. For example, class limits written at
    // 10:05 and field limits at 10:00 rebuild class by class.
    const bool byClass = classes.classesInUse && classLimitsTime.isValid() &&
                         (!fieldLimitsTime.isValid() || classLimitsTime >= fieldLimitsTime);
    if (!byClass) {
        // A missing field limits file reads as zeros, so its start limit of 0 rebuilds in the
        // first run's order.
        const auto limits = store::decodeRecord<store::CutParameters>(
            readRecords(folderPath, fieldLimitsName, store::CutParameters::Size, 1));
        return rebuiltOrder(folder, classes, startorder::RunTwoScope::wholeField(), limits);
    }
    const QByteArray all =
        readRecords(folderPath, classLimitsName, store::CutParameters::Size, MaxClasses);
    std::vector<int> order;
    // Only the first MaxClasses class records exist in the read, so a larger classCount is cut to
    // that.
    for (int k = 1; k <= std::min(classCount, MaxClasses); ++k) {
        const std::vector<int> part =
            rebuiltOrder(folder, classes, startorder::RunTwoScope::ofClass(k),
                         recordAt<store::CutParameters>(all, k));
        order.insert(order.end(), part.begin(), part.end());
    }
    return order;
}

// The bibs started in `run` according to the newest timing journal file
// (the day being raced), in the order of their last start.
std::vector<int> startedInRun(const QString& folderPath, int run) {
    const QStringList files = timing::journalFiles(folderPath);
    if (files.isEmpty())
        return {};
    std::vector<int> started;
    // Only the last file of journalFiles is read; earlier days' starts never count.
    for (const timing::JournalEntry& e : timing::readJournalFile(files.last(), nullptr)) {
        // Position 3 of a frame is its channel.
        if (e.kind != timing::Journal::Kind::Frame || e.run != run || e.raw.size() < 3 ||
            e.raw[2] != 'S' || e.bib < 1 || e.bib > MaxBib)
            continue;
        // A bib started again moves to the end: starts 5, 7, 5 give [7, 5].
        std::erase(started, e.bib);
        started.push_back(e.bib);
    }
    return started;
}

}  // namespace

const LiveCompetitor* LiveEvent::find(int bib) const {
    // The binary search relies on competitors being sorted by bib.
    const auto it = std::lower_bound(competitors.begin(), competitors.end(), bib,
                                     [](const LiveCompetitor& c, int b) { return c.bib < b; });
    return it != competitors.end() && it->bib == bib ? &*it : nullptr;
}

std::vector<const LiveCompetitor*> LiveEvent::startList(int run) const {
    std::vector<const LiveCompetitor*> list;
    // Run 1 lists every competitor in stored order. Run 2 follows runTwoOrder and drops bibs that
    // are not in the start list.
    if (run == 1) {
        for (const LiveCompetitor& c : competitors) list.push_back(&c);
        return list;
    }
    for (const int bib : runTwoOrder) {
        if (const LiveCompetitor* c = find(bib))
            list.push_back(c);
    }
    return list;
}

std::vector<LiveFinish> LiveEvent::lastFinishers(int count) const {
    // currentRun is 1 or 2, and picks the finish order of that run.
    const std::vector<LiveFinish>& all = finishes[currentRun - 1];
    std::vector<LiveFinish> last;
    // Walking backwards gives newest first. Fewer than `count` come back when the run has fewer
    // finishers, and none when `count` is 0 or less.
    for (auto it = all.rbegin(); it != all.rend() && static_cast<int>(last.size()) < count; ++it)
        last.push_back(*it);
    return last;
}

LiveEvent readLiveEvent(const QString& folderPath) {
    LiveEvent event;
    // A missing settings file decodes from zeros, and every text field then trims to empty.
    const store::EventSettings settings = store::decodeRecord<store::EventSettings>(
        readRecords(folderPath, QStringLiteral("Kihon.dat"), store::EventSettings::Size, 1));
    event.eventName = settings.eventName.trimmed();
    event.venue = settings.venue.trimmed();
    event.eventDate = settings.eventDate.trimmed();
    event.twoRuns = eventRunsFromOption(settings.runsOption) == EventRuns::Two;

    const QByteArray startSlots =
        readRecords(folderPath, store::EventFolder::fileName(Folder::StartList),
                    store::StartSlotRecord::Size, MaxBib);
    const QByteArray races = readRecords(folderPath, store::EventFolder::fileName(Folder::Race),
                                         store::RaceRecord::Size, MaxBib);
    const QString masterName = store::EventFolder::fileName(Folder::Master);
    // The master is read to its own record count, while the start slots and race records are read
    // up to MaxBib.
    const int masterCount = wholeRecords(folderPath, masterName, store::CompetitorRecord::Size);
    const QByteArray master =
        readRecords(folderPath, masterName, store::CompetitorRecord::Size, masterCount);

    // Classes: the names in the class table, up to the first blank one, when
    // the event ranks by class; one field otherwise.
    std::vector<QString> classNames;
    if (classOptionOf(settings) != ClassOption::None) {
        const QByteArray classes =
            readRecords(folderPath, store::EventFolder::fileName(Folder::Classes),
                        store::ClassRecord::Size, MaxClasses);
        // The first blank class name ends the table, even if later records hold names.
        for (int k = 1; k <= MaxClasses; ++k) {
            const QString name = recordAt<store::ClassRecord>(classes, k).className.trimmed();
            if (name.isEmpty())
                break;
            classNames.push_back(name);
        }
    }
    const bool withClasses = !classNames.empty();
    // With no class names, every competitor is put in class 1 and one whole-field ranking is built
    // under this name.
    if (!withClasses)
        classNames.push_back(QStringLiteral("全員"));

    const std::vector<results::Entrant> field =
        results::entrantsFromRecords(startSlots, races, master);
    for (const results::Entrant& e : field) {
        LiveCompetitor c;
        c.bib = e.bib;
        c.regNo = e.regNo;
        c.name = e.competitor.nameKanji.trimmed();
        c.affiliation = e.competitor.affiliation.trimmed();
        c.classNo = withClasses ? e.classNo() : 1;
        c.h1 = e.values.h1;
        c.h2 = e.values.h2;
        c.s1 = e.values.s1;
        c.s2 = e.values.s2;
        event.competitors.push_back(std::move(c));
    }

    event.finishes[0] = readFinishOrder(folderPath, 1);
    event.finishes[1] = readFinishOrder(folderPath, 2);
    if (event.twoRuns) {
        // Run 2 is current once a run-2 finish record exists, or any competitor has a run-2 time
        // or out status. Until then run 1 stays current, even after the run-2 order has been
        // built.
        const bool runTwoStarted =
            !event.finishes[1].empty() ||
            std::any_of(event.competitors.begin(), event.competitors.end(),
                        [](const LiveCompetitor& c) { return c.h2 > 0 || isOutStatus(c.s2); });
        event.currentRun = runTwoStarted ? 2 : 1;
    }
    const bool runTwo = event.currentRun == 2;

    // One classification per scope, the one every results list reads.
    results::ResultRules rules;
    rules.phase = runTwo ? Phase::Run2 : (event.twoRuns ? Phase::Run1 : Phase::OneRun);
    // Without classes, classes[0] and overall both rank the whole field, each from its own
    // ResultList.
    for (int k = 1; k <= static_cast<int>(classNames.size()); ++k) {
        const results::ResultScope scope =
            withClasses ? results::ResultScope::ofClass(k) : results::ResultScope::wholeField();
        LiveRanking r = liveRanking(results::ResultList(field, rules, scope));
        r.classNo = k;
        r.name = classNames[k - 1];
        event.classes.push_back(std::move(r));
    }
    event.overall =
        liveRanking(results::ResultList(field, rules, results::ResultScope::wholeField()));
    event.overall.name = QStringLiteral("総合");

    if (event.twoRuns) {
        const store::ProgressRecord progress = store::decodeRecord<store::ProgressRecord>(
            readRecords(folderPath, store::EventFolder::fileName(Folder::Progress),
                        store::ProgressRecord::Size, 1));
        // Only a two-run event reads the progress record; otherwise runTwoOrder stays empty.
        event.runTwoOrderBuilt = secondRunStateOf(progress) != SecondRunState::None;
        if (event.runTwoOrderBuilt) {
            // With no classes, 0 is passed, so storedRunTwoOrder always rebuilds the whole field.
            event.runTwoOrder = storedRunTwoOrder(
                folderPath, settings, withClasses ? static_cast<int>(classNames.size()) : 0);
        }
    }

    // Who is on the course, and who comes next, in the current run.
    const auto hasResult = [runTwo](const LiveCompetitor& c) {
        // In run 2, an out status from run 1 counts as a result, so such a competitor is never on
        // course and never next to start.
        if (runTwo)
            return c.h2 > 0 || isOutStatus(c.s2) || isOutStatus(c.s1);
        return c.h1 > 0 || isOutStatus(c.s1);
    };
    const std::vector<int> started = startedInRun(folderPath, event.currentRun);
    // A last start whose bib is not in the start list leaves lastStarted at 0.
    if (!started.empty() && event.find(started.back()))
        event.lastStarted = started.back();
    for (const int bib : started) {
        const LiveCompetitor* c = event.find(bib);
        if (c && !hasResult(*c))
            event.onCourse.push_back(bib);
    }
    const std::vector<const LiveCompetitor*> order = event.startList(event.currentRun);
    std::vector<int> reached = event.onCourse;  // started or finished
    for (const LiveFinish& f : event.finishes[event.currentRun - 1]) reached.push_back(f.bib);
    size_t from = 0;
    for (size_t i = 0; i < order.size(); ++i) {
        // `from` ends one past the last start-list position that was reached. For an order b1..b10
        // where b4 and b6 were reached, from is 6, so the search begins at b7.
        if (std::find(reached.begin(), reached.end(), order[i]->bib) != reached.end())
            from = i + 1;
    }
    // The loop stops at three bibs, and skips anyone with a result or already on course.
    for (size_t i = from; i < order.size() && event.nextToStart.size() < 3; ++i) {
        const LiveCompetitor* c = order[i];
        const bool onCourse =
            std::find(event.onCourse.begin(), event.onCourse.end(), c->bib) != event.onCourse.end();
        if (!hasResult(*c) && !onCourse)
            event.nextToStart.push_back(c->bib);
    }
    return event;
}

QString hundredthsText(int hundredths) {
    // Zero or a negative count of hundredths shows as empty text.
    if (hundredths <= 0)
        return {};
    const int minutes = hundredths / 6000;
    const int rest = hundredths % 6000;
    // Seconds take two digits only after a minute: 8345 gives 1 minute and 2345, shown as
    // "1:23.45", while 905 gives "9.05".
    const QString seconds = QStringLiteral("%1.%2")
                                .arg(rest / 100, minutes > 0 ? 2 : 1, 10, QLatin1Char('0'))
                                .arg(rest % 100, 2, 10, QLatin1Char('0'));
    return minutes > 0 ? QStringLiteral("%1:%2").arg(minutes).arg(seconds) : seconds;
}

}  // namespace ginrei::live
