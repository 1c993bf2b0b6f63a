/*
 * Puts the session back to its start-up values and derives class tables and report names from it.
 * classTableInUse falls back to one class holding every competitor when the field is not divided.
 * genderName and disciplineName look up the default name arrays by the stored option and give an
 * empty text for an option outside them.
 */
#include "core/Session.h"

namespace ginrei {

void Session::resetToStartup() {
    // The lock, the open folder and the folder paths are not assigned here; only the event values
    // are reset.
    progress = {};
    eventRuns = EventRuns::One;
    prefectureMode = PrefectureColumn::None;
    bibOffset = 0;
    activeClassMode = ClassOption::None;
    pointsOrScore = PointsOrScore::RacePoints;
    menuMode = Phase::Registration;
    scoreParameters = {};
    genderNames = {QStringLiteral("男子"), QStringLiteral("女子"), QStringLiteral("　　")};
    disciplineNames = {QStringLiteral("ダウンヒル"), QStringLiteral("ｽｰﾊﾟｰ大回転"),
                       QStringLiteral("回転"), QStringLiteral("大回転"), QStringLiteral("ﾄﾚｰﾆﾝｸﾞ")};
    // Entry 0 is empty so that label k is forerunner k. Both runs get the same labels, and
    // forerunnerLabels[0] stays unused.
    const std::array<QString, 11> labels = {
        QString(),
        QStringLiteral("前走者 - A -"),
        QStringLiteral("       - B -"),
        QStringLiteral("       - C -"),
        QStringLiteral("       - D -"),
        QStringLiteral("       - E -"),
        QStringLiteral("   　　- F -"),
        QStringLiteral("   　　- G -"),
        QStringLiteral("       - H -"),
        QStringLiteral("       - I -"),
        QStringLiteral("       - J -"),
    };
    forerunnerLabels[1] = labels;
    forerunnerLabels[2] = labels;
    competitorCount = 0;
    classes = {};
    settings = {};
}

bool classesInUse(const Session& session) {
    // Classes are used only when both the stored option and the mode in force are something other
    // than None.
    return classOptionOf(session.settings) != ClassOption::None &&
           session.activeClassMode != ClassOption::None;
}

ClassTable classTableInUse(const Session& session) {
    if (classesInUse(session))
        return session.classes;
    // With 40 competitors this gives classCount 1 and class 1 "クラス１" with 40 entrants, with entry
    // 2 as the "一括" entry that follows the last class.
    ClassTable whole;
    whole.classCount = 1;
    whole.classNames[1] = QStringLiteral("クラス１");
    whole.classNames[2] = QStringLiteral("一括");
    whole.classEntrants[1] = session.competitorCount;
    return whole;
}

QString genderName(const Session& session) {
    const int sex = session.settings.sexOption;
    // The range check makes a sexOption of 3 or -1 give an empty name instead of indexing past the
    // array.
    return sex >= 0 && sex < static_cast<int>(session.genderNames.size())
               ? session.genderNames[static_cast<std::size_t>(sex)]
               : QString();
}

QString disciplineName(const Session& session) {
    const int discipline = session.settings.disciplineOption;
    return discipline >= 0 && discipline < static_cast<int>(session.disciplineNames.size())
               ? session.disciplineNames[static_cast<std::size_t>(discipline)]
               : QString();
}

}  // namespace ginrei
