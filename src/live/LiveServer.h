#pragma once

#include "live/LiveGate.h"

#include <QHostAddress>
#include <QObject>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>

class QThread;

namespace ginrei::live {

class LiveWorker;
class LiveReader;
struct LiveEvent;

// Reads what the pages show from an event folder (readLiveEvent).
using LiveReadFunction = std::function<LiveEvent(const QString& folderPath)>;

// A read-only HTTP/1.1 server of live results over one event folder. It
// runs in a thread of its own: a request never waits for the timing step
// and the timing step never waits for a request. It only reads the files
// the timing step stored; a change is noticed by comparing their sizes and
// modification times a few times a second, and is pushed to every browser
// following /events as a server-sent event. The folder is read on a second
// thread: answers come from the last snapshot read whole, never waiting for
// the next one. Connections are kept alive between requests; the gate in
// front (LiveGate) bounds what a client can cost.
//
// GET (and HEAD) of:
//   /                    last finishers, on course, next to start (and the
//                        ranking of a single-class event)
//   /ranking, /ranking/K the overall and class K's live ranking
//   /startlist/R         the start list of run R
//   /api/...             the same as JSON (see the README)
//   /events              server-sent events: "update" with each change
class LiveServer {
public:
    // `read` reads the folder (empty: readLiveEvent); tests slow it down.
    explicit LiveServer(QString folderPath, LiveLimits limits = {}, LiveReadFunction read = {});
    ~LiveServer();
    LiveServer(const LiveServer&) = delete;
    LiveServer& operator=(const LiveServer&) = delete;

    // Reads the folder and starts listening on `address`:`port` (0 picks a
    // free port). False with `error` set when the port cannot be opened.
    bool start(const QHostAddress& address, quint16 port, QString* error);
    void stop();
    bool isRunning() const { return thread_ != nullptr; }

    quint16 port() const { return port_; }
    // Changes seen so far (1 after the first read).
    qint64 version() const { return version_.load(); }
    // Browsers following /events right now.
    int streamCount() const { return streams_.load(); }

private:
    QString folderPath_;
    LiveLimits limits_;
    quint16 port_ = 0;
    std::atomic<qint64> version_{0};
    std::atomic<int> streams_{0};
    LiveReadFunction read_;
    QThread* thread_ = nullptr;
    LiveWorker* worker_ = nullptr;
    QThread* readerThread_ = nullptr;
    LiveReader* reader_ = nullptr;
};

// The addresses a browser on the local network can use for this machine
// (IPv4, not loopback), for showing "http://address:port/".
QStringList lanAddresses();

}  // namespace ginrei::live
