/*
 * Implements the `run2` command: it reads the class or whole-field scope, the admission limit, the
 * reverse count and the same-order flag, and checks them before touching the folder. It then takes
 * the folder's writer lock and enters the competition through the shell's opening path. Both steps
 * come first because openCompetition needs the write access the lock gives. The request and a
 * class division taken from the session go to buildRunTwoOrder. A refusal prints its message and
 * exits 2, a storage error during the build exits 1, and on success the admitted order is printed
 * as position and bib lines.
 */
#include "cli/Arguments.h"
#include "cli/Commands.h"
#include "cli/Output.h"
#include "cli/WriterLock.h"

#include "core/Messenger.h"
#include "core/Session.h"
#include "core/shell/Shell.h"
#include "core/startorder/RunTwoOrder.h"
#include "core/store/SessionStore.h"
#include "core/store/StoreError.h"

#include <QFileInfo>
#include <cstdio>
#include <optional>

namespace ginrei::cli {
namespace {

const char kRun2Usage[] =
    "usage: ginrei-cli run2 FOLDER (--class K | --overall) --limit L --reverse R [--same-order]\n"
    "                        [--take-over]\n"
    "\n"
    "Builds the second-run start order of class K or of the whole field from\n"
    "the first-run results in FOLDER, as the second-run order screen does:\n"
    "the best L finishers of run 1 are admitted (with everyone tied with the\n"
    "L-th), the best R of them start in reverse order (with everyone tied\n"
    "with the R-th); the others of the class or field are not admitted.\n"
    "Writes the first-run order, the parameters, the run-1 statuses and the\n"
    "progress record, and prints the order, one \"position<TAB>bib\" line each.\n"
    "  --same-order   the second run starts in the first run's order; nobody\n"
    "                 is cut and L and R may be left out\n"
    "A refused build (its message on stderr) writes nothing and exits 2.\n";

// Prints the problem and a pointer to --help, not the usage text itself, and returns 2, the exit
// code every argument error of this command uses.
int usage(const char* why) {
    std::fprintf(stderr, "ginrei-cli run2: %s (see ginrei-cli run2 --help)\n", why);
    return 2;
}

}  // namespace

int runRun2(const QStringList& args) {
    const QCommandLineOption classOption(QStringLiteral("class"), QString(), QStringLiteral("K"));
    const QCommandLineOption limitOption(QStringLiteral("limit"), QString(), QStringLiteral("L"));
    const QCommandLineOption reverseOption(QStringLiteral("reverse"), QString(),
                                           QStringLiteral("R"));
    const QCommandLineOption overallOption(QStringLiteral("overall"));
    const QCommandLineOption sameOrderOption(QStringLiteral("same-order"));
    const QCommandLineOption takeOverOption(QStringLiteral("take-over"));
    CommandArguments arguments(
        QStringLiteral("ginrei-cli run2"),
        {classOption, limitOption, reverseOption, overallOption, sameOrderOption, takeOverOption});
    // The message for a count that is missing or no whole number.
    const auto countMissing = [](const QString& option) {
        if (option == u"--class")
            return usage("--class needs a class number");
        // Any name other than --class and --limit gets the --reverse message, so the lambda is
        // only to be called with these three option names.
        return usage(option == u"--limit" ? "--limit needs a number" : "--reverse needs a number");
    };
    switch (arguments.parse(args, 1)) {
        case CommandArguments::Outcome::Parsed:
            break;
        case CommandArguments::Outcome::Help:
            std::fputs(kRun2Usage, stdout);
            std::fputs(kTakeOverHelp, stdout);
            return 0;
        case CommandArguments::Outcome::UnknownArgument:
            return usage("unknown argument");
        case CommandArguments::Outcome::MissingValue:
            // The parser reports which option lacked its value, so the message names the right
            // count.
            return countMissing(arguments.optionWithoutValue());
    }
    const QString folderPath = arguments.positional(0);
    const std::optional<int> classNo = arguments.number(classOption);
    const std::optional<int> limit = arguments.number(limitOption);
    const std::optional<int> reverse = arguments.number(reverseOption);
    // number() gives nothing both when the option is absent and when its value is not a whole
    // number; isSet tells the two apart, so only a given but unreadable value is reported here.
    if (arguments.isSet(classOption) && !classNo)
        return countMissing(QStringLiteral("--class"));
    if (arguments.isSet(limitOption) && !limit)
        return countMissing(QStringLiteral("--limit"));
    if (arguments.isSet(reverseOption) && !reverse)
        return countMissing(QStringLiteral("--reverse"));
    const bool overall = arguments.isSet(overallOption);
    const bool sameOrder = arguments.isSet(sameOrderOption);
    const bool takeOver = arguments.isSet(takeOverOption);
    if (folderPath.isEmpty())
        return usage("no folder given");
    // Equality catches both wrong cases at once: both given (true == true) and neither given
    // (false == false).
    if (overall == classNo.has_value())
        return usage("give either --class K or --overall");
    // The check uses MaxOrderClasses while the message states 1 to 10, so the two agree only while
    // that constant is 10.
    if (classNo && (*classNo < 1 || *classNo > startorder::MaxOrderClasses))
        return usage("--class must be 1 to 10");
    // With --same-order, a missing L or R becomes 0 through the value_or calls below.
    if (!sameOrder && (!limit || !reverse))
        return usage("--limit and --reverse are needed unless --same-order is given");
    // A folder that is not there is a mistake, not a new event.
    if (!QFileInfo(folderPath).isDir()) {
        put(stderr, QStringLiteral("ginrei-cli run2: no such folder: %1\n").arg(folderPath));
        return 2;
    }

    // The order is written into the folder: one writer at a time. The
    // session as the program has it in the run-1 menu, entered the
    // program's way (refusals included).
    Session session;
    const store::WriteAccess* access =
        lockForWriting(session.folderLock, folderPath, "run2", takeOver);
    if (!access)
        return 2;
    StderrMessenger messenger;
    try {
        // Stay means the competition was not entered; the command then exits 2 before any order is
        // built.
        if (shell::openCompetition(session, *access, messenger) == shell::CompetitionEntry::Stay)
            return 2;
    } catch (const store::StoreError& e) {
        put(stderr, QStringLiteral("ginrei-cli run2: %1\n").arg(e.message()));
        return 2;
    }
    startorder::ClassDivision classes;
    classes.classesInUse = classesInUse(session);
    // When classes are not in use the division gets a class count of 1, whatever the session's
    // class table holds.
    classes.classCount = classes.classesInUse ? session.classes.classCount : 1;

    startorder::RunTwoRequest request;
    request.scope = overall ? startorder::RunTwoScope::wholeField()
                            : startorder::RunTwoScope::ofClass(*classNo);
    // Zero only when the option was left out, which the check above allows only with --same-order.
    request.startLimit = limit.value_or(0);
    request.reverseCount = reverse.value_or(0);
    request.sameOrderAsRunOne = sameOrder;

    startorder::RunTwoBuild build;
    try {
        build = startorder::buildRunTwoOrder(session.folder, classes, request);
    } catch (const store::StoreError& e) {
        put(stderr, QStringLiteral("ginrei-cli run2: %1\n").arg(e.message()));
        return 1;
    }
    // Refusal is checked after the build, and the command exits 2, the same code as an argument
    // error.
    if (build.refused()) {
        put(stderr, startorder::refusalMessage(build) + u'\n');
        return 2;
    }
    QString out;
    // Only the first admittedCount entries of runTwoSequence are printed, numbered from 1 by their
    // place in the sequence; all lines are gathered and written in one put.
    for (int k = 0; k < build.admittedCount(); ++k)
        out += QStringLiteral("%1\t%2\n").arg(k + 1).arg(build.runTwoSequence[size_t(k)].bib);
    put(stdout, out);
    return 0;
}

}  // namespace ginrei::cli
