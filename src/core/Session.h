#pragma once

#include "core/startorder/RunTwoOrderState.h"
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
    QString DataFolder;         // the folder path with a trailing separator
    QString DataFolderPath;     // the same without it
    QString workingFolder;      // where forudaname.dat lives

    store::ProgressRecord progress;
    int finishCountRun1 = 0;
    int finishCountRun2 = 0;
    int eventRuns = 0;
    int prefectureMode = 0;
    int bibOffset = 0;
    int activeClassMode = 0;
    int menuMode = 0;
    int pointsOrScore = 0;
    std::array<int, 5> scoreParameters{};
    std::array<QString, 3> genderNames;
    std::array<QString, 5> disciplineNames;
    // forerunnerLabels[run][k], run 1..2, k 1..10.
    std::array<std::array<QString, 11>, 3> forerunnerLabels;
    QString printFontName;
    int printFontSize = 9;
    int timeSheetMode = 1;  // 0 automatic, 1 manual
    int timeSheetSize = 1;  // 0 A4 landscape, 1 A5 landscape
    // classFinishCounts[run][class], run 1..2, class 0..10.
    std::array<std::array<int, 11>, 3> classFinishCounts{};
    bool workbookOpen = false;

    // Competitors and classes.
    store::CompetitorRecord workingCompetitor;
    int competitorCount = 0;
    int currentRegNo = 0;
    ClassTable classes;

    // The event settings buffer (Kihon.dat record 1).
    store::EventSettings settings;
    int currentDiscipline = 0;     // discipline index picked on the settings screen
    int printPoints = -1;          // print-points flag of the results; -1 until a screen sets it
    QString eventDateText;         // the settings screen's date text
    float minPenaltyValue = 0;     // copy of minPenalty for the penalty calculation
    int fValue = 0;                // F value of the current discipline
    std::array<int, 4> fValues{};  // DH, SG, SL, GS

    // Menus and navigation.
    int rankForPrint = 0;
    int pointsListRequest = 0;
    int unprocessedFound = 0;
    QString unprocessedList;

    // Race data in work.
    store::RaceRecord workingRace;
    startorder::RunTwoState runTwo;  // the last second-run order built
};

}  // namespace ginrei
