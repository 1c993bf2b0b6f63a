// ginrei-cli receive: the reception of the timing screen without a
// screen. It records the race timer into an event folder, exactly as the
// timing screen applies the frames, and prints one line per frame stored;
// frames not stored, alarms and a silent timer go to stderr.
#include "cli/Arguments.h"
#include "cli/Commands.h"
#include "cli/Output.h"
#include "cli/WriterLock.h"

#include "core/shell/PcSettings.h"
#include "core/shell/Shell.h"
#include "core/Messenger.h"
#include "core/Session.h"
#include "core/store/SessionStore.h"
#include "core/store/StoreError.h"
#include "core/timing/Reception.h"
#include "core/timing/Reconcile.h"

#include <QCoreApplication>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <utility>

namespace ginrei::cli {

namespace {

void putErrLine(const QString& text) {
    put(stderr, text + u'\n');
}

const char kUsage[] =
    "usage: ginrei-cli receive FOLDER --phase P [--port DEVICE] [--frames N] [--take-over]\n"
    "\n"
    "Polls the race timer on DEVICE (default: the port last chosen in the\n"
    "program on this PC, else the first serial port) and applies every frame\n"
    "to the event in FOLDER as the timing screen does. P is 2 (a one-run\n"
    "event), 4 (run 1) or 5 (run 2). Prints one line per frame taken:\n"
    "S<TAB>bib, 1<TAB>bib<TAB>time, 2<TAB>bib<TAB>time, D<TAB>bib. Frames not\n"
    "stored (with the reason), alarms for frames that cannot be trusted, a\n"
    "silent timer and messages go to stderr. Stops on SIGINT or SIGTERM, or\n"
    "after N frames (alarms included).\n"
    "--take-over takes the folder from a program on another machine that no\n"
    "longer writes there.\n";

int usage(const char* problem = nullptr) {
    if (problem)
        std::fprintf(stderr, "ginrei-cli receive: %s\n", problem);
    std::fputs(kUsage, stderr);
    return 2;
}

// Why a frame handed to the engine was not stored.
const char* notStoredReason(timing::FrameOutcome outcome) {
    switch (outcome) {
        case timing::FrameOutcome::NoBib:
            return "bib 0";
        case timing::FrameOutcome::NotInStartList:
            return "bib not in the start list";
        case timing::FrameOutcome::OtherRun:
            return "a finish of the other run";
        case timing::FrameOutcome::OutAfterRunOne:
            return "DS, DF or DQ in run 1";
        case timing::FrameOutcome::NotAdmittedToRunTwo:
            return "not admitted to run 2";
        case timing::FrameOutcome::UnknownChannel:
            return "unknown channel";
        case timing::FrameOutcome::StoreFailed:
            return "the event folder could not be written";
        case timing::FrameOutcome::Applied:
            break;
    }
    return "";
}

// The one listener of the command line's reception: renders what it
// reports as lines, stdout for every frame stored, stderr for the rest. Counts the frames for
// --frames and remembers a failure for the exit code.
class ReceiveLines : public timing::TimingListener {
public:
    ReceiveLines(timing::Reception& reception, QString portName, int maxFrames)
        : reception_(reception), portName_(std::move(portName)), maxFrames_(maxFrames) {}

    void frameHandled(const timing::DecodedFrame& frame, timing::FrameOutcome outcome) override {
        // A line on stdout means the frame is on the disk, so a recorder
        // reading it can rely on it; what was not stored says why on stderr.
        const QString text = timing::describeFrame(frame);
        if (outcome == timing::FrameOutcome::Applied) {
            std::fprintf(stdout, "%s\n", text.toLocal8Bit().constData());
            std::fflush(stdout);
        } else {
            putErrLine(QStringLiteral("not stored: %1 (%2)")
                           .arg(QString(text).replace(u'\t', u' '),
                                QString::fromLatin1(notStoredReason(outcome))));
        }
        counted();
    }
    void frameDropped(const QByteArray& raw, timing::FrameRejection) override {
        putErrLine(QStringLiteral("not stored: frame \"%1\" (unknown channel)")
                       .arg(timing::escapedFrame(raw)));
        counted();
    }
    void frameAlarm(const timing::FrameAlarm& alarm) override {
        putErrLine(timing::describeAlarm(alarm));
        counted();
    }
    void linkConditionChanged(timing::LinkCondition condition, const QString&) override {
        // A port error is told by the reception's messenger (stderr).
        if (condition == timing::LinkCondition::PortError)
            failed_ = true;
        else if (condition == timing::LinkCondition::NotAnswering)
            putErrLine(QStringLiteral("%1: 計時器が応答しません。").arg(portName_));
    }
    void receptionStopped(timing::StopCause) override { failed_ = true; }

    bool failed() const { return failed_; }

private:
    void counted() {
        if (maxFrames_ > 0 && ++frames_ >= maxFrames_)
            reception_.stop();
    }

    timing::Reception& reception_;
    QString portName_;
    int maxFrames_;
    int frames_ = 0;
    bool failed_ = false;
};

volatile std::sig_atomic_t stopSignal = 0;
extern "C" void onStopSignal(int) {
    stopSignal = 1;
}

}  // namespace

int runReceive(const QStringList& args) {
    const QCommandLineOption phaseOption(QStringLiteral("phase"), QString(), QStringLiteral("P"));
    const QCommandLineOption portOption(QStringLiteral("port"), QString(),
                                        QStringLiteral("DEVICE"));
    const QCommandLineOption framesOption(QStringLiteral("frames"), QString(), QStringLiteral("N"));
    const QCommandLineOption takeOverOption(QStringLiteral("take-over"));
    CommandArguments arguments(QStringLiteral("ginrei-cli receive"),
                               {phaseOption, portOption, framesOption, takeOverOption});
    switch (arguments.parse(args, 1)) {
        case CommandArguments::Outcome::Parsed:
            break;
        case CommandArguments::Outcome::Help:
            std::fputs(kUsage, stdout);
            return 0;
        case CommandArguments::Outcome::UnknownArgument:
            return usage("unknown argument");
        case CommandArguments::Outcome::MissingValue:
            return usage("option without a valid value");
    }
    const QString folderPath = arguments.positional(0);
    std::optional<Phase> phase;
    if (arguments.isSet(phaseOption)) {
        const std::optional<int> n = arguments.number(phaseOption);
        if (!n)
            return usage("option without a valid value");
        phase = timingPhaseFromNumber(*n);
    }
    const QString portOverride = arguments.value(portOption);
    if (arguments.isSet(portOption) && portOverride.trimmed().isEmpty())
        return usage("option without a valid value");
    const int maxFrames = arguments.number(framesOption).value_or(0);
    if (arguments.isSet(framesOption) && maxFrames <= 0)
        return usage("option without a valid value");
    const bool takeOver = arguments.isSet(takeOverOption);
    if (folderPath.isEmpty())
        return usage("no folder given");
    if (!phase)
        return usage("--phase must be 2, 4 or 5");

    // One writer per folder: a second receiver (or the program) would
    // destroy this one's finish order.
    Session session;
    const store::WriteAccess* access =
        lockForWriting(session.folderLock, folderPath, "receive", takeOver);
    if (!access)
        return 2;

    // The session as the program sets it up on entering the competition
    // (refusals included), with the finishers of both runs counted.
    try {
        StderrMessenger opening;
        if (shell::openCompetition(session, *access, opening) == shell::CompetitionEntry::Stay)
            return 2;
        timing::reconcileWithJournal(session, opening);
    } catch (const store::StoreError& e) {
        putErrLine(QStringLiteral("ginrei-cli receive: ") + e.message());
        return 2;
    }
    if ((phase == Phase::OneRun) != (session.eventRuns == EventRuns::One)) {
        putErrLine(
            session.eventRuns == EventRuns::One
                ? QStringLiteral("ginrei-cli receive: the event has one run: use --phase 2")
                : QStringLiteral("ginrei-cli receive: the event has two runs: use --phase 4 or 5"));
        return 2;
    }
    session.menuMode = *phase;

    // The port the program would open on this PC, unless --port says.
    const QString portName = shell::PcSettings::effectiveTimerPort(portOverride);
    StderrMessenger messenger;
    timing::Reception reception(session, messenger, timing::Reception::Flushing::InPlace);
    ReceiveLines lines(reception, portName, maxFrames);
    reception.subscribe(&lines);
    QString error;
    if (!reception.openPort(portName, &error)) {
        putErrLine(error);
        return 1;
    }
    QObject::connect(&reception.link(), &timing::TimerLink::stopped, qApp, &QCoreApplication::quit);

    std::signal(SIGINT, onStopSignal);
    std::signal(SIGTERM, onStopSignal);
    QTimer signalWatch;
    QObject::connect(&signalWatch, &QTimer::timeout, [&] {
        if (stopSignal)
            reception.stop();
    });
    signalWatch.start(50);

    reception.start();
    if (reception.isRunning())
        QCoreApplication::exec();
    reception.closePort();
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    return lines.failed() ? 1 : 0;
}

}  // namespace ginrei::cli
