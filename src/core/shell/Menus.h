#pragma once

#include "core/Messenger.h"
#include "core/Session.h"

#include <QString>
#include <optional>

namespace ginrei::shell {

// The workflow gates of the menus. Each re-reads the progress record, shows
// its message through the messenger when it refuses and returns false;
// nothing is written by a refusal.

// 競 技 処 理 of the single-run menu and ｽﾀｰﾄﾘｽﾄ印刷 of the pre-race menu need
// the first-run start list; `refusal` is the message of the button.
bool requireStartList(Session& session, Messenger& messenger, const QString& refusal);

QString startListRefusalOneRun();  // single-run menu, 競 技 処 理
QString startListRefusalRun1();    // two-run menu, １本目競技処理
QString startListRefusalPrint();   // pre-race menu, ｽﾀｰﾄﾘｽﾄ印刷

// ２本目競技処理 of the two-run menu: refused without a second-run start
// order; in broadcast-monitor mode it warns and lets the user go on.
bool enterSecondRun(Session& session, Messenger& messenger);

// The menu buttons on the way into `phase`, as the menus apply them: the
// competition of a one-run event and run 1 (and the second-run order made
// from it) need the start list registered, run 2 the second-run order or
// the broadcast-monitor force; the pre-race menus are open.
bool enterPhase(Session& session, Messenger& messenger, Phase phase);

// The 強制 box of the two-run menu: ticked forces the second run open for
// the broadcast monitor (secondRunState 2), cleared closes it again (0).
// Writes the progress record at once.
void setSecondRunForced(Session& session, bool forced);

// Whether the 強制 box is offered: only while no second-run start order
// has been made.
bool offerSecondRunForce(const Session& session);

// The unprocessed-competitor check over records 1..competitorCount of
// Racefile.dat, by menuMode: the first unprocessed record (only the first is
// reported), or nothing when there is none.
std::optional<int> findUnprocessed(Session& session);
// The message naming unprocessed record `record`.
QString unprocessedMessage(int record);

// １本目結果印刷 of the run-1 menu: the unprocessed check.
bool allowRun1Results(Session& session, Messenger& messenger);
// 競技結果印刷 of the run-2 menu: refused in broadcast-monitor mode and when
// a competitor is unprocessed.
bool allowRun2Results(Session& session, Messenger& messenger);

}  // namespace ginrei::shell
