#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QHostAddress>
#include <QTcpSocket>
#include <functional>

namespace ginrei::test {

// Spins the event loop until `done` holds or `ms` pass; true when it held.
inline bool waitFor(const std::function<bool()>& done, int ms) {
    QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// What a raw request to the server brought back: the bytes up to the
// server closing the connection (or, on a connection kept alive, up to the
// end of the first answer), or until the wait ran out.
struct RawAnswer {
    QByteArray bytes;
    bool closed = false;

    // The first answer is all in: its head and as much body as its
    // Content-Length says.
    bool complete() const {
        const qsizetype at = bytes.indexOf("\r\n\r\n");
        if (at < 0)
            return false;
        const QByteArray head = bytes.left(at).toLower();
        const qsizetype field = head.indexOf("\r\ncontent-length: ");
        if (field < 0)
            return false;
        const qsizetype from = field + 18;
        const qsizetype lineEnd = head.indexOf("\r\n", from);
        const qint64 length = head.mid(from, lineEnd < 0 ? -1 : lineEnd - from).toLongLong();
        return bytes.size() - (at + 4) >= length;
    }

    int status() const {
        if (!bytes.startsWith("HTTP/1.1 "))
            return 0;
        return bytes.mid(9, 3).toInt();
    }
    QByteArray body() const {
        const qsizetype at = bytes.indexOf("\r\n\r\n");
        return at < 0 ? QByteArray() : bytes.mid(at + 4);
    }
};

// Sends `request` on a new connection (from the address `from`, when
// given). With `untilClosed` the wait goes on until the server closes the
// connection; without, it also ends when the first answer is complete.
inline RawAnswer rawRequest(quint16 port, const QByteArray& request, int ms = 5000,
                            bool untilClosed = true, const QHostAddress& from = {}) {
    QTcpSocket socket;
    if (!from.isNull())
        socket.bind(from);
    socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    RawAnswer answer;
    // Refused or failed connections end the wait at once.
    waitFor(
        [&] {
            return socket.state() == QAbstractSocket::ConnectedState ||
                   socket.error() != QAbstractSocket::UnknownSocketError;
        },
        ms);
    if (socket.state() != QAbstractSocket::ConnectedState)
        return answer;
    socket.write(request);
    waitFor(
        [&] {
            answer.bytes += socket.readAll();
            return socket.state() == QAbstractSocket::UnconnectedState ||
                   (!untilClosed && answer.complete());
        },
        ms);
    answer.bytes += socket.readAll();
    answer.closed = socket.state() == QAbstractSocket::UnconnectedState;
    return answer;
}

// A GET that asks the server to close the connection after its answer.
inline RawAnswer get(quint16 port, const QByteArray& target) {
    return rawRequest(
        port, "GET " + target + " HTTP/1.1\r\nHost: localhost\r\nConnection: close\r\n\r\n");
}

}  // namespace ginrei::test
