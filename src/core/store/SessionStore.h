#pragma once

#include "core/Session.h"

namespace ginrei::store {

// The store operations that work on the session's values (the progress
// flags, the competitor count, the score settings, the class table). They
// throw StoreError like the folder itself.

// Chooses the folder of `access` (its lock's folder) as the data folder:
// opens the twelve folder files for writing (creating missing ones) and sets
// DataFolderPath. The finishers are not counted here: the finish-order files
// answer their own length (EventFolder::countFinishers), so no count can go
// stale when they are cleared or replaced.
void openEventFolder(Session& session, const WriteAccess& access);
// The same for a reader without the folder's lock: the files are opened
// read-only, nothing is created and every save throws StoreError.
void openEventFolderReadOnly(Session& session, const QString& folderPath);
// Leaves the folder: closes the folder files.
void closeEventFolder(Session& session);

void loadProgress(Session& session);
void saveProgress(Session& session);

void countCompetitors(Session& session);
// Every text field of `competitor` blank except the eight points fields and
// the four entry flags, which become "0"; spareText is left as it is.
void clearCompetitor(CompetitorRecord& competitor);

// Deletes competitor regNo (later competitors move one number down, the
// master is replaced crash-safe) and recounts; a single competitor stays.
void deleteCompetitor(Session& session, int regNo);
// Moves competitors regNo..competitorCount one number up and counts one
// more. Gives the record the caller saves as regNo: the one that was there,
// cleared.
CompetitorRecord insertCompetitor(Session& session, int regNo);

// pointsOrScore and scoreParameters from insatusutairu.dat and tokuten.dat
// (the start screen's load, shell::loadStartValues).
void loadScoreSettings(Session& session);

// Recounts the competitors and rebuilds the class table according to the
// class option of the settings buffer: with classes, the names of
// kurasu.dat up to the first blank one, "一括" after them, the entrants of
// each class counted from Master.dat, and the class mode in force set (so
// that classesInUse holds); without, the whole field as class 1 (its name
// is set where the competition is entered). A screen that shows classes
// takes classTableInUse(session) rather than changing this table.
void buildClassTable(Session& session);

}  // namespace ginrei::store
