/*
 * Simulates a serial port in memory: deliver() queues incoming bytes for reads, and writes pile up
 * for the test to inspect.
 */
#include "MemoryLine.h"

#include <algorithm>
#include <cstring>

namespace ginrei::test {

MemoryLine::MemoryLine() {
    open(QIODevice::ReadWrite | QIODevice::Unbuffered);
}

qint64 MemoryLine::bytesAvailable() const {
    return inbox.size() + QIODevice::bytesAvailable();
}

void MemoryLine::deliver(const QByteArray& bytes) {
    inbox += bytes;
    emit readyRead();
}

qint64 MemoryLine::readData(char* data, qint64 maxSize) {
    const qint64 n = std::min<qint64>(maxSize, inbox.size());
    std::memcpy(data, inbox.constData(), static_cast<size_t>(n));
    // Consumed bytes are dropped, so a read of 3 from 5 queued bytes leaves 2 for the next read.
    inbox.remove(0, n);
    return n;
}

qint64 MemoryLine::writeData(const char* data, qint64 size) {
    written.append(data, size);
    return size;
}

}  // namespace ginrei::test
