/*
 * Checks that the live ranking API, the official results list and the flash report agree on ranks,
 * totals and gaps for one finished two-run race with two classes. It also checks that printing
 * writes no ranking file. SetUp writes the race into the fixture's folder. rankedRows and sections
 * read the recorded pages by column x, and figure brings each view's time format to one form
 * before comparing. Each case picks a class or the whole field through state and reads the same
 * data three ways.
 */
#include "ReportFixture.h"
#include "live/LiveFixture.h"

#include "core/reports/FlashReport.h"
#include "core/reports/ResultsReport.h"
#include "live/LiveData.h"
#include "live/LiveRender.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <map>

namespace ginrei::test {
namespace {

using print::PageOp;

// A time or gap as a figure, whatever view printed it: "2：03.45 ",
// "0：59.87", "+2.47" and "59.87" become "2:03.45", "59.87", "2.47".
QString figure(QString text) {
    text = text.trimmed().replace(u'：', u':').remove(u'+');
    // A zero-minute time drops its minutes, so "0:59.87" matches "59.87".
    if (text.startsWith(QStringLiteral("0:")))
        text.remove(0, 2);
    // A leading zero before another digit goes too, so a padded "09.00" reads "9.00"; a lone "0"
    // is kept.
    if (text.size() > 1 && text[0] == u'0' && text[1].isDigit())
        text.remove(0, 1);
    return text;
}

// The final of a two-run race with two classes, as the timing step leaves
// it, and both printed layouts and the live pages reading it.
class ResultViews : public ReportFixture {
protected:
    void SetUp() override {
        ReportFixture::SetUp();
        writeEvent(session.folder, true, {QStringLiteral("男子"), QStringLiteral("女子")});
        // Reloads into the session the settings writeEvent stored.
        session.settings = session.folder.loadEventSettings();
        session.eventRuns = EventRuns::Two;
        session.prefectureMode = PrefectureColumn::Prefecture;
        useClasses({QStringLiteral("男子"), QStringLiteral("女子")});
        session.menuMode = Phase::Run2;
        state.omitHeader = 1;
        // 男子: 1 and 2 tie on 1:42.00, 3 third; 4 DS, 5 DF, 6 DQ in run 1;
        // 7 DS, 8 DF, 9 DQ in run 2; 10 not admitted to run 2.
        // 女子: 11 and 12 tie on 1:51.00, 13 third.
        enterField(10, QStringLiteral("1"));
        for (int bib = 11; bib <= 13; ++bib)
            enterCompetitor(session.folder, bib, QStringLiteral("2"));
        // 50 + 52 and 51 + 51 both total 1:42.00; 49 + 54.50 = 1:43.50, 1.50 behind.
        saveRace(session.folder, 1, "050.00 ", 0, "052.00 ", 0);
        saveRace(session.folder, 2, "051.00 ", 0, "051.00 ", 0);
        saveRace(session.folder, 3, "049.00 ", 0, "054.50 ", 0);
        saveRace(session.folder, 4, "", 1);
        saveRace(session.folder, 5, "", 2);
        saveRace(session.folder, 6, "", 3, "", 0, "7");
        saveRace(session.folder, 7, "052.00 ", 0, "", 1);
        saveRace(session.folder, 8, "053.00 ", 0, "", 2);
        saveRace(session.folder, 9, "054.00 ", 0, "", 3, "", "15");
        // Status 99 holds bib 10 back after run 1; it is expected under the held-back heading.
        saveRace(session.folder, 10, "100.00 ", 99);
        // 55 + 56 and 55.50 + 55.50 both total 1:51.00, 9.00 behind the overall leaders; 58 + 59 =
        // 1:57.00, 15.00 behind.
        saveRace(session.folder, 11, "055.00 ", 0, "056.00 ", 0);
        saveRace(session.folder, 12, "055.50 ", 0, "055.50 ", 0);
        saveRace(session.folder, 13, "058.00 ", 0, "059.00 ", 0);
        store::countCompetitors(session);
    }

    // "rank bib total [gap]" of every row with a rank at x 900.
    static QStringList rankedRows(const print::RecordingPage& page, int totalX, int gapX) {
        QStringList out;
        for (const PageOp& op : page.texts()) {
            // Rank cells are texts at x 900 made of digits after leading spaces. A row's other
            // cells are found by the same page and y.
            if (op.x != 900 ||
                !QRegularExpression(QStringLiteral("^ *\\d+$")).match(op.text).hasMatch())
                continue;
            QString bib, total, gap;
            for (const PageOp& cell : page.textsAt(op.page, op.y)) {
                // The bib stands at x 1700. The total and gap columns differ between layouts, so
                // the caller passes their x, and -1 matches no cell.
                if (cell.x == 1700)
                    bib = cell.text.trimmed();
                else if (cell.x == totalX)
                    total = figure(cell.text);
                else if (cell.x == gapX)
                    gap = figure(cell.text);
            }
            // Rows with no gap shrink to three fields once trimmed, as the expected strings for
            // the leaders do.
            out << QStringLiteral("%1 %2 %3 %4").arg(op.text.trimmed(), bib, total, gap).trimmed();
        }
        return out;
    }

    // The bibs under each exception heading of a results list, both runs
    // together.
    static std::map<QString, QList<int>> sections(const print::RecordingPage& page) {
        const std::map<QString, QString> headings{
            {QStringLiteral("DID NOT START"), QStringLiteral("dns")},
            {QStringLiteral("DID NOT FINISH"), QStringLiteral("dnf")},
            {QStringLiteral("DISQUALIFIED"), QStringLiteral("dq")},
            {QStringLiteral("１本目で出場制限された選手"), QStringLiteral("held")}};
        std::map<QString, QList<int>> out;
        QString current;
        for (const PageOp& op : page.texts()) {
            if (op.x != 1700)
                continue;
            // Until the first heading, current is empty, so the ranked bibs also printed at x 1700
            // are skipped. Non-numeric texts give toInt 0 and are skipped too.
            if (const auto h = headings.find(op.text); h != headings.end())
                current = h->second;
            else if (!current.isEmpty() && op.text.trimmed().toInt() > 0)
                out[current] << op.text.trimmed().toInt();
        }
        return out;
    }

    QJsonObject liveRanking(const char* scope) const {
        // Renders the RankingApi view for the scope straight from the folder's files and returns
        // the ranking object of the JSON body.
        const live::LiveReply reply =
            live::renderLive(live::readLiveEvent(folder.path()), 1,
                             {live::LiveView::RankingApi, QString::fromUtf8(scope), false});
        return QJsonDocument::fromJson(reply.body).object()[QStringLiteral("ranking")].toObject();
    }
};

TEST_F(ResultViews, LivePagesAndBothLayoutsShowTheSameFiguresAndWriteNothing) {
    // Tied competitors share a rank and the next rank skips, 1, 1, 3. The overall case ranks class
    // 2 at 4, 4, 6 behind the class 1 leaders.
    const struct {
        const char* liveScope;
        int classNo;                        // 0 for the whole field
        std::vector<const char*> expected;  // rank bib total gap
    } cases[] = {
        {"1", 1, {"1 2 1:42.00", "1 1 1:42.00", "3 3 1:43.50 1.50"}},
        {"overall",
         0,
         {"1 2 1:42.00", "1 1 1:42.00", "3 3 1:43.50 1.50", "4 12 1:51.00 9.00",
          "4 11 1:51.00 9.00", "6 13 1:57.00 15.00"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.liveScope);
        QStringList rows;
        for (const char* r : c.expected) rows << QString::fromUtf8(r);
        // The whole-field case keeps class 1 current and selects the field through noClassSplit.
        state.currentClass = std::max(c.classNo, 1);
        state.noClassSplit = c.classNo == 0 ? 1 : 0;

        const QJsonObject live = liveRanking(c.liveScope);
        QStringList liveRows;
        for (const auto& v : live[QStringLiteral("ranked")].toArray()) {
            const QJsonObject o = v.toObject();
            // Live rows are built in the same rank, bib, total, gap form, with figure applied to
            // total and gap.
            liveRows << QStringLiteral("%1 %2 %3 %4")
                            .arg(o[QStringLiteral("rank")].toInt())
                            .arg(o[QStringLiteral("bib")].toInt())
                            .arg(figure(o[QStringLiteral("total")].toString()),
                                 figure(o[QStringLiteral("gap")].toString()))
                            .trimmed();
        }
        EXPECT_EQ(liveRows, rows);

        const results::ResultList list =
            results::ResultList::read(session, reports::reportScope(session, state));
        print::RecordingPage results;
        reports::printResults(results, session, state, list, {});
        // The official list prints no gap: the rows without it.
        QStringList withoutGap;
        for (const QString& r : rows) withoutGap << r.section(u' ', 0, 2);
        // The results list puts the total at x 9600 and has no gap column, hence -1.
        EXPECT_EQ(rankedRows(results, 9600, -1), withoutGap);

        reports::FlashRequest request;
        // The flash report takes its class, scope and font from a FlashRequest copied from state,
        // and reads its own scope.
        request.flashClass = state.currentClass;
        request.wholeField = c.classNo == 0;
        request.font = state.font;
        print::RecordingPage flash;
        reports::printFlashReport(
            flash, session, request,
            results::ResultList::read(session, reports::flashScope(session, request)), {});
        // Flash totals stand at 8600 and gaps at 9600, compared with the full rows.
        EXPECT_EQ(rankedRows(flash, 8600, 9600), rows);

        // Both runs' marks under the same headings, the held-back apart.
        const auto listed = sections(results);
        const auto bibs = [&](const char* key) {
            QList<int> out;
            for (const auto& v : live[QString::fromUtf8(key)].toArray())
                out << v.toObject()[QStringLiteral("bib")].toInt();
            return out;
        };
        // Run 1's and run 2's marks share a heading: 4, a run 1 DS, and 7, a run 2 DS, both list
        // under DID NOT START.
        EXPECT_EQ(listed.at(QStringLiteral("dns")), (QList<int>{4, 7}));
        EXPECT_EQ(bibs("dns"), (QList<int>{4, 7}));
        EXPECT_EQ(listed.at(QStringLiteral("dnf")), (QList<int>{5, 8}));
        EXPECT_EQ(bibs("dnf"), (QList<int>{5, 8}));
        EXPECT_EQ(listed.at(QStringLiteral("dq")), (QList<int>{6, 9}));
        EXPECT_EQ(bibs("dq"), (QList<int>{6, 9}));
        // The held-back heading is checked on the printed list only.
        EXPECT_EQ(listed.at(QStringLiteral("held")), QList<int>{10});
    }
    // Printing ranked in memory: no ranking list of the folder was written.
    for (const char* name : {"Soppou.dat", "total.dat"})
        EXPECT_EQ(QFileInfo(session.folder.filePath(QString::fromUtf8(name))).size(), 0) << name;
}

}  // namespace
}  // namespace ginrei::test
