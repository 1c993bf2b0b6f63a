#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QIODevice>
#include <QString>
#include <memory>

class QFile;

namespace ginrei::store {

// A file of fixed-length records numbered from 1. Opening creates a missing
// file empty; reading past the end gives zero bytes (blank text, zero
// numbers); writes go unbuffered straight to the file, in place, and never
// truncate it. Only regular files are opened, and a file opened for
// writing never leads out of its folder by a symbolic link. Every failure throws StoreError naming
// the file, including a read or write after the file was removed or replaced underneath (the data
// would otherwise come from, or go to, a file nobody sees any more).
class RecordFile {
public:
    RecordFile(QString path, int recordLength);
    ~RecordFile();
    RecordFile(RecordFile&&) noexcept;
    RecordFile& operator=(RecordFile&&) noexcept;
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;

    // Opens for reading and writing, creating the file when it is missing.
    void open();
    // Opens an existing file for reading only; a missing file stays missing
    // and reads as empty.
    void openReadOnly();
    void close();
    bool isOpen() const;
    // True when open for writing (open(), not openReadOnly()).
    bool isWritable() const;

    const QString& path() const { return path_; }
    int recordLength() const { return length_; }

    // Number of whole records in the file.
    int recordCount() const;

    // Record `recordNo` (from 1); bytes past the end of the file read as 0.
    QByteArray read(int recordNo) const;
    // `count` records from `first` in one read, zero-filled past the end.
    QByteArray readRange(int first, int count) const;

    // Writes one record (exactly recordLength bytes) in place.
    void write(int recordNo, QByteArrayView bytes);
    // Writes consecutive records from `first` in one write.
    void writeRange(int first, QByteArrayView bytes);

    // Flushes what was written to the disk.
    void sync();

private:
    void requireOpen() const;
    // Refuses what is not a regular file (a folder, a FIFO, a device) and,
    // for writing, a symbolic link that leads out of the file's folder or
    // to nothing.
    void refuseUnsafePath(bool forWriting) const;
    void openChecked(QIODevice::OpenMode mode);
    [[noreturn]] void fail(const QString& what) const;
    void failIfMoved(const char16_t* what, int recordNo) const;

    QString path_;
    int length_;
    std::unique_ptr<QFile> file_;
    bool readOnlyMissing_ = false;  // openReadOnly on a missing file
};

}  // namespace ginrei::store
