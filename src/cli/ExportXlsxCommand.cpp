// ginrei-cli export-xlsx FOLDER OUT.xlsx --phase 2|4|5 [--no-header]: writes
// the results workbook of the event, as "ｴｸｾﾙに出力" of the print options
// screen does.

#include "cli/Commands.h"
#include "cli/Output.h"

#include "core/Session.h"
#include "core/reports/ReportCatalogue.h"
#include "core/shell/Shell.h"
#include "core/store/StoreError.h"
#include "sheets/ResultsWorkbook.h"
#include "sheets/WorkbookFile.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <optional>

namespace ginrei::cli {
namespace {

// Printed to stdout for --help; argument errors point to it instead of printing it.
const char kExportHelp[] =
    "usage: ginrei-cli export-xlsx FOLDER OUT.xlsx --phase 2|4|5 [--no-header]\n"
    "\n"
    "Writes the results of the event in FOLDER into the workbook OUT.xlsx: one\n"
    "sheet 記録（class） for each class and 記録（一括） for the whole field,\n"
    "each made from the records as they are now. For events scored by rank or\n"
    "without race points (the program's ｴｸｾﾙに出力).\n"
    "  --phase 2        the results of a one-run event\n"
    "  --phase 4        run 1 of a two-run event\n"
    "  --phase 5        the final results of a two-run event\n"
    "  --no-header      the sheets without the officials and course block\n"
    "OUT.xlsx is written beside and renamed over an older file, which stays as\n"
    "it was when the write fails. The folder is only read.\n"
    "Exit codes: 0 written, 2 bad arguments or refused (the reason on stderr),\n"
    "1 the folder could not be read or the file not written.\n";

// For argument errors: the reason, a pointer to --help, and exit 2.
int usage(const QString& why) {
    put(stderr, QStringLiteral("ginrei-cli export-xlsx: %1 (see ginrei-cli export-xlsx --help)\n")
                    .arg(why));
    return 2;
}

// For refusals and failures once the arguments are read; the caller passes 2 for a refusal and 1
// for a read or write failure, as the help text lists them.
int fail(const QString& why, int code) {
    put(stderr, QStringLiteral("ginrei-cli export-xlsx: %1\n").arg(why));
    return code;
}

}  // namespace

int runExportXlsx(const QStringList& args) {
    QCommandLineParser parser;
    const QCommandLineOption phaseOption(QStringLiteral("phase"), QString(), QStringLiteral("P"));
    const QCommandLineOption noHeaderOption(QStringLiteral("no-header"));
    const QCommandLineOption helpOption(QStringList{QStringLiteral("help"), QStringLiteral("h")});
    parser.addOptions({phaseOption, noHeaderOption, helpOption});
    // QCommandLineParser expects the program's name first. Its error text covers both an unknown
    // option and --phase given without a value.
    if (!parser.parse(QStringList{QStringLiteral("ginrei-cli export-xlsx")} + args))
        return usage(parser.errorText());
    if (parser.isSet(helpOption)) {
        std::fputs(kExportHelp, stdout);
        return 0;
    }
    const QStringList positional = parser.positionalArguments();
    if (positional.size() != 2)
        return usage(QStringLiteral("give FOLDER and OUT.xlsx"));
    const QString& folderPath = positional[0];
    // Resolved against the current directory here; the absolute path is also what the success line
    // prints.
    const QString out = QFileInfo(positional[1]).absoluteFilePath();
    bool numeric = false;
    // A missing --phase yields an empty value, which fails toInt, so it ends in the same usage
    // error as a number that timingPhaseFromNumber does not map.
    const int phaseNo = parser.value(phaseOption).toInt(&numeric);
    const std::optional<Phase> phase = numeric ? timingPhaseFromNumber(phaseNo) : std::nullopt;
    if (!phase)
        return usage(QStringLiteral("--phase must be 2, 4 or 5"));
    // Checked before a Session is made, so a mistyped path gives a plain message and exit 2.
    if (!QFileInfo(folderPath).isDir())
        return fail(QStringLiteral("no such folder: %1").arg(folderPath), 2);

    Session session;
    StderrMessenger messenger;
    reports::ReportState state;
    state.omitHeader = parser.isSet(noHeaderOption);
    state.noClassSplit = true;  // the whole field's sheet is the one shown first
    try {
        // Stay means the folder was not entered; this command adds no message of its own and exits
        // 2.
        if (shell::openCompetitionReadOnly(session, folderPath, messenger) ==
            shell::CompetitionEntry::Stay)
            return 2;
        // The phase has to fit the event: 4 or 5 when the event has a second run, 2 when it has
        // one. Either mismatch is a refusal, with the phase to use named in the message.
        if (isTwoRunPhase(*phase) != (session.eventRuns == EventRuns::Two))
            return fail(session.eventRuns == EventRuns::Two
                            ? QStringLiteral("２本目のある大会です。--phase 4 か 5 を指定して"
                                             "ください。")
                            : QStringLiteral("１本だけの大会です。--phase 2 を指定してください。"),
                        2);
        // Events scored by race points are refused, as the help text says the workbook is only for
        // events scored by rank or without points.
        if (sheets::eventScoring(session.folder) == PointsOrScore::RacePoints)
            return fail(QStringLiteral("レースポイントの大会です。エクセルへの出力は、得点の大会"
                                       "とポイントも得点もない大会のものです。"),
                        2);
        // The chosen phase is set as the menu mode before the gate runs, so the gate and the
        // workbook both work from that phase.
        session.menuMode = *phase;
        // The menus' gates on the way to the results, as the program has
        // them. Lists with competitors still to come are written, titled
        // as provisional results.
        reports::ReportRequest request;
        request.provisional = true;
        reports::ReportJob job{session, state, messenger, request};
        // The Results entry's gate decides whether the results may be made now; if it refuses,
        // nothing is written and the exit is 2.
        if (!reports::catalogueEntry(reports::ReportId::Results).gate(job))
            return 2;
        const sheets::ResultsWorkbook book = sheets::buildResultsWorkbook(session, state);
        // A non-empty text is the reason the file could not be written; that is a failure while
        // working, hence 1.
        if (const QString why = sheets::writeResultsWorkbook(book, out); !why.isEmpty())
            return fail(why, 1);
        put(stdout, QStringLiteral("%1 sheets written to %2\n")
                        .arg(book.sheets.size())
                        .arg(QDir::toNativeSeparators(out)));
        return 0;
    } catch (const store::StoreError& e) {
        return fail(e.message(), 1);
    }
}

}  // namespace ginrei::cli
