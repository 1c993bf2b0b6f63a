#pragma once

#include <QString>
#include <optional>

namespace ginrei::store {

// The file a whole-file write to `path` replaces (written beside it, then
// renamed over it): the path itself when it names nothing yet or a regular
// file; for a symbolic link to a regular file, the file it names, so the
// link stays a link. Nothing for a folder, a FIFO, a device or a link to
// one of those: opening a FIFO would wait for a reader, and a device such
// as /dev/full takes no file beside it.
std::optional<QString> fileToReplace(const QString& path);

}  // namespace ginrei::store
