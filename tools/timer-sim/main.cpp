// ginrei-timer-sim: a simulated race timer on a pseudo-terminal (or a
// serial device), for tests, demonstrations and training.
#include "SimScript.h"
#include "TimerSimulator.h"
#ifdef GINREI_SIM_HAS_PTY
#include "PtyLine.h"
#endif

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QSerialPort>
#include <QTextStream>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <thread>

using namespace ginrei::timersim;

namespace {

// Prints the message under the program's name on stderr and returns 2, so that main can end with
// `return fail(...)` before the event loop has started.
int fail(const QString& text) {
    std::fprintf(stderr, "ginrei-timer-sim: %s\n", text.toLocal8Bit().constData());
    return 2;
}

// Reads the script from stdin on a thread of its own (a blocking read has
// no portable event-loop notifier) and hands every line to the simulator
// on the main thread.
void readStdin(TimerSimulator* sim) {
    // Each line is handed over as a queued call, so add() runs on the simulator's own thread and
    // only once app.exec() is processing events; the reading thread is detached and ends by itself
    // at the end of stdin.
    std::thread([sim] {
        std::string line;
        while (std::getline(std::cin, line)) {
            const QString text = QString::fromLocal8Bit(line);
            QMetaObject::invokeMethod(
                sim,
                [sim, text] {
                    QString error;
                    // A line that gives no item and leaves the error empty is passed over in
                    // silence; unlike a script file, a bad stdin line only prints its error and
                    // reading goes on.
                    if (auto item = parseScriptLine(text, &error))
                        sim->add(*item);
                    else if (!error.isEmpty())
                        std::fprintf(stderr, "ginrei-timer-sim: %s\n",
                                     error.toLocal8Bit().constData());
                },
                Qt::QueuedConnection);
        }
        // Queued after the calls for every line, so endOfInput() reaches the simulator only after
        // the last add().
        QMetaObject::invokeMethod(
            sim, [sim] { sim->endOfInput(); }, Qt::QueuedConnection);
    }).detach();
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral(
        "A simulated race timer. It answers the program's polls and hands out impulses\n"
        "from SCRIPT (or stdin, or --race), one per line:\n"
        "  S 12            start of bib 12\n"
        "  1 12 1:23.45    finish of bib 12 in run 1 (2 for run 2)\n"
        "  D 12            bib 12 did not finish\n"
        "  wait 2.5        the next impulses come 2.5 s later\n"
        "The first line printed is the device the program must open."));
    p.addHelpOption();
    p.addPositionalArgument(QStringLiteral("SCRIPT"), QStringLiteral("script file, - for stdin"));
    // Builds an option that takes a value (the value name shows in the help), registers it and
    // returns a copy for the later isSet() and value() lookups.
    auto opt = [&](const char* name, const char* value, const char* help) {
        QCommandLineOption o(QString::fromLatin1(name), QString::fromLatin1(help),
                             QString::fromLatin1(value));
        p.addOption(o);
        return o;
    };
    const auto device =
        opt("device", "PATH", "use this serial device instead of a pseudo-terminal");
    const auto race = opt("race", "N", "generate a race of N starters");
    const auto firstBib = opt("first-bib", "B", "first bib of the generated race (1)");
    const auto interval = opt("interval", "S", "seconds between starts (8)");
    const auto meanRun = opt("mean-run", "S", "mean run time in seconds (60)");
    const auto dfRate = opt("df-rate", "R", "share of starters who do not finish (0.05)");
    const auto run = opt("run", "1|2", "run the generated finishes belong to (1)");
    const auto speed = opt("speed", "F", "play waits F times faster (1)");
    const auto seed = opt("seed", "N", "seed of the generator and the faults (1)");
    const auto garbage = opt("garbage", "P", "probability of noise bytes after an answer");
    const auto dropChar = opt("drop-char", "P", "probability of a frame losing a character");
    const auto truncate = opt("truncate", "P", "probability of a frame cut before its ETX");
    const auto silent = opt("silent", "P", "probability of a poll left unanswered");
    const auto slow = opt("slow", "MS", "delay before every answer");
    const auto echoDelay =
        opt("echo-delay", "MS", "answers reach the line MS after the poll (a slow radio link)");
    const auto pause =
        opt("pause", "MS", "a pause inside answers (after the echo or in the frame)");
    const auto pauseRate = opt("pause-rate", "P", "probability of a pause inside an answer (1)");
    const auto resend =
        opt("resend", "P", "probability of a whole frame sent again (its receipt poll lost)");
    // This flag and exit-when-done take no value, so they are built here rather than through opt.
    const QCommandLineOption sendOnce(
        QStringLiteral("send-once"),
        QStringLiteral("send every impulse once; a damaged frame is not sent again"));
    p.addOption(sendOnce);
    const auto logFile = opt("log", "FILE", "log sent and delivered impulses (- for stderr)");
    const QCommandLineOption exitWhenDone(QStringLiteral("exit-when-done"),
                                          QStringLiteral("exit once every impulse is delivered"));
    p.addOption(exitWhenDone);
    p.process(app);

    // A value that does not parse as a number gives 0, not the fallback: `--speed x` yields 0,
    // which setSpeed() turns into 1, and `--silent x` turns the fault off.
    auto number = [&](const QCommandLineOption& o, double fallback) {
        return p.isSet(o) ? p.value(o).toDouble() : fallback;
    };
    FaultOptions faults;
    faults.garbage = number(garbage, 0);
    faults.dropChar = number(dropChar, 0);
    faults.truncate = number(truncate, 0);
    faults.silent = number(silent, 0);
    faults.slowMs = static_cast<int>(number(slow, 0));
    faults.echoDelayMs = static_cast<int>(number(echoDelay, 0));
    faults.pauseMs = static_cast<int>(number(pause, 0));
    // Defaults to 1, so `--pause 200` alone pauses every answer; send() uses this rate only while
    // pauseMs is above 0.
    faults.pause = number(pauseRate, 1);
    faults.sendOnce = p.isSet(sendOnce);
    faults.resend = number(resend, 0);
    // The same seed drives the fault generator and, below, the generated race, so one seed repeats
    // a whole run.
    faults.seed = static_cast<uint32_t>(number(seed, 1));

    QIODevice* line = nullptr;
    std::unique_ptr<QSerialPort> port;
#ifdef GINREI_SIM_HAS_PTY
    std::unique_ptr<PtyLine> pty;
#endif
    QString linePath;
    if (p.isSet(device)) {
        port = std::make_unique<QSerialPort>(p.value(device));
        // The line is set to 9600 baud, 8 data bits, no parity, two stop bits and no flow control;
        // any step that fails ends the program with 2.
        if (!port->open(QIODevice::ReadWrite) || !port->setBaudRate(QSerialPort::Baud9600) ||
            !port->setDataBits(QSerialPort::Data8) || !port->setParity(QSerialPort::NoParity) ||
            !port->setStopBits(QSerialPort::TwoStop) ||
            !port->setFlowControl(QSerialPort::NoFlowControl))
            return fail(
                QStringLiteral("cannot open %1: %2").arg(p.value(device), port->errorString()));
        line = port.get();
        linePath = p.value(device);
    } else {
#ifdef GINREI_SIM_HAS_PTY
        QString error;
        pty = PtyLine::create(&error);
        if (!pty)
            return fail(QStringLiteral("no pseudo-terminal: %1").arg(error));
        line = pty.get();
        linePath = pty->slavePath();
#else
        return fail(QStringLiteral("this system has no pseudo-terminals: use --device"));
#endif
    }

    QFile logOut;
    std::unique_ptr<QTextStream> log;
    if (p.isSet(logFile)) {
        // "-" sends the log to stderr; a file name is opened for appending, so earlier runs stay
        // in the file.
        const bool ok = p.value(logFile) == u"-"
                            ? logOut.open(stderr, QIODevice::WriteOnly)
                            : (logOut.setFileName(p.value(logFile)),
                               logOut.open(QIODevice::WriteOnly | QIODevice::Append));
        if (!ok)
            return fail(QStringLiteral("cannot write %1").arg(p.value(logFile)));
        log = std::make_unique<QTextStream>(&logOut);
    }

    // The line, the port and the log are declared before the simulator, so they are destroyed
    // after it.
    TimerSimulator sim(line, faults, log.get());
    sim.setSpeed(number(speed, 1));
    // finished() comes only once, after endOfInput(), with the queue empty and the last whole
    // frame acknowledged by a poll.
    if (p.isSet(exitWhenDone))
        QObject::connect(&sim, &TimerSimulator::finished, &app, &QCoreApplication::quit);

    const QStringList args = p.positionalArguments();
    // With a script argument as well, the generated items are queued first and the script follows;
    // input then ends only when the script or stdin ends.
    if (p.isSet(race)) {
        RaceOptions r;
        r.starters = static_cast<int>(number(race, 10));
        r.firstBib = static_cast<int>(number(firstBib, 1));
        r.intervalSeconds = number(interval, 8);
        r.meanRunSeconds = number(meanRun, 60);
        r.dfRate = number(dfRate, 0.05);
        // Any run value other than 2 gives finishes on channel '1'.
        r.finishChannel = number(run, 1) == 2 ? '2' : '1';
        r.seed = faults.seed;
        for (const ScriptItem& item : generateRace(r)) sim.add(item);
        if (args.isEmpty())
            sim.endOfInput();
    }
    // "-" or no argument means stdin; `--race N` without an argument reads nothing from stdin,
    // while `--race N -` reads stdin after the generated race.
    if (!args.isEmpty() && args.first() != u"-") {
        QFile script(args.first());
        if (!script.open(QIODevice::ReadOnly | QIODevice::Text))
            return fail(QStringLiteral("cannot read %1").arg(args.first()));
        int lineNo = 0;
        while (!script.atEnd()) {
            ++lineNo;
            QString error;
            // Script files are read as UTF-8 while stdin lines are read in the local 8-bit
            // encoding; a bad line stops the program with file:line:message.
            const QString text = QString::fromUtf8(script.readLine());
            if (auto item = parseScriptLine(text, &error))
                sim.add(*item);
            else if (!error.isEmpty())
                return fail(QStringLiteral("%1:%2: %3").arg(args.first()).arg(lineNo).arg(error));
        }
        sim.endOfInput();
    } else if (!p.isSet(race) || !args.isEmpty()) {
        readStdin(&sim);
    }

    // The device path is printed only after every item is queued and the line is open, and flushed
    // because a stdout read by another program through a pipe is buffered.
    std::fprintf(stdout, "%s\n", linePath.toLocal8Bit().constData());
    std::fflush(stdout);
    // Polls are read and answered only from here on; bytes that came earlier wait in the device
    // until the loop reads them.
    return app.exec();
}
