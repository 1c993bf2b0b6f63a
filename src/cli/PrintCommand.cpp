/*
 * Prints one report of an event from the program's report catalogue, either to a PDF file or to an
 * installed printer, without showing a window. runPrint starts an offscreen QGuiApplication and
 * builds PrintOptions, whose help lists each catalogue report with its phases and its own options.
 * parse then fills a PrintArgs, checking each option against the chosen report's entry. After the
 * event is opened read-only, withinEvent checks the phase and class against the event, and the
 * report's gate may refuse. printReport then opens a page and runs the report's layout. The
 * ReportState built from the options, the session, the messenger and the ReportRequest travel
 * together to the report as one ReportJob.
 */
#include "cli/Commands.h"
#include "cli/Output.h"

#include "core/Messenger.h"
#include "core/Session.h"
#include "core/reports/ReportCatalogue.h"
#include "core/reports/ReportText.h"
#include "core/shell/PcSettings.h"
#include "core/shell/Shell.h"
#include "core/store/StoreError.h"
#include "print/PrintTarget.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QGuiApplication>
#include <cstdio>
#include <optional>

namespace ginrei::cli {
namespace {

// Every argument refusal returns 2, the same code as a refusal by the event or the report.
int usage(const QString& why) {
    put(stderr, QStringLiteral("ginrei-cli print: %1 (see ginrei-cli print --help)\n").arg(why));
    return 2;
}

// The options of the command. Those that only some reports take name their
// choice of the catalogue; the others every report takes.
struct PrintOptions {
    QCommandLineParser parser;
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")},
                            QStringLiteral("This text.")};
    QCommandLineOption phase{QStringLiteral("phase"),
                             QStringLiteral("The phase P (each report above says which)."),
                             QStringLiteral("P")};
    QCommandLineOption classNo{QStringLiteral("class"),
                               QStringLiteral("Class K of the event (1 unless given)."),
                               QStringLiteral("K")};
    QCommandLineOption overall{QStringLiteral("overall"),
                               QStringLiteral("The whole field in one list (ｸﾗｽ分しない).")};
    QCommandLineOption font{QStringLiteral("font"),
                            QStringLiteral("The body font: mincho (default) or gothic."),
                            QStringLiteral("mincho|gothic")};
    QCommandLineOption size{QStringLiteral("size"),
                            QStringLiteral("The body font size: 9, 10 (default) or 11."),
                            QStringLiteral("9|10|11")};
    QCommandLineOption copies{QStringLiteral("copies"),
                              QStringLiteral("Copies from the printer (1 unless given)."),
                              QStringLiteral("N")};
    QCommandLineOption pdf{QStringLiteral("pdf"), QStringLiteral("Write the report into OUT.pdf."),
                           QStringLiteral("OUT.pdf")};
    QCommandLineOption printer{QStringLiteral("printer"),
                               QStringLiteral("Print on the installed printer NAME."),
                               QStringLiteral("NAME")};
    QCommandLineOption noHeader{QStringLiteral("no-header"),
                                QStringLiteral("Page 1 without the header block.")};
    QCommandLineOption points{QStringLiteral("points"),
                              QStringLiteral("Print the race points (by default they are printed "
                                             "when the event uses race points).")};
    QCommandLineOption noPoints{QStringLiteral("no-points"),
                                QStringLiteral("Leave the race points out.")};
    QCommandLineOption places{QStringLiteral("places"),
                              QStringLiteral("The last place printed (40 unless given)."),
                              QStringLiteral("N")};
    QCommandLineOption perPage{QStringLiteral("per-page"),
                               QStringLiteral("Boxes a page: 60 (default), 80, 100 or 120."),
                               QStringLiteral("60|80|100|120")};
    QCommandLineOption provisional{
        QStringLiteral("provisional"),
        QStringLiteral("Print results that still have competitors to come, as provisional "
                       "results (refused without it).")};
    QCommandLineOption bib{QStringLiteral("bib"),
                           QStringLiteral("The bib N whose time sheet is printed."),
                           QStringLiteral("N")};
    QCommandLineOption paper{QStringLiteral("paper"),
                             QStringLiteral("The paper of a time sheet: a4 or a5 (default: the "
                                            "size chosen on the timing screen, else a5)."),
                             QStringLiteral("a4|a5")};

    // The options that belong to one choice of the catalogue.
    struct Owned {
        reports::ReportOption choice;
        const QCommandLineOption* option;
    };
    // Both --points and --no-points belong to the Points choice. This table drives two things: the
    // "also" list in the help, and the refusal in parse of any option whose choice the chosen
    // report does not take.
    const Owned owned[8] = {{reports::ReportOption::Header, &noHeader},
                            {reports::ReportOption::Points, &points},
                            {reports::ReportOption::Points, &noPoints},
                            {reports::ReportOption::Places, &places},
                            {reports::ReportOption::PerPage, &perPage},
                            {reports::ReportOption::Provisional, &provisional},
                            {reports::ReportOption::Bib, &bib},
                            {reports::ReportOption::Paper, &paper}};

    PrintOptions();
    QString helpText() const;
    QString optionNames(const reports::ReportEntry& entry) const;
};

// The phases of a set as the command line takes them: "1, 3, 4 or 9".
QString phaseList(unsigned phases, const QString& lastJoin) {
    QStringList numbers;
    for (int n = 0; n < 32; ++n) {
        const std::optional<Phase> p = phaseFromNumber(n);
        if (p && ((phases >> static_cast<unsigned>(*p)) & 1U))
            numbers << QString::number(n);
    }
    // A single phase is printed alone, like "4", and an empty set gives an empty string. Neither
    // gets the lastJoin.
    if (numbers.size() < 2)
        return numbers.join(QString());
    const QString last = numbers.takeLast();
    return numbers.join(QStringLiteral(", ")) + lastJoin + last;
}

// `text` in lines of at most `width` characters, each after `indent`.
QString wrapped(const QString& text, int indent, int width) {
    QString out;
    QString line;
    for (const QString& word : text.split(u' ', Qt::SkipEmptyParts)) {
        // With width 72, a line of 70 characters and a 2-character word would need 70 + 1 + 2 =
        // 73, so the line is written and the word starts the next one.
        if (!line.isEmpty() && line.size() + 1 + word.size() > width) {
            out += QString(indent, u' ') + line + u'\n';
            line.clear();
        }
        line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
    }
    if (!line.isEmpty())
        out += QString(indent, u' ') + line + u'\n';
    return out;
}

// Lists the long names in the order of owned, for example "--no-header, --points, --no-points".
QString PrintOptions::optionNames(const reports::ReportEntry& entry) const {
    QStringList names;
    for (const Owned& o : owned)
        if (entry.takes(o.choice))
            names << QStringLiteral("--") + o.option->names().first();
    return names.join(QStringLiteral(", "));
}

// Each report gets three parts: its name indented by 2, then its summary, then "--phase …; also
// …". The last two are wrapped at 72 characters under an indent of 4.
PrintOptions::PrintOptions() {
    // The reports and what each takes, from the catalogue.
    QString reportsText;
    for (const reports::ReportEntry& entry : reports::reportCatalogue()) {
        reportsText += QStringLiteral("  %1\n").arg(QString::fromUtf16(entry.name));
        reportsText += wrapped(QString::fromUtf16(entry.summary), 4, 72);
        QString takes =
            QStringLiteral("--phase ") + phaseList(entry.phases, QStringLiteral(" or "));
        if (const QString names = optionNames(entry); !names.isEmpty())
            takes += QStringLiteral("; also ") + names;
        reportsText += wrapped(takes, 4, 72);
    }
    parser.setApplicationDescription(
        QStringLiteral("Prints a report of the event in FOLDER as the program prints it, to a PDF\n"
                       "file or to an installed printer. REPORT is one of:\n") +
        reportsText +
        QStringLiteral("Defaults: class 1, font mincho, size 10, one copy, with the header block.\n"
                       "Exit codes: 0 printed, 2 bad arguments or refused (the reason on stderr),\n"
                       "1 the printer or the file failed (nothing is reported as printed)."));
    parser.addPositionalArgument(QStringLiteral("FOLDER"), QStringLiteral("The event folder."));
    parser.addPositionalArgument(QStringLiteral("REPORT"), QStringLiteral("The report."));
    parser.addOptions({help, phase, classNo, overall, font, size, copies, pdf, printer, noHeader,
                       points, noPoints, places, perPage, provisional, bib, paper});
}

// The parser's first help line is replaced, and the text from the first newline on is kept.
QString PrintOptions::helpText() const {
    // The parser names the program by its path; this command is one of its
    // commands.
    QString text = parser.helpText();
    const qsizetype end = text.indexOf(u'\n');
    return QStringLiteral("Usage: ginrei-cli print [options] FOLDER REPORT") + text.mid(end);
}

// What the command line asks for, checked against the catalogue.
struct PrintArgs {
    QString folder;
    const reports::ReportEntry* report = nullptr;
    Phase phase = Phase::Registration;
    int classNo = 1;
    bool overall = false;
    bool noHeader = false;
    bool gothic = false;
    int size = 10;
    int copies = 1;
    QString pdf;
    QString printer;
    reports::ReportRequest request;
};

// An integer option's value, or nothing when it is not a number.
std::optional<int> number(const QCommandLineParser& parser, const QCommandLineOption& option) {
    bool ok = false;
    const int n = parser.value(option).toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

// Reads the arguments into `a`; the reason when they are not sound.
std::optional<QString> parse(const PrintOptions& o, PrintArgs& a) {
    const QCommandLineParser& p = o.parser;
    const QStringList positional = p.positionalArguments();
    if (positional.size() != 2)
        return QStringLiteral("give FOLDER and REPORT");
    a.folder = positional[0];
    // An unknown report is answered with every catalogue name, in catalogue order.
    a.report = reports::findReport(positional[1]);
    if (!a.report) {
        QStringList names;
        for (const reports::ReportEntry& e : reports::reportCatalogue())
            names << QString::fromUtf16(e.name);
        return QStringLiteral("REPORT must be one of %1").arg(names.join(QStringLiteral(", ")));
    }
    const reports::ReportEntry& report = *a.report;
    const QString name = QString::fromUtf16(report.name);

    // A missing or non-numeric --phase, or a number that maps to no Phase, ends in the same
    // refusal, which lists the report's own phases.
    const std::optional<int> phaseNo = p.isSet(o.phase) ? number(p, o.phase) : std::nullopt;
    const std::optional<Phase> phase = phaseNo ? phaseFromNumber(*phaseNo) : std::nullopt;
    if (!phase || !report.accepts(*phase))
        return QStringLiteral("--phase must be %1 for %2")
            .arg(phaseList(report.phases, QStringLiteral(" or ")), name);
    a.phase = *phase;

    // An option meant for another report is refused even when its value would be valid.
    for (const PrintOptions::Owned& owned : o.owned)
        if (p.isSet(*owned.option) && !report.takes(owned.choice))
            return QStringLiteral("--%1 is not an option of %2")
                .arg(owned.option->names().first(), name);

    if (p.isSet(o.classNo)) {
        const std::optional<int> k = number(p, o.classNo);
        if (!k || *k < 1 || *k > 10)
            return QStringLiteral("--class needs a class number 1 to 10");
        a.classNo = *k;
    }
    a.overall = p.isSet(o.overall);
    if (a.overall && p.isSet(o.classNo))
        return QStringLiteral("--class and --overall exclude each other");
    a.noHeader = p.isSet(o.noHeader);
    if (p.isSet(o.font)) {
        const QString font = p.value(o.font);
        if (font != u"mincho" && font != u"gothic")
            return QStringLiteral("--font must be mincho or gothic");
        a.gothic = font == u"gothic";
    }
    if (p.isSet(o.size)) {
        const std::optional<int> size = number(p, o.size);
        if (!size || *size < 9 || *size > 11)
            return QStringLiteral("--size must be 9, 10 or 11");
        a.size = *size;
    }
    // No refusal comes from here. Whatever copiesFromText makes of the text is used.
    if (p.isSet(o.copies))
        a.copies = print::copiesFromText(p.value(o.copies));
    if (p.isSet(o.perPage)) {
        const std::optional<int> n = number(p, o.perPage);
        if (!n || (*n != 60 && *n != 80 && *n != 100 && *n != 120))
            return QStringLiteral("--per-page must be 60, 80, 100 or 120");
        // The index is n / 20 - 2: 60 gives 1, 80 gives 2, 100 gives 3 and 120 gives 4.
        a.request.perPage = static_cast<reports::PassingPerPage>(*n / 20 - 2);  // 60 -> P60
    }
    if (p.isSet(o.points) && p.isSet(o.noPoints))
        return QStringLiteral("--points and --no-points exclude each other");
    // When neither option is given, printPoints keeps the ReportRequest default.
    if (p.isSet(o.points) || p.isSet(o.noPoints))
        a.request.printPoints = p.isSet(o.points);
    if (p.isSet(o.places)) {
        const std::optional<int> n = number(p, o.places);
        if (!n || *n < 1)
            return QStringLiteral("--places needs a number from 1");
        a.request.places = *n;
    }
    a.request.provisional = p.isSet(o.provisional);
    // A report that takes Bib requires it. A --bib given to any other report was already refused
    // by the owned check.
    if (report.takes(reports::ReportOption::Bib)) {
        const std::optional<int> n = p.isSet(o.bib) ? number(p, o.bib) : std::nullopt;
        if (!n)
            return QStringLiteral("--bib needs the bib number for %1").arg(name);
        a.request.bib = *n;  // one that names no competitor is refused with the program's message
    }
    if (report.takes(reports::ReportOption::Paper)) {
        const QString paper = p.value(o.paper);
        if (p.isSet(o.paper) && paper != u"a4" && paper != u"a5")
            return QStringLiteral("--paper must be a4 or a5");
        // Without --paper, the size saved in the PC settings is used.
        a.request.paper = !p.isSet(o.paper) ? shell::PcSettings::timeSheetPaper()
                          : paper == u"a4"  ? reports::PaperSize::A4
                                            : reports::PaperSize::A5;
    }
    // Neither or both targets is refused. After this check exactly one of a.pdf and a.printer is
    // set.
    if (p.isSet(o.pdf) == p.isSet(o.printer))
        return QStringLiteral("give exactly one of --pdf and --printer");
    a.pdf = p.value(o.pdf);
    a.printer = p.value(o.printer);
    if (p.isSet(o.pdf) && a.pdf.isEmpty())
        return QStringLiteral("--pdf needs a file name");
    return std::nullopt;
}

// "4 か 5", "3、4 か 9": the phases of a report that the event has.
QString phaseChoice(unsigned phases) {
    const QString list = phaseList(phases, QStringLiteral(" か "));
    return QString(list).replace(QStringLiteral(", "), QStringLiteral("、"));
}

// The program's menus lead only to the phases of the event's run count and
// offer only its classes; a command line can name others, and is refused
// here as the program could never print them.
bool withinEvent(const Session& session, const PrintArgs& a, Messenger& messenger) {
    const bool twoRuns = session.eventRuns == EventRuns::Two;
    if (isTwoRunPhase(a.phase) != twoRuns) {
        unsigned own = 0;
        // Collects the phases this report accepts that do belong to the event's run count, so that
        // the message can name the --phase values that would work.
        for (int n = 0; n < 32; ++n) {
            const std::optional<Phase> p = phaseFromNumber(n);
            if (p && a.report->accepts(*p) && isTwoRunPhase(*p) == twoRuns)
                own |= 1U << static_cast<unsigned>(*p);
        }
        messenger.inform((twoRuns ? QStringLiteral("２本目のある大会です。")
                                  : QStringLiteral("１本だけの大会です。")) +
                         QStringLiteral("--phase %1 を指定してください。").arg(phaseChoice(own)));
        return false;
    }
    // An overall list covers the whole field, so no class number needs to exist.
    if (a.overall)
        return true;
    const bool byClass = classesInUse(session);
    const int classCount = byClass ? session.classes.classCount : 1;
    // An event without classes counts as one class, so any --class above 1 is refused.
    if (a.classNo > classCount) {
        messenger.inform(byClass ? QStringLiteral("クラス%1はこの大会にありません。"
                                                  "クラスは1から%2までです。")
                                       .arg(a.classNo)
                                       .arg(classCount)
                                 : QStringLiteral("クラス分けのない大会です。"
                                                  "--class 1 か --overall を指定して"
                                                  "ください。"));
        return false;
    }
    return true;
}

int printReport(reports::ReportJob& job, const PrintArgs& a) {
    const reports::ReportEntry& report = *a.report;
    // parse guarantees that a non-empty a.pdf means --pdf was the chosen target. Otherwise the
    // named printer is used with the copy count.
    const print::PrintTarget target = a.pdf.isEmpty()
                                          ? print::PrintTarget::printer(a.printer, a.copies)
                                          : print::PrintTarget::pdf(a.pdf);
    QString error;
    std::unique_ptr<print::PainterPage> page =
        print::openPage(target, QString::fromUtf16(report.title),
                        reports::pageFormatFor(report, a.request), &error);
    // If the page cannot be opened, the reason from openPage goes to stderr with exit code 1, and
    // layout never runs.
    if (!page) {
        put(stderr, QStringLiteral("ginrei-cli print: %1\n").arg(error));
        return 1;
    }
    if (!report.layout(*page, job)) {
        // The page has written nothing over the path: a PDF there before
        // stays as it was.
        put(stderr, QStringLiteral("ginrei-cli print: %1\n").arg(page->error()));
        return 1;
    }
    return 0;
}

}  // namespace

// QGuiApplication needs argc and argv, so this command is given the raw arguments, while the
// penalty command takes a QStringList.
int runPrint(int argc, char** argv) {
    // No window is ever shown: draw offscreen unless told otherwise.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments();
    // Drops the program name and "print". std::min keeps the call within the list when fewer than
    // two arguments were given.
    args.remove(0, std::min<qsizetype>(2, args.size()));  // the program and "print"

    PrintOptions options;
    if (!options.parser.parse(QStringList{QStringLiteral("ginrei-cli print")} + args))
        return usage(options.parser.errorText());
    if (options.parser.isSet(options.help)) {
        put(stdout, options.helpText());
        return 0;
    }
    PrintArgs a;
    if (const std::optional<QString> why = parse(options, a))
        return usage(*why);
    if (!QFileInfo(a.folder).isDir()) {
        put(stderr, QStringLiteral("ginrei-cli print: no such folder: %1\n").arg(a.folder));
        return 2;
    }

    Session session;
    // The state is filled from the options before the event is opened, and it reaches the report
    // only through the job.
    reports::ReportState state;
    state.currentClass = a.classNo;
    state.noClassSplit = a.overall;
    state.omitHeader = a.noHeader;
    state.font.name = a.gothic ? reports::gothicFontName() : reports::minchoFontName();
    state.font.size = a.size;
    StderrMessenger messenger;
    try {
        if (shell::openCompetitionReadOnly(session, a.folder, messenger) ==
            shell::CompetitionEntry::Stay)
            return 2;
        session.menuMode = a.phase;
        if (!withinEvent(session, a, messenger))
            return 2;
        reports::ReportJob job{session, state, messenger, a.request};
        // When the report's gate returns false, the command ends with 2 and no page is opened.
        if (!a.report->gate(job))
            return 2;
        if (a.report->marksHandCorrections) {
            // Times typed by hand are marked where the report prints times.
            QString journalError;
            a.request.handCorrected =
                reports::readHandCorrected(session.folder.path(), &journalError);
            // An unreadable journal does not stop printing. It only produces a message that the
            // hand marks may be incomplete.
            if (!journalError.isEmpty())
                messenger.inform(reports::handMarksIncompleteMessage(journalError));
        }
        return printReport(job, a);
    } catch (const store::StoreError& e) {
        put(stderr, QStringLiteral("ginrei-cli print: %1\n").arg(e.message()));
        return 1;
    }
}

}  // namespace ginrei::cli
