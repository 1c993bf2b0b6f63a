#pragma once

#include "core/store/FolderLock.h"

#include <QString>

namespace ginrei::cli {

// Takes the lock that makes `command` the one writer of `folder` and gives
// the access the folder opens for writing with (a folder opened without it
// is read-only). Says on stderr who holds the folder when it is refused
// (null then, exit code 2), and when a lock was taken over. `takeOver` is
// --take-over: the user confirms that a lock held from another machine is
// no longer in use.
const store::WriteAccess* lockForWriting(store::FolderLock& lock, const QString& folder,
                                         const char* command, bool takeOver);

// The help line of --take-over, shared by the commands that write.
extern const char kTakeOverHelp[];

}  // namespace ginrei::cli
