/*
 * Takes a folder's writer lock for a command-line command and reports the result on stderr.
 * lockForWriting calls takeLock, which asks FolderLock::acquire with a holder name built from the
 * command and with the take-over flag. takeLock turns each outcome into success or refusal and
 * prints a line for every outcome except a plain Acquired. A StoreError thrown during acquire is
 * printed and counts as a refusal, so callers only ever see a pointer or null.
 */
#include "cli/WriterLock.h"

#include "core/store/StoreError.h"

#include <QDir>
#include <cstdio>

namespace ginrei::cli {

// Shared by every writing command; its wording matches the HeldElsewhere messages below, which
// tell the user to run again with --take-over.
const char kTakeOverHelp[] =
    "  --take-over    take the folder over from a program on another machine\n"
    "                 (or one whose lock cannot be read); only when it no\n"
    "                 longer writes there\n";

namespace {

void say(const QString& text) {
    // The newline goes into the same byte array so that one fwrite puts out the whole line, and
    // the flush sends it out before the command goes on or exits.
    const QByteArray utf8 = text.toUtf8() + '\n';
    std::fwrite(utf8.constData(), 1, static_cast<size_t>(utf8.size()), stderr);
    std::fflush(stderr);
}

QString holderText(const store::LockHolder& h) {
    // A holder with no recorded program name is shown as "a program"; the start time is turned
    // into local time before formatting. The two-argument arg fills %3 with the host and %4 with
    // the time.
    return QStringLiteral("%1 (process %2 on %3 since %4)")
        .arg(h.program.isEmpty() ? QStringLiteral("a program") : h.program)
        .arg(h.pid)
        .arg(h.host, h.since.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

}  // namespace

namespace {

bool takeLock(store::FolderLock& lock, const QString& folder, const char* command, bool takeOver) {
    using Outcome = store::FolderLock::Outcome;
    // Every message starts with the command, e.g. "ginrei-cli rank: ".
    const QString prefix = QStringLiteral("ginrei-cli %1: ").arg(QString::fromLatin1(command));
    const QString shown = QDir::toNativeSeparators(folder);
    store::FolderLock::Result r;
    try {
        // The holder name stored in the lock is "ginrei-cli " plus the command, the text that
        // holderText shows as the program to another process that finds the folder held.
        r = lock.acquire(folder, QStringLiteral("ginrei-cli %1").arg(QString::fromLatin1(command)),
                         takeOver);
    } catch (const store::StoreError& e) {
        // The error is printed with the same prefix and turned into a refusal instead of leaving
        // the function as an exception.
        say(prefix + e.message());
        return false;
    }
    switch (r.outcome) {
        case Outcome::Acquired:
            return true;
        // Taking over a stale lock still succeeds, but the user is told whose lock it was.
        case Outcome::TookOverStale:
            say(prefix + QStringLiteral("took over %1 from %2, which is no longer running")
                             .arg(shown, holderText(r.holder)));
            return true;
        // The former holder is named only when its lock file could be read; otherwise the message
        // just says the lock was unreadable.
        case Outcome::TookOverConfirmed:
            say(prefix +
                (r.holder.readable
                     ? QStringLiteral("took over %1 from %2").arg(shown, holderText(r.holder))
                     : QStringLiteral("took over %1 (its lock could not be read)").arg(shown)));
            return true;
        // A holder on this machine is refused outright: the message offers no --take-over and
        // points to show, which only reads.
        case Outcome::HeldHere:
            say(prefix + QStringLiteral("%1 is in use by %2; two writers would destroy each "
                                        "other's finish order, so nothing is written "
                                        "(show still reads it)")
                             .arg(shown, holderText(r.holder)));
            return false;
        // A readable lock names the holder; an unreadable one names the lock file instead, through
        // FolderLock::fileName().
        case Outcome::HeldElsewhere:
            say(prefix +
                (r.holder.readable
                     ? QStringLiteral("%1 is in use by %2, on another machine; nothing is "
                                      "written. If it no longer writes there, run again with "
                                      "--take-over")
                           .arg(shown, holderText(r.holder))
                     : QStringLiteral("%1 has a lock file (%2) that cannot be read; nothing is "
                                      "written. If no program writes there, run again with "
                                      "--take-over")
                           .arg(shown, store::FolderLock::fileName())));
            return false;
    }
    // Reached only for an outcome value outside the listed cases, which is treated as a refusal.
    return false;
}

}  // namespace

const store::WriteAccess* lockForWriting(store::FolderLock& lock, const QString& folder,
                                         const char* command, bool takeOver) {
    // Null tells the caller the folder must not be written; the messages have already been printed
    // by then.
    return takeLock(lock, folder, command, takeOver) ? &lock.writeAccess() : nullptr;
}

}  // namespace ginrei::cli
