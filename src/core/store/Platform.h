#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>

class QFile;

namespace ginrei::store::platform {

// The few file operations Qt does not offer portably. Everything
// operating-system specific in the store lives behind these.

// Flushes the file's data to the disk (fsync / FlushFileBuffers).
bool syncToDisk(QFile& file);

// True while `path` still names the file that `file` has open; false when
// the file was removed or replaced underneath, so that a write to it would
// be lost.
bool stillAtPath(QFile& file, const QString& path);

// Renames `from` over `to` in one step (the old `to` is replaced whole, or
// left whole if the rename fails) and flushes the folder entry.
bool replaceFile(const QString& from, const QString& to, QString* error);

// For tests only: while set, replaceFile calls `hook` instead of renaming,
// so a test can look at the files at the moment of the rename and make the
// rename fail. An empty hook restores the real rename.
// What is known of process `pid` on this machine.
enum class ProcessState { Running, Gone, Unknown };
ProcessState processState(qint64 pid);

// When process `pid` of this machine started, as a text that differs once
// the number has gone to another process (Linux: clock ticks after boot,
// field 22 of /proc/PID/stat; Windows: the creation time); empty where it
// cannot be told. Compared only under the same boot.
QString processStartTime(qint64 pid);

// An identity of the machine's current boot (empty where the platform has
// none): a lock written under another boot was left by a process that is
// gone, whatever process now carries its number.
QString bootId();

// The kind of thing a path names, without following a symbolic link at the
// path itself.
enum class PathKind { Missing, RegularFile, Directory, SymbolicLink, Other };
PathKind pathKind(const QString& path);

// True when the open file is a regular file (not a FIFO, device or socket).
bool isRegularFile(QFile& file);

// Makes a write beyond the process's file-size limit fail with an error
// instead of ending the process by a signal, so that it is reported like
// any other failed write. Called once at start-up.
void reportOverLimitWrites();

// The largest size in bytes a file written by this process may reach (the
// process's file-size limit), or -1 when there is none.
qint64 fileSizeLimit();

// A turn at a small file beside a lock, held while the object lives: the
// programs of this machine that want the same turn take it one after the
// other, and the system gives it back when a program ends without giving
// it back itself (an exclusive flock on POSIX, an unshared open on
// Windows). The file is removed when the turn ends. Where the file system
// has no such locks the turn is granted at once, unguarded.
class ExclusiveTurn {
public:
    // Waits up to `waitMs` for the turn at `path`.
    ExclusiveTurn(const QString& path, int waitMs);
    ~ExclusiveTurn();
    ExclusiveTurn(const ExclusiveTurn&) = delete;
    ExclusiveTurn& operator=(const ExclusiveTurn&) = delete;

    bool held() const { return held_; }
    // Why the file for the turn could not be opened (a read-only folder);
    // empty when the turn was had or only waited for too long.
    const QString& failure() const { return failure_; }

private:
    QString path_;
    bool held_ = false;
    QString failure_;
    qintptr handle_ = -1;  // the open file (a descriptor or a HANDLE), -1 when none
};

using ReplaceHook = std::function<bool(const QString& from, const QString& to, QString* error)>;
void setReplaceHookForTesting(ReplaceHook hook);

}  // namespace ginrei::store::platform
