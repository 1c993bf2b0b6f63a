#include "cli/Commands.h"
#include "cli/Output.h"

#include "core/Messenger.h"
#include "core/Session.h"
#include "core/reports/FlashReport.h"
#include "core/reports/PassingTableReport.h"
#include "core/reports/ReportText.h"
#include "core/reports/ResultsReport.h"
#include "core/reports/StartListReport.h"
#include "core/shell/Menus.h"
#include "core/shell/Shell.h"
#include "core/startorder/RunTwoOrder.h"
#include "core/store/SessionStore.h"
#include "core/store/StoreError.h"
#include "print/PrintTarget.h"
#include "print/RecordingPage.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace ginrei::cli {
namespace {

const char kPrintUsage[] =
    "usage: ginrei-cli print FOLDER REPORT --phase P [--class K | --overall] [--no-header]\n"
    "                        [--font mincho|gothic] [--size 9|10|11] [--copies N]\n"
    "                        [--per-page 60|80|100|120] [--points | --no-points]\n"
    "                        [--places N] [--provisional]\n"
    "                        (--pdf OUT.pdf | --printer NAME)\n"
    "\n"
    "Prints a report of the event in FOLDER as the program prints it, to a PDF\n"
    "file or to an installed printer. REPORT is:\n"
    "  startlist   the start list: phase 1 or 3 the first run, 4 the second run\n"
    "              in its built order, 9 the second run in the first-run order\n"
    "  passing     the passing-record table that follows that start list\n"
    "              (--per-page boxes a page, 60 unless given)\n"
    "  results     the official results: phase 2 a one-run event, 4 run 1 and\n"
    "              5 the final results of a two-run event; --points or\n"
    "              --no-points prints the race points or leaves them out (by\n"
    "              default they are printed when the event uses race points);\n"
    "              with competitors still to come the list is refused unless\n"
    "              --provisional prints it as provisional results\n"
    "  flash       the flash report of the race so far: phase 2 a one-run\n"
    "              event, 4 run 1 and 5 run 2 of a two-run event; --places N\n"
    "              prints the first N places (40 unless given)\n"
    "Defaults: class 1, font mincho, size 10, one copy, with the header block.\n"
    "Exit codes: 0 printed, 2 bad arguments or refused (the reason on stderr),\n"
    "1 the printer or the file failed.\n";

int usage(const char* why) {
    std::fprintf(stderr, "ginrei-cli print: %s (see ginrei-cli print --help)\n", why);
    return 2;
}

struct PrintArgs {
    QString folder;
    QString report;
    std::optional<Phase> phase;  // set once parse has checked it
    int classNo = 1;
    bool overall = false;
    bool noHeader = false;
    QString font = QStringLiteral("mincho");
    int size = 10;
    int copies = 1;
    int perPage = 60;
    QString pdf;
    QString printer;
    bool printerGiven = false;
    std::optional<bool> points;  // results: --points / --no-points
    int places = 40;             // flash: places printed
    bool provisional = false;    // results: print an incomplete list as provisional
};

// Parses the arguments; an error text, or empty when they are sound.
const char* parse(const QStringList& args, PrintArgs& a, bool& help) {
    QStringList positional;
    for (int i = 0; i < args.size(); ++i) {
        const QString& s = args[i];
        auto value = [&](QString& out) {
            if (i + 1 >= args.size())
                return false;
            out = args[++i];
            return true;
        };
        auto number = [&](int& out) {
            QString v;
            bool ok = value(v);
            out = ok ? v.toInt(&ok) : 0;
            return ok;
        };
        if (s == u"--help" || s == u"-h") {
            help = true;
            return nullptr;
        } else if (s == u"--phase") {
            int n = 0;
            if (!number(n))
                return "--phase needs a number";
            a.phase = phaseFromNumber(n);
        } else if (s == u"--class") {
            if (!number(a.classNo) || a.classNo < 1 || a.classNo > 10)
                return "--class needs a class number 1 to 10";
        } else if (s == u"--overall") {
            a.overall = true;
        } else if (s == u"--no-header") {
            a.noHeader = true;
        } else if (s == u"--font") {
            if (!value(a.font) || (a.font != u"mincho" && a.font != u"gothic"))
                return "--font must be mincho or gothic";
        } else if (s == u"--size") {
            if (!number(a.size) || a.size < 9 || a.size > 11)
                return "--size must be 9, 10 or 11";
        } else if (s == u"--copies") {
            QString v;
            if (!value(v))
                return "--copies needs a number";
            a.copies = print::copiesFromText(v);
        } else if (s == u"--per-page") {
            if (!number(a.perPage) ||
                (a.perPage != 60 && a.perPage != 80 && a.perPage != 100 && a.perPage != 120))
                return "--per-page must be 60, 80, 100 or 120";
        } else if (s == u"--points" || s == u"--no-points") {
            const bool on = s == u"--points";
            if (a.points && *a.points != on)
                return "--points and --no-points exclude each other";
            a.points = on;
        } else if (s == u"--provisional") {
            a.provisional = true;
        } else if (s == u"--places") {
            if (!number(a.places) || a.places < 1)
                return "--places needs a number from 1";
        } else if (s == u"--pdf") {
            if (!value(a.pdf) || a.pdf.isEmpty())
                return "--pdf needs a file name";
        } else if (s == u"--printer") {
            if (!value(a.printer))
                return "--printer needs a printer name";
            a.printerGiven = true;
        } else if (s.startsWith(u"--")) {
            return "unknown option";
        } else {
            positional << s;
        }
    }
    if (positional.size() != 2)
        return "give FOLDER and REPORT";
    a.folder = positional[0];
    a.report = positional[1];
    const bool raceReport = a.report == u"results" || a.report == u"flash";
    if (a.report != u"startlist" && a.report != u"passing" && !raceReport)
        return "REPORT must be startlist, passing, results or flash";
    if (raceReport) {
        if (!a.phase || !isTimingPhase(*a.phase))
            return "--phase must be 2 (one run), 4 (run 1 of two) or 5 (run 2 / final)";
    } else if (!a.phase || (!isPreRace(*a.phase) && startListRun(*a.phase) != 2)) {
        return "--phase must be 1 or 3 (first run), 4 or 9 (second run)";
    }
    if (a.provisional && a.report != u"results")
        return "--provisional is for results only";
    if (a.points && a.report != u"results")
        return "--points and --no-points are for results only";
    if (args.contains(QStringLiteral("--places")) && a.report != u"flash")
        return "--places is for flash only";
    if (a.pdf.isEmpty() == !a.printerGiven)
        return "give exactly one of --pdf and --printer";
    if (a.overall && args.contains(QStringLiteral("--class")))
        return "--class and --overall exclude each other";
    return nullptr;
}

// The session as the menus leave it for phase P, entered the program's way
// (refusals included); false when refused.
bool setUpSession(Session& session, const PrintArgs& a, Messenger& messenger) {
    if (shell::openCompetition(session, a.folder, messenger) == shell::CompetitionEntry::Stay)
        return false;
    session.menuMode = *a.phase;
    return true;
}

// The gate the program applies before the report, with its message; true
// when the report may be printed. Keeps the second-run order the report
// prints from in the report choices, as the order screen does.
bool passGate(Session& session, reports::ReportState& choices, const PrintArgs& a,
              Messenger& messenger) {
    if (a.report == u"results" || a.report == u"flash") {
        // The phase must be one the event has: a one-run event has only
        // its single run, a two-run event run 1 and the final.
        if ((a.phase == Phase::OneRun) != (session.eventRuns == 1)) {
            messenger.inform(
                a.phase == Phase::OneRun
                    ? QStringLiteral("２本目のある大会です。--phase 4 か 5 を指定してください。")
                    : QStringLiteral("１本だけの大会です。--phase 2 を指定してください。"));
            return false;
        }
        return shell::requireStartList(session, messenger, shell::startListRefusalPrint());
    }
    if (isPreRace(*a.phase))
        return shell::requireStartList(session, messenger, shell::startListRefusalPrint());
    store::loadProgress(session);
    if (session.progress.secondRunState != 1) {
        messenger.inform(QStringLiteral("２本目のスタート順が作成されていません。"));
        return false;
    }
    if (a.phase == Phase::Run1) {
        // The order the second-run order screen built, made again from the
        // stored first run and the stored limits of the class or field.
        startorder::ClassDivision classes{
            session.settings.classOption != 0 && session.activeClassMode != 0,
            session.classes.classCount};
        startorder::RunTwoRequest request;
        const store::CutParameters limits = a.overall ? session.folder.loadCutParametersTotal()
                                                      : session.folder.loadCutParameters(a.classNo);
        request.scope = a.overall || !classes.classesInUse
                            ? startorder::RunTwoScope::wholeField()
                            : startorder::RunTwoScope::ofClass(a.classNo);
        request.startLimit = limits.startLimit;
        request.reverseCount = limits.reverseCount;
        const startorder::RunTwoBuild build =
            startorder::previewRunTwoOrder(session.folder, classes, request);
        if (build.refused()) {
            messenger.inform(startorder::refusalMessage(build));
            return false;
        }
        startorder::keepRunTwoBuild(choices.runTwo, build);
    }
    choices.runTwo.sameOrderAsRunOne = a.phase == Phase::Run2InRun1Order;
    return true;
}

int printReport(Session& session, reports::ReportState& state, const PrintArgs& a,
                Messenger& messenger) {
    // Results with competitors still to come print only when asked for as
    // provisional; the refusal names the first of them and writes nothing.
    results::ResultList list;
    if (a.report == u"results") {
        list = results::ResultList::read(session, reports::reportScope(session, state));
        if (reports::isProvisional(list) && !a.provisional) {
            messenger.inform(reports::stillToComeMessage(list) +
                             QStringLiteral("暫定成績表は --provisional で印刷します。"));
            return 2;
        }
    }
    const print::PrintTarget target = a.pdf.isEmpty()
                                          ? print::PrintTarget::printer(a.printer, a.copies)
                                          : print::PrintTarget::pdf(a.pdf);
    if (a.report == u"passing" && a.phase == Phase::Run2InRun1Order) {
        // The table follows the bibs the same-order start list prints.
        print::RecordingPage discarded;
        reports::printStartList(discarded, session, state);
    }
    QString error;
    std::unique_ptr<print::PainterPage> page =
        print::openPage(target,
                        a.report == u"passing"   ? QStringLiteral("通過記録表")
                        : a.report == u"results" ? QStringLiteral("公式成績表")
                        : a.report == u"flash"   ? QStringLiteral("速報")
                                                 : QStringLiteral("スタートリスト"),
                        &error);
    if (!page) {
        put(stderr, QStringLiteral("ginrei-cli print: %1\n").arg(error));
        return 1;
    }
    // Times typed by hand are marked on the results and the flash report.
    QString journalError;
    const reports::HandCorrected handCorrected =
        a.report == u"results" || a.report == u"flash"
            ? reports::readHandCorrected(session.folder.path(), &journalError)
            : reports::HandCorrected{};
    if (!journalError.isEmpty())
        messenger.inform(reports::handMarksIncompleteMessage(journalError));
    bool delivered = false;
    if (a.report == u"startlist") {
        delivered = reports::printStartList(*page, session, state).delivered;
    } else if (a.report == u"results") {
        delivered =
            reports::printResults(*page, session, state, list, handCorrected, a.points).delivered;
    } else if (a.report == u"flash") {
        reports::FlashRequest request;
        request.flashClass = a.classNo;
        request.wholeField = a.overall;
        request.places = a.places;
        request.font = state.font;
        const results::ResultList list =
            results::ResultList::read(session, reports::flashScope(session, request));
        delivered =
            reports::printFlashReport(*page, session, request, list, handCorrected).delivered;
    } else {
        const int choice = a.perPage / 20 - 2;  // 60 -> 1 ... 120 -> 4
        delivered = reports::printPassingTable(*page, session, state,
                                               static_cast<reports::PassingPerPage>(choice))
                        .delivered;
    }
    if (!delivered) {
        put(stderr, QStringLiteral("ginrei-cli print: %1\n").arg(page->error()));
        if (target.toPdf)
            QFile::remove(target.pdfPath);  // a half-written file is no report
        return 1;
    }
    return 0;
}

}  // namespace

int runPrint(int argc, char** argv) {
    // No window is ever shown: draw offscreen unless told otherwise.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments();
    args.remove(0, std::min<qsizetype>(2, args.size()));  // the program and "print"

    PrintArgs a;
    bool help = false;
    if (const char* why = parse(args, a, help))
        return usage(why);
    if (help) {
        std::fputs(kPrintUsage, stdout);
        return 0;
    }
    if (!QFileInfo(a.folder).isDir()) {
        put(stderr, QStringLiteral("ginrei-cli print: no such folder: %1\n").arg(a.folder));
        return 2;
    }

    Session session;
    reports::ReportState state;
    state.currentClass = a.classNo;
    state.noClassSplit = a.overall ? 1 : 0;
    state.omitHeader = a.noHeader ? 1 : 0;
    state.font.name = a.font == u"gothic" ? reports::gothicFontName() : reports::minchoFontName();
    state.font.size = a.size;
    StderrMessenger messenger;
    try {
        if (!setUpSession(session, a, messenger))
            return 2;
        if (!passGate(session, state, a, messenger))
            return 2;
        return printReport(session, state, a, messenger);
    } catch (const store::StoreError& e) {
        put(stderr, QStringLiteral("ginrei-cli print: %1\n").arg(e.message()));
        return 1;
    }
}

}  // namespace ginrei::cli
