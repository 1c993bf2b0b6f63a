/*
 * Prints the race penalty of one class or of every class of an event, read from its folder and
 * never written. runPenalty checks the arguments, opens the event read-only, and refuses unless
 * the chosen phase matches the event's run count, the phase can be entered, the event uses race
 * points and the class exists. It reads the entrants and the penalty rules once, then computes
 * each class in turn. Each class's figures go to stdout through classBlock, and each refusal goes
 * to stderr through the StderrMessenger. Exit code 2 means bad arguments or a refusal, 1 a
 * StoreError, and 0 that every class was printed.
 */
#include "cli/Commands.h"
#include "cli/Output.h"

#include "core/Session.h"
#include "core/reports/PenaltySheet.h"
#include "core/results/Penalty.h"
#include "core/shell/Menus.h"
#include "core/shell/Shell.h"
#include "core/store/StoreError.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <optional>

namespace ginrei::cli {
namespace {

// Every refusal made before the event is opened comes through here, so they all share the
// "ginrei-cli penalty:" prefix and exit code 2.
int usage(const QString& why) {
    put(stderr,
        QStringLiteral("ginrei-cli penalty: %1 (see ginrei-cli penalty --help)\n").arg(why));
    return 2;
}

// One class as the penalty screen shows it, tab-separated.
QString classBlock(const results::ClassPenalty& p, Phase phase) {
    using reports::penaltyFigure;
    // The multi-argument arg fills %3 to %5 in order. A finisher that is not counted leaves the
    // last two columns empty. For example, rank 7 with bib 23 prints
    // "top10\t7\t23\t<figure>\t\t\n".
    QString out = QStringLiteral("class\t%1\n").arg(p.classNo);
    for (const results::PenaltyFinisher& f : p.topTen) {
        out += QStringLiteral("top10\t%1\t%2\t%3\t%4\t%5\n")
                   .arg(f.finisher.rank)
                   .arg(f.finisher.entrant.bib)
                   .arg(penaltyFigure(f.points), f.counted ? penaltyFigure(f.points) : QString(),
                        f.counted ? penaltyFigure(f.finisher.racePoints) : QString());
    }
    // The position is the order in bestAtStart, counted from 1 by the pre-increment. Unlike top10,
    // these lines carry no rank of their own.
    int position = 0;
    for (const results::PenaltyStarter& s : p.bestAtStart) {
        out += QStringLiteral("start5\t%1\t%2\t%3\t%4\n")
                   .arg(++position)
                   .arg(s.entrant.bib)
                   .arg(penaltyFigure(s.points), reports::starterResult(s, phase));
    }
    // The summary lines always come in this order, one "name\tfigure" line each, so a reader can
    // take them by position after the start5 lines.
    const std::pair<const char*, std::int64_t> values[] = {{"A", p.sumA},
                                                           {"B", p.sumB},
                                                           {"C", p.sumC},
                                                           {"total", p.total},
                                                           {"calculated", p.calculated},
                                                           {"minimum", p.minimum},
                                                           {"adopted", p.adopted}};
    for (const auto& [name, value] : values)
        out += QString::fromLatin1(name) + u'\t' + penaltyFigure(value) + u'\n';
    return out;
}

}  // namespace

// The args hold only what follows the command name. The program name is put back in front because
// QCommandLineParser treats the first element as the program.
int runPenalty(const QStringList& args) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Prints the race penalty of each class (or of class K) of the event in FOLDER as the\n"
        "penalty screen shows it, tab-separated, one block a class: class, the ten best\n"
        "finishers (top10: rank, bib, SAJ points, the points and race points of the five of\n"
        "sum A), the five best at the start (start5: position, bib, SAJ points, result), then\n"
        "A, B, C, total, calculated, minimum and adopted. Writes nothing.\n"
        "Exit codes: 0 done, 2 bad arguments or refused (the reason on stderr), 1 a file "
        "failed."));
    const QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("This text.")};
    const QCommandLineOption phaseOption{
        QStringLiteral("phase"),
        QStringLiteral("2 the results of a one-run event, 5 the final of a two-run event."),
        QStringLiteral("P")};
    const QCommandLineOption classOption{QStringLiteral("class"), QStringLiteral("Class K only."),
                                         QStringLiteral("K")};
    parser.addPositionalArgument(QStringLiteral("FOLDER"), QStringLiteral("The event folder."));
    parser.addOptions({help, phaseOption, classOption});
    if (!parser.parse(QStringList{QStringLiteral("ginrei-cli penalty")} + args))
        return usage(parser.errorText());
    // The parser's first help line names the program by itself. It is replaced by this command's
    // usage line, and everything from the first newline on is kept.
    if (parser.isSet(help)) {
        QString text = parser.helpText();
        put(stdout, QStringLiteral("Usage: ginrei-cli penalty [options] FOLDER") +
                        text.mid(text.indexOf(u'\n')));
        return 0;
    }
    if (parser.positionalArguments().size() != 1)
        return usage(QStringLiteral("give FOLDER"));
    const QString folderPath = parser.positionalArguments().first();
    bool ok = false;
    // --phase is required. When it is absent the value is empty, toInt fails, and the command
    // stops here.
    const int phaseNo = parser.value(phaseOption).toInt(&ok);
    if (!ok || (phaseNo != 2 && phaseNo != 5))
        return usage(QStringLiteral("--phase must be 2 or 5"));
    const Phase phase = phaseNo == 5 ? Phase::Run2 : Phase::OneRun;
    std::optional<int> onlyClass;
    if (parser.isSet(classOption)) {
        const int k = parser.value(classOption).toInt(&ok);
        // Only the outer bound is checked here. Whether the event has class K is checked after the
        // event is opened.
        if (!ok || k < 1 || k > 10)
            return usage(QStringLiteral("--class needs a class number 1 to 10"));
        onlyClass = k;
    }
    if (!QFileInfo(folderPath).isDir()) {
        put(stderr, QStringLiteral("ginrei-cli penalty: no such folder: %1\n").arg(folderPath));
        return 2;
    }

    Session session;
    StderrMessenger messenger;
    try {
        // Stay means the event was not opened, and the command ends with 2.
        if (shell::openCompetitionReadOnly(session, folderPath, messenger) ==
            shell::CompetitionEntry::Stay)
            return 2;
        // The menus offer the penalty in the phase of the event's runs only.
        if ((session.eventRuns == EventRuns::Two) != (phase == Phase::Run2)) {
            // Tells the user which --phase the event needs: 5 for a two-run event, 2 for a one-run
            // event.
            messenger.inform(
                session.eventRuns == EventRuns::Two
                    ? QStringLiteral("２本目のある大会です。--phase 5 を指定してください。")
                    : QStringLiteral("１本だけの大会です。--phase 2 を指定してください。"));
            return 2;
        }
        session.menuMode = phase;
        // A false return from enterPhase ends the command with 2, and nothing is printed.
        if (!shell::enterPhase(session, messenger, phase))
            return 2;
        if (!results::usesRacePoints(session.folder.loadPointsOrScore())) {
            messenger.inform(
                QStringLiteral("ペナルティーはレースポイントを使う大会でだけ計算できます。"));
            return 2;
        }
        // An event that does not rank by class counts as one class. With K 2 or more it is
        // refused, and the message asks for --class 1.
        const bool byClass = results::ranksByClass(session);
        const int classCount = byClass ? session.classes.classCount : 1;
        if (onlyClass && *onlyClass > classCount) {
            messenger.inform(byClass ? QStringLiteral("クラス%1はこの大会にありません。"
                                                      "クラスは1から%2までです。")
                                           .arg(*onlyClass)
                                           .arg(classCount)
                                     : QStringLiteral("クラス分けのない大会です。"
                                                      "--class 1 を指定してください。"));
            return 2;
        }
        // The settings are read once for every class printed.
        const std::vector<results::Entrant> field = results::readEntrants(session.folder);
        const results::PenaltyRules rules = results::penaltyRules(session);
        bool refused = false;
        // With --class 3 the loop runs once, for k = 3. Without --class it runs from 1 to
        // classCount, for example 1 to 4.
        for (int k = onlyClass.value_or(1); k <= onlyClass.value_or(classCount); ++k) {
            const results::PenaltyResult r = results::classPenalty(field, rules, k);
            // A refused class does not stop the other classes. They are still printed, but the
            // exit code becomes 2. The "クラスk: " prefix appears only when there is more than one
            // class.
            if (r.refused()) {
                messenger.inform(
                    (classCount > 1 ? QStringLiteral("クラス%1: ").arg(k) : QString()) +
                    reports::penaltyRefusalMessage(*r.refusal, phase));
                refused = true;
                // A training run has no F value in any class.
                if (*r.refusal == results::PenaltyRefusal::Training)
                    break;
                continue;
            }
            put(stdout, classBlock(r.penalty, phase));
        }
        return refused ? 2 : 0;
    } catch (const store::StoreError& e) {
        put(stderr, QStringLiteral("ginrei-cli penalty: %1\n").arg(e.message()));
        return 1;
    }
}

}  // namespace ginrei::cli
