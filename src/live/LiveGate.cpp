#include "live/LiveGate.h"

#include <QTcpSocket>
#include <QTimer>
#include <vector>

namespace ginrei::live {

namespace {

QByteArray reasonPhrase(int status) {
    switch (status) {
        case 400:
            return "Bad Request";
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

// A request target the server can route: an absolute path of printable
// ASCII (the parser behind takes control bytes that no browser sends).
bool isPathTarget(const QByteArray& target) {
    if (!target.startsWith('/'))
        return false;
    for (const char ch : target) {
        if (ch < 0x21 || ch > 0x7e)
            return false;
    }
    return true;
}

bool isToken(const QByteArray& word) {
    if (word.isEmpty())
        return false;
    for (const char ch : word) {
        if (ch < 'A' || ch > 'Z')
            return false;
    }
    return true;
}

}  // namespace

QByteArray closingAnswer(int status, const QByteArray& extraHeaders) {
    const QByteArray body = reasonPhrase(status) + '\n';
    return "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonPhrase(status) +
           "\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: " +
           QByteArray::number(body.size()) + "\r\n" + extraHeaders + "Connection: close\r\n\r\n" +
           body;
}

LiveGate::LiveGate(LiveLimits limits, std::atomic<int>& streams, QObject* parent)
    : QTcpServer(parent), limits_(limits), streams_(streams) {
    sweep_ = new QTimer(this);
    connect(sweep_, &QTimer::timeout, this, &LiveGate::sweep);
    sweep_->start(250);
}

void LiveGate::incomingConnection(qintptr descriptor) {
    auto* socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    // A socket deleted behind the gate's back may leave an entry at the
    // same address: it is retired before the new one takes its place.
    if (Conn* stale = find(socket))
        retire(socket, *stale);
    const QHostAddress peer = socket->peerAddress();
    if (static_cast<int>(conns_.size()) >= limits_.maxConnections ||
        connectionsFrom(peer) >= limits_.maxConnectionsPerAddress) {
        turnAway(socket);
        return;
    }
    Conn& c = conns_[socket];
    c.socket = socket;
    c.peer = peer;
    c.lastActivity.start();
    // Connected before the parser connects its own: the gate sees each
    // chunk before the parser takes it.
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { scan(socket); });
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
        if (Conn* conn = find(socket))
            retire(socket, *conn);
    });
    connect(socket, &QTcpSocket::bytesWritten, this, [this, socket] {
        if (Conn* conn = find(socket))
            conn->writeStalled.invalidate();
    });
    addPendingConnection(socket);
}

// Answers 503 once the request is in: closing on a request not yet read
// would reset the connection and lose the answer.
void LiveGate::turnAway(QTcpSocket* socket) {
    connect(socket, &QTcpSocket::readyRead, socket, [socket] {
        socket->readAll();
        if (socket->state() != QAbstractSocket::ConnectedState)
            return;
        socket->write(closingAnswer(503));
        socket->disconnectFromHost();
    });
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    QTimer::singleShot(2000, socket, [socket] { socket->abort(); });
}

int LiveGate::connectionsFrom(const QHostAddress& peer) const {
    int n = 0;
    for (const auto& [socket, c] : conns_) {
        if (c.peer.isEqual(peer, QHostAddress::ConvertV4MappedToIPv4))
            ++n;
    }
    return n;
}

LiveGate::Conn* LiveGate::find(QTcpSocket* socket) {
    const auto it = conns_.find(socket);
    return it == conns_.end() ? nullptr : &it->second;
}

// Follows the bytes of each request head without taking them: the parser
// reads them after the gate. A request head that is too long, or a request
// line the server does not serve, closes the connection before the parser
// gets to buffer it.
void LiveGate::scan(QTcpSocket* socket) {
    Conn* found = find(socket);
    if (!found)
        return;
    Conn& c = *found;
    if (c.closing || c.stream) {
        socket->readAll();  // nothing more is read from it
        return;
    }
    c.lastActivity.start();
    const QByteArray chunk = socket->peek(socket->bytesAvailable());
    for (const char ch : chunk) {
        if (!c.headStarted.isValid())
            c.headStarted.start();
        if (++c.headBytes > limits_.maxHeaderBytes) {
            refuse(socket, c, 431);
            return;
        }
        if (c.inFirstLine) {
            if (ch == '\n' && c.firstLine.isEmpty()) {
                continue;  // empty lines before a request line are let pass
            }
            if (ch == '\n') {
                if (!checkRequestLine(socket, c))
                    return;
                c.inFirstLine = false;
                c.lineLength = 0;
            } else if (ch != '\r') {
                c.firstLine += ch;
            }
        } else if (ch == '\n') {
            if (c.lineLength == 0) {
                // The head is complete; the next byte begins another request.
                c.headStarted.invalidate();
                c.headBytes = 0;
                c.inFirstLine = true;
                c.firstLine.clear();
            }
            c.lineLength = 0;
        } else if (ch != '\r') {
            ++c.lineLength;
        }
    }
}

bool LiveGate::checkRequestLine(QTcpSocket* socket, Conn& c) {
    const QList<QByteArray> parts = c.firstLine.split(' ');
    if (parts.size() != 3 || !isToken(parts[0]) || !isPathTarget(parts[1]) ||
        (parts[2] != "HTTP/1.1" && parts[2] != "HTTP/1.0")) {
        refuse(socket, c, 400);
        return false;
    }
    if (parts[0] != "GET" && parts[0] != "HEAD") {
        refuse(socket, c, 405, "Allow: GET, HEAD\r\n");
        return false;
    }
    // An HTTP/1.0 client reads its answer up to the end of the connection.
    c.oneShot = parts[2] == "HTTP/1.0";
    return true;
}

void LiveGate::refuse(QTcpSocket* socket, Conn& c, int status, const QByteArray& extra) {
    c.closing = true;
    detach(socket);
    socket->write(closingAnswer(status, extra));
    socket->disconnectFromHost();
}

// The parser stops reading `socket`; what it had buffered is let go.
void LiveGate::detach(QTcpSocket* socket) {
    if (parser_)
        disconnect(socket, &QTcpSocket::readyRead, parser_, nullptr);
    if (socket->isTransactionStarted())
        socket->commitTransaction();
    socket->readAll();
}

void LiveGate::answered(QTcpSocket* socket, bool close) {
    Conn* c = find(socket);
    if (!c)
        return;
    c->lastActivity.start();
    if ((close || c->oneShot) && !c->closing) {
        c->closing = true;
        detach(socket);
        socket->disconnectFromHost();
    }
}

void LiveGate::makeStream(QTcpSocket* socket) {
    Conn* c = find(socket);
    if (!c || c->stream)
        return;
    c->stream = true;
    c->lastActivity.start();
    c->lastSent = 0;
    detach(socket);
    streams_.fetch_add(1);
}

void LiveGate::broadcast(const QByteArray& bytes) {
    std::vector<QTcpSocket*> slow;
    for (auto& [socket, c] : conns_) {
        if (!c.stream || !c.socket)
            continue;
        if (socket->bytesToWrite() > limits_.maxPendingBytes) {
            slow.push_back(socket);  // a browser that reads nothing holds no memory
            continue;
        }
        socket->write(bytes);
        c.lastSent = c.lastActivity.elapsed();
    }
    for (QTcpSocket* s : slow) s->abort();
}

// Forgets a connection; its socket is deleted by whoever holds it (the
// parser deletes the sockets it was given when they disconnect).
void LiveGate::retire(QTcpSocket* socket, Conn& c) {
    if (c.stream)
        streams_.fetch_sub(1);
    conns_.erase(socket);
}

void LiveGate::sweep() {
    std::vector<QTcpSocket*> gone;
    std::vector<QTcpSocket*> late;
    std::vector<QTcpSocket*> idle;
    std::vector<std::pair<QTcpSocket*, Conn*>> timedOut;
    for (auto& [socket, c] : conns_) {
        if (!c.socket || c.socket->state() == QAbstractSocket::UnconnectedState) {
            gone.push_back(socket);
            continue;
        }
        // A reader that takes none of what is written to it.
        if (socket->bytesToWrite() > 0) {
            if (!c.writeStalled.isValid())
                c.writeStalled.start();
            else if (c.writeStalled.hasExpired(limits_.replyTimeoutMs))
                late.push_back(socket);
            continue;
        }
        if (c.closing)
            continue;
        if (c.stream) {
            const qint64 age = c.lastActivity.elapsed();
            if (age - c.lastSent > limits_.heartbeatMs) {
                socket->write(": ping\n\n");
                c.lastSent = age;
            }
        } else if (c.headStarted.isValid() && c.headStarted.hasExpired(limits_.headerTimeoutMs)) {
            timedOut.emplace_back(socket, &c);
        } else if (!c.headStarted.isValid() && c.lastActivity.hasExpired(limits_.keepAliveMs)) {
            idle.push_back(socket);
        }
    }
    for (QTcpSocket* s : late) s->abort();
    for (auto& [s, c] : timedOut) refuse(s, *c, 408);
    for (QTcpSocket* s : idle) {
        if (Conn* c = find(s)) {
            c->closing = true;
            detach(s);
            s->disconnectFromHost();
        }
    }
    for (QTcpSocket* s : gone) {
        Conn* c = find(s);
        if (c && c->socket)
            c->socket->deleteLater();  // one the parser gave up without deleting
        if (c)
            retire(s, *c);
    }
}

void LiveGate::closeAll() {
    close();
    std::vector<QPointer<QTcpSocket>> sockets;
    for (auto& [socket, c] : conns_) sockets.push_back(c.socket);
    for (auto& [socket, c] : conns_) {
        if (c.stream)
            streams_.fetch_sub(1);
    }
    conns_.clear();
    for (const QPointer<QTcpSocket>& s : sockets) {
        if (s)
            s->abort();
    }
}

}  // namespace ginrei::live
