#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

namespace ginrei::store {

// Several files of a folder that belong together (the course, the
// officials and the weather of one save of the event conditions) are
// replaced as one step, so that a crash never leaves some of them new and
// the others old.
//
// Every file is written beside its original as NAME.new and flushed; a
// list of the names is then written as STEP.new, flushed and renamed to
// STEP in one rename, which commits the step; the copies are renamed over
// their originals and STEP is removed. A crash before the commit leaves
// the old files (the copies are removed at the next opening); a crash after
// it is finished at the next opening (finishReplacement).

// The new first record of one file; the rest of the file is kept.
struct FirstRecord {
    QString name;
    QByteArray bytes;
};

// Replaces the first record of each file in `folderPath` as one step named
// `step`. Throws StoreError naming the file; when it throws before the
// commit nothing has changed.
void replaceFirstRecordsTogether(const QString& folderPath, const QString& step,
                                 const std::vector<FirstRecord>& records);

// The save of the event conditions: the name of its step and its files
// (the course, the officials, the weather), in the order they are written.
QString conditionsStep();
QStringList conditionsFiles();

// At the opening of a folder: finishes step `step` when it was committed,
// else removes the copies of `names` a step left before its commit.
// Throws StoreError.
void finishReplacement(const QString& folderPath, const QString& step, const QStringList& names);

}  // namespace ginrei::store
