/*
 * Picks the path that a replacement should rename over: the path itself when it is missing or a
 * regular file, the link's resolved target when it is a link to a file, otherwise none.
 */
#include "core/store/ReplaceTarget.h"

#include "core/store/Platform.h"

#include <QFileInfo>

namespace ginrei::store {

std::optional<QString> fileToReplace(const QString& path) {
    using platform::PathKind;
    switch (platform::pathKind(path)) {
        case PathKind::Missing:
        case PathKind::RegularFile:
            return path;
        case PathKind::SymbolicLink:
            // QFileInfo follows the link here, so a link to nothing, to a folder or to a device
            // gives no target.
            if (QFileInfo(path).isFile())
                return QFileInfo(path).canonicalFilePath();
            return std::nullopt;
        case PathKind::Directory:
        case PathKind::Other:
            break;
    }
    return std::nullopt;
}

}  // namespace ginrei::store
