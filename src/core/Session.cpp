#include "core/Session.h"

namespace ginrei {

void Session::resetToStartup() {
    progress = {};
    eventRuns = prefectureMode = bibOffset = activeClassMode = pointsOrScore = 0;
    menuMode = Phase::Registration;
    scoreParameters = {};
    genderNames = {QStringLiteral("男子"), QStringLiteral("女子"), QStringLiteral("　　")};
    disciplineNames = {QStringLiteral("ダウンヒル"), QStringLiteral("ｽｰﾊﾟｰ大回転"),
                       QStringLiteral("回転"), QStringLiteral("大回転"), QStringLiteral("ﾄﾚｰﾆﾝｸﾞ")};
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

}  // namespace ginrei
