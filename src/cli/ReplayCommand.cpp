// ginrei-cli replay: rebuilds the race data of an event from its timing
// journal into a new folder. The competitors, the start list and the
// settings are copied; the race file, the finish orders and the class
// ranking are rebuilt by applying the journalled frames through the timing
// engine and the journalled hand changes in their order, as the timing
// screen did when they happened.
#include "cli/Arguments.h"
#include "cli/Commands.h"
#include "cli/Output.h"
#include "cli/WriterLock.h"

#include "core/Messenger.h"
#include "core/Session.h"
#include "core/results/TimeValues.h"
#include "core/store/FolderLock.h"
#include "core/store/Platform.h"
#include "core/store/SessionStore.h"
#include "core/store/StoreError.h"
#include "core/timing/Journal.h"
#include "core/timing/TimingEngine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>

namespace ginrei::cli {

namespace {

void putErrLine(const QString& text) {
    put(stderr, text + u'\n');
}

const char kUsage[] =
    "usage: ginrei-cli replay FOLDER --journal FILE [--run 1|2] [--foreign] --into NEWFOLDER\n"
    "\n"
    "Copies the event in FOLDER into NEWFOLDER (which must be new or empty)\n"
    "without its race data, then rebuilds Racefile.dat, tyakujyun1, tyakujyun2\n"
    "and Soppou.dat from the journal FILE (journal/YYYY-MM-DD.txt): every frame\n"
    "applied as the timing screen applied it, every hand change of a time,\n"
    "status or gate in its place. Without --run the whole journal is replayed\n"
    "from empty race data; --run 1 replays run 1 only; --run 2 keeps FOLDER's\n"
    "run-1 data and replays run 2. A damaged journal line is named on stderr\n"
    "and skipped. A journal that names another event than FOLDER's is refused\n"
    "unless --foreign is given. NEWFOLDER appears only once the replay has\n"
    "succeeded. A hand change that holds no time (a damaged character, seconds\n"
    "of 60 or more) is reported and not stored; the exit code is then 1.\n";

int usage(const char* problem) {
    std::fprintf(stderr, "ginrei-cli replay: %s\n", problem);
    std::fputs(kUsage, stderr);
    return 2;
}

// The files the replay builds itself; every other data file of the folder
// is copied as it is.
bool rebuiltByReplay(const QString& name) {
    static const char* const names[] = {"Racefile.dat", "tyakujyun1", "tyakujyun2",
                                        "Soppou.dat",   "total.dat",  "buwake1jyuni.dat"};
    for (const char* n : names) {
        if (name == QLatin1String(n))
            return true;
    }
    return name == store::FolderLock::fileName();
}

// Copies the regular files of `from` (not its journal, not links) into
// `to`, except the race data; with `keepRunOne` the race file and the
// finish orders come along (run 2 is then reset before its replay).
bool copyEvent(const QString& from, const QString& to, bool keepRunOne, QString* error) {
    const QDir source(from);
    for (const QString& name : source.entryList(QDir::Files | QDir::Hidden)) {
        const bool runOneData =
            name == u"Racefile.dat" || name == u"tyakujyun1" || name == u"tyakujyun2";
        if (rebuiltByReplay(name) && !(keepRunOne && runOneData))
            continue;
        const QString path = source.filePath(name);
        if (store::platform::pathKind(path) != store::platform::PathKind::RegularFile)
            continue;
        if (!QFile::copy(path, QDir(to).filePath(name))) {
            *error = QStringLiteral("%1: cannot copy to %2").arg(path, to);
            return false;
        }
    }
    return true;
}

QByteArray rawFile(const Session& session, const char* name) {
    QFile f(QDir(session.folder.path()).filePath(QString::fromLatin1(name)));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The race data as the file initialisation leaves it before a race, when
// the source folder had its time data initialised (every competition
// starts so): blank times, status 0, empty finish orders.
void initialiseRaceData(Session& session, int fromRun) {
    if (fromRun == 1) {
        session.folder.clearTimeData();
        session.folder.clearFinishOrder();
        return;
    }
    // Run 2 replayed on top of the run-1 data: the run-2 half of every
    // record as it was before run 2 (no time, status 0; a status never
    // written stays blank), and the records of the run-2 finish order
    // emptied. Only records the file holds are touched: a record written
    // later by the replay must land in the same place as it did then, and
    // the gaps of a file that was never initialised stay as they are.
    const QByteArray races = rawFile(session, "Racefile.dat");
    for (int bib = 1; bib * store::RaceRecord::Size <= races.size(); ++bib) {
        const QByteArray bytes =
            races.mid((bib - 1) * store::RaceRecord::Size, store::RaceRecord::Size);
        if (bytes.count('\0') == bytes.size())
            continue;
        store::RaceRecord race = session.folder.loadRace(bib);
        race.run2Time = QString();
        if (!race.run2Status.trimmed().isEmpty())
            race.run2Status = QStringLiteral("0");
        session.folder.saveRace(bib, race);
    }
    store::FinishOrderRecord empty;
    empty.announced = QStringLiteral("0");
    const int orders = static_cast<int>(rawFile(session, "tyakujyun2").size() / 4);
    for (int n = 1; n <= orders; ++n) session.folder.saveFinishOrder(2, n, empty);
    session.folder.sync(store::EventFolder::FolderFile::Race);
    session.folder.sync(store::EventFolder::FolderFile::FinishOrder2);
}

}  // namespace

int runReplay(const QStringList& args) {
    const QCommandLineOption journalOption(QStringLiteral("journal"), QString(),
                                           QStringLiteral("FILE"));
    const QCommandLineOption intoOption(QStringLiteral("into"), QString(),
                                        QStringLiteral("NEWFOLDER"));
    const QCommandLineOption foreignOption(QStringLiteral("foreign"));
    const QCommandLineOption runOption(QStringLiteral("run"), QString(), QStringLiteral("R"));
    CommandArguments arguments(QStringLiteral("ginrei-cli replay"),
                               {journalOption, intoOption, foreignOption, runOption});
    switch (arguments.parse(args, 1)) {
        case CommandArguments::Outcome::Parsed:
            break;
        case CommandArguments::Outcome::Help:
            std::fputs(kUsage, stdout);
            return 0;
        case CommandArguments::Outcome::UnknownArgument:
        case CommandArguments::Outcome::MissingValue:
            return usage("unknown argument or option without a value");
    }
    const QString folderPath = arguments.positional(0);
    const QString journalPath = arguments.value(journalOption);
    const QString intoPath = arguments.value(intoOption);
    const bool foreign = arguments.isSet(foreignOption);
    const int run = arguments.number(runOption).value_or(0);
    if (arguments.isSet(runOption) && run != 1 && run != 2)
        return usage("--run must be 1 or 2");
    if (folderPath.isEmpty() || journalPath.isEmpty() || intoPath.isEmpty())
        return usage("FOLDER, --journal and --into are needed");
    if (store::platform::pathKind(folderPath) != store::platform::PathKind::Directory)
        return usage("FOLDER is not a folder");
    if (QFileInfo(folderPath).canonicalFilePath() == QFileInfo(intoPath).canonicalFilePath())
        return usage("NEWFOLDER must not be FOLDER");

    using store::platform::PathKind;
    if (store::platform::pathKind(journalPath) == PathKind::Missing) {
        putErrLine(QStringLiteral("ginrei-cli replay: %1: no such journal file").arg(journalPath));
        return 2;
    }
    QString error, journalEvent;
    const std::vector<timing::JournalEntry> entries =
        timing::readJournalFile(journalPath, &error, &journalEvent);
    if (entries.empty() && !error.isEmpty()) {
        putErrLine(QStringLiteral("ginrei-cli replay: ") + error);
        return 2;
    }
    // A damaged line (half written on a full disk) was never applied: the
    // replay goes on without it, and says so.
    for (const QString& warning : error.split(u'\n', Qt::SkipEmptyParts))
        putErrLine(QStringLiteral("ginrei-cli replay: ") + warning);
    error.clear();

    // Another event's journal would put its times on this event's bibs.
    const QString folderEvent = timing::folderEventId(folderPath);
    if (!journalEvent.isEmpty() && journalEvent != folderEvent && !foreign) {
        putErrLine(QStringLiteral("ginrei-cli replay: %1 is the journal of event %2, but %3 is %4; "
                                  "nothing is replayed (--foreign replays it all the same)")
                       .arg(journalPath, journalEvent, folderPath,
                            folderEvent.isEmpty() ? QStringLiteral("an event without an id")
                                                  : QStringLiteral("event ") + folderEvent));
        return 2;
    }

    // The new folder must hold nothing: a replay never overwrites an event.
    const PathKind intoKind = store::platform::pathKind(intoPath);
    const QFileInfo into(intoPath);
    if (intoKind == PathKind::Missing) {
        if (!QDir().mkpath(into.absolutePath())) {
            putErrLine(QStringLiteral("ginrei-cli replay: cannot create %1").arg(intoPath));
            return 2;
        }
    } else if (intoKind != PathKind::Directory ||
               !QDir(intoPath).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
        // A folder another program holds is refused with that program's name.
        if (intoKind == PathKind::Directory &&
            QFileInfo::exists(QDir(intoPath).filePath(store::FolderLock::fileName()))) {
            store::FolderLock probe;
            if (!lockForWriting(probe, intoPath, "replay", false))
                return 2;
        }
        putErrLine(
            QStringLiteral("ginrei-cli replay: %1 is not a new, empty folder").arg(intoPath));
        return 2;
    }
    // The replay is built in a folder beside NEWFOLDER and renamed to it
    // once complete: a replay that fails (or is stopped) part way leaves no
    // half-replayed event that could be taken for a whole one. The
    // temporary folder is removed on every way out.
    QTemporaryDir building(into.absolutePath() + QStringLiteral("/.") + into.fileName() +
                           QStringLiteral(".replay-XXXXXX"));
    if (!building.isValid()) {
        putErrLine(QStringLiteral("ginrei-cli replay: cannot create a folder beside %1 (%2)")
                       .arg(intoPath, building.errorString()));
        return 2;
    }
    const QString workPath = building.path();

    // The source is only read (its writer may go on meanwhile): the copy is
    // of the moment the replay starts.
    if (!copyEvent(folderPath, workPath, run == 2, &error)) {
        putErrLine(QStringLiteral("ginrei-cli replay: ") + error);
        return 1;
    }
    // The folder the replay is built in is held for writing like any
    // event folder written to.
    Session session;
    const store::WriteAccess* access =
        lockForWriting(session.folderLock, workPath, "replay", false);
    if (!access)
        return 2;

    StderrMessenger messenger;
    int applied = 0, corrections = 0, refusedTimes = 0;
    try {
        store::openEventFolder(session, *access);
        session.settings = session.folder.loadEventSettings();
        session.activeClassMode = classOptionOf(session.settings);
        store::buildClassTable(session);
        session.eventRuns = eventRunsFromOption(session.settings.runsOption)
                                .value_or(run == 2 ? EventRuns::Two : EventRuns::One);
        session.prefectureMode = prefectureColumnFromOption(session.settings.prefectureOption);
        session.bibOffset = session.settings.bibOffsetSetting;
        store::loadProgress(session);
        if (isProgressFlagSet(session.progress.timeDataCleared) || run == 2)
            initialiseRaceData(session, run == 2 ? 2 : 1);

        timing::TimingEngine engine(session, messenger);
        engine.setJournalling(false);  // the frames come from a journal
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const timing::JournalEntry& e = entries[i];
            if (run != 0 && e.run != run)
                continue;
            session.menuMode = e.phase;
            if (e.kind == timing::Journal::Kind::Frame) {
                const timing::FrameDecodeResult decoded = timing::decodeFrame(e.raw);
                if (!decoded.ok()) {
                    putErrLine(QStringLiteral("ginrei-cli replay: %1:%2: frame cannot be read")
                                   .arg(journalPath)
                                   .arg(e.lineNumber));
                    return 1;
                }
                engine.handleFrame(decoded.frame);
                ++applied;
            } else if (e.kind == timing::Journal::Kind::Correction) {
                // Only a time is stored: a hand change that put a damaged
                // time into the record is reported and left out.
                if (e.field == u"time" && !results::isRunTimeText(e.newValue)) {
                    putErrLine(QStringLiteral("ginrei-cli replay: %1:%2: bib %3: \"%4\" is not "
                                              "a time; not stored")
                                   .arg(journalPath)
                                   .arg(e.lineNumber)
                                   .arg(e.bib)
                                   .arg(e.newValue));
                    ++refusedTimes;
                } else {
                    store::RaceRecord race = session.folder.loadRace(e.bib);
                    timing::applyHandChange(race, e.run, e.field, e.newValue);
                    session.folder.saveRace(e.bib, race);
                    session.folder.sync(store::EventFolder::FolderFile::Race);
                    ++corrections;
                }
                // One correction journals up to three fields at one moment:
                // the ranking follows once they are all in, as it did then.
                const bool groupEnds = i + 1 == entries.size() ||
                                       entries[i + 1].kind != timing::Journal::Kind::Correction ||
                                       entries[i + 1].bib != e.bib || entries[i + 1].time != e.time;
                if (groupEnds)
                    engine.refreshRanking();
            }
        }
        store::closeEventFolder(session);
    } catch (const store::StoreError& e) {
        putErrLine(QStringLiteral("ginrei-cli replay: ") + e.message());
        return 1;
    }
    session.folderLock.release();
    if ((intoKind == PathKind::Directory && !QDir().rmdir(intoPath)) ||
        !QDir().rename(workPath, intoPath)) {
        putErrLine(QStringLiteral("ginrei-cli replay: cannot move the replayed event from %1 to %2")
                       .arg(workPath, intoPath));
        return 1;
    }
    std::fprintf(stdout, "replayed %d frames and %d hand changes into %s\n", applied, corrections,
                 intoPath.toLocal8Bit().constData());
    return refusedTimes == 0 ? 0 : 1;
}

}  // namespace ginrei::cli
