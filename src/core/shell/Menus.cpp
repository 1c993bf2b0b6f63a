/*
 * Gates that the main menu passes before it opens a phase or prints results; each gate refuses
 * through the messenger and returns false. Every gate first rereads the progress record or the
 * race records from the folder, so each check follows the files rather than an earlier session
 * state. The second-run state decides between refusing, warning that output is only for broadcast
 * monitoring, and letting the user in.
 */
#include "core/shell/Menus.h"

#include "core/store/SessionStore.h"

namespace ginrei::shell {

QString startListRefusalOneRun() {
    return QStringLiteral("スタート順登録をしないと競技処理には進めません。");
}
QString startListRefusalRun1() {
    return QStringLiteral("スタート順登録をしないと１本目競技処理には進めません。");
}
QString startListRefusalPrint() {
    return QStringLiteral("スタート順登録をしないと印刷できません。");
}

bool requireStartList(Session& session, Messenger& messenger, const QString& refusal) {
    store::loadProgress(session);
    if (!isProgressFlagSet(session.progress.startListRegistered)) {
        messenger.inform(refusal);
        return false;
    }
    return true;
}

// A forced second run is let in after the warning; only the None state refuses.
bool enterSecondRun(Session& session, Messenger& messenger) {
    store::loadProgress(session);
    const SecondRunState state = secondRunStateOf(session.progress);
    if (state == SecondRunState::None) {
        messenger.inform(
            QStringLiteral("２本目スタートリストの作成をしないと２本目競技処理には進めません。"));
        return false;
    }
    if (state == SecondRunState::Forced) {
        messenger.inform(QStringLiteral("放送モニター用です。公式成績の出力は出来ません。"));
    }
    return true;
}

// Registration and the pre-race phases pass with no check.
bool enterPhase(Session& session, Messenger& messenger, Phase phase) {
    switch (phase) {
        case Phase::OneRun:
            return requireStartList(session, messenger, startListRefusalOneRun());
        case Phase::Run1:
        case Phase::Run2InRun1Order:
            return requireStartList(session, messenger, startListRefusalRun1());
        case Phase::Run2:
            return enterSecondRun(session, messenger);
        case Phase::Registration:
        case Phase::PreRaceOneRun:
        case Phase::PreRaceTwoRuns:
            break;
    }
    return true;
}

void setSecondRunForced(Session& session, bool forced) {
    store::loadProgress(session);
    setSecondRunState(session.progress, forced ? SecondRunState::Forced : SecondRunState::None);
    store::saveProgress(session);
}

// Reads progress from the folder directly and leaves session.progress alone; the force is offered
// in every state except Made.
bool offerSecondRunForce(const Session& session) {
    return secondRunStateOf(session.folder.loadProgress()) != SecondRunState::Made;
}

namespace {

// The first character of a status field without blanks around it.
QString firstCharacter(const QString& field) {
    return field.left(1).trimmed();
}

// Only the first character is tested, apart from a whole "99"; for example "1x" counts as known,
// but "9" does not.
bool isKnownStatus(const QString& field) {
    const QString c = firstCharacter(field);
    return c == u"1" || c == u"0" || c == u"2" || c == u"3" || field.trimmed() == u"99";
}

}  // namespace

// menuMode picks the status to test: OneRun and Run1 use run 1, and every other mode uses run 2.
// Returns the first unprocessed record number, counting from 1.
std::optional<int> findUnprocessed(Session& session) {
    // Counted afresh: competitors may have been added since the entry.
    store::countCompetitors(session);
    const bool runOne = session.menuMode == Phase::OneRun || session.menuMode == Phase::Run1;
    for (int i = 1; i <= session.competitorCount; ++i) {
        const store::RaceRecord r = session.folder.loadRace(i);
        if (isKnownStatus(runOne ? r.run1Status : r.run2Status))
            continue;
        // In run 1 nothing is reported; in run 2 a competitor who had no
        // mark in run 1 and has no valid run-2 status is unprocessed.
        if (!runOne && store::leadingNumber(firstCharacter(r.run1Status)) == 0)
            return i;
    }
    return std::nullopt;
}

QString unprocessedMessage(int record) {
    return QStringLiteral(" NO.  ") + QString::number(record) +
           QStringLiteral("の選手のﾃﾞｰﾀｰは未処理です。");
}

bool allowRun1Results(Session& session, Messenger& messenger) {
    if (const std::optional<int> record = findUnprocessed(session)) {
        messenger.inform(unprocessedMessage(*record));
        return false;
    }
    return true;
}

// A forced second run is refused before any record is scanned; otherwise the run-1 gate's scan
// runs, with the run chosen by menuMode.
bool allowRun2Results(Session& session, Messenger& messenger) {
    store::loadProgress(session);
    if (secondRunStateOf(session.progress) == SecondRunState::Forced) {
        messenger.inform(QStringLiteral("放送ﾓﾆﾀｰ用です。公式成績の印刷には進めません。"));
        return false;
    }
    return allowRun1Results(session, messenger);
}

}  // namespace ginrei::shell
