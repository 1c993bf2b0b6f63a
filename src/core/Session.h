#pragma once

#include "core/Phase.h"
#include "core/store/CompetitorRecords.h"
#include "core/store/EventFolder.h"
#include "core/store/FolderLock.h"
#include "core/store/RaceRecords.h"
#include "core/store/SettingsRecords.h"
#include "core/store/ShellRecords.h"

#include <QString>
#include <QStringList>
#include <array>
#include <vector>

namespace ginrei {

// The class table: classes 1..classCount, entry classCount+1 is "一括".
// Index 0 is unused so that class k is entry k.
struct ClassTable {
    std::array<QString, 12> classNames;
    int classCount = 0;
    std::array<int, 11> classEntrants{};
};

// The open event folder and the process-wide values of the program. One
// instance lives as long as the program; it is passed by reference to
// every screen and operation.
struct Session {
    Session() { resetToStartup(); }

    // Sets every value to its start-up value (the start-up routine).
    void resetToStartup();

    // This program's claim to be the folder's one writer; declared before
    // the folder so that the folder's files are closed before it is given up.
    store::FolderLock folderLock;
    store::EventFolder folder;  // the open event folder
    QString DataFolderPath;     // the folder path as shown
    QString workingFolder;      // where forudaname.dat lives

    store::ProgressRecord progress;
    int eventRuns = 0;
    int prefectureMode = 0;
    int bibOffset = 0;
    int activeClassMode = 0;
    Phase menuMode = Phase::Registration;  // set by the menus
    int pointsOrScore = 0;
    std::array<int, 5> scoreParameters{};
    std::array<QString, 3> genderNames;
    std::array<QString, 5> disciplineNames;
    // forerunnerLabels[run][k], run 1..2, k 1..10.
    std::array<std::array<QString, 11>, 3> forerunnerLabels;

    // Competitors and classes.
    int competitorCount = 0;
    ClassTable classes;

    // The event settings buffer (Kihon.dat record 1).
    store::EventSettings settings;
};

}  // namespace ginrei
