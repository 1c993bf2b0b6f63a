#pragma once

#include "core/Messenger.h"
#include "core/Session.h"

#include <QString>

namespace ginrei::shell {

// The steps of the program's shell: choosing the data folder, the start
// screen, the file initialisation and the entry into the competition. They
// work on the session and the open folder and throw store::StoreError when
// a file fails; the screens show that message.

// Chooses the data folder: opens the twelve folder files of the folder
// whose lock gave `access` (lockDataFolder, then
// session.folderLock.writeAccess()), creating missing ones, and counts the
// finishers of both runs. The caller remembers the folder.
void chooseDataFolder(Session& session, const store::WriteAccess& access);

// Takes the lock that makes this program the folder's one writer, kept in
// the session until the folder is left (see store::FolderLock).
store::FolderLock::Result lockDataFolder(Session& session, const QString& folderPath,
                                         const QString& program, bool takeOver = false);

// Leaves the data folder (戻る on the start screen): closes the folder files,
// gives up the folder's lock and forgets the prepared workbook.
void leaveDataFolder(Session& session);

// The start screen's load: pointsOrScore from insatusutairu.dat and the
// score parameters from tokuten.dat (both created empty when missing).
void loadStartValues(Session& session);

// Re-reads the progress record; true when both the time data has been
// initialised and the settings saved, which opens 競技処理.
bool competitionAvailable(Session& session);

// 実　行 on the file initialisation screen: clears the ticked files, then
// marks the time data as initialised whether or not anything was ticked.
void initialiseFiles(Session& session, bool clearTimes, bool clearFinishOrder);

// Where entering the competition leads.
enum class CompetitionEntry {
    SingleRunMenu,  // 処理メニュー画面
    TwoRunMenu,     // 処理メニュー2画面
    Stay,           // runs option out of range, or refused with a message
};

// The message when classes are in use and a competitor has none of them,
// naming him (registration number and name) so that he can be found among
// hundreds.
QString missingClassMessage(int regNo, const QString& name);

// 競技処理 on the start screen, and the way every command of ginrei-cli
// enters the competition (a run count that is neither 1 nor 2 stays with
// damagedRunsMessage()): loads the event settings, builds the class table
// (without classes: one class of the whole field, "クラス１", and no class
// mode left over from a folder opened before), sets eventRuns,
// prefectureMode and bibOffset, and tells which menu to show. With classes
// in use, a registered competitor whose class is not one of the class
// table's classes refuses the entry with missingClassMessage() naming the
// first of them: such a competitor would be left out of every class
// ranking and every class report.
CompetitionEntry enterCompetition(Session& session, Messenger& messenger);

// A command of ginrei-cli that writes: opens the folder its lock grants
// (chooseDataFolder) and enters the competition as above. Stay when the
// entry is refused; the reason has gone to the messenger, also when the
// event's run count is not 1 or 2 (a damaged Kihon.dat).
CompetitionEntry openCompetition(Session& session, const store::WriteAccess& access,
                                 Messenger& messenger);
// The same for a command that only reads (print): the folder is opened
// read-only, without its lock, and nothing in it is created or written.
CompetitionEntry openCompetitionReadOnly(Session& session, const QString& folderPath,
                                         Messenger& messenger);

// The message when Kihon.dat holds a run count that is neither 1 nor 2.
QString damagedRunsMessage(const Session& session);

}  // namespace ginrei::shell
