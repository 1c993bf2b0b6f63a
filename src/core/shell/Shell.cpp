#include "core/shell/Shell.h"

#include "core/store/SessionStore.h"

#include <QDir>

namespace ginrei::shell {

void chooseDataFolder(Session& session, const store::WriteAccess& access) {
    store::openEventFolder(session, access);
}

store::FolderLock::Result lockDataFolder(Session& session, const QString& folderPath,
                                         const QString& program, bool takeOver) {
    return session.folderLock.acquire(folderPath, program, takeOver);
}

void leaveDataFolder(Session& session) {
    store::closeEventFolder(session);
    session.folderLock.release();
}

void loadStartValues(Session& session) {
    session.pointsOrScore = session.folder.loadPointsOrScore();
    const auto params = session.folder.loadScoreParameters();
    for (int i = 0; i < 5; ++i) session.scoreParameters[i] = params[i];
}

bool competitionAvailable(Session& session) {
    store::loadProgress(session);
    return session.progress.timeDataCleared == 1 && session.progress.settingsSaved == 1;
}

void initialiseFiles(Session& session, bool clearTimes, bool clearFinishOrder) {
    if (clearTimes)
        session.folder.clearTimeData();
    if (clearFinishOrder)
        session.folder.clearFinishOrder();
    // Re-read first so that a flag written meanwhile by another screen is kept.
    store::loadProgress(session);
    session.progress.timeDataCleared = 1;
    store::saveProgress(session);
}

QString missingClassMessage(int regNo, const QString& name) {
    return QStringLiteral("クラスが未設定です。（登録番号 %1　%2）").arg(regNo).arg(name.trimmed());
}

CompetitionEntry enterCompetition(Session& session, Messenger& messenger) {
    session.settings = session.folder.loadEventSettings();
    store::buildClassTable(session);
    if (session.settings.classOption == 0) {
        // Classes off: the whole field is class 1, as the basic settings
        // screen makes it, and no class report may follow the class mode
        // of an event opened earlier in this run of the program.
        session.activeClassMode = 0;
        session.classes.classNames[1] = QStringLiteral("クラス１");
    }

    if (session.activeClassMode != 0 && session.settings.classOption != 0) {
        // A competitor outside the class table would be missing from every
        // class ranking and report; empty slots of the master are no one.
        const int classCount = session.classes.classCount;
        for (int i = 1; i <= session.competitorCount; ++i) {
            const store::CompetitorRecord c = session.folder.loadCompetitor(i);
            if (c.isEmptySlot())
                continue;
            const int k = c.classNumber();
            if (k < 1 || k > classCount) {
                messenger.inform(missingClassMessage(i, c.nameKanji));
                return CompetitionEntry::Stay;
            }
        }
    }

    session.eventRuns = session.settings.runsOption + 1;
    session.prefectureMode = session.settings.prefectureOption + 1;
    session.bibOffset = session.settings.bibOffsetSetting;
    if (session.eventRuns == 1)
        return CompetitionEntry::SingleRunMenu;
    if (session.eventRuns == 2)
        return CompetitionEntry::TwoRunMenu;
    // The settings screen stores only 1 or 2 runs: anything else is a
    // damaged Kihon.dat, which every step of the competition would trip
    // over. Said with the file, so the user knows what to mend.
    messenger.inform(damagedRunsMessage(session));
    return CompetitionEntry::Stay;
}

QString damagedRunsMessage(const Session& session) {
    return QStringLiteral(
               "%1: 本数が %2 になっています（1 か 2 のはずです）。"
               "基本設定で本数を選び直してください。")
        .arg(QDir::toNativeSeparators(session.folder.filePath(QStringLiteral("Kihon.dat"))))
        .arg(session.eventRuns);
}

CompetitionEntry openCompetition(Session& session, const store::WriteAccess& access,
                                 Messenger& messenger) {
    chooseDataFolder(session, access);
    return enterCompetition(session, messenger);
}

CompetitionEntry openCompetitionReadOnly(Session& session, const QString& folderPath,
                                         Messenger& messenger) {
    store::openEventFolderReadOnly(session, folderPath);
    return enterCompetition(session, messenger);
}

}  // namespace ginrei::shell
