#pragma once

#include "core/timing/FrameDecoder.h"
#include "core/timing/TimingEvents.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QIODevice>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSerialPortInfo>
#include <QString>
#include <QTimer>
#include <functional>
#include <utility>
#include <vector>

class QSerialPort;

namespace ginrei::timing {

// The exchange with the race timer, driven by the device's signals on the
// thread that owns it (the user-interface thread in the program):
//
//   poll 0xC1 -> echo 0xC1 -> status (bit 0x40: an event waits)
//             -> frame up to ETX -> apply -> poll again
//
// The frame handler runs synchronously in the Applying state; the next poll
// is written only after it returns, so whatever it shows (a message box) or
// stores is finished before the timer is asked for the next event.
//
// The timer takes the next poll as the receipt of the frame it sent last.
// So once a poll is written, the link never polls again until the answer
// is complete (an idle status, or a frame to its ETX) or the line has been
// silent for answerSilenceLimit, the echo included: a timer that echoes
// late (a radio or Bluetooth serial link) is shown as not answering, but
// its answer is waited for. A frame that cannot be
// trusted, or one given up half-read, is never dropped silently: it is
// reported by frameAlarm with what was received.
class TimerLink : public QObject {
    Q_OBJECT
public:
    enum class State {
        Idle,            // not polling
        AwaitingEcho,    // poll written; characters other than 0xC1 are discarded
        AwaitingStatus,  // echo read; the next character is the status
        ReadingFrame,    // status had bit 0x40; collecting positions up to ETX
        Applying,        // a decoded frame is being applied
    };
    Q_ENUM(State)

    // Called with every decoded frame, in the Applying state.
    using FrameHandler = std::function<void(const DecodedFrame&)>;

    // How long the link waits for the echo, or for the next character of
    // an answer, before it reports NotAnswering (and waits on).
    static constexpr int DefaultReplyTimeoutMs = 200;
    // How long the line may stay silent after a poll (before the echo,
    // between echo and status, or inside a frame) before the answer is
    // given up and the timer polled again.
    static constexpr int DefaultAnswerSilenceMs = 2000;

    explicit TimerLink(QObject* parent = nullptr);
    ~TimerLink() override;

    // The first serial port of the platform: COM1 on Windows, /dev/ttyS0
    // elsewhere.
    static QString defaultPortName();
    // The serial ports present (USB adapters included), for the settings
    // screen. Pseudo-terminals are never listed; a path can be given instead.
    static QList<QSerialPortInfo> availablePorts();

    // Opens `portName` (a name from availablePorts or a device path) at
    // 9600 baud, no parity, 8 data bits, 2 stop bits, no flow control.
    // On failure returns false and sets `error` to a message naming the
    // port and the reason; the condition becomes PortError.
    bool openPort(const QString& portName, QString* error = nullptr);
    // Uses an already open device instead of a serial port (tests). The
    // link does not own it.
    void setDevice(QIODevice* device);
    // Stops at once and closes a port opened by openPort.
    void closePort();
    bool hasDevice() const { return device_ != nullptr; }
    QString portName() const { return portName_; }

    void setFrameHandler(FrameHandler handler) { handler_ = std::move(handler); }
    void setReplyTimeout(int ms) { replyTimeoutMs_ = ms; }
    void setAnswerSilenceLimit(int ms) { answerSilenceMs_ = ms; }

    // Starts polling (no effect without a device or while running).
    void start();
    // Ends the exchange at the next safe point: once the answer to the poll
    // already written is complete (an idle status, or its frame read to the
    // ETX and applied) or given up after the silence limits. Ending sooner
    // would leave a frame on the line that the next poll, after a restart,
    // would acknowledge unread.
    void stop();

    // Called by the frame handler (or a receiver of frameAlarm or
    // frameDropped): the next poll waits until releasePoll() (a frame, or
    // its journal entry, whose flush to the disk has not ended yet; the
    // timer keeps its next event until it is polled). The link stays
    // Applying, and a stop asked for meanwhile takes effect at the release.
    void holdPoll();
    void releasePoll();
    bool pollHeld() const { return pollHeld_; }

    State state() const { return state_; }
    bool isRunning() const { return state_ != State::Idle; }
    // A stop was asked for and waits for the answer in flight.
    bool stopPending() const { return stopRequested_; }
    LinkCondition condition() const { return condition_; }

    // Frames decoded and handed to the handler, frames dropped silently (an
    // unknown channel) and frames raised as alarms, since the link was made.
    int framesApplied() const { return framesApplied_; }
    int framesDropped() const { return framesDropped_; }
    int framesAlarmed() const { return framesAlarmed_; }

signals:
    void stateChanged(ginrei::timing::TimerLink::State state);
    // Receiving / NotAnswering / Stopped / PortError, with the detail of a
    // port error.
    void conditionChanged(ginrei::timing::LinkCondition condition, const QString& detail);
    // A frame with a channel the program does not know, dropped as the
    // timing rules say.
    void frameDropped(const QByteArray& frame, ginrei::timing::FrameRejection reason);
    // A frame that cannot be trusted (unreadable bib or time, a length this
    // timer does not send, cut off or too long): not applied, to be shown.
    void frameAlarm(const ginrei::timing::FrameAlarm& alarm);
    // The link has become Idle after start().
    void stopped();

private:
    void onReadyRead();
    void onTimeout();
    void onPortError();
    void pump();
    void feed(unsigned char c);
    void poll();
    void finishFrame();
    // dropFrame, raiseAlarm and setCondition emit signals whose receivers
    // may destroy the link (a message box during which the owner is
    // closed): each returns false when the link is gone, and the caller
    // then touches nothing more.
    bool dropFrame(FrameRejection reason);
    bool raiseAlarm(FrameRejection reason);
    bool lengthIsUsual(int length) const;
    void countLength(int length);
    void enterIdle(bool reportStopped = true);
    void setState(State s);
    bool setCondition(LinkCondition c, const QString& detail = QString());
    void armTimer();

    QPointer<QIODevice> device_;
    QSerialPort* port_ = nullptr;  // owned when opened by openPort
    QString portName_;
    FrameHandler handler_;
    QTimer timer_;
    int replyTimeoutMs_ = DefaultReplyTimeoutMs;
    int answerSilenceMs_ = DefaultAnswerSilenceMs;
    QElapsedTimer silence_;  // since the last character of the answer
    State state_ = State::Idle;
    LinkCondition condition_ = LinkCondition::Stopped;
    bool stopRequested_ = false;
    bool pumping_ = false;
    bool inHandler_ = false;
    bool pollHeld_ = false;
    QByteArray frame_;
    int framesApplied_ = 0;
    int framesDropped_ = 0;
    int framesAlarmed_ = 0;
    // Lengths of the trusted frames of this timer with how often each came,
    // in the order first seen: the usual length is the most frequent.
    std::vector<std::pair<int, int>> frameLengths_;
};

}  // namespace ginrei::timing
