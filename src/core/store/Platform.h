#pragma once

#include <QString>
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
using ReplaceHook = std::function<bool(const QString& from, const QString& to, QString* error)>;
void setReplaceHookForTesting(ReplaceHook hook);

}  // namespace ginrei::store::platform
