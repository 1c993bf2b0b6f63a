#pragma once

#include "core/EventModes.h"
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
    EventRuns eventRuns = EventRuns::One;
    PrefectureColumn prefectureMode = PrefectureColumn::None;
    int bibOffset = 0;
    // The class mode in force: set from the class option when the event
    // is entered or the option is clicked on the basic settings screen.
    ClassOption activeClassMode = ClassOption::None;
    Phase menuMode = Phase::Registration;  // set by the menus
    PointsOrScore pointsOrScore = PointsOrScore::RacePoints;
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

// Whether the field is divided into classes: the event has a class option
// and the class mode in force is not "none". Otherwise the whole field is
// one class.
bool classesInUse(const Session& session);

// The class table the event is worked with: the session's when classes are
// in use, otherwise the whole field as the one class "クラス１".
ClassTable classTableInUse(const Session& session);

// The names of the event's sex and discipline as the reports print them;
// empty for a number that names none.
QString genderName(const Session& session);
QString disciplineName(const Session& session);

}  // namespace ginrei
