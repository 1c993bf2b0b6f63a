#pragma once

#include <QByteArray>
#include <QIODevice>

namespace ginrei::test {

// One end of a serial line kept in memory, so the link and the simulated
// timer can be driven byte by byte without a port. What deliver() puts in
// is read by the code under test; what it writes is kept in `written`.
// Sequential and unbuffered like a port, so every read and write reaches
// the test at once.
class MemoryLine : public QIODevice {
public:
    MemoryLine();
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override;
    // Bytes arriving from the other end; readyRead() is emitted at once.
    void deliver(const QByteArray& bytes);

    QByteArray inbox;
    QByteArray written;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;
};

}  // namespace ginrei::test
