// ginrei-cli compare: the times two timers stored for one run, side by
// side, with what a chief of timing looks for after each run flagged.
#include "cli/Arguments.h"
#include "cli/Commands.h"
#include "cli/Output.h"

#include "core/store/StoreError.h"
#include "core/timing/ReplacementTime.h"

#include <limits>
#include <cstdio>
#include <cstdlib>

namespace ginrei::cli {

namespace {

// Printed to stdout for --help, and to stderr after every usage error, so the two streams carry
// the same text.
const char kUsage[] =
    "usage: ginrei-cli compare FOLDER_A FOLDER_B --run 1|2\n"
    "\n"
    "Compares the times of run 1 or 2 in two event folders recorded from two\n"
    "timers (A the main one, B the backup). Prints a title line, then one\n"
    "line per bib either folder has a time or a DS/DF/DQ for:\n"
    "  bib<TAB>A<TAB>B<TAB>A-B<TAB>flag\n"
    "times as M:SS.hh (or the mark), the difference in seconds; flag is\n"
    "A-only or B-only when one timer has no time, differs when the times\n"
    "are more than 0.01 s apart, else empty. Writes nothing.\n";

// Writes the problem on its own line, then the full usage, and returns 2, the bad-arguments exit
// code, so each check can simply return usage(...).
int usage(const char* problem) {
    std::fprintf(stderr, "ginrei-cli compare: %s\n", problem);
    std::fputs(kUsage, stderr);
    return 2;
}

// A nonzero status picks its mark by index (1 DS, 2 DF, 3 DQ); status 0 with no positive time
// means no time was stored and gives an empty column. Times are in hundredths of a second, as the
// difference below reads them.
QString shown(const timing::StoredRun& s) {
    static const char* const marks[] = {"", "DS", "DF", "DQ"};
    if (s.status != 0)
        return QString::fromLatin1(marks[s.status]);
    if (s.time <= 0)
        return {};
    return timing::minutesText(s.time) + u':' + timing::secondsText(s.time);
}

// Same and Marks both leave the flag column empty, matching the usage text, which names only
// differs, A-only and B-only.
QString flagText(timing::ComparedBib::Flag flag) {
    using Flag = timing::ComparedBib::Flag;
    switch (flag) {
        case Flag::Differs:
            return QStringLiteral("differs");
        case Flag::AOnly:
            return QStringLiteral("A-only");
        case Flag::BOnly:
            return QStringLiteral("B-only");
        case Flag::Same:
        case Flag::Marks:
            break;
    }
    return {};
}

}  // namespace

int runCompare(const QStringList& args) {
    const QCommandLineOption runOption(QStringLiteral("run"), QString(), QStringLiteral("R"));
    CommandArguments arguments(QStringLiteral("ginrei-cli compare"), {runOption});
    // No limit on positional arguments here: their count is checked below, so the message can say
    // "give two folders".
    switch (arguments.parse(args, std::numeric_limits<qsizetype>::max())) {
        case CommandArguments::Outcome::Parsed:
            break;
        case CommandArguments::Outcome::Help:
            std::fputs(kUsage, stdout);
            return 0;
        case CommandArguments::Outcome::UnknownArgument:
            return usage("unknown argument");
        // --run is the only option that takes a value, so a missing value can only be a trailing
        // --run.
        case CommandArguments::Outcome::MissingValue:
            return usage("--run must be 1 or 2");
    }
    // An absent --run and a --run that is not a whole number both become 0. A set but bad value is
    // refused at once; an absent one is refused only after the folder count, at the run == 0
    // check.
    const int run = arguments.number(runOption).value_or(0);
    if (arguments.isSet(runOption) && run != 1 && run != 2)
        return usage("--run must be 1 or 2");
    // positional() gives an empty text for an argument not given, so the list can be built before
    // the count is checked.
    const QStringList folders = {arguments.positional(0), arguments.positional(1)};
    if (arguments.positionalCount() != 2)
        return usage("give two folders");
    if (run == 0)
        return usage("--run must be 1 or 2");
    std::vector<timing::ComparedBib> lines;
    try {
        lines = timing::compareTimers(folders[0], folders[1], run);
    } catch (const store::StoreError& e) {
        put(stderr, QStringLiteral("ginrei-cli compare: %1\n").arg(e.message()));
        return 2;
    }
    QString out = QStringLiteral("bib\tA\tB\tA-B\tflag\n");
    for (const timing::ComparedBib& c : lines) {
        QString difference;
        // Worked example: A 6234 and B 6250 give d = -16, printed "-0.16"; A 12345 and B 12000
        // give "+3.45". The sign is written apart from the absolute value so that -16 does not
        // come out as "0.-16"; equal times print "+0.00".
        if (c.a.finished() && c.b.finished()) {
            const int d = c.a.time - c.b.time;
            difference =
                (d < 0 ? u'-' : u'+') + QStringLiteral("%1.%2")
                                            .arg(std::abs(d) / 100)
                                            .arg(std::abs(d) % 100, 2, 10, QLatin1Char('0'));
        }
        // The bib fills %1 first; the multi-argument arg then fills %2 to %5 in one pass, so a '%'
        // inside a mark or time is never taken for a placeholder.
        out += QStringLiteral("%1\t%2\t%3\t%4\t%5\n")
                   .arg(c.bib)
                   .arg(shown(c.a), shown(c.b), difference, flagText(c.flag));
    }
    // With no bibs in either folder only the title line is printed, and the exit code is still 0.
    put(stdout, out);
    return 0;
}

}  // namespace ginrei::cli
