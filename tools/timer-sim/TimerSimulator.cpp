#include "TimerSimulator.h"

#include "core/timing/FrameDecoder.h"

#include <QTime>
#include <QTimer>
#include <utility>

namespace ginrei::timersim {

namespace {
constexpr char kStatusEvent = 0x60;  // bit 0x40 set: a frame follows
constexpr char kStatusIdle = 0x20;   // bit 0x40 clear
}  // namespace

TimerSimulator::TimerSimulator(QIODevice* device, const FaultOptions& faults, QTextStream* log,
                               QObject* parent)
    : QObject(parent), device_(device), faults_(faults), log_(log), rng_(faults.seed) {
    connect(device_, &QIODevice::readyRead, this, &TimerSimulator::onReadyRead);
}

qint64 TimerSimulator::nowMs() const {
    return clock_.isValid() ? clock_.elapsed() : 0;
}

void TimerSimulator::add(const ScriptItem& item) {
    const qint64 now = nowMs();
    if (item.kind == ScriptItem::Kind::Wait) {
        nextReleaseMs_ = std::max(nextReleaseMs_, now) +
                         static_cast<qint64>(item.waitSeconds * 1000.0 / speed_ + 0.5);
        return;
    }
    queue_.push_back({item, std::max(nextReleaseMs_, now)});
}

void TimerSimulator::endOfInput() {
    inputEnded_ = true;
    checkFinished();
}

bool TimerSimulator::chance(double p) {
    return p > 0 && std::uniform_real_distribution<double>(0.0, 1.0)(rng_) < p;
}

void TimerSimulator::logLine(const QString& text) {
    if (!log_)
        return;
    *log_ << text << '\n';
    log_->flush();
}

void TimerSimulator::onReadyRead() {
    const QByteArray bytes = device_->readAll();
    for (char c : bytes) {
        if (static_cast<unsigned char>(c) != timing::PollChar)
            continue;
        if (!clock_.isValid())
            clock_.start();
        // The program writes a poll only after the previous frame is
        // stored: the poll is that frame's acknowledgement.
        if (awaitingAck_) {
            awaitingAck_ = false;
            logLine(QStringLiteral("delivered ") + lastSent_);
        }
        if (chance(faults_.silent))
            continue;
        if (faults_.echoDelayMs > 0) {
            // The timer answers this poll now; the answer reaches the
            // program later. A poll that comes meanwhile is the receipt of
            // the frame in it, read or not.
            QTimer::singleShot(faults_.echoDelayMs, this, [this, out = composeAnswer()] {
                if (device_)
                    send(out);
            });
        } else if (faults_.slowMs > 0) {
            QTimer::singleShot(faults_.slowMs, this, &TimerSimulator::answer);
        } else {
            answer();
        }
    }
    checkFinished();
}

void TimerSimulator::answer() {
    if (device_)
        send(composeAnswer());
}

QByteArray TimerSimulator::composeAnswer() {
    const bool due = !repeat_.isEmpty() || (!queue_.empty() && queue_.front().releaseMs <= nowMs());
    QByteArray out;
    out += static_cast<char>(timing::PollChar);
    out += due ? kStatusEvent : kStatusIdle;
    if (due)
        out += nextFrame();
    return out;
}

void TimerSimulator::send(const QByteArray& out) {
    if (faults_.pauseMs > 0 && chance(faults_.pause)) {
        // A slow timer: the answer stops after the echo or inside the
        // frame and goes on pauseMs later.
        const int cut = 1 + static_cast<int>(rng_() % static_cast<unsigned>(out.size() - 1));
        device_->write(out.left(cut));
        QTimer::singleShot(faults_.pauseMs, this, [this, rest = out.mid(cut)] {
            if (device_)
                device_->write(rest);
        });
    } else {
        device_->write(out);
    }
    if (chance(faults_.garbage)) {
        // Noise never holds the poll character (it would pass for an echo),
        // ETX or digits, so that it cannot complete or fill a frame.
        QByteArray noise;
        const int n = 1 + static_cast<int>(rng_() % 8);
        for (int i = 0; i < n; ++i) noise += static_cast<char>(0x80 + rng_() % 0x40);
        if (faults_.pauseMs > 0)
            QTimer::singleShot(faults_.pauseMs + 1, this, [this, noise] {
                if (device_)
                    device_->write(noise);
            });
        else
            device_->write(noise);
    }
    checkFinished();
}

QByteArray TimerSimulator::nextFrame() {
    if (!repeat_.isEmpty()) {
        ++framesSent_;
        awaitingAck_ = true;
        logLine(QStringLiteral("resent ") + lastSent_);
        return std::exchange(repeat_, {});
    }
    const ScriptItem item = queue_.front().item;
    int hundredths = item.hundredths;
    if (item.channel == 'S' || item.channel == 'D')
        hundredths = QTime::currentTime().msecsSinceStartOfDay() / 10;
    const QByteArray frame = item.kind == ScriptItem::Kind::Raw
                                 ? item.raw
                                 : encodeFrame(item.channel, item.bib, hundredths);
    QByteArray sent = frame;
    bool whole = true;
    if (chance(faults_.truncate)) {
        sent = frame.left(1 + static_cast<int>(rng_() % (frame.size() - 1)));
        whole = false;
    } else if (chance(faults_.dropChar)) {
        // Even with every read position intact a shortened frame is not
        // taken (its length gives it away): it is damaged like any other.
        sent.remove(static_cast<int>(rng_() % (frame.size() - 1)), 1);
        whole = false;
    }
    if (whole) {
        queue_.pop_front();
        ++framesSent_;
        lastSent_ = scriptLine(item);
        awaitingAck_ = true;
        logLine(QStringLiteral("sent ") + lastSent_);
        if (chance(faults_.resend))
            repeat_ = frame;
    } else {
        logLine(QStringLiteral("damaged ") + scriptLine(item));
        if (faults_.sendOnce) {
            queue_.pop_front();
            awaitingAck_ = false;
        }
    }
    return sent;
}

void TimerSimulator::checkFinished() {
    if (inputEnded_ && queue_.empty() && repeat_.isEmpty() && !awaitingAck_) {
        inputEnded_ = false;  // report once
        emit finished();
    }
}

}  // namespace ginrei::timersim
