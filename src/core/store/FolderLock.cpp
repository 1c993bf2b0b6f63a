#include "core/store/FolderLock.h"

#include "core/store/Platform.h"
#include "core/store/StoreError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSysInfo>
#include <QThread>

namespace ginrei::store {

namespace {

constexpr char kFirstLine[] = "ginrei folder lock";
constexpr qint64 kMaxLockSize = 4096;

QString lockPath(const QString& folder) {
    return QDir(folder).filePath(FolderLock::fileName());
}

QString native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

QByteArray encodeHolder(const LockHolder& h) {
    QByteArray out(kFirstLine);
    out += '\n';
    out += "host=" + h.host.toUtf8() + '\n';
    out += "pid=" + QByteArray::number(h.pid) + '\n';
    out += "since=" + h.since.toString(Qt::ISODate).toUtf8() + '\n';
    out += "program=" + h.program.toUtf8() + '\n';
    out += "boot=" + h.boot.toUtf8() + '\n';
    out += "start=" + h.start.toUtf8() + '\n';
    return out;
}

bool decodeHolder(const QByteArray& bytes, LockHolder* h) {
    const QList<QByteArray> lines = bytes.split('\n');
    if (lines.isEmpty() || lines.first() != kFirstLine)
        return false;
    LockHolder out;
    for (const QByteArray& line : lines) {
        const qsizetype eq = line.indexOf('=');
        if (eq < 0)
            continue;
        const QByteArray key = line.left(eq);
        const QString value = QString::fromUtf8(line.mid(eq + 1));
        if (key == "host")
            out.host = value;
        else if (key == "pid")
            out.pid = value.toLongLong();
        else if (key == "since")
            out.since = QDateTime::fromString(value, Qt::ISODate);
        else if (key == "program")
            out.program = value;
        else if (key == "boot")
            out.boot = value;
        else if (key == "start")
            out.start = value;
    }
    if (out.host.isEmpty() || out.pid <= 0 || !out.since.isValid())
        return false;
    *h = out;
    return true;
}

enum class LockState { Missing, Read, Unreadable };

// Reads the lock file of `path`. A lock being written by another program
// may be seen half-written for a moment: an unreadable one is read again a
// few times before it counts as damaged. Something that is not a regular
// file (a FIFO, a link, a folder) is never opened.
LockState readLock(const QString& path, LockHolder* holder, QByteArray* raw) {
    for (int attempt = 0; attempt < 10; ++attempt) {
        const platform::PathKind kind = platform::pathKind(path);
        if (kind == platform::PathKind::Missing)
            return LockState::Missing;
        raw->clear();
        if (kind != platform::PathKind::RegularFile) {
            *holder = LockHolder{};
            holder->readable = false;
            return LockState::Unreadable;
        }
        QFile f(path);
        if (f.open(QIODevice::ReadOnly)) {
            *raw = f.read(kMaxLockSize);
            if (decodeHolder(*raw, holder)) {
                holder->readable = true;
                return LockState::Read;
            }
        } else if (!QFileInfo::exists(path)) {
            return LockState::Missing;
        }
        QThread::msleep(30);
    }
    *holder = LockHolder{};
    holder->readable = false;
    return LockState::Unreadable;
}

// Creates the lock file only if there is none; false when one exists.
bool createLock(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        if (platform::pathKind(path) != platform::PathKind::Missing)
            return false;
        throw StoreError(QStringLiteral("%1: ロックファイルを作成できません（%2）")
                             .arg(native(path), f.errorString()));
    }
    const bool written = f.write(bytes) == bytes.size() && f.flush() && platform::syncToDisk(f);
    if (!written) {
        const QString reason = f.errorString();
        f.close();
        QFile::remove(path);
        throw StoreError(
            QStringLiteral("%1: ロックファイルに書き込めません（%2）").arg(native(path), reason));
    }
    return true;
}

// Replaces the lock judged stale or given up (`raw` as read) by `bytes`,
// unless it changed since it was read (another program took it over
// meanwhile). False when it changed or the turn could not be had: the
// lock is then judged afresh.
bool replaceIfUnchanged(const QString& path, const QByteArray& raw, const QByteArray& bytes) {
    // Programs taking over this folder at the same moment take turns: each
    // re-reads the lock in its turn, so only the first finds the one it
    // judged; the others find the first one's lock.
    const platform::ExclusiveTurn turn(path + QStringLiteral(".turn"), 5000);
    if (!turn.failure().isEmpty()) {
        throw StoreError(QStringLiteral("%1: 古いロックファイルを置き換えられません（%2）")
                             .arg(native(path), turn.failure()));
    }
    if (!turn.held())
        return false;
    const platform::PathKind kind = platform::pathKind(path);
    if (kind == platform::PathKind::Missing)
        return false;  // released meanwhile: created afresh
    if (kind == platform::PathKind::RegularFile) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly) || f.read(kMaxLockSize) != raw)
            return false;
    }
    // Written beside and renamed over the old lock in one step: the folder
    // is never without a lock that a starting program could create anew.
    const QString temp = path + QStringLiteral(".%1-%2.new")
                                    .arg(QCoreApplication::applicationPid())
                                    .arg(QRandomGenerator::global()->generate(), 0, 16);
    QFile::remove(temp);
    {
        QFile f(temp);
        const bool written = f.open(QIODevice::WriteOnly | QIODevice::NewOnly) &&
                             f.write(bytes) == bytes.size() && f.flush() && platform::syncToDisk(f);
        if (!written) {
            const QString reason = f.errorString();
            f.close();
            QFile::remove(temp);
            throw StoreError(QStringLiteral("%1: ロックファイルに書き込めません（%2）")
                                 .arg(native(path), reason));
        }
    }
    QString error;
    if (!platform::replaceFile(temp, path, &error)) {
        QFile::remove(temp);
        throw StoreError(QStringLiteral("%1: 古いロックファイルを置き換えられません（%2）")
                             .arg(native(path), error));
    }
    return true;
}

bool processIsGone(const LockHolder& other, const LockHolder& me) {
    if (!other.boot.isEmpty() && !me.boot.isEmpty() && other.boot != me.boot)
        return true;  // written before this machine last started
    switch (platform::processState(other.pid)) {
        case platform::ProcessState::Gone:
            return true;
        case platform::ProcessState::Running: {
            // The number may have gone to another program since (after a
            // crash, or pid 1 in a lock copied from elsewhere): a process
            // that started at another time is not the lock's.
            if (other.start.isEmpty())
                return false;
            const QString now = platform::processStartTime(other.pid);
            return !now.isEmpty() && now != other.start;
        }
        case platform::ProcessState::Unknown:
            break;
    }
    return false;
}

}  // namespace

QString FolderLock::fileName() {
    return QStringLiteral("ginrei.lock");
}

FolderLock::~FolderLock() {
    release();
}

FolderLock::FolderLock(FolderLock&& other) noexcept
    : folder_(std::move(other.folder_)),
      mine_(std::move(other.mine_)),
      mineBytes_(std::move(other.mineBytes_)),
      access_(std::move(other.access_)) {
    other.folder_.clear();
}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
    if (this != &other) {
        release();
        folder_ = std::move(other.folder_);
        mine_ = std::move(other.mine_);
        mineBytes_ = std::move(other.mineBytes_);
        access_ = std::move(other.access_);
        other.folder_.clear();
    }
    return *this;
}

FolderLock::Result FolderLock::acquire(const QString& folder, const QString& program,
                                       bool takeOver) {
    const QString target = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    if (holds() && folder_ == target)
        return {Outcome::Acquired, mine_};
    release();
    if (!QFileInfo(target).isDir())
        throw StoreError(QStringLiteral("%1: フォルダーがありません").arg(native(target)));

    LockHolder me;
    me.host = QSysInfo::machineHostName();
    me.pid = QCoreApplication::applicationPid();
    me.since = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch(), Qt::UTC);
    me.program = program;
    me.boot = platform::bootId();
    me.start = platform::processStartTime(me.pid);
    const QByteArray bytes = encodeHolder(me);
    const QString path = lockPath(target);

    auto mine = [&](Outcome outcome, const LockHolder& previous) {
        folder_ = target;
        mine_ = me;
        mineBytes_ = bytes;
        access_.reset(new WriteAccess(target));
        return Result{outcome, previous};
    };

    // A few rounds: between reading a lock and replacing it another program
    // may release or take it, which is then judged afresh.
    LockHolder other;
    for (int round = 0; round < 5; ++round) {
        if (createLock(path, bytes))
            return mine(Outcome::Acquired, me);
        QByteArray raw;
        const LockState state = readLock(path, &other, &raw);
        if (state == LockState::Missing)
            continue;
        Outcome judged;
        if (state == LockState::Read && other.host == me.host) {
            if (!processIsGone(other, me))
                return {Outcome::HeldHere, other};
            judged = Outcome::TookOverStale;
        } else {
            if (!takeOver)
                return {Outcome::HeldElsewhere, other};
            judged = Outcome::TookOverConfirmed;
        }
        if (replaceIfUnchanged(path, raw, bytes))
            return mine(judged, other);
    }
    // Still contested after every round: whoever holds it now keeps it.
    QByteArray raw;
    readLock(path, &other, &raw);
    return {other.readable && other.host == me.host ? Outcome::HeldHere : Outcome::HeldElsewhere,
            other};
}

void FolderLock::release() {
    if (!holds())
        return;
    const QString path = lockPath(folder_);
    // Only our own lock goes: one taken over by another machine meanwhile
    // stays with it.
    if (platform::pathKind(path) == platform::PathKind::RegularFile) {
        QFile f(path);
        if (f.open(QIODevice::ReadOnly) && f.read(kMaxLockSize) == mineBytes_) {
            f.close();
            QFile::remove(path);
        }
    }
    folder_.clear();
    mineBytes_.clear();
    access_.reset();
}

const WriteAccess& FolderLock::writeAccess() const {
    if (!access_)
        throw StoreError(QStringLiteral("フォルダーのロックを取っていないため書き込めません"));
    return *access_;
}

bool FolderLock::readHolder(const QString& folder, LockHolder* holder) {
    QByteArray raw;
    return readLock(lockPath(folder), holder, &raw) != LockState::Missing;
}

}  // namespace ginrei::store
