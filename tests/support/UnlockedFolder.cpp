/*
 * Gives tests write access to their own temporary event folders without taking the folder lock, by
 * building a WriteAccess directly and handing it to the store's open calls.
 */
#include "UnlockedFolder.h"

#include "core/store/SessionStore.h"

#include <QDir>
#include <QFileInfo>

namespace ginrei::store {

// The path is made absolute and cleaned, so a relative path or one with . or .. gives one
// canonical absolute path.
WriteAccess WriteAccessForTests::unlocked(const QString& folder) {
    return WriteAccess(QDir::cleanPath(QFileInfo(folder).absoluteFilePath()));
}

}  // namespace ginrei::store

namespace ginrei::test {

void openEventFolder(Session& session, const QString& folder) {
    store::openEventFolder(session, store::WriteAccessForTests::unlocked(folder));
}

void openFolderFiles(store::EventFolder& folder) {
    folder.openFolderFiles(store::WriteAccessForTests::unlocked(folder.path()));
}

void changeFolder(const QString& path, const std::function<void(store::EventFolder&)>& step) {
    store::EventFolder folder(path);
    openFolderFiles(folder);
    step(folder);
    folder.closeFolderFiles();
}

}  // namespace ginrei::test
