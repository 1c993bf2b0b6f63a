#pragma once

#include "core/Session.h"
#include "core/store/EventFolder.h"
#include "core/store/FolderLock.h"

#include <QString>
#include <functional>

namespace ginrei::store {

// The one way to write a folder without its lock, for tests: their
// temporary folders are seen by no other program, and a lock file among
// their files would change what the tests compare.
struct WriteAccessForTests {
    static WriteAccess unlocked(const QString& folder);
};

}  // namespace ginrei::store

namespace ginrei::test {

// store::openEventFolder on a test's own folder, without taking its lock.
void openEventFolder(Session& session, const QString& folder);
// EventFolder::openFolderFiles on a test's own folder, without its lock.
void openFolderFiles(store::EventFolder& folder);
// Changes the event folder at `path` through its files: opens them as
// above, runs `step` and closes them again.
void changeFolder(const QString& path, const std::function<void(store::EventFolder&)>& step);

}  // namespace ginrei::test
