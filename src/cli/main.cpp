/*
 * Entry point of the command-line tool: it picks a command by the first argument and passes the
 * remaining arguments to the matching run function, whose return value becomes the exit code.
 * Before anything else, a write over the file-size limit is set to fail like any other write. The
 * print command is matched first, on the raw argv, and only in builds that define
 * GINREI_HAVE_PRINT. Every other command shares the QCoreApplication created here.
 */
#include "cli/Commands.h"
#include "core/store/Platform.h"

#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>
#include <cstring>

namespace {

// The summary printed for --help, -h or a missing command; several commands have their own --help
// with their options.
const char kHelp[] =
    "usage: ginrei-cli COMMAND ...\n"
    "\n"
    "Headless commands on an event folder.\n"
    "\n"
    "  show FOLDER TABLE          print the records of one data file\n"
    "                             (ginrei-cli show --help lists the tables)\n"
    "  rank FOLDER --phase P [--overall] [--grid]\n"
    "                             rank the event for phase P (2, 4 or 5) and\n"
    "                             print the ranking list written\n"
    "  receive FOLDER --phase P [--port DEVICE] [--frames N] [--take-over]\n"
    "                             record the race timer into the folder\n"
    "  make-demo FOLDER [--force] set up a demo event (settings, 60 competitors in\n"
    "                             three classes, start list registered)\n"
    "  run2 FOLDER (--class K | --overall) --limit L --reverse R [--same-order]\n"
    "                             build the second-run start order and print it\n"
    "  replay FOLDER --journal FILE [--run 1|2] --into NEWFOLDER\n"
    "                             rebuild the race data from a timing journal\n"
    "  journal FOLDER             print the timing journal as a table\n"
    "  replace-time FOLDER --run R --bib N (--backup FOLDER_B | --hand FILE) [--apply]\n"
    "                             a missed time from a backup timer or hand times\n"
    "  compare FOLDER_A FOLDER_B --run R\n"
    "                             the times of two timers side by side\n"
    "  print FOLDER REPORT --phase P ... (--pdf OUT.pdf | --printer NAME)\n"
    "                             print a report (ginrei-cli print --help)\n"
    "  penalty FOLDER --phase P [--class K]\n"
    "                             the race penalty of each class as the penalty\n"
    "                             screen shows it (P 2 or 5; writes nothing)\n"
    "  serve FOLDER --port PORT   serve live results to browsers on the network\n"
    "                             (read-only; ginrei-cli serve --help)\n"
    "  import FOLDER FILE --kind own|saj|saj-text [--sort KEY] [--replace]\n"
    "                             replace the competitors with a list from a file\n"
    "                             (ginrei-cli import --help)\n"
    "  export-xlsx FOLDER OUT.xlsx --phase P [--no-header]\n"
    "                             write the results workbook, one sheet a class\n"
    "                             (ginrei-cli export-xlsx --help)\n"
    "\n"
    "Commands that write take the folder's lock (ginrei.lock): one writer per\n"
    "event folder. --take-over takes it from a program on another machine.\n"
    "\n"
    "  --help                     this text\n";

}  // namespace

int main(int argc, char** argv) {
    // A write past the file-size limit (ulimit -f) fails and is reported
    // like any other failed write instead of killing the command.
    ginrei::store::platform::reportOverLimitWrites();
#ifdef GINREI_HAVE_PRINT
    // This runs before QCoreApplication exists, so runPrint gets argc and argv unparsed. In a
    // build without GINREI_HAVE_PRINT, "print" falls through to the unknown-command message.
    if (argc > 1 && std::strcmp(argv[1], "print") == 0)
        return ginrei::cli::runPrint(argc, argv);
#endif
    QCoreApplication app(argc, argv);
    // arguments() gives argv as QStrings. Removing the first entry drops the program path, so the
    // command comes first.
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    if (args.isEmpty() || args.first() == QLatin1String("--help") ||
        args.first() == QLatin1String("-h")) {
        // A missing command is a usage error, so the help goes to stderr with exit code 2. Help
        // that was asked for is normal output, so it goes to stdout with 0.
        std::fputs(kHelp, args.isEmpty() ? stderr : stdout);
        return args.isEmpty() ? 2 : 0;
    }
    // takeFirst leaves only the command's own arguments: for "ginrei-cli rank F --phase 2",
    // runRank gets F, --phase and 2.
    const QString command = args.takeFirst();
    if (command == QLatin1String("show"))
        return ginrei::cli::runShow(args);
    if (command == QLatin1String("rank"))
        return ginrei::cli::runRank(args);
    if (command == QLatin1String("receive"))
        return ginrei::cli::runReceive(args);
    if (command == QLatin1String("make-demo"))
        return ginrei::cli::runMakeDemo(args);
    if (command == QLatin1String("run2"))
        return ginrei::cli::runRun2(args);
    if (command == QLatin1String("replay"))
        return ginrei::cli::runReplay(args);
    if (command == QLatin1String("journal"))
        return ginrei::cli::runJournal(args);
    if (command == QLatin1String("replace-time"))
        return ginrei::cli::runReplaceTime(args);
    if (command == QLatin1String("compare"))
        return ginrei::cli::runCompare(args);
    if (command == QLatin1String("serve"))
        return ginrei::cli::runServe(args);
    if (command == QLatin1String("penalty"))
        return ginrei::cli::runPenalty(args);
    if (command == QLatin1String("import"))
        return ginrei::cli::runImport(args);
    if (command == QLatin1String("export-xlsx"))
        return ginrei::cli::runExportXlsx(args);
    // The command is printed in the local 8-bit encoding for the terminal, and exits with 2 like a
    // missing command.
    std::fprintf(stderr, "ginrei-cli: unknown command '%s' (see ginrei-cli --help)\n",
                 command.toLocal8Bit().constData());
    return 2;
}
