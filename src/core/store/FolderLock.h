#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <memory>

namespace ginrei::store {

// The right to write an event folder: only a FolderLock that holds the
// folder hands one out, and the folder opens for writing only with one
// (EventFolder::openFolderFiles). Whoever has no lock opens the folder
// read-only, so a command that writes cannot forget the lock: without it
// there is nothing to write through.
class WriteAccess {
public:
    WriteAccess(const WriteAccess&) = delete;
    WriteAccess& operator=(const WriteAccess&) = delete;

    // The folder this access is for (absolute and clean).
    const QString& folder() const { return folder_; }

private:
    friend class FolderLock;
    // Tests write their own temporary folders, which no other program
    // sees, without a lock file among their files (tests/support).
    friend struct WriteAccessForTests;
    explicit WriteAccess(QString folder) : folder_(std::move(folder)) {}

    QString folder_;
};

// Who holds an event folder for writing, as its lock file says.
struct LockHolder {
    QString host;     // the machine's name
    qint64 pid = 0;   // the process on that machine
    QDateTime since;  // when the lock was taken (UTC)
    QString program;  // which program ("ginrei", "ginrei-cli receive", ...)
    QString boot;     // the machine's boot at that time, where known
    // When the process started, where known: a process number taken by
    // another program since shows another start (locks written before it
    // was recorded have none and are judged by the number alone).
    QString start;
    // False when the lock file could not be read as a lock (damaged, or
    // written by something else): nobody can tell who holds the folder.
    bool readable = true;
};

// One writer per event folder. Two programs writing the same folder (two
// receivers, or the program and a receiver) would overwrite each other's
// finish order, so a program that writes takes the folder's lock first: a
// small text file in the folder naming the host, the process and the time.
//
// A lock whose process is gone from this machine (or whose number now
// belongs to a process started at another time) is taken over (the caller
// tells the user), in one step: programs taking over at the same moment
// take turns, and only the first finds the lock it judged and replaces it
// (written beside and renamed over it, so the folder is never without a
// lock in between). A lock held by a running process here is never taken;
// a lock from another machine, or one that cannot be read, is taken over
// only when the caller says the user confirmed it. Reading a folder needs
// no lock.
class FolderLock {
public:
    static QString fileName();  // ginrei.lock

    enum class Outcome {
        Acquired,           // the folder was free (or already ours)
        TookOverStale,      // `holder` had gone from this machine; the lock is ours now
        TookOverConfirmed,  // `holder` was another machine's (or unreadable); taken on request
        HeldHere,           // `holder` is a running process on this machine: refused
        HeldElsewhere,      // `holder` is on another machine (or unknown): refused unless confirmed
    };
    struct Result {
        Outcome outcome = Outcome::Acquired;
        LockHolder holder;  // the previous or current holder, for the message
        bool holds() const {
            return outcome == Outcome::Acquired || outcome == Outcome::TookOverStale ||
                   outcome == Outcome::TookOverConfirmed;
        }
    };

    FolderLock() = default;
    ~FolderLock();
    FolderLock(FolderLock&& other) noexcept;
    FolderLock& operator=(FolderLock&& other) noexcept;
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // Takes the lock of `folder` for `program`, releasing any other folder
    // this object held. With `takeOver` a lock from another machine (or an
    // unreadable one) is replaced; a running process on this machine keeps
    // its lock either way. Throws StoreError when the lock file cannot be
    // written (a read-only folder), naming it.
    Result acquire(const QString& folder, const QString& program, bool takeOver = false);

    // Removes the lock file if it is still this object's.
    void release();

    bool holds() const { return !folder_.isEmpty(); }
    const QString& folder() const { return folder_; }

    // The right to write the folder held; throws StoreError when this lock
    // holds none. Valid until the lock is released.
    const WriteAccess& writeAccess() const;

    // What the lock file of `folder` says, if there is one.
    static bool readHolder(const QString& folder, LockHolder* holder);

private:
    QString folder_;  // the folder held, empty when none
    LockHolder mine_;
    QByteArray mineBytes_;                 // the lock file as written, to know it is still ours
    std::unique_ptr<WriteAccess> access_;  // while the folder is held
};

}  // namespace ginrei::store
