#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <atomic>
#include <unordered_map>

class QTcpSocket;
class QTimer;

namespace ginrei::live {

// Limits that keep a misbehaving browser from costing more than its own
// connection.
struct LiveLimits {
    int maxHeaderBytes = 8 * 1024;     // request line and headers together
    int headerTimeoutMs = 10'000;      // to send them in, once begun
    int replyTimeoutMs = 30'000;       // to take a page or a JSON answer
    int keepAliveMs = 15'000;          // an idle connection between requests
    qint64 maxPendingBytes = 1 << 20;  // unsent bytes before a stream is dropped
    int maxConnections = 512;
    // Connections from one address: a client that opens many (a script, a
    // browser gone wrong) cannot take every place from the others.
    int maxConnectionsPerAddress = 64;
    int pollMs = 300;          // how often the folder's files are looked at
    int heartbeatMs = 15'000;  // comment lines that keep streams open
};

// The listening socket in front of the HTTP server. The HTTP server parses
// the requests, routes them and writes the answers; this layer sees every
// byte first and enforces what the HTTP server itself does not bound:
//   - the request line: a GET or HEAD of a path over HTTP/1.0 or 1.1, else
//     405 (another method, before any body is taken in) or 400, and closed;
//   - the size of a request head (431) and the time to send it (408);
//   - the number of connections, in all and from one address (503), idle
//     keep-alive connections, and a reader that stops taking its answer;
//   - event streams: once a connection follows /events it is no longer
//     read as HTTP, its writes are bounded and it gets a heartbeat.
// Lives in the server's thread, like the HTTP server it feeds.
class LiveGate : public QTcpServer {
public:
    LiveGate(LiveLimits limits, std::atomic<int>& streams, QObject* parent);

    // The object that reads the sockets as HTTP: detached from a socket
    // when the gate closes it or turns it into a stream.
    void setParser(QObject* parser) { parser_ = parser; }

    // An answer was written on `socket`; `close` when the request asked for
    // the connection to end with it.
    void answered(QTcpSocket* socket, bool close);
    // `socket` follows the event stream from now on.
    void makeStream(QTcpSocket* socket);
    // Writes `bytes` to every stream; a stream with more than
    // maxPendingBytes unsent is dropped instead.
    void broadcast(const QByteArray& bytes);
    // Closes every connection.
    void closeAll();

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    struct Conn {
        QPointer<QTcpSocket> socket;
        QHostAddress peer;
        QElapsedTimer lastActivity;  // last byte in, or last answer
        QElapsedTimer headStarted;   // valid while a request head is coming in
        QElapsedTimer writeStalled;  // valid while unsent bytes make no progress
        QByteArray firstLine;
        int headBytes = 0;
        int lineLength = 0;
        bool inFirstLine = true;
        bool oneShot = false;  // the request asked for one answer per connection
        bool closing = false;
        bool stream = false;
        qint64 lastSent = 0;  // ms on lastActivity, for the heartbeat
    };

    Conn* find(QTcpSocket* socket);
    int connectionsFrom(const QHostAddress& peer) const;
    void turnAway(QTcpSocket* socket);
    void scan(QTcpSocket* socket);
    bool checkRequestLine(QTcpSocket* socket, Conn& c);
    void refuse(QTcpSocket* socket, Conn& c, int status, const QByteArray& extra = {});
    void detach(QTcpSocket* socket);
    void retire(QTcpSocket* socket, Conn& c);
    void sweep();

    LiveLimits limits_;
    std::atomic<int>& streams_;
    QObject* parser_ = nullptr;
    QTimer* sweep_ = nullptr;
    std::unordered_map<QTcpSocket*, Conn> conns_;
};

// A short plain-text answer that closes the connection.
QByteArray closingAnswer(int status, const QByteArray& extraHeaders = {});

}  // namespace ginrei::live
