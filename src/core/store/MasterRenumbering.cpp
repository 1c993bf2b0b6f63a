#include "core/store/MasterRenumbering.h"

#include "core/store/EventFolder.h"
#include "core/store/Platform.h"
#include "core/store/StoreError.h"

#include <QDir>
#include <QFile>

namespace ginrei::store {

namespace {

const QString kMasterName = QStringLiteral("Master.dat");
const QString kStartListName = QStringLiteral("Startlist.dat");
// The master's copy shares its name with the one a plain deletion writes;
// it only counts while the start list's copy waits under kStartListWaiting.
const QString kMasterCopy = QStringLiteral("Mastert.dat");
const QString kStartListCopy = QStringLiteral("Startlistn.dat");
const QString kStartListWaiting = QStringLiteral("Startlistt.dat");

QString inFolder(const QString& folderPath, const QString& name) {
    return QDir(folderPath).filePath(name);
}

// Writes `all` as a new file at `path`, flushed to the disk; a half-written
// copy is removed.
void writeCopy(const QString& path, int recordLength, const QByteArray& all) {
    QFile::remove(path);
    try {
        RecordFile copy(path, recordLength);
        copy.open();
        if (!all.isEmpty())
            copy.writeRange(1, all);
        copy.sync();
        copy.close();
    } catch (const StoreError&) {
        QFile::remove(path);
        throw;
    }
}

StoreError replaceFailed(const QString& target, const QString& copy, const QString& error) {
    return StoreError(QStringLiteral("%1: %2 で置き換えられません（%3）")
                          .arg(QDir::toNativeSeparators(target), copy, error));
}

// The renames after the commit. `masterRenamed` tells whether the master's
// copy has taken its place.
void renameCopies(const QString& folderPath, bool& masterRenamed) {
    QString error;
    const QString masterCopy = inFolder(folderPath, kMasterCopy);
    const QString master = inFolder(folderPath, kMasterName);
    masterRenamed = false;
    if (QFile::exists(masterCopy)) {
        if (!platform::replaceFile(masterCopy, master, &error))
            throw replaceFailed(master, kMasterCopy, error);
    }
    masterRenamed = true;
    const QString startList = inFolder(folderPath, kStartListName);
    if (!platform::replaceFile(inFolder(folderPath, kStartListWaiting), startList, &error)) {
        // The master is renumbered already; the waiting start list is kept
        // so that the next opening of the folder puts it in place.
        throw StoreError(replaceFailed(startList, kStartListWaiting, error).message() +
                         QStringLiteral("\n次にこのフォルダーを開くときに置き換えます。"));
    }
}

}  // namespace

void replaceMasterAndStartList(EventFolder& folder, const QByteArray& master,
                               const QByteArray& startList) {
    const QString& path = folder.path();
    const QString masterCopy = inFolder(path, kMasterCopy);
    const QString listCopy = inFolder(path, kStartListCopy);
    const QString listWaiting = inFolder(path, kStartListWaiting);
    writeCopy(masterCopy, EventFolder::recordLength(EventFolder::FolderFile::Master), master);
    try {
        writeCopy(listCopy, EventFolder::recordLength(EventFolder::FolderFile::StartList),
                  startList);
    } catch (const StoreError&) {
        QFile::remove(masterCopy);
        throw;
    }
    // The commit: from here on the new pair is what the folder holds.
    QString error;
    if (!platform::replaceFile(listCopy, listWaiting, &error)) {
        QFile::remove(listCopy);
        QFile::remove(masterCopy);
        throw replaceFailed(listWaiting, kStartListCopy, error);
    }
    RecordFile& masterFile = folder.file(EventFolder::FolderFile::Master);
    RecordFile& listFile = folder.file(EventFolder::FolderFile::StartList);
    masterFile.close();
    listFile.close();
    bool masterRenamed = false;
    try {
        renameCopies(path, masterRenamed);
    } catch (const StoreError&) {
        if (!masterRenamed) {
            // Nothing has changed: the old pair stays, whole and matching.
            QFile::remove(listWaiting);
            QFile::remove(masterCopy);
        }
        masterFile.open();
        listFile.open();
        throw;
    }
    masterFile.open();
    listFile.open();
}

void finishMasterRenumbering(const QString& folderPath) {
    if (!QFile::exists(inFolder(folderPath, kStartListWaiting)))
        return;
    bool masterRenamed = false;
    renameCopies(folderPath, masterRenamed);
}

}  // namespace ginrei::store
