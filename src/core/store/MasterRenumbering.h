#pragma once

#include <QByteArray>
#include <QString>

namespace ginrei::store {

class EventFolder;

// A competitor's registration number is its record number in Master.dat,
// and Startlist.dat names the registration number that wears each bib.
// Inserting or deleting a competitor renumbers the master, so the start
// list has to change with it in the same step: a crash between the two
// would leave a bib, and the times stored under it, with somebody else.

// Replaces Master.dat with `master` and Startlist.dat with `startList` (all
// records of each) as one step. Both are written beside the folder files and
// flushed; the start list's copy then takes the name Startlistt.dat in one
// rename, which commits the step, and the two renames over Master.dat and
// Startlist.dat follow. A crash before the commit leaves both old files; a
// crash after it is finished by finishMasterRenumbering at the next opening
// of the folder. The folder's files stay open. Throws StoreError naming the
// file; when the master could not be replaced nothing has changed.
void replaceMasterAndStartList(EventFolder& folder, const QByteArray& master,
                               const QByteArray& startList);

// Finishes a replacement that a crash interrupted after its commit: renames
// the waiting copies over Master.dat and Startlist.dat. Does nothing when
// none is waiting. For a folder whose files are not open. Throws
// StoreError.
void finishMasterRenumbering(const QString& folderPath);

}  // namespace ginrei::store
