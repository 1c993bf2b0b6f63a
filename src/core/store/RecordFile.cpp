#include "core/store/RecordFile.h"

#include "core/store/Platform.h"
#include "core/store/StoreError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace ginrei::store {

namespace {
constexpr const char16_t* kReadFailed = u"レコード %1 を読めません";
constexpr const char16_t* kWriteFailed = u"レコード %1 に書き込めません";
constexpr const char16_t* kCountFailed = u"レコード数を数えられません";
}  // namespace

RecordFile::RecordFile(QString path, int recordLength)
    : path_(std::move(path)), length_(recordLength) {}

RecordFile::~RecordFile() = default;
RecordFile::RecordFile(RecordFile&&) noexcept = default;
RecordFile& RecordFile::operator=(RecordFile&&) noexcept = default;

void RecordFile::fail(const QString& what) const {
    // Qt leaves "Unknown error" where it has no reason to give (a folder in
    // the file's place, a short write): the message then stands alone.
    QString reason;
    if (file_ && file_->error() != QFileDevice::NoError)
        reason = file_->errorString();
    if (reason == QLatin1String("Unknown error"))
        reason.clear();
    QString msg = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path_), what);
    if (!reason.isEmpty())
        msg += QStringLiteral("（%1）").arg(reason);
    throw StoreError(msg);
}

void RecordFile::failIfMoved(const char16_t* what, int recordNo) const {
    // A file removed or replaced underneath still reads and accepts writes
    // on most systems, but nobody will ever see them again: say so instead.
    if (!platform::stillAtPath(*file_, path_)) {
        QString w = QString::fromUtf16(what);
        if (w.contains(u"%1"))
            w = w.arg(recordNo);
        fail(QStringLiteral("%1（ファイルが削除されたか置き換えられました）").arg(w));
    }
}

void RecordFile::refuseUnsafePath(bool forWriting) const {
    using platform::PathKind;
    const PathKind kind = platform::pathKind(path_);
    if (kind == PathKind::Directory)
        fail(QStringLiteral("同じ名前のフォルダーがあるため開けません"));
    // A FIFO would block the program for good, a device would be written
    // over: only regular files hold records.
    if (kind == PathKind::Other)
        fail(QStringLiteral("通常のファイルではないため開けません"));
    if (kind != PathKind::SymbolicLink)
        return;
    const QFileInfo info(path_);
    const QString target = info.canonicalFilePath();
    if (target.isEmpty()) {
        // Writing through a link to nothing would create its target,
        // wherever it points.
        if (forWriting)
            fail(QStringLiteral("リンク先のないリンクのため開けません"));
        return;
    }
    if (forWriting) {
        const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
        if (folder.isEmpty() || !target.startsWith(folder + u'/')) {
            fail(QStringLiteral("フォルダーの外（%1）を指すリンクのため書き込めません")
                     .arg(QDir::toNativeSeparators(target)));
        }
    }
    if (platform::pathKind(target) != PathKind::RegularFile)
        fail(QStringLiteral("通常のファイルではないため開けません"));
}

void RecordFile::openChecked(QIODevice::OpenMode mode) {
    file_ = std::make_unique<QFile>(path_);
    if (!file_->open(mode | QIODevice::Unbuffered)) {
        fail(QStringLiteral("ファイルを開けません"));
    }
    // Checked again on what was opened, in case the name was replaced
    // between the check and the opening.
    if (!platform::isRegularFile(*file_)) {
        file_.reset();
        fail(QStringLiteral("通常のファイルではないため開けません"));
    }
}

void RecordFile::open() {
    close();
    refuseUnsafePath(true);
    openChecked(QIODevice::ReadWrite);
}

void RecordFile::openReadOnly() {
    close();
    refuseUnsafePath(false);
    if (!QFile::exists(path_)) {
        readOnlyMissing_ = true;
        return;
    }
    openChecked(QIODevice::ReadOnly);
}

void RecordFile::close() {
    if (file_)
        file_->close();
    file_.reset();
    readOnlyMissing_ = false;
}

bool RecordFile::isOpen() const {
    return readOnlyMissing_ || (file_ && file_->isOpen());
}

bool RecordFile::isWritable() const {
    return file_ && file_->isOpen() && file_->isWritable();
}

void RecordFile::requireOpen() const {
    if (!isOpen()) {
        throw StoreError(
            QStringLiteral("%1: ファイルが開かれていません").arg(QDir::toNativeSeparators(path_)));
    }
}

int RecordFile::recordCount() const {
    requireOpen();
    if (readOnlyMissing_)
        return 0;
    failIfMoved(kCountFailed, 0);
    return static_cast<int>(file_->size() / length_);
}

QByteArray RecordFile::read(int recordNo) const {
    return readRange(recordNo, 1);
}

QByteArray RecordFile::readRange(int first, int count) const {
    requireOpen();
    if (first < 1 || count < 0)
        fail(QStringLiteral("レコード番号 %1 は読めません").arg(first));
    QByteArray out(qsizetype(count) * length_, '\0');
    if (readOnlyMissing_ || count == 0)
        return out;
    failIfMoved(kReadFailed, first);
    const qint64 pos = qint64(first - 1) * length_;
    if (pos >= file_->size())
        return out;
    if (!file_->seek(pos))
        fail(QString::fromUtf16(kReadFailed).arg(first));
    const qint64 got = file_->read(out.data(), out.size());
    if (got < 0)
        fail(QString::fromUtf16(kReadFailed).arg(first));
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
    if (readOnlyMissing_ || !file_->isWritable())
        fail(QStringLiteral("読み取り専用で開かれています"));
    if (first < 1 || bytes.size() % length_ != 0) {
        fail(QStringLiteral("レコード %1 に書き込めません").arg(first));
    }
    const qint64 pos = qint64(first - 1) * length_;
    failIfMoved(kWriteFailed, first);
    if (!file_->seek(pos))
        fail(QString::fromUtf16(kWriteFailed).arg(first));
    const qint64 put = file_->write(bytes.data(), bytes.size());
    if (put != bytes.size()) {
        fail(QStringLiteral("%1（ディスクの空き容量を確認してください）")
                 .arg(QString::fromUtf16(kWriteFailed).arg(first)));
    }
    // Checked once more: a removal between the check above and the write
    // would otherwise lose the record without a word.
    failIfMoved(kWriteFailed, first);
}

void RecordFile::sync() {
    requireOpen();
    if (readOnlyMissing_ || !file_->isWritable())
        return;
    if (!platform::syncToDisk(*file_))
        fail(QStringLiteral("ディスクへの書き出しに失敗しました"));
}

}  // namespace ginrei::store
