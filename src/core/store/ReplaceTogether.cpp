#include "core/store/ReplaceTogether.h"

#include "core/store/Platform.h"
#include "core/store/StoreError.h"

#include <QDir>
#include <QFile>

namespace ginrei::store {

namespace {

const QString kCopySuffix = QStringLiteral(".new");

StoreError fileError(const QString& path, const QString& reason) {
    return StoreError(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), reason));
}

// Writes `bytes` as a new file at `path`, flushed to the disk; a half
// written file is removed.
void writeFlushed(const QString& path, const QByteArray& bytes) {
    QFile::remove(path);
    QFile file(path);
    const bool written = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() &&
                         file.flush() && platform::syncToDisk(file);
    if (!written) {
        const QString reason = file.errorString();
        file.close();
        QFile::remove(path);
        throw fileError(path, QStringLiteral("書き込めません（%1）").arg(reason));
    }
}

// The renames after the commit: every copy still waiting takes its place,
// then the step's list goes.
void renameCopies(const QDir& folder, const QString& step, const QStringList& names) {
    for (const QString& name : names) {
        const QString copy = folder.filePath(name + kCopySuffix);
        if (!QFile::exists(copy))
            continue;  // renamed before the interruption
        QString error;
        if (!platform::replaceFile(copy, folder.filePath(name), &error)) {
            throw fileError(folder.filePath(name),
                            QStringLiteral("%1 で置き換えられません（%2）\n"
                                           "次にこのフォルダーを開くときに置き換えます。")
                                .arg(name + kCopySuffix, error));
        }
    }
    QFile::remove(folder.filePath(step));
}

}  // namespace

QString conditionsStep() {
    return QStringLiteral("kaisaijyouken.commit");
}

QStringList conditionsFiles() {
    return {QStringLiteral("kousupuro.dat"), QStringLiteral("yakuinsimei.dat"),
            QStringLiteral("kisyoudata.dat")};
}

void replaceFirstRecordsTogether(const QString& folderPath, const QString& step,
                                 const std::vector<FirstRecord>& records) {
    const QDir folder(folderPath);
    QStringList names;
    const auto removeCopies = [&] {
        for (const QString& name : names) QFile::remove(folder.filePath(name + kCopySuffix));
        QFile::remove(folder.filePath(step + kCopySuffix));
    };
    try {
        for (const FirstRecord& r : records) {
            // The file as it is, its first record replaced: records after
            // it are kept, as a write in place keeps them.
            QByteArray bytes;
            QFile original(folder.filePath(r.name));
            if (original.exists()) {
                if (!original.open(QIODevice::ReadOnly))
                    throw fileError(original.fileName(),
                                    QStringLiteral("読めません（%1）").arg(original.errorString()));
                bytes = original.readAll();
            }
            if (bytes.size() < r.bytes.size())
                bytes.resize(r.bytes.size(), '\0');
            bytes.replace(0, r.bytes.size(), r.bytes);
            names << r.name;
            writeFlushed(folder.filePath(r.name + kCopySuffix), bytes);
        }
        writeFlushed(folder.filePath(step + kCopySuffix), names.join(u'\n').toUtf8());
        // The commit: from here on the new files are what the folder holds.
        QString error;
        if (!platform::replaceFile(folder.filePath(step + kCopySuffix), folder.filePath(step),
                                   &error))
            throw fileError(folder.filePath(step), error);
    } catch (const StoreError&) {
        removeCopies();
        throw;
    }
    renameCopies(folder, step, names);
}

void finishReplacement(const QString& folderPath, const QString& step, const QStringList& names) {
    const QDir folder(folderPath);
    QFile list(folder.filePath(step));
    if (!list.exists()) {
        // Not committed: what was written beside is thrown away.
        for (const QString& name : names) QFile::remove(folder.filePath(name + kCopySuffix));
        QFile::remove(folder.filePath(step + kCopySuffix));
        return;
    }
    if (!list.open(QIODevice::ReadOnly))
        throw fileError(list.fileName(),
                        QStringLiteral("読めません（%1）").arg(list.errorString()));
    // Only names of the step's own files are renamed, whatever the list
    // holds.
    QStringList committed;
    for (const QString& name : QString::fromUtf8(list.readAll()).split(u'\n')) {
        if (names.contains(name))
            committed << name;
    }
    list.close();
    renameCopies(folder, step, committed);
}

}  // namespace ginrei::store
