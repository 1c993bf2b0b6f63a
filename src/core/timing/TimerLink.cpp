#include "core/timing/TimerLink.h"

#include "core/timing/PortLock.h"

#include <QSerialPort>
#include <QTime>

namespace ginrei::timing {

namespace {
// Characters read into a frame before it is given up for want of an ETX.
constexpr int MaxOverlongFrame = 256;
}  // namespace

TimerLink::TimerLink(QObject* parent) : QObject(parent) {
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &TimerLink::onTimeout);
}

TimerLink::~TimerLink() {
    timer_.stop();
    if (port_) {
        // The link may be destroyed from inside the port's own readyRead
        // (a frame handler that closes its screen): the port is closed now
        // and deleted once that signal has returned.
        disconnect(port_, nullptr, this, nullptr);
        port_->setParent(nullptr);
        port_->close();
        port_->deleteLater();
    }
}

QString TimerLink::defaultPortName() {
#ifdef Q_OS_WIN
    return QStringLiteral("COM1");
#else
    return QStringLiteral("/dev/ttyS0");
#endif
}

QList<QSerialPortInfo> TimerLink::availablePorts() {
    return QSerialPortInfo::availablePorts();
}

bool TimerLink::openPort(const QString& portName, QString* error) {
    closePort();
    auto* port = new QSerialPort(this);
    port->setPortName(portName);
    auto open = [port] {
        return port->open(QIODevice::ReadWrite) && port->setBaudRate(QSerialPort::Baud9600) &&
               port->setDataBits(QSerialPort::Data8) && port->setParity(QSerialPort::NoParity) &&
               port->setStopBits(QSerialPort::TwoStop) &&
               port->setFlowControl(QSerialPort::NoFlowControl);
    };
    bool opened = open();
    // A port lock left behind by a killed program keeps the port closed
    // for half a minute: removed when its owner is gone, and the port is
    // opened again at once; otherwise the message says what to do.
    PortLock portLock;
    if (!opened && port->error() == QSerialPort::PermissionError) {
        portLock = releaseStalePortLock(portName);
        if (portLock.state == PortLock::State::Removed) {
            port->close();
            port->clearError();
            opened = open();
        }
    }
    if (!opened) {
        QString text =
            QStringLiteral("通信ポート %1 を開けません。（%2）").arg(portName, port->errorString());
        if (!portLock.advice().isEmpty())
            text += u'\n' + portLock.advice();
        port->close();
        delete port;
        if (error)
            *error = text;
        setCondition(LinkCondition::PortError, text);
        return false;
    }
    port_ = port;
    portName_ = portName;
    connect(port_, &QSerialPort::errorOccurred, this, &TimerLink::onPortError);
    setDevice(port_);
    setCondition(LinkCondition::Stopped);
    return true;
}

void TimerLink::setDevice(QIODevice* device) {
    if (device_)
        disconnect(device_, &QIODevice::readyRead, this, &TimerLink::onReadyRead);
    device_ = device;
    frameLengths_.clear();  // another line may lead to another timer
    if (device_)
        connect(device_, &QIODevice::readyRead, this, &TimerLink::onReadyRead);
}

void TimerLink::closePort() {
    timer_.stop();
    if (state_ != State::Idle) {
        const QPointer<TimerLink> alive(this);
        enterIdle();
        if (!alive)
            return;
    }
    if (device_)
        disconnect(device_, &QIODevice::readyRead, this, &TimerLink::onReadyRead);
    device_ = nullptr;
    if (port_) {
        disconnect(port_, nullptr, this, nullptr);
        port_->close();
        port_->deleteLater();
        port_ = nullptr;
    }
    portName_.clear();
}

void TimerLink::start() {
    if (!device_)
        return;
    if (state_ != State::Idle) {
        // Started again while a stop waits for the answer in flight: the
        // stop is called off and polling simply goes on.
        stopRequested_ = false;
        return;
    }
    stopRequested_ = false;
    frame_.clear();
    // What arrived while reception was off answers no poll of ours; left in
    // place, an old answer would be taken for the answer to the first poll
    // and every later answer would be read one poll late.
    if (port_)
        port_->clear(QSerialPort::Input);
    device_->readAll();
    if (setCondition(LinkCondition::Receiving))
        poll();
}

void TimerLink::stop() {
    if (state_ == State::Idle)
        return;
    // The answer to the poll in flight is read to its end first: poll()
    // ends in Idle instead of polling (after an idle status, after a frame
    // is applied, or once the timer stays silent).
    stopRequested_ = true;
}

void TimerLink::poll() {
    if (stopRequested_ || !device_) {
        enterIdle();
        return;
    }
    setState(State::AwaitingEcho);
    const char c = static_cast<char>(PollChar);
    if (device_->write(&c, 1) != 1) {
        if (setCondition(LinkCondition::PortError,
                         QStringLiteral("通信ポート %1 に書き込めません。（%2）")
                             .arg(portName_, device_->errorString())))
            enterIdle();
        return;
    }
    armTimer();
}

void TimerLink::armTimer() {
    silence_.start();
    timer_.start(replyTimeoutMs_);
}

void TimerLink::onReadyRead() {
    pump();
}

// Reads what has arrived one character at a time, as long as the state
// takes characters. While a frame is applied nothing is read: a message box
// of the handler runs a nested event loop, and readyRead arriving there must
// not start a second exchange. What arrived meanwhile is read after the
// next poll, in AwaitingEcho, where it is discarded up to the echo.
//
// Whoever receives a frame or a signal may end up destroying the link (a
// screen closed while its message box was open): after each character the
// loop makes sure the link is still there before it reads on.
void TimerLink::pump() {
    if (pumping_)
        return;
    const QPointer<TimerLink> alive(this);
    pumping_ = true;
    while (device_ && (state_ == State::AwaitingEcho || state_ == State::AwaitingStatus ||
                       state_ == State::ReadingFrame)) {
        char c;
        if (!device_->getChar(&c))
            break;
        feed(static_cast<unsigned char>(c));
        if (!alive)
            return;
    }
    pumping_ = false;
}

void TimerLink::feed(unsigned char c) {
    switch (state_) {
        case State::AwaitingEcho:
            if (c == PollChar) {
                setState(State::AwaitingStatus);
                armTimer();
            }
            break;
        case State::AwaitingStatus:
            if (!setCondition(LinkCondition::Receiving))
                return;
            if (c & EventWaiting) {
                frame_.clear();
                setState(State::ReadingFrame);
                armTimer();
            } else {
                timer_.stop();
                poll();
            }
            break;
        case State::ReadingFrame:
            if (condition_ == LinkCondition::NotAnswering &&
                !setCondition(LinkCondition::Receiving))
                return;
            frame_.append(static_cast<char>(c));
            if (c == Etx) {
                timer_.stop();
                finishFrame();
            } else if (frame_.size() >= MaxOverlongFrame) {
                // Far past any frame and still no ETX: not a frame of this
                // timer. Given up without waiting for a silence that a
                // chattering line never leaves.
                timer_.stop();
                if (raiseAlarm(FrameRejection::TooLong))
                    poll();
            } else {
                // A frame longer than the buffer is still read to its ETX:
                // polling in its middle would tell the timer it arrived.
                armTimer();
            }
            break;
        case State::Idle:
        case State::Applying:
            break;
    }
}

void TimerLink::finishFrame() {
    const FrameDecodeResult decoded = decodeFrame(frame_);
    const int length = static_cast<int>(frame_.size());
    if (decoded.rejection == FrameRejection::UnknownChannel && lengthIsUsual(length)) {
        // A frame of the usual shape on a channel the program does not use.
        if (dropFrame(decoded.rejection))
            poll();
        return;
    }
    if (decoded.rejection == FrameRejection::UnknownChannel) {
        // A character lost before position 3 moves the channel away: the
        // frame is shorter than this timer's frames.
        if (raiseAlarm(FrameRejection::LengthChanged))
            poll();
        return;
    }
    if (!decoded.ok()) {
        if (raiseAlarm(decoded.rejection))
            poll();
        return;
    }
    const bool usual = lengthIsUsual(length);
    countLength(length);
    if (!usual) {
        // A character lost (or added) in a position that is not read leaves
        // the read positions looking right, but it may as well have moved
        // a digit: such a frame is not believed.
        if (raiseAlarm(FrameRejection::LengthChanged))
            poll();
        return;
    }
    frame_.clear();
    setState(State::Applying);
    ++framesApplied_;
    if (handler_) {
        // The handler may show a message box and, while it is open, the
        // link's owner may be closed: a copy keeps the handler itself alive
        // to its end, and the link is not touched again once it is gone.
        const QPointer<TimerLink> alive(this);
        const FrameHandler handler = handler_;
        inHandler_ = true;
        handler(decoded.frame);
        if (!alive)
            return;
        inHandler_ = false;
    }
    if (pollHeld_)
        return;  // releasePoll() polls
    poll();      // ends in Idle instead when a stop was asked for meanwhile
}

void TimerLink::holdPoll() {
    if (state_ == State::Applying)
        pollHeld_ = true;
}

void TimerLink::releasePoll() {
    if (!pollHeld_)
        return;
    pollHeld_ = false;
    // From inside the handler the poll follows when the handler returns.
    if (state_ == State::Applying && !inHandler_)
        poll();
}

// Reports the frame in hand as dropped. Like an alarm, its receivers run
// with the link in Applying and may hold the next poll (the frame's journal
// entry on its way to the disk). True when the caller is to poll now.
bool TimerLink::dropFrame(FrameRejection reason) {
    ++framesDropped_;
    const QByteArray dropped = frame_;
    frame_.clear();
    setState(State::Applying);
    const QPointer<TimerLink> alive(this);
    inHandler_ = true;
    emit frameDropped(dropped, reason);
    if (!alive)
        return false;
    inHandler_ = false;
    return !pollHeld_;
}

// Reports the frame in hand as an alarm. The receivers run with the link in
// Applying, as a frame handler does: a stop asked for meanwhile is kept for
// the poll that follows, and a receiver may hold that poll. True when the
// caller is to poll now.
bool TimerLink::raiseAlarm(FrameRejection reason) {
    ++framesAlarmed_;
    const FrameAlarm alarm = timing::frameAlarm(frame_, reason, QTime::currentTime());
    frame_.clear();
    setState(State::Applying);
    const QPointer<TimerLink> alive(this);
    inHandler_ = true;
    emit frameAlarm(alarm);
    if (!alive)
        return false;
    inHandler_ = false;
    return !pollHeld_;
}

// With no trusted frame yet every length is taken; after that the usual
// length is the one this timer has sent most often (the first on a tie).
bool TimerLink::lengthIsUsual(int length) const {
    if (frameLengths_.empty())
        return true;
    auto usual = frameLengths_.front();
    for (const auto& l : frameLengths_) {
        if (l.second > usual.second)
            usual = l;
    }
    return usual.first == length;
}

void TimerLink::countLength(int length) {
    for (auto& l : frameLengths_) {
        if (l.first == length) {
            ++l.second;
            return;
        }
    }
    frameLengths_.emplace_back(length, 1);
}

void TimerLink::onTimeout() {
    if (state_ == State::Idle || state_ == State::Applying)
        return;
    // No echo yet, or inside an answer: the timer (or a radio link to it)
    // is slow, not gone. A poll written now would reach the timer while its
    // answer to the last one is still on the way, and the timer would take
    // it as the receipt of a frame the link has not read. So the link only
    // says so and waits on, up to the silence limit; a timer still silent
    // then did not hear the poll, and asking again loses nothing.
    const qint64 remaining = answerSilenceMs_ - silence_.elapsed();
    if (remaining > 0) {
        if (setCondition(LinkCondition::NotAnswering))
            timer_.start(static_cast<int>(remaining));
        return;
    }
    if (state_ == State::ReadingFrame && !raiseAlarm(FrameRejection::NoEtx))
        return;
    if (setCondition(LinkCondition::NotAnswering))
        poll();
}

void TimerLink::onPortError() {
    if (!port_ || port_->error() == QSerialPort::NoError ||
        port_->error() == QSerialPort::TimeoutError)
        return;
    const QString text = QStringLiteral("通信ポート %1 でエラーが起きました。（%2）")
                             .arg(portName_, port_->errorString());
    port_->clearError();
    timer_.stop();
    const bool wasRunning = state_ != State::Idle && state_ != State::Applying;
    // The owner shows the error in a message box, and may be closed while
    // it is open.
    if (!setCondition(LinkCondition::PortError, text))
        return;
    if (state_ == State::Applying) {
        stopRequested_ = true;  // the frame in hand is applied, then the link stops
    } else if (wasRunning) {
        enterIdle(false);
    }
}

void TimerLink::enterIdle(bool reportStopped) {
    timer_.stop();
    frame_.clear();
    stopRequested_ = false;
    pollHeld_ = false;
    const bool wasRunning = state_ != State::Idle;
    setState(State::Idle);
    if (reportStopped && condition_ != LinkCondition::PortError &&
        !setCondition(LinkCondition::Stopped))
        return;
    if (wasRunning)
        emit stopped();
}

void TimerLink::setState(State s) {
    if (s == state_)
        return;
    state_ = s;
    emit stateChanged(s);
}

bool TimerLink::setCondition(LinkCondition c, const QString& detail) {
    if (c == condition_ && detail.isEmpty())
        return true;
    condition_ = c;
    const QPointer<TimerLink> alive(this);
    emit conditionChanged(c, detail);
    return !alive.isNull();
}

}  // namespace ginrei::timing
