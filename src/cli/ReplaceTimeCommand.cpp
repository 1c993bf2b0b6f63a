// ginrei-cli replace-time: the time of a competitor the timer missed,
// from a backup timer's folder or the hand times, corrected by his ten
// neighbours; stored only when asked to.
#include "cli/Arguments.h"
#include "cli/Commands.h"
#include "cli/Output.h"
#include "cli/WriterLock.h"

#include "core/Session.h"
#include "core/shell/Shell.h"
#include "core/store/StoreError.h"
#include "core/timing/HandTimes.h"
#include "core/timing/ReplacementTime.h"

#include <QFileInfo>
#include <cstdio>
#include <cstdlib>

namespace ginrei::cli {

namespace {

// Printed on stdout for --help and on stderr after every usage error.
const char kUsage[] =
    "usage: ginrei-cli replace-time FOLDER --run 1|2 --bib N\n"
    "                               (--backup FOLDER_B | --hand FILE) [--apply] [--take-over]\n"
    "\n"
    "Computes the replacement time of bib N, who has no time from the timer\n"
    "of FOLDER in the run: his net time from the backup timer's event folder\n"
    "FOLDER_B, or from the hand times in FILE (lines: bib, start time of day,\n"
    "finish time of day, as in FOLDER/handtimes/run1.txt), plus the mean\n"
    "difference (timer minus replacement) of the 5 competitors who started\n"
    "before him and the 5 after him that have both times (the 10 nearest\n"
    "where a side has fewer), rounded half up to the hundredth. Prints\n"
    "  neighbour<TAB>bib<TAB>A<TAB>replacement<TAB>difference   (ten lines)\n"
    "  correction<TAB>seconds\n"
    "  time<TAB>M:SS.hh\n"
    "Competitors passed over and the start order used are told on stderr.\n"
    "Writes nothing unless --apply: then the time is stored as a hand\n"
    "correction, journalled with its source and the ten neighbours.\n"
    "Exit 2 with the reason when the time cannot be replaced.\n";

// Prints the problem, then the full usage, and returns 2 so callers can return it as the exit
// code.
int usage(const char* problem) {
    std::fprintf(stderr, "ginrei-cli replace-time: %s\n", problem);
    std::fputs(kUsage, stderr);
    return 2;
}

// Every diagnostic, including the final "stored" confirmation, goes to stderr, leaving stdout for
// the result table only.
void say(const QString& text) {
    put(stderr, QStringLiteral("ginrei-cli replace-time: ") + text + u'\n');
}

// Joins the minutes and seconds texts of a time in hundredths, giving the M:SS.hh form the usage
// promises.
QString clock(int hundredths) {
    return timing::minutesText(hundredths) + u':' + timing::secondsText(hundredths);
}

// Splits the magnitude into seconds and two-digit hundredths. For example, -105 gives "-1.05" and
// 7 gives "+0.07". Zero counts as non-negative and gives "+0.00".
QString signedSeconds(int hundredths) {
    const int m = std::abs(hundredths);
    return (hundredths < 0 ? u'-' : u'+') +
           QStringLiteral("%1.%2").arg(m / 100).arg(m % 100, 2, 10, QLatin1Char('0'));
}

// A reason outside the listed ones yields an empty text.
QString skipText(timing::SkipReason reason) {
    switch (reason) {
        case timing::SkipReason::NoATime:
            return QStringLiteral("no time from the timer");
        case timing::SkipReason::ATypedByHand:
            return QStringLiteral("the timer's time was typed by hand");
        case timing::SkipReason::NoReplacement:
            return QStringLiteral("no replacement time");
    }
    return {};
}

// Turns the refusal of a calculation into the reason told on stderr; None gives an empty text.
QString refusalText(const timing::ReplacementCalculation& calc) {
    using R = timing::ReplacementRefusal;
    switch (calc.refusal) {
        case R::NotStarted:
            return QStringLiteral("bib %1 is not in the start order of run %2")
                .arg(calc.bib)
                .arg(calc.run);
        case R::HasATime:
            return QStringLiteral("bib %1 has a time in run %2").arg(calc.bib).arg(calc.run);
        case R::MarkedOut:
            return QStringLiteral("bib %1 is marked DS, DF or DQ in run %2 (clear the mark first)")
                .arg(calc.bib)
                .arg(calc.run);
        case R::NoReplacement:
            return QStringLiteral("bib %1 has no replacement time").arg(calc.bib);
        // Here neighbours holds only the usable competitors found, which are fewer than 10.
        case R::TooFewNeighbours:
            return QStringLiteral("only %1 usable neighbours, 10 are needed")
                .arg(calc.neighbours.size());
        case R::OutOfRange:
            // The time is shown signed because a refused value may be negative.
            return QStringLiteral("the replacement time %1 is not a run time")
                .arg(signedSeconds(calc.time));
        case R::None:
            break;
    }
    return {};
}

}  // namespace

int runReplaceTime(const QStringList& args) {
    const QCommandLineOption runOption(QStringLiteral("run"), QString(), QStringLiteral("R"));
    const QCommandLineOption bibOption(QStringLiteral("bib"), QString(), QStringLiteral("N"));
    const QCommandLineOption backupOption(QStringLiteral("backup"), QString(),
                                          QStringLiteral("FOLDER_B"));
    const QCommandLineOption handOption(QStringLiteral("hand"), QString(), QStringLiteral("FILE"));
    const QCommandLineOption applyOption(QStringLiteral("apply"));
    const QCommandLineOption takeOverOption(QStringLiteral("take-over"));
    CommandArguments arguments(
        QStringLiteral("ginrei-cli replace-time"),
        {runOption, bibOption, backupOption, handOption, applyOption, takeOverOption});
    switch (arguments.parse(args, 1)) {
        case CommandArguments::Outcome::Parsed:
            break;
        case CommandArguments::Outcome::Help:
            std::fputs(kUsage, stdout);
            return 0;
        case CommandArguments::Outcome::UnknownArgument:
            return usage("unknown argument");
        case CommandArguments::Outcome::MissingValue:
            return usage("option without a valid value");
    }
    const QString folderPath = arguments.positional(0);
    // 0 stands for "not given". A given value other than 1 or 2, including one that is not a
    // number and so becomes 0, is rejected just below. A 0 that survives to the --run and --bib
    // check therefore means the option was missing.
    const int run = arguments.number(runOption).value_or(0);
    if (arguments.isSet(runOption) && run != 1 && run != 2)
        return usage("option without a valid value");
    const int bib = arguments.number(bibOption).value_or(0);
    // Bibs must lie in 1 to 999; as with --run, 0 left over means --bib was not given.
    if (arguments.isSet(bibOption) && (bib < 1 || bib > 999))
        return usage("option without a valid value");
    const QString backupFolder = arguments.value(backupOption);
    const QString handFile = arguments.value(handOption);
    const bool apply = arguments.isSet(applyOption);
    const bool takeOver = arguments.isSet(takeOverOption);
    if (folderPath.isEmpty())
        return usage("no folder given");
    if (run == 0 || bib == 0)
        return usage("--run and --bib are needed");
    // Equal emptiness means both or neither were given; exactly one source is required. An
    // explicitly empty value counts as not given.
    if (backupFolder.isEmpty() == handFile.isEmpty())
        return usage("give either --backup or --hand");
    if (!QFileInfo(folderPath).isDir()) {
        say(QStringLiteral("no such folder: %1").arg(folderPath));
        return 2;
    }

    // Applying writes the race file: only then is the folder's lock taken,
    // and the folder opens for writing only with it.
    Session session;
    // Without --apply no lock is taken and access stays null, which selects the read-only opening
    // below.
    const store::WriteAccess* access = nullptr;
    if (apply &&
        !(access = lockForWriting(session.folderLock, folderPath, "replace-time", takeOver)))
        return 2;
    StderrMessenger messenger;
    timing::ReplacementCalculation calc;
    // The source follows from which of the two options was given, as checked above.
    const timing::ReplacementSource source = backupFolder.isEmpty()
                                                 ? timing::ReplacementSource::Hand
                                                 : timing::ReplacementSource::Backup;
    // The origin handed to applyReplacement is made absolute, so it names the same file or folder
    // whatever the current directory.
    const QString origin =
        QFileInfo(backupFolder.isEmpty() ? handFile : backupFolder).absoluteFilePath();
    try {
        const shell::CompetitionEntry entry =
            access ? shell::openCompetition(session, *access, messenger)
                   : shell::openCompetitionReadOnly(session, folderPath, messenger);
        if (entry == shell::CompetitionEntry::Stay)
            return 2;
        // Run 2 exists only in a two-run event. Run 1 maps to Run1 in a two-run event and to
        // OneRun otherwise.
        if (run == 2 && session.eventRuns != EventRuns::Two) {
            say(QStringLiteral("the event has one run"));
            return 2;
        }
        session.menuMode =
            run == 2 ? Phase::Run2
                     : (session.eventRuns == EventRuns::Two ? Phase::Run1 : Phase::OneRun);
        // Both sources end in the same map, so the calculation below does not depend on where the
        // times came from.
        std::map<int, int> times;
        if (source == timing::ReplacementSource::Backup) {
            times = timing::backupTimes(backupFolder, run);
        } else {
            // The hand file is checked first so a missing file gets its own message; readHandTimes
            // reports a bad file through a non-empty error.
            if (!QFileInfo(handFile).isFile()) {
                say(QStringLiteral("no such file: %1").arg(handFile));
                return 2;
            }
            QString error;
            const timing::HandTimes sheet = timing::readHandTimes(handFile, &error);
            if (!error.isEmpty()) {
                say(error);
                return 2;
            }
            times = timing::handNetTimes(sheet);
        }
        calc = timing::calculateReplacement(
            timing::gatherReplacementInput(session, run, bib, times), bib);
    } catch (const store::StoreError& e) {
        say(e.message());
        return 2;
    }

    // The start order and the passed-over competitors are told before the refusal check, so they
    // appear on stderr even when the time is refused.
    say(calc.orderFromJournal ? QStringLiteral("start order: as started (timing journal)")
                              : QStringLiteral("start order: the start list"));
    for (const timing::SkippedNeighbour& s : calc.skipped)
        say(QStringLiteral("bib %1 passed over: %2").arg(s.bib).arg(skipText(s.reason)));
    // A refusal exits 2 with its reason and leaves stdout empty.
    if (!calc.ok()) {
        say(refusalText(calc));
        return 2;
    }
    QString out;
    for (const timing::Neighbour& n : calc.neighbours) {
        out += QStringLiteral("neighbour\t%1\t%2\t%3\t%4\n")
                   .arg(n.bib)
                   .arg(clock(n.aTime), clock(n.replacement), signedSeconds(n.difference()));
    }
    out += QStringLiteral("correction\t%1\n").arg(signedSeconds(calc.correction));
    out += QStringLiteral("time\t%1\n").arg(clock(calc.time));
    // The table is printed before any storing, so with --apply it is on stdout even when storing
    // then fails with exit 1.
    put(stdout, out);
    // Without --apply the command only reads, and the folder is left unchanged.
    if (!apply)
        return 0;
    try {
        // Failure to store exits 1, keeping it apart from the 2 of a time that cannot be replaced.
        if (!timing::applyReplacement(session, messenger, calc, source, origin))
            return 1;
    } catch (const store::StoreError& e) {
        say(e.message());
        return 1;
    }
    // Confirmed only after applyReplacement has succeeded.
    say(QStringLiteral("stored: bib %1 run %2 %3").arg(bib).arg(run).arg(clock(calc.time)));
    return 0;
}

}  // namespace ginrei::cli
