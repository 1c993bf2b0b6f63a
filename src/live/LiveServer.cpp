#include "live/LiveServer.h"

#include "core/store/EventFolder.h"
#include "core/store/StoreError.h"
#include "live/LiveData.h"
#include "live/LiveRender.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkInterface>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <unordered_map>

namespace ginrei::live {

namespace {

using Folder = store::EventFolder::FolderFile;

// The files the pages are made of. A finish touches the race file and the
// finish-order file of its run.
QStringList watchedFiles() {
    return {store::EventFolder::fileName(Folder::Race),
            store::EventFolder::fileName(Folder::FinishOrder1),
            store::EventFolder::fileName(Folder::FinishOrder2),
            store::EventFolder::fileName(Folder::StartList),
            store::EventFolder::fileName(Folder::Master),
            store::EventFolder::fileName(Folder::Classes),
            QStringLiteral("Kihon.dat")};
}

QByteArray reasonPhrase(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 400:
            return "Bad Request";
        case 404:
            return "Not Found";
        case 405:
            return "Method Not Allowed";
        case 408:
            return "Request Timeout";
        case 431:
            return "Request Header Fields Too Large";
        case 503:
            return "Service Unavailable";
        default:
            return "Error";
    }
}

QByteArray head(int status, const QByteArray& type, qint64 length, const QByteArray& extra = {}) {
    QByteArray h = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonPhrase(status) + "\r\n";
    h += "Content-Type: " + type + "\r\n";
    if (length >= 0)
        h += "Content-Length: " + QByteArray::number(length) + "\r\n";
    h += "Cache-Control: no-store\r\nX-Content-Type-Options: nosniff\r\n";
    h += extra;
    return h;
}

}  // namespace

// Lives in the server's thread; every member is touched there only.
class LiveWorker : public QObject {
public:
    LiveWorker(QString folderPath, LiveLimits limits, std::atomic<qint64>& version,
               std::atomic<int>& streams)
        : folderPath_(std::move(folderPath)),
          limits_(limits),
          version_(version),
          streams_(streams) {}

    bool listen(const QHostAddress& address, quint16 port, QString* error, quint16* bound) {
        server_ = new QTcpServer(this);
        server_->setMaxPendingConnections(limits_.maxConnections);
        if (!server_->listen(address, port)) {
            *error = server_->errorString();
            return false;
        }
        *bound = server_->serverPort();
        connect(server_, &QTcpServer::newConnection, this, &LiveWorker::accept);
        poll();  // the first read, so the first page already has the data
        poll_ = new QTimer(this);
        connect(poll_, &QTimer::timeout, this, &LiveWorker::poll);
        poll_->start(limits_.pollMs);
        sweep_ = new QTimer(this);
        connect(sweep_, &QTimer::timeout, this, &LiveWorker::sweep);
        sweep_->start(500);
        return true;
    }

    void shutdown() {
        if (server_)
            server_->close();
        // Aborting emits disconnected, which erases from conns_: walk a copy.
        std::vector<QTcpSocket*> sockets;
        for (const auto& entry : conns_) sockets.push_back(entry.first);
        conns_.clear();
        for (QTcpSocket* socket : sockets) {
            socket->disconnect(this);
            socket->abort();
            socket->deleteLater();
        }
        streams_.store(0);
    }

private:
    struct Conn {
        QByteArray request;
        QElapsedTimer since;
        bool answered = false;
        bool stream = false;
        qint64 lastSent = 0;  // ms on `since`, for the heartbeat
    };

    void accept() {
        while (QTcpSocket* socket = server_->nextPendingConnection()) {
            if (static_cast<int>(conns_.size()) >= limits_.maxConnections) {
                const QByteArray body = "busy\n";
                socket->write(head(503, "text/plain", body.size(), "Connection: close\r\n") +
                              "\r\n" + body);
                socket->disconnectFromHost();
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                continue;
            }
            Conn& c = conns_[socket];
            c.since.start();
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
            connect(socket, &QTcpSocket::disconnected, this, [this, socket] { drop(socket); });
            read(socket);
        }
    }

    void drop(QTcpSocket* socket) {
        const auto it = conns_.find(socket);
        if (it == conns_.end())
            return;
        if (it->second.stream)
            streams_.fetch_sub(1);
        conns_.erase(it);
        socket->deleteLater();
    }

    // Sends `bytes` and closes once they are out.
    void answer(QTcpSocket* socket, Conn& c, const QByteArray& bytes) {
        c.answered = true;
        c.request.clear();
        socket->write(bytes);
        socket->disconnectFromHost();
    }

    void fail(QTcpSocket* socket, Conn& c, int status, const QByteArray& extra = {}) {
        const QByteArray body = reasonPhrase(status) + '\n';
        answer(socket, c,
               head(status, "text/plain; charset=utf-8", body.size(),
                    extra + "Connection: close\r\n") +
                   "\r\n" + body);
    }

    void read(QTcpSocket* socket) {
        const auto it = conns_.find(socket);
        if (it == conns_.end())
            return;
        Conn& c = it->second;
        if (c.answered) {
            // Whatever follows the request (a body, a second request) is
            // read and thrown away: one request a connection.
            socket->readAll();
            return;
        }
        c.request += socket->read(limits_.maxHeaderBytes + 1 - c.request.size());
        qsizetype end = c.request.indexOf("\r\n\r\n");
        if (end < 0)
            end = c.request.indexOf("\n\n");
        if (end < 0) {
            if (c.request.size() > limits_.maxHeaderBytes)
                fail(socket, c, 431);
            return;
        }
        const QByteArray line = c.request.left(c.request.indexOf('\n')).trimmed();
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() != 3 || !parts[2].startsWith("HTTP/1.") || !parts[1].startsWith('/')) {
            fail(socket, c, 400);
            return;
        }
        const QByteArray& method = parts[0];
        if (method != "GET" && method != "HEAD") {
            fail(socket, c, 405, "Allow: GET, HEAD\r\n");
            return;
        }
        const QByteArray& target = parts[1];
        if (method == "GET" && (target == "/events" || target.startsWith("/events?"))) {
            startStream(socket, c);
            return;
        }
        const LiveReply reply = renderLive(event_, version_.load(), target);
        QByteArray bytes =
            head(reply.status, reply.contentType, reply.body.size(), "Connection: close\r\n") +
            "\r\n";
        if (method == "GET")
            bytes += reply.body;
        answer(socket, c, bytes);
    }

    void startStream(QTcpSocket* socket, Conn& c) {
        c.answered = true;
        c.stream = true;
        c.request.clear();
        streams_.fetch_add(1);
        socket->write(
            head(200, "text/event-stream; charset=utf-8", -1, "Connection: keep-alive\r\n") +
            "\r\nretry: 1000\n\n" + eventBytes("hello", helloJson()));
        c.lastSent = c.since.elapsed();
    }

    QByteArray helloJson() const {
        return QJsonDocument(QJsonObject{{QStringLiteral("version"), version_.load()}})
            .toJson(QJsonDocument::Compact);
    }

    QByteArray eventBytes(const QByteArray& name, const QByteArray& data) const {
        return "id: " + QByteArray::number(version_.load()) + "\nevent: " + name +
               "\ndata: " + data + "\n\n";
    }

    void broadcast(const QByteArray& bytes) {
        std::vector<QTcpSocket*> slow;
        for (auto& [socket, c] : conns_) {
            if (!c.stream)
                continue;
            if (socket->bytesToWrite() > limits_.maxPendingBytes) {
                slow.push_back(socket);  // a browser that reads nothing holds no memory
                continue;
            }
            socket->write(bytes);
            c.lastSent = c.since.elapsed();
        }
        for (QTcpSocket* s : slow) s->abort();
    }

    void sweep() {
        std::vector<QTcpSocket*> late;
        for (auto& [socket, c] : conns_) {
            const qint64 age = c.since.elapsed();
            // A client slow to send its request, or to take its answer.
            const bool tooSlow = c.answered ? !c.stream && age > limits_.replyTimeoutMs
                                            : age > limits_.headerTimeoutMs;
            if (tooSlow) {
                late.push_back(socket);
            } else if (c.stream && age - c.lastSent > limits_.heartbeatMs) {
                socket->write(": ping\n\n");
                c.lastSent = age;
            }
        }
        for (QTcpSocket* s : late) s->abort();
    }

    // The sizes and modification times of the watched files: a cheap
    // stat of seven files instead of reading them.
    QByteArray signature() const {
        QByteArray sig;
        const QDir dir(folderPath_);
        for (const QString& name : watchedFiles()) {
            const QFileInfo info(dir.filePath(name));
            sig += QByteArray::number(info.exists() ? info.size() : -1) + ':' +
                   QByteArray::number(info.exists() ? info.lastModified().toMSecsSinceEpoch() : 0) +
                   ';';
        }
        return sig;
    }

    // The bytes of the watched files, to tell a real change from a touch.
    QByteArray digest() const {
        QCryptographicHash hash(QCryptographicHash::Sha1);
        const QDir dir(folderPath_);
        for (const QString& name : watchedFiles()) {
            QFile f(dir.filePath(name));
            if (QFileInfo(f).isFile() && f.open(QIODevice::ReadOnly))
                hash.addData(f.readAll());
            hash.addData("|");
        }
        return hash.result();
    }

    void poll() {
        const QByteArray sig = signature();
        // A write in the same millisecond as the last look leaves size and
        // time alike: files changed in the last two seconds are read again
        // until they have been quiet that long.
        const bool recent = recentUntil_.isValid() && !recentUntil_.hasExpired(2000);
        if (sig == signature_ && !recent)
            return;
        if (sig != signature_)
            recentUntil_.start();
        signature_ = sig;
        const QByteArray d = digest();
        if (d == digest_)
            return;
        LiveEvent fresh;
        try {
            fresh = readLiveEvent(folderPath_);
        } catch (const store::StoreError&) {
            signature_.clear();  // try again at the next poll
            return;
        }
        digest_ = d;
        const LiveEvent previous = std::move(event_);
        event_ = std::move(fresh);
        version_.fetch_add(1);
        broadcast(eventBytes("update", changeJson(previous)));
    }

    // The finishes added since `previous`, each with its competitor and
    // times; "reset" when a finish order was cleared or rewritten.
    QByteArray changeJson(const LiveEvent& previous) const {
        QJsonArray added;
        bool reset = false;
        for (int run = 0; run < 2; ++run) {
            const auto& before = previous.finishes[run];
            const auto& now = event_.finishes[run];
            size_t same = 0;
            while (same < before.size() && same < now.size() && before[same].bib == now[same].bib)
                ++same;
            if (same < before.size())
                reset = true;
            for (size_t i = same; i < now.size(); ++i) {
                QJsonObject o{{QStringLiteral("run"), now[i].run},
                              {QStringLiteral("order"), now[i].order},
                              {QStringLiteral("bib"), now[i].bib}};
                if (const LiveCompetitor* c = event_.find(now[i].bib)) {
                    o.insert(QStringLiteral("name"), c->name);
                    o.insert(QStringLiteral("time"), hundredthsText(run == 0 ? c->h1 : c->h2));
                }
                added.append(o);
            }
        }
        return QJsonDocument(QJsonObject{{QStringLiteral("version"), version_.load()},
                                         {QStringLiteral("reset"), reset},
                                         {QStringLiteral("finishes"), added}})
            .toJson(QJsonDocument::Compact);
    }

    QString folderPath_;
    LiveLimits limits_;
    std::atomic<qint64>& version_;
    std::atomic<int>& streams_;
    QTcpServer* server_ = nullptr;
    QTimer* poll_ = nullptr;
    QTimer* sweep_ = nullptr;
    std::unordered_map<QTcpSocket*, Conn> conns_;
    LiveEvent event_;
    QByteArray signature_;
    QByteArray digest_;
    QElapsedTimer recentUntil_;
};

LiveServer::LiveServer(QString folderPath, LiveLimits limits)
    : folderPath_(std::move(folderPath)), limits_(limits) {}

LiveServer::~LiveServer() {
    stop();
}

bool LiveServer::start(const QHostAddress& address, quint16 port, QString* error) {
    stop();
    if (!QFileInfo(folderPath_).isDir()) {
        *error =
            QStringLiteral("%1: フォルダーがありません").arg(QDir::toNativeSeparators(folderPath_));
        return false;
    }
    thread_ = new QThread;
    thread_->setObjectName(QStringLiteral("live-server"));
    worker_ = new LiveWorker(folderPath_, limits_, version_, streams_);
    worker_->moveToThread(thread_);
    QObject::connect(thread_, &QThread::finished, worker_, &QObject::deleteLater);
    thread_->start();
    bool ok = false;
    quint16 bound = 0;
    QString why;
    QMetaObject::invokeMethod(
        worker_, [&] { ok = worker_->listen(address, port, &why, &bound); },
        Qt::BlockingQueuedConnection);
    if (!ok) {
        stop();
        *error = QStringLiteral("ポート %1 を開けません: %2").arg(port).arg(why);
        return false;
    }
    port_ = bound;
    return true;
}

void LiveServer::stop() {
    if (!thread_)
        return;
    LiveWorker* worker = worker_;
    QMetaObject::invokeMethod(
        worker, [worker] { worker->shutdown(); }, Qt::BlockingQueuedConnection);
    thread_->quit();
    thread_->wait();
    delete thread_;
    thread_ = nullptr;
    worker_ = nullptr;  // deleted by the thread's finished signal
    port_ = 0;
}

QStringList lanAddresses() {
    QStringList list;
    for (const QNetworkInterface& iface : QNetworkInterface::allInterfaces()) {
        const auto flags = iface.flags();
        if (!flags.testFlag(QNetworkInterface::IsUp) ||
            !flags.testFlag(QNetworkInterface::IsRunning) ||
            flags.testFlag(QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry& e : iface.addressEntries()) {
            if (e.ip().protocol() == QAbstractSocket::IPv4Protocol && !e.ip().isLoopback())
                list << e.ip().toString();
        }
    }
    return list;
}

}  // namespace ginrei::live
