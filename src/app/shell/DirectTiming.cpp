/*
 * Checks inside runGuarded that the competition can be entered and has its start list, then sets
 * the session's phase and opens the timing screen with reception started.
 */
#include "app/shell/DirectTiming.h"

#include "app/shell/Widgets.h"
#include "core/shell/Menus.h"
#include "core/shell/Shell.h"
#include "core/store/SessionStore.h"

namespace ginrei::app {

bool openTimingAtOnce(Session& session, Messenger& messenger, Navigator& navigator) {
    bool ready = false;
    bool oneRun = true;
    const bool ran = runGuarded(messenger, [&] {
        shell::loadStartValues(session);
        store::countCompetitors(session);
        if (!shell::competitionAvailable(session)) {
            messenger.inform(QStringLiteral("基本設定と時間データの初期化が済んでいません。"));
            return;
        }
        const shell::CompetitionEntry entry = shell::enterCompetition(session, messenger);
        if (entry == shell::CompetitionEntry::Stay)
            return;
        // Only a SingleRunMenu entry means one run; any other entry that is not Stay leads to the
        // first run.
        oneRun = entry == shell::CompetitionEntry::SingleRunMenu;
        ready = shell::requireStartList(
            session, messenger,
            oneRun ? shell::startListRefusalOneRun() : shell::startListRefusalRun1());
    });
    // A thrown error, a refusal or Stay leaves menuMode untouched and opens nothing.
    if (!ran || !ready)
        return false;
    session.menuMode = oneRun ? Phase::OneRun : Phase::Run1;
    OpenRequest request;
    request.startReception = true;
    // A null screen counts as not opened.
    return navigator.show(ScreenId::Timing, request) != nullptr;
}

}  // namespace ginrei::app
