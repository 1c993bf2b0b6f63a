#include "cli/Commands.h"

#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>
#include <cstring>

namespace {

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
    "  receive FOLDER --phase P --port DEVICE [--frames N]\n"
    "                             record the race timer on DEVICE into the folder\n"
    "  make-demo FOLDER           set up a demo event (settings, 60 competitors in\n"
    "                             three classes, start list registered)\n"
    "  print FOLDER REPORT --phase P ... (--pdf OUT.pdf | --printer NAME)\n"
    "                             print a report (ginrei-cli print --help)\n"
    "\n"
    "  --help                     this text\n";

}  // namespace

int main(int argc, char** argv) {
#ifdef GINREI_HAVE_PRINT
    if (argc > 1 && std::strcmp(argv[1], "print") == 0)
        return ginrei::cli::runPrint(argc, argv);
#endif
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    if (args.isEmpty() || args.first() == QLatin1String("--help") ||
        args.first() == QLatin1String("-h")) {
        std::fputs(kHelp, args.isEmpty() ? stderr : stdout);
        return args.isEmpty() ? 2 : 0;
    }
    const QString command = args.takeFirst();
    if (command == QLatin1String("show"))
        return ginrei::cli::runShow(args);
    if (command == QLatin1String("rank"))
        return ginrei::cli::runRank(args);
    if (command == QLatin1String("receive"))
        return ginrei::cli::runReceive(args);
    if (command == QLatin1String("make-demo"))
        return ginrei::cli::runMakeDemo(args);
    std::fprintf(stderr, "ginrei-cli: unknown command '%s' (see ginrei-cli --help)\n",
                 command.toLocal8Bit().constData());
    return 2;
}
