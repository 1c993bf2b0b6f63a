#pragma once

#include "SimScript.h"

#include <QElapsedTimer>
#include <QIODevice>
#include <QObject>
#include <QPointer>
#include <QTextStream>
#include <deque>
#include <random>

namespace ginrei::timersim {

// Line faults the simulator can inject (probabilities per exchange).
struct FaultOptions {
    double garbage = 0;   // noise bytes after an answer
    double dropChar = 0;  // a frame with one character missing
    double truncate = 0;  // a frame cut off before its ETX
    double silent = 0;    // a poll left unanswered
    int slowMs = 0;       // delay before every answer
    // The answer to a poll is made when the poll arrives and reaches the
    // line echoDelayMs later (a slow radio or Bluetooth link): a poll sent
    // before it arrived is the receipt of the frame it carries.
    int echoDelayMs = 0;
    // A pause of pauseMs inside an answer (between the echo and the status,
    // or inside the frame), with probability `pause` per answer.
    double pause = 0;
    int pauseMs = 0;
    // Send each impulse once, as a real timer does: a damaged frame is not
    // sent again.
    bool sendOnce = false;
    // A frame sent whole is sent again, byte for byte, at the next poll, as
    // a timer does that did not hear the poll acknowledging it.
    double resend = 0;
    uint32_t seed = 1;
};

// A race timer on the other end of the line. It answers every poll (0xC1)
// with the echo and a status character; when an impulse is due, the status
// has bit 0x40 set and the impulse's frame follows.
//
// An impulse leaves the queue when its frame has been sent whole. A frame
// that the fault injection damaged is sent again at the next poll, unless
// the damage left every position the program reads intact (then it counts
// as sent), or the simulator sends once (then it is gone, logged as
// damaged). With the resend fault a whole frame may go out twice. Every poll that follows a whole
// frame is logged as that frame's delivery: the program polls only after it has stored the frame.
class TimerSimulator : public QObject {
    Q_OBJECT
public:
    // `device` is an open, bidirectional line; `log` may be null.
    TimerSimulator(QIODevice* device, const FaultOptions& faults, QTextStream* log,
                   QObject* parent = nullptr);

    // Queues script items. Waits are measured from the first poll (on the
    // simulator's clock, divided by `speed`) or from the moment the item
    // was added, whichever is later.
    void add(const ScriptItem& item);
    void setSpeed(double speed) { speed_ = speed > 0 ? speed : 1; }
    // No more items will come: once the queue is empty and the last frame
    // delivered, finished() is emitted.
    void endOfInput();

    int pending() const { return static_cast<int>(queue_.size()); }
    int framesSent() const { return framesSent_; }

signals:
    void finished();

private:
    struct Queued {
        ScriptItem item;
        qint64 releaseMs;
    };
    void onReadyRead();
    void answer();
    // The echo, the status and the frame due (taken off the queue).
    QByteArray composeAnswer();
    // Writes an answer, with the pause and noise faults.
    void send(const QByteArray& out);
    // The frame of the impulse at the front of the queue, as it goes out
    // (damaged or not); takes the impulse off the queue when it is done.
    QByteArray nextFrame();
    void checkFinished();
    qint64 nowMs() const;
    bool chance(double p);
    void logLine(const QString& text);

    QPointer<QIODevice> device_;
    FaultOptions faults_;
    QTextStream* log_;
    std::mt19937 rng_;
    QElapsedTimer clock_;
    double speed_ = 1;
    qint64 nextReleaseMs_ = 0;
    std::deque<Queued> queue_;
    bool inputEnded_ = false;
    bool awaitingAck_ = false;
    QString lastSent_;
    QByteArray repeat_;  // a whole frame to send again at the next poll
    int framesSent_ = 0;
};

}  // namespace ginrei::timersim
