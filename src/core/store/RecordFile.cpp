#include "store/RecordFile.h"

#include "store/Platform.h"
#include "store/StoreError.h"

#include <QDir>
#include <QFile>

namespace ginrei::store {

RecordFile::RecordFile(QString path, int recordLength)
    : path_(std::move(path)), length_(recordLength) {}

RecordFile::~RecordFile() = default;
RecordFile::RecordFile(RecordFile&&) noexcept = default;
RecordFile& RecordFile::operator=(RecordFile&&) noexcept = default;

void RecordFile::fail(const QString& what) const {
    const QString reason = file_ ? file_->errorString() : QString();
    QString msg = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path_), what);
    if (!reason.isEmpty()) msg += QStringLiteral("（%1）").arg(reason);
    throw StoreError(msg);
}

void RecordFile::open() {
    close();
    file_ = std::make_unique<QFile>(path_);
    if (!file_->open(QIODevice::ReadWrite | QIODevice::Unbuffered)) {
        fail(QStringLiteral("ファイルを開けません"));
    }
}

void RecordFile::openReadOnly() {
    close();
    if (!QFile::exists(path_)) {
        readOnlyMissing_ = true;
        return;
    }
    file_ = std::make_unique<QFile>(path_);
    if (!file_->open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        fail(QStringLiteral("ファイルを開けません"));
    }
}

void RecordFile::close() {
    if (file_) file_->close();
    file_.reset();
    readOnlyMissing_ = false;
}

bool RecordFile::isOpen() const { return readOnlyMissing_ || (file_ && file_->isOpen()); }

void RecordFile::requireOpen() const {
    if (!isOpen()) {
        throw StoreError(QStringLiteral("%1: ファイルが開かれていません")
                             .arg(QDir::toNativeSeparators(path_)));
    }
}

int RecordFile::recordCount() const {
    requireOpen();
    if (readOnlyMissing_) return 0;
    return static_cast<int>(file_->size() / length_);
}

QByteArray RecordFile::read(int recordNo) const { return readRange(recordNo, 1); }

QByteArray RecordFile::readRange(int first, int count) const {
    requireOpen();
    if (first < 1 || count < 0) fail(QStringLiteral("レコード番号 %1 は読めません").arg(first));
    QByteArray out(qsizetype(count) * length_, '\0');
    if (readOnlyMissing_ || count == 0) return out;
    const qint64 pos = qint64(first - 1) * length_;
    if (pos >= file_->size()) return out;
    if (!file_->seek(pos)) fail(QStringLiteral("レコード %1 を読めません").arg(first));
    const qint64 got = file_->read(out.data(), out.size());
    if (got < 0) fail(QStringLiteral("レコード %1 を読めません").arg(first));
    return out;
}

void RecordFile::write(int recordNo, QByteArrayView bytes) {
    if (bytes.size() != length_) {
        fail(QStringLiteral("レコード長が違います（%1 バイト、本来 %2 バイト）")
                 .arg(bytes.size())
                 .arg(length_));
    }
    writeRange(recordNo, bytes);
}

void RecordFile::writeRange(int first, QByteArrayView bytes) {
    requireOpen();
    if (readOnlyMissing_ || !file_->isWritable()) fail(QStringLiteral("読み取り専用で開かれています"));
    if (first < 1 || bytes.size() % length_ != 0) {
        fail(QStringLiteral("レコード %1 に書き込めません").arg(first));
    }
    const qint64 pos = qint64(first - 1) * length_;
    if (!file_->seek(pos)) fail(QStringLiteral("レコード %1 に書き込めません").arg(first));
    const qint64 put = file_->write(bytes.data(), bytes.size());
    if (put != bytes.size()) {
        fail(QStringLiteral("レコード %1 に書き込めません（ディスクの空き容量を確認してください）")
                 .arg(first));
    }
    // A file removed or replaced underneath keeps accepting writes on most
    // systems, and they would be lost: say so instead.
    if (!platform::stillAtPath(*file_, path_)) {
        fail(QStringLiteral("ファイルが削除されたか置き換えられたため、書き込みが失われます"));
    }
}

void RecordFile::sync() {
    requireOpen();
    if (readOnlyMissing_ || !file_->isWritable()) return;
    if (!platform::syncToDisk(*file_)) fail(QStringLiteral("ディスクへの書き出しに失敗しました"));
}

}  // namespace ginrei::store
