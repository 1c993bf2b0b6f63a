/*
 * Ranks one phase of the event in a folder and prints the ranking as tab-separated lines on
 * stdout. runRank parses and checks the options, takes the folder's write lock, then has
 * setUpSession open the competition and set the phase on the session. After that it calls either
 * rankOverall or refreshRanking and formats the result. The exit code is 0 on success or help. It
 * is 2 for usage, lock and opening failures, and 1 when the store fails during ranking itself.
 */
#include "cli/Arguments.h"
#include "cli/Commands.h"
#include "cli/Output.h"
#include "cli/WriterLock.h"

#include "core/Messenger.h"
#include "core/Session.h"
#include "core/shell/Shell.h"
#include "core/results/Ranking.h"
#include "core/results/TimeValues.h"
#include "core/store/SessionStore.h"
#include "core/store/StoreError.h"

#include <QFileInfo>
#include <cstdio>

namespace ginrei::cli {
namespace {

const char kRankUsage[] =
    "usage: ginrei-cli rank FOLDER --phase P [--overall | --grid] [--take-over]\n"
    "\n"
    "Ranks the event in FOLDER for phase P (2 single run, 4 run 1, 5 run 2)\n"
    "as the program does, writes the ranking list and prints it:\n"
    "  (default)   the class ranking (Soppou.dat): class, position, bib\n"
    "  --overall   the overall ranking (total.dat): class, position, bib\n"
    "  --grid      the timing screen's ranking grids instead:\n"
    "              class, rank, bib, time, name, affiliation\n"
    "  --take-over the folder from a program on another machine that no\n"
    "              longer writes there\n";

// Returns the exit code 2, so each caller can return usage(...) directly.
int usage(const char* why) {
    std::fprintf(stderr, "ginrei-cli rank: %s (see ginrei-cli rank --help)\n", why);
    return 2;
}

// The session as the program has it on entering the competition menus,
// entered the program's way (refusals included); false when refused.
bool setUpSession(Session& session, const store::WriteAccess& access, Phase phase,
                  Messenger& messenger) {
    // Stay means the competition was not entered; runRank then exits 2 without ranking.
    if (shell::openCompetition(session, access, messenger) == shell::CompetitionEntry::Stay)
        return false;
    // The phase is set only once opening has succeeded, so the session carries the requested phase
    // into the ranking calls.
    session.menuMode = phase;
    return true;
}

}  // namespace

int runRank(const QStringList& args) {
    const QCommandLineOption phaseOption(QStringLiteral("phase"), QString(), QStringLiteral("P"));
    const QCommandLineOption overallOption(QStringLiteral("overall"));
    const QCommandLineOption gridOption(QStringLiteral("grid"));
    const QCommandLineOption takeOverOption(QStringLiteral("take-over"));
    CommandArguments arguments(QStringLiteral("ginrei-cli rank"),
                               {phaseOption, overallOption, gridOption, takeOverOption});
    switch (arguments.parse(args, 1)) {
        case CommandArguments::Outcome::Parsed:
            break;
        case CommandArguments::Outcome::Help:
            std::fputs(kRankUsage, stdout);
            return 0;
        case CommandArguments::Outcome::UnknownArgument:
            return usage("unknown argument");
        case CommandArguments::Outcome::MissingValue:
            return usage("--phase needs a number");
    }
    const QString folderPath = arguments.positional(0);
    std::optional<Phase> phase;
    if (arguments.isSet(phaseOption)) {
        const std::optional<int> n = arguments.number(phaseOption);
        if (!n)
            return usage("--phase needs a number");
        // timingPhaseFromNumber gives no phase for numbers other than those accepted; that case,
        // like a missing --phase, is caught by the !phase check below.
        phase = timingPhaseFromNumber(*n);
    }
    const bool overall = arguments.isSet(overallOption);
    const bool grid = arguments.isSet(gridOption);
    const bool takeOver = arguments.isSet(takeOverOption);
    // The checks run after every option is read, in a fixed order: folder, phase, then the
    // --overall/--grid conflict.
    if (folderPath.isEmpty())
        return usage("no folder given");
    if (!phase)
        return usage("--phase must be 2, 4 or 5");
    if (overall && grid)
        return usage("--overall and --grid exclude each other");
    // Choosing a folder in the program creates its missing data files, but
    // a folder that is not there is a mistake, not a new event.
    if (!QFileInfo(folderPath).isDir()) {
        put(stderr, QStringLiteral("ginrei-cli rank: no such folder: %1\n").arg(folderPath));
        return 2;
    }

    // Ranking writes the ranking lists: one writer at a time.
    Session session;
    // The lock is held in session.folderLock, so it lasts as long as session, until runRank
    // returns; a null access ends the command with 2.
    const store::WriteAccess* access =
        lockForWriting(session.folderLock, folderPath, "rank", takeOver);
    if (!access)
        return 2;
    StderrMessenger messenger;
    // A store error while opening is a set-up failure and exits 2; the same error during ranking
    // exits 1.
    try {
        if (!setUpSession(session, *access, *phase, messenger))
            return 2;
    } catch (const store::StoreError& e) {
        put(stderr, QStringLiteral("ginrei-cli rank: %1\n").arg(e.message()));
        return 2;
    }

    // Lines are collected here and printed only at the end, so a store error part-way leaves
    // stdout empty.
    QString out;
    try {
        RankingState ranking;
        if (overall) {
            results::rankOverall(session, messenger, ranking);
            // The overall order is 1-based up to overallCount inclusive, and the class column is
            // always 1: with overallCount 2 this prints "1\t1\t<bib>" and "1\t2\t<bib>".
            for (int k = 1; k <= ranking.overallCount; ++k) {
                out += QStringLiteral("1\t%1\t%2\n").arg(k).arg(ranking.overallOrder[k]);
            }
        } else {
            results::RankingGrids grids;
            // Grids are filled only for --grid; otherwise nullptr is passed and grids stays
            // unused.
            results::refreshRanking(session, messenger, ranking, grid ? &grids : nullptr);
            // Classes are numbered 1 to 10 in both the grids and the class tables.
            for (int c = 1; c <= 10; ++c) {
                if (grid) {
                    for (const results::RankingGridRow& r : grids.classRows[c]) {
                        out += QStringLiteral("%1\t%2\t%3\t%4\t%5\t%6\n")
                                   .arg(c)
                                   .arg(r.rank)
                                   .arg(r.bib)
                                   .arg(r.totalHundredths
                                            ? results::formatSeconds(
                                                  static_cast<double>(*r.totalHundredths) / 100)
                                            : results::showTimeText(r.storedTime),
                                        r.name, r.affiliation);
                    }
                    // In grid mode only grid rows are printed, never the class-table lines below.
                    continue;
                }
                for (int k = 1; k <= ranking.classRankCount[c]; ++k) {
                    out += QStringLiteral("%1\t%2\t%3\n")
                               .arg(c)
                               .arg(k)
                               .arg(ranking.classRankTable[c][k]);
                }
            }
        }
    } catch (const store::StoreError& e) {
        put(stderr, QStringLiteral("ginrei-cli rank: %1\n").arg(e.message()));
        // Exit 1 marks a failure after the session was set up, as opposed to the 2 of argument and
        // opening problems.
        return 1;
    }
    put(stdout, out);
    return 0;
}

}  // namespace ginrei::cli
