// The start list's header block prints the event conditions as the
// conditions screen stores them: the form saved through the core, then the
// second-run list (which carries both runs) drawn on a recording page.

#include "ReportFixture.h"
#include "core/reports/StartListReport.h"
#include "core/setup/EventConditions.h"

namespace ginrei::test {
namespace {

using namespace setup::conditions;
using StartListConditions = ReportFixture;

TEST_F(StartListConditions, HeaderBlockPrintsWhatTheConditionsScreenStored) {
    session.eventRuns = EventRuns::Two;
    session.settings.runsOption = 1;
    session.settings.disciplineOption = 3;  // giant slalom: turns are printed
    enterField(1);
    saveRace(session.folder, 1, "059.87 ", 0);
    session.menuMode = Phase::Run1;
    // With menuMode Run1, a non-empty second-run sequence makes the report print the second-run
    // list, so the header lays out both runs.
    state.runTwo.runTwoSequence = {{1, 1}};

    // The form is built from the stored conditions, edited, turned back by applyConditionsForm and
    // saved; the report reads only what is saved in the folder.
    setup::EventConditions stored = setup::loadEventConditions(session.folder);
    setup::ConditionsForm form = setup::conditionsForm(session, stored);
    form.courseName = QStringLiteral("霧見第一");
    form.homologationNo = QStringLiteral("SAJ A-0412");
    // These two slots come out with a metre unit at y 3620 and 4080 below.
    form.course[2] = QStringLiteral("1200");
    form.course[5] = QStringLiteral("280");
    // Run1Course and Run2Course give each run's slots in the form: index 0 prints at 8340 as the
    // gates, index 1 at 8570 as the start time, and Run1Course[3] joins the gates line at 8340
    // because this discipline prints turns.
    form.course[Run1Course[0]] = QStringLiteral("45");
    form.course[Run1Course[1]] = QStringLiteral("10:00");
    form.course[Run1Course[3]] = QStringLiteral("43");
    form.course[Run2Course[0]] = QStringLiteral("44");
    form.course[Run2Course[1]] = QStringLiteral("13:30");
    form.names[0] = QStringLiteral("銀嶺太郎");
    form.prefectures[0] = QStringLiteral("神奈川県");
    form.names[8] = QStringLiteral("霧見花子");  // フィニッシュ審判
    form.names[setterRow(1)] = QStringLiteral("山田一");
    form.names[setterRow(2)] = QStringLiteral("川上二");
    // Each is the first forerunner filled in its run, so both print on the first forerunner row,
    // 6150, in their run's column.
    form.names[forerunnerRow(1, 0)] = QStringLiteral("前走一");
    form.names[forerunnerRow(2, 1)] = QStringLiteral("前走二");
    form.weather = {QStringLiteral("晴れ"), QStringLiteral("圧雪"), QStringLiteral("曇り"),
                    QStringLiteral("湿雪")};
    form.temperatures = {QStringLiteral("-5"), QStringLiteral("-2"), QStringLiteral("-1"),
                         QStringLiteral("1")};
    setup::saveEventConditions(session.folder, setup::applyConditionsForm(session, stored, form));

    ASSERT_TRUE(printStartList(page, session, state).delivered);
    // Returns the trimmed text drawn at exactly (x, y) on page 1, or a marker naming that spot so
    // a failed check shows where nothing was found.
    const auto at = [&](int x, int y) {
        for (const auto& [ox, text] : row(page, 1, y))
            if (ox == x)
                return text.trimmed();
        return QStringLiteral("<nothing at %1,%2>").arg(x).arg(y);
    };
    const struct {
        int x, y;
        QString text;
    } expected[] = {
        {2500, 3390, QStringLiteral("銀嶺太郎")},        {3700, 3390, QStringLiteral("(神奈川県)")},
        {800, 5000, QStringLiteral("フィニッシュ審判")}, {2500, 5000, QStringLiteral("霧見花子")},
        {7600, 3390, QStringLiteral("霧見第一")},        {7600, 3620, QStringLiteral("1200 ｍ")},
        {7600, 4080, QStringLiteral("280 ｍ")},          {7600, 4310, QStringLiteral("SAJ A-0412")},
        {2500, 5690, QStringLiteral("山田一")},          {7500, 5690, QStringLiteral("川上二")},
        {2500, 6150, QStringLiteral("前走一")},  // run 1: the first name printed
        {7500, 6150, QStringLiteral("前走二")},  // run 2: slot B, first printed
    };
    for (const auto& e : expected)
        EXPECT_EQ(at(e.x, e.y).toStdString(), e.text.toStdString()) << e.x << "," << e.y;

    // The conditions of each run, in its column.
    const struct {
        int x, y;
        const char* contains;
    } conditions[] = {
        {800, 8340, "45"},           {800, 8340, "43"},          {5500, 8340, "44"},
        {800, 8570, "10:00"},        {5500, 8570, "13:30"},      {800, 8800, "晴れ"},
        {5500, 8800, "曇り"},        {800, 9030, "圧雪"},        {5500, 9030, "湿雪"},
        {800, 9260, "-5 ℃ ／ -2 ℃"}, {5500, 9260, "-1 ℃／ 1 ℃"},
    };
    // contains rather than equality because each conditions line carries its label before the
    // value; gates and turns share one line, so 8340 in column 800 is checked twice.
    for (const auto& c : conditions)
        EXPECT_TRUE(at(c.x, c.y).contains(QString::fromUtf8(c.contains)))
            << c.x << "," << c.y << ": " << at(c.x, c.y).toStdString();
}

}  // namespace
}  // namespace ginrei::test
