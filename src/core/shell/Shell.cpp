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
    store::loadScoreSettings(session);
}

bool competitionAvailable(Session& session) {
    store::loadProgress(session);
    return isProgressFlagSet(session.progress.timeDataCleared) &&
           isProgressFlagSet(session.progress.settingsSaved);
}

void initialiseFiles(Session& session, bool clearTimes, bool clearFinishOrder) {
    if (clearTimes)
        session.folder.clearTimeData();
    if (clearFinishOrder)
        session.folder.clearFinishOrder();
    // Re-read first so that a flag written meanwhile by another screen is kept.
    store::loadProgress(session);
    session.progress.timeDataCleared = progressFlag(true);
    store::saveProgress(session);
}

QString missingClassMessage(int regNo, const QString& name) {
    return QStringLiteral("クラスが未設定です。（登録番号 %1　%2）").arg(regNo).arg(name.trimmed());
}

CompetitionEntry enterCompetition(Session& session, Messenger& messenger) {
    session.settings = session.folder.loadEventSettings();
    store::buildClassTable(session);
    if (classOptionOf(session.settings) == ClassOption::None) {
        // Classes off: the whole field is class 1, as the basic settings
        // screen makes it, and no class report may follow the class mode
        // of an event opened earlier in this run of the program.
        session.activeClassMode = ClassOption::None;
        session.classes.classNames[1] = QStringLiteral("クラス１");
    }

    if (classesInUse(session)) {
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

    session.prefectureMode = prefectureColumnFromOption(session.settings.prefectureOption);
    session.bibOffset = session.settings.bibOffsetSetting;
    const std::optional<EventRuns> runs = eventRunsFromOption(session.settings.runsOption);
    if (!runs) {
        // The settings screen stores only 1 or 2 runs: anything else is a
        // damaged Kihon.dat, which every step of the competition would trip
        // over. Said with the file, so the user knows what to mend.
        messenger.inform(damagedRunsMessage(session));
        return CompetitionEntry::Stay;
    }
    session.eventRuns = *runs;
    return *runs == EventRuns::One ? CompetitionEntry::SingleRunMenu : CompetitionEntry::TwoRunMenu;
}

QString damagedRunsMessage(const Session& session) {
    return QStringLiteral(
               "%1: 本数が %2 になっています（1 か 2 のはずです）。"
               "基本設定で本数を選び直してください。")
        .arg(QDir::toNativeSeparators(session.folder.filePath(QStringLiteral("Kihon.dat"))))
        .arg(session.settings.runsOption + 1);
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
