#pragma once

#include "core/timing/FrameDecoder.h"
#include "core/timing/TimingView.h"

#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSerialPortInfo>
#include <QString>
#include <QTimer>
#include <functional>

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

    // How long the link waits for the echo, the status, or the next frame
    // character before it polls again (and reports NotAnswering).
    static constexpr int DefaultReplyTimeoutMs = 200;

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

    // Starts polling (no effect without a device or while running).
    void start();
    // Ends the exchange at the next safe point: at once while waiting for
    // an echo or a status; after the frame has been read to its ETX (or
    // given up) and applied while a frame is being read or applied.
    void stop();

    State state() const { return state_; }
    bool isRunning() const { return state_ != State::Idle; }
    LinkCondition condition() const { return condition_; }

    // Frames decoded and handed to the handler, and frames dropped, since
    // the link was made.
    int framesApplied() const { return framesApplied_; }
    int framesDropped() const { return framesDropped_; }

signals:
    void stateChanged(ginrei::timing::TimerLink::State state);
    // Receiving / NotAnswering / Stopped / PortError, with the detail of a
    // port error.
    void conditionChanged(ginrei::timing::LinkCondition condition, const QString& detail);
    // A frame that was read but not applied, with the reason.
    void frameDropped(const QByteArray& frame, ginrei::timing::FrameRejection reason);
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
    void dropFrame(FrameRejection reason);
    void enterIdle(bool reportStopped = true);
    void setState(State s);
    void setCondition(LinkCondition c, const QString& detail = QString());
    void armTimer();

    QPointer<QIODevice> device_;
    QSerialPort* port_ = nullptr;  // owned when opened by openPort
    QString portName_;
    FrameHandler handler_;
    QTimer timer_;
    int replyTimeoutMs_ = DefaultReplyTimeoutMs;
    State state_ = State::Idle;
    LinkCondition condition_ = LinkCondition::Stopped;
    bool stopRequested_ = false;
    bool pumping_ = false;
    QByteArray frame_;
    int framesApplied_ = 0;
    int framesDropped_ = 0;
};

}  // namespace ginrei::timing
