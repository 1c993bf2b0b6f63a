/*
 * Checks how readLiveEvent turns an event folder into a LiveEvent snapshot and how renderLive
 * turns that snapshot, a version number and a view request into a LiveReply with status, content
 * type and body. The LiveRender fixture writes a one-run race into a fresh temporary folder in
 * SetUp. Its helpers read the folder again on every request, so records a test adds before a call
 * are seen by that call. Other suites build their own folders for the run-2 start order and the
 * announcer pages, or fill a LiveEvent by hand to test name escaping, time text and an empty
 * folder.
 */
#include "LiveFixture.h"
#include "live/LiveData.h"
#include "live/LiveRender.h"
#include "UnlockedFolder.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>
#include <gtest/gtest.h>

using namespace ginrei;

namespace {

class LiveRender : public ::testing::Test {
protected:
    // The EventFolder is local, so it goes out of scope before any test reads the directory
    // through readLiveEvent; its files must be opened before writeOneRunRace can write through it.
    void SetUp() override {
        store::EventFolder folder(dir.path());
        ginrei::test::openFolderFiles(folder);
        test::writeOneRunRace(folder);
    }

    // Each call reads the folder anew and always passes version 7, which the results JSON echoes
    // back. With fragment set, the renderer returns only the main part of a page, without the
    // surrounding frame.
    live::LiveReply get(live::LiveView view, const char* arg = "", bool fragment = false) {
        return live::renderLive(live::readLiveEvent(dir.path()), 7,
                                {view, QString::fromUtf8(arg), fragment});
    }

    // The checks use EXPECT rather than ASSERT, so a wrong status is recorded and the body is
    // still parsed. A body that is not a JSON object gives an empty QJsonObject, which makes the
    // caller's field checks fail instead of crashing.
    QJsonObject getJson(live::LiveView view, const char* arg = "") {
        const live::LiveReply r = get(view, arg);
        EXPECT_EQ(r.status, 200) << arg;
        EXPECT_TRUE(r.contentType.startsWith("application/json"));
        return QJsonDocument::fromJson(r.body).object();
    }

    // "bib rank gap" of each ranked row, for comparing a whole ranking.
    static QStringList rows(const QJsonObject& ranking) {
        QStringList out;
        for (const auto& v : ranking[QStringLiteral("ranked")].toArray()) {
            const QJsonObject o = v.toObject();
            // Total and gap go into one arg call, so text already substituted is not scanned again
            // for placeholders. trimmed drops the trailing space a leader leaves with its empty
            // gap, so "1 8 59.87 " becomes "1 8 59.87".
            out << QStringLiteral("%1 %2 %3 %4")
                       .arg(o[QStringLiteral("rank")].toInt())
                       .arg(o[QStringLiteral("bib")].toInt())
                       .arg(o[QStringLiteral("total")].toString(),
                            o[QStringLiteral("gap")].toString())
                       .trimmed();
        }
        return out;
    }

    // A value that is not an array gives an empty list, so an absent section compares equal to an
    // empty one.
    static QList<int> bibs(const QJsonValue& list) {
        QList<int> out;
        for (const auto& v : list.toArray()) out << v.toObject()[QStringLiteral("bib")].toInt();
        return out;
    }

    // gtest builds a new fixture for each test, so every test starts from its own freshly written
    // folder.
    test::TempFolder dir;
};

TEST_F(LiveRender, ClassAndOverallRankingsShareRanksOnEqualTimesAndListTheRestInSections) {
    // Worked example: bibs 8 and 2 both have 5987 hundredths and share rank 1, with 8 listed
    // first. Bib 1 takes rank 3, not 2, and its gap is 6234 − 5987 = 247 hundredths, shown as
    // +2.47.
    const QJsonObject men =
        getJson(live::LiveView::RankingApi, "1")[QStringLiteral("ranking")].toObject();
    // Equal times share the rank, the higher bib first; the next rank skips.
    EXPECT_EQ(rows(men), (QStringList{QStringLiteral("1 8 59.87"), QStringLiteral("1 2 59.87"),
                                      QStringLiteral("3 1 1:02.34 +2.47")}));
    // DNF, DNS and DQ are kept in separate lists, none of them among the ranked rows. This class
    // has nobody disqualified, so its dq array is present but empty.
    EXPECT_EQ(bibs(men[QStringLiteral("dnf")]), QList<int>{3});
    EXPECT_EQ(bibs(men[QStringLiteral("dns")]), QList<int>{7});
    EXPECT_TRUE(men[QStringLiteral("dq")].toArray().isEmpty());
    EXPECT_EQ(men[QStringLiteral("name")].toString(), QStringLiteral("男子"));

    const QJsonObject women =
        getJson(live::LiveView::RankingApi, "2")[QStringLiteral("ranking")].toObject();
    EXPECT_EQ(rows(women), QStringList{QStringLiteral("1 4 1:05.00")});
    EXPECT_EQ(bibs(women[QStringLiteral("dq")]), QList<int>{5});

    const QJsonObject all =
        getJson(live::LiveView::RankingApi, "overall")[QStringLiteral("ranking")].toObject();
    // The gap is measured from the overall leader, not the class leader: bib 4 from class 2 has
    // 6500 − 5987 = 513 hundredths, shown as +5.13, and takes rank 4 after the shared first place.
    EXPECT_EQ(rows(all), (QStringList{QStringLiteral("1 8 59.87"), QStringLiteral("1 2 59.87"),
                                      QStringLiteral("3 1 1:02.34 +2.47"),
                                      QStringLiteral("4 4 1:05.00 +5.13")}));
    // Concatenating the three lists checks that each non-finisher lands in the right section of
    // the overall ranking: 3 in DNF, 7 in DNS, 5 in DQ.
    EXPECT_EQ(bibs(all[QStringLiteral("dnf")]) + bibs(all[QStringLiteral("dns")]) +
                  bibs(all[QStringLiteral("dq")]),
              (QList<int>{3, 7, 5}));
}

TEST_F(LiveRender, ResultsCarryEventLastFinishersNewestFirstAndWhoIsOnCourse) {
    {
        // The inner scope closes this EventFolder before the journal is written and the folder is
        // read. Bibs 9 to 12 are entered with no result at all.
        store::EventFolder folder(dir.path());
        ginrei::test::openFolderFiles(folder);
        for (int bib = 9; bib <= 12; ++bib) test::enterCompetitor(folder, bib, QStringLiteral("1"));
    }
    // Everyone who finished started; 3 started and did not finish; 6
    // started and has no result yet; 10 started later and is on course too.
    test::journalStarts(dir.path(), 1, {2, 1, 3, 8, 6, 4, 10});
    // The version comes from the renderLive call, not from anything stored in the folder.
    const QJsonObject o = getJson(live::LiveView::ResultsApi);
    EXPECT_EQ(o[QStringLiteral("version")].toInt(), 7);
    EXPECT_EQ(o[QStringLiteral("eventName")].toString(), QStringLiteral("第５回ぎんれいカップ"));
    EXPECT_EQ(o[QStringLiteral("runs")].toInt(), 1);
    EXPECT_EQ(o[QStringLiteral("classes")].toArray().size(), 2);
    // Newest first: this is the finish order 2, 1, 8, 4, reported by the finishes API below, read
    // backwards.
    EXPECT_EQ(bibs(o[QStringLiteral("lastFinishers")]), (QList<int>{4, 8, 1, 2}));
    // Taken from the run-1 start journal in journal order, keeping those with no result. 3 is left
    // out because it is recorded as DNF.
    EXPECT_EQ(bibs(o[QStringLiteral("onCourse")]), (QList<int>{6, 10}));
    // After the furthest one reached (10), those without a result.
    EXPECT_EQ(bibs(o[QStringLiteral("nextToStart")]), (QList<int>{11, 12}));
    // The first entry is bib 4, the latest finisher. run1 carries its run-1 time in the text form
    // hundredthsText produces.
    const QJsonObject first = o[QStringLiteral("lastFinishers")].toArray()[0].toObject();
    EXPECT_EQ(first[QStringLiteral("name")].toString(), QStringLiteral("鈴木花子"));
    EXPECT_EQ(first[QStringLiteral("affiliation")].toString(), QStringLiteral("銀嶺ＳＣ"));
    EXPECT_EQ(first[QStringLiteral("run1")].toString(), QStringLiteral("1:05.00"));

    // Here the argument is a run number, not a class. Run 1's start list holds all twelve
    // competitors of both classes, in bib order, and the finishes API gives run 1 in finish order.
    EXPECT_EQ(bibs(getJson(live::LiveView::StartListApi, "1")[QStringLiteral("startList")]),
              (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    EXPECT_EQ(bibs(getJson(live::LiveView::FinishesApi, "1")[QStringLiteral("finishes")]),
              (QList<int>{2, 1, 8, 4}));
}

TEST_F(LiveRender, PagesAreJapaneseHtmlWithRowsInRankOrderAndEscapedNames) {
    const live::LiveReply page = get(live::LiveView::Ranking, "1");
    ASSERT_EQ(page.status, 200);
    EXPECT_TRUE(page.contentType.startsWith("text/html"));
    const QString html = QString::fromUtf8(page.body);
    // A full page declares Japanese, sets a viewport, and opens an EventSource on /events to hear
    // about updates.
    EXPECT_TRUE(html.contains(QStringLiteral("<html lang=\"ja\">")));
    EXPECT_TRUE(html.contains(QStringLiteral("name=\"viewport\"")));
    EXPECT_TRUE(html.contains(QStringLiteral("new EventSource('/events')")));
    // The competitor's name contains a <b> tag, which must come out HTML-escaped and never as raw
    // markup.
    EXPECT_TRUE(html.contains(QStringLiteral("佐藤&lt;b&gt;次郎")));
    EXPECT_FALSE(html.contains(QStringLiteral("佐藤<b>")));
    // Gives the offset of a bib's row in the page, so comparing offsets checks the order of the
    // rows.
    const auto at = [&](const char* bib) {
        return html.indexOf(QStringLiteral("data-bib=\"%1\"").arg(QLatin1String(bib)));
    };
    // The row order 8, 2, 1 matches the ranking JSON, with the tie at 59.87 broken by higher bib
    // first.
    EXPECT_LT(at("8"), at("2"));
    EXPECT_LT(at("2"), at("1"));
    EXPECT_LT(at("1"), at("3"));  // the DNF section follows the ranked rows
    EXPECT_TRUE(html.contains(QStringLiteral("DNF")));
    // Bib 4 ranks in class 2, so it has no row on class 1's page.
    EXPECT_FALSE(html.contains(QStringLiteral("data-bib=\"4\"")));  // another class

    // The fragment the page fetches on an update is the main part alone.
    const QString part = QString::fromUtf8(get(live::LiveView::Ranking, "1", true).body);
    // The fragment has no html frame but still holds the rows.
    EXPECT_FALSE(part.contains(QStringLiteral("<html")));
    EXPECT_TRUE(part.contains(QStringLiteral("data-bib=\"8\"")));

    // The front page and the ranking page also answer when given no argument.
    EXPECT_EQ(get(live::LiveView::Front).status, 200);
    EXPECT_EQ(get(live::LiveView::Ranking).status, 200);
    EXPECT_EQ(get(live::LiveView::StartList, "1").status, 200);
}

TEST_F(LiveRender, ArgumentsThatNameNoClassOrRunAreNotFound) {
    // Out-of-range class numbers (3 and 0) get 404. Leading zeros and trailing letters are not
    // read leniently as 1. Runs past this race's single run, and an empty run argument for the
    // start-list API, are refused the same way.
    const struct {
        live::LiveView view;
        const char* arg;
    } cases[] = {
        {live::LiveView::Ranking, "3"},      {live::LiveView::Ranking, "0"},
        {live::LiveView::Ranking, "01"},     {live::LiveView::Ranking, "1x"},
        {live::LiveView::StartList, "2"},    {live::LiveView::StartList, "x"},
        {live::LiveView::RankingApi, "x"},   {live::LiveView::RankingApi, "3"},
        {live::LiveView::FinishesApi, "3"},  {live::LiveView::FinishesApi, "2"},
        {live::LiveView::StartListApi, "2"}, {live::LiveView::StartListApi, ""},
    };
    // The view's enum value and the argument are streamed out so that a failure names its case.
    for (const auto& c : cases)
        EXPECT_EQ(get(c.view, c.arg).status, 404) << static_cast<int>(c.view) << ' ' << c.arg;
}

TEST(LiveRenderTwoRuns, TotalRankingWaitsForRunTwoAndLeavesOutTheCut) {
    test::TempFolder dir;
    store::EventFolder folder(dir.path());
    ginrei::test::openFolderFiles(folder);
    test::writeEvent(folder, true, {});
    for (int bib = 1; bib <= 5; ++bib) test::enterCompetitor(folder, bib, QString());
    test::saveRace(folder, 1, "050.00 ", 0, "052.00 ", 0);  // 1:42.00
    test::saveRace(folder, 2, "051.00 ", 0, "050.50 ", 0);  // 1:41.50
    test::saveRace(folder, 3, "049.00 ", 0);                // waiting for run 2
    test::saveRace(folder, 4, "055.00 ", 0, "", 2);         // DF in run 2
    test::saveRace(folder, 5, "059.00 ", 99);               // cut after run 1
    test::writeFinishOrder(folder, 1, {1, 2, 3, 4, 5});
    test::writeFinishOrder(folder, 2, {2, 1});
    // Bibs 2, 1 and 3 are journalled as starters of run 2, so run 2 is under way.
    test::journalStarts(dir.path(), 2, {2, 1, 3});

    const live::LiveEvent event = live::readLiveEvent(dir.path());
    EXPECT_EQ(event.currentRun, 2);
    const live::LiveRanking& r = event.overall;
    // Only 2 and 1 have both runs, so only they are ranked. Bib 2 has 5100 + 5050 = 10150
    // hundredths, bib 1 has 5000 + 5200 = 10200, so bib 1's gap is 50.
    ASSERT_EQ(r.ranked.size(), 2u);
    EXPECT_EQ(r.ranked[0].bib, 2);
    EXPECT_EQ(r.ranked[0].total, 10150);
    EXPECT_EQ(r.ranked[1].bib, 1);
    EXPECT_EQ(r.ranked[1].gap, 50);
    // Bib 3 has only run 1 and is listed as waiting rather than ranked. Bib 4's DF in run 2 puts
    // it in dnf. Bib 5, the cut one, is not among the two ranked rows.
    EXPECT_EQ(r.waiting, std::vector<int>{3});
    EXPECT_EQ(r.dnf, std::vector<int>{4});
    // 3 started run 2 and has no run-2 result yet.
    EXPECT_EQ(event.onCourse, std::vector<int>{3});
    // Before the second-run order was built there is no run-2 start list.
    EXPECT_FALSE(event.runTwoOrderBuilt);
    // No progress record with secondRunState is stored here, unlike the next test, so no run-2
    // order exists yet and the run-2 start list is empty.
    EXPECT_TRUE(event.startList(2).empty());
}

// The run-2 start list is the order the order screen built, made again
// from the stored first run and the limits stored with the build.
TEST(LiveRenderTwoRuns, RunTwoStartListFollowsTheBuiltOrderAndOnCourseTheJournal) {
    test::TempFolder dir;
    store::EventFolder folder(dir.path());
    ginrei::test::openFolderFiles(folder);
    test::writeEvent(folder, true, {});
    for (int bib = 1; bib <= 6; ++bib) test::enterCompetitor(folder, bib, QString());
    test::saveRace(folder, 1, "050.00 ", 0);
    test::saveRace(folder, 2, "051.00 ", 0);
    test::saveRace(folder, 3, "049.00 ", 0);
    test::saveRace(folder, 4, "055.00 ", 0);
    test::saveRace(folder, 5, "059.00 ", 99);  // cut by the build
    test::saveRace(folder, 6, "", 2);          // DF in run 1
    // With secondRunState set, the run-2 start list is rebuilt from the run-1 times and the cut
    // parameters stored in the folder.
    store::ProgressRecord progress;
    progress.secondRunState = 1;
    folder.saveProgress(progress);
    // Reads the folder again on each call, so each new saveCutParametersTotal is seen.
    const auto runTwoStartList = [&] {
        const live::LiveEvent event = live::readLiveEvent(dir.path());
        std::vector<int> bibs;
        for (const live::LiveCompetitor* c : event.startList(2)) bibs.push_back(c->bib);
        return bibs;
    };
    const struct {
        int limit, reverse;
        std::vector<int> order;
    } cases[] = {
        // Four admitted (3, 1, 2, 4 by run 1), the best two reversed.
        {4, 2, {1, 3, 2, 4}},
        {4, 0, {3, 1, 2, 4}},
        // A limit of 0 is stored only by a build in the first run's order.
        {0, 0, {1, 2, 3, 4, 5}},
    };
    // Worked example: the run-1 order is 3 (49.00), 1 (50.00), 2 (51.00), 4 (55.00). A limit of 4
    // drops 5 (59.00), and a reverse of 2 swaps the first two, giving 1, 3, 2, 4. Bib 6, with a DF
    // in run 1, never appears, not even with limit 0.
    for (const auto& c : cases) {
        folder.saveCutParametersTotal(c.limit, c.reverse);
        EXPECT_EQ(runTwoStartList(), c.order) << c.limit << ' ' << c.reverse;
    }

    // Run 2 under way: 1 finished, 3 and 2 started.
    folder.saveCutParametersTotal(4, 2);
    // Bib 1 now has a run-2 time and is first in run 2's finish order. The journal records run-1
    // starts for 1 to 4 and run-2 starts for 1, 3 and 2.
    test::saveRace(folder, 1, "050.00 ", 0, "052.00 ", 0);
    test::writeFinishOrder(folder, 2, {1});
    test::journalStarts(dir.path(), 1, {1, 2, 3, 4});
    test::journalStarts(dir.path(), 2, {1, 3, 2});
    const live::LiveEvent event = live::readLiveEvent(dir.path());
    EXPECT_EQ(event.currentRun, 2);
    // Bib 1 has finished run 2, so only 3 and 2 remain on course, in journal order. In the built
    // order 1, 3, 2, 4, the one after the furthest starter is 4.
    EXPECT_EQ(event.onCourse, (std::vector<int>{3, 2}));
    EXPECT_EQ(event.nextToStart, std::vector<int>{4});
}

// With classes, the scope built last decides: class orders one after the
// other after class builds, the whole field's after a field build.
TEST(LiveRenderTwoRuns, RunTwoStartListTakesTheScopeBuiltLast) {
    test::TempFolder dir;
    store::EventFolder folder(dir.path());
    ginrei::test::openFolderFiles(folder);
    test::writeEvent(folder, true, {QStringLiteral("男子"), QStringLiteral("女子")});
    // The times are indexed by bib, so entry 0 is unused.
    const char* times[] = {"", "050.00 ", "049.00 ", "051.00 ", "048.00 ", "052.00 "};
    for (int bib = 1; bib <= 5; ++bib) {
        // Bibs 1 to 3 are entered in class 1, bibs 4 and 5 in class 2.
        test::enterCompetitor(folder, bib, QString::number(bib <= 3 ? 1 : 2));
        test::saveRace(folder, bib, times[bib], 0);
    }
    store::ProgressRecord progress;
    progress.secondRunState = 1;
    folder.saveProgress(progress);
    const auto runTwoStartList = [&] {
        const live::LiveEvent event = live::readLiveEvent(dir.path());
        std::vector<int> bibs;
        for (const live::LiveCompetitor* c : event.startList(2)) bibs.push_back(c->bib);
        return bibs;
    };
    folder.saveCutParametersTotal(5, 5);
    QThread::msleep(20);  // the limits files' times tell which came last
    // 男子 by run 1: 2, 1, 3, the best two reversed; 女子: 4 alone admitted.
    folder.saveCutParameters(1, 3, 2);
    folder.saveCutParameters(2, 1, 0);
    // Class 1 with limit 3 and reverse 2: run-1 order 2, 1, 3 becomes 1, 2, 3. Class 2 with limit
    // 1 admits only 4 (48.00) and cuts 5. The class orders then follow one another.
    EXPECT_EQ(runTwoStartList(), (std::vector<int>{1, 2, 3, 4}));
    QThread::msleep(20);
    // The whole field by run 1: 4, 2, 1, 3, 5, all five reversed.
    folder.saveCutParametersTotal(5, 5);
    // By run 1 the whole field is 4 (48.00), 2, 1, 3, 5 (52.00). A reverse of 5 turns all of it
    // around.
    EXPECT_EQ(runTwoStartList(), (std::vector<int>{5, 3, 1, 2, 4}));
}

TEST(LiveRenderTimes, HundredthsShowAsMinutesSecondsAndHundredths) {
    const struct {
        int hundredths;
        const char* text;
    } cases[] = {{0, ""},           {5, "0.05"},       {600, "6.00"},      {5987, "59.87"},
                 {6000, "1:00.00"}, {6234, "1:02.34"}, {60000, "10:00.00"}};
    // Zero gives empty text, not "0.00". Under a minute there is no minute part, so 5987 gives
    // 59.87. From 6000 on, seconds are padded to two digits: 6234 is 62.34 s, shown as 1:02.34.
    // Minutes are not padded, so 60000 gives 10:00.00.
    for (const auto& c : cases)
        EXPECT_EQ(live::hundredthsText(c.hundredths), QString::fromLatin1(c.text)) << c.hundredths;
}

TEST(LiveRenderEmpty, AFolderWithoutFilesGivesEmptyPagesAndCreatesNothing) {
    test::TempFolder dir;
    // Reading a folder with no files gives an event with no competitors, rendering it still
    // answers 200, and the final check shows that reading created no file or folder.
    const live::LiveEvent event = live::readLiveEvent(dir.path());
    EXPECT_TRUE(event.competitors.empty());
    EXPECT_EQ(live::renderLive(event, 1, {live::LiveView::Ranking, {}, false}).status, 200);
    EXPECT_EQ(live::renderLive(event, 1, {live::LiveView::ResultsApi, {}, false}).status, 200);
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

// A name with the placeholders of Qt's text formatting and HTML's quote is
// shown as written wherever it appears: page title, navigation, heading,
// start list, JSON.
TEST(LiveRenderNames, AClassNameWithPlaceholdersIsShownAsWritten) {
    // The name mixes a %1 placeholder with a double quote. If any output path substituted text
    // with QString::arg after inserting the name, the %1 would be replaced, and the checks below
    // would not find it as written.
    const QString name = QStringLiteral("C2%1\"");
    live::LiveEvent event;
    event.eventName = QStringLiteral("%2大会");
    live::LiveCompetitor c;
    c.bib = 1;
    c.name = QStringLiteral("%1%2");
    c.h1 = 6012;
    event.competitors.push_back(c);
    // Two classes, so the navigation links to both; only class 1 gets a ranked row.
    for (const int k : {1, 2}) {
        live::LiveRanking r;
        r.classNo = k;
        r.name = k == 1 ? name : QStringLiteral("B");
        if (k == 1)
            r.ranked.push_back({1, 1, 6012, 0});
        event.classes.push_back(r);
    }
    event.overall.name = QStringLiteral("総合");
    // Only the quote is escaped as &quot;. The %1 stays as written.
    const QString escaped = QStringLiteral("C2%1&quot;");
    const QString page = QString::fromUtf8(
        live::renderLive(event, 1, {live::LiveView::Ranking, QStringLiteral("1"), false}).body);
    EXPECT_TRUE(page.contains(QStringLiteral("<title>") + escaped + QStringLiteral("</title>")))
        << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("\">") + escaped + QStringLiteral("</a>")));
    EXPECT_TRUE(
        page.contains(QStringLiteral("<h2>") + escaped + QStringLiteral(" （1本目）</h2>")));
    // The competitor name %1%2 and the event name %2大会 must also come through unsubstituted.
    EXPECT_TRUE(page.contains(QStringLiteral("<td>%1%2</td>")));
    EXPECT_TRUE(page.contains(QStringLiteral("<h1>%2大会</h1>")));
    // The time column heading must appear exactly once on this page.
    EXPECT_EQ(page.count(QStringLiteral("<th>タイム</th>")), 1);
    const QString list = QString::fromUtf8(
        live::renderLive(event, 1, {live::LiveView::StartList, QStringLiteral("1"), false}).body);
    EXPECT_TRUE(list.contains(QStringLiteral("<td class=\"wide\">") + escaped + u'<'));
    const QJsonObject json =
        QJsonDocument::fromJson(
            live::renderLive(event, 1, {live::LiveView::RankingApi, QStringLiteral("1"), false})
                .body)
            .object();
    // The JSON carries the raw name, quote included, since JSON does its own quoting.
    EXPECT_EQ(json[QStringLiteral("ranking")].toObject()[QStringLiteral("name")].toString(), name);
}

}  // namespace

// The announcer's pages: at the finish the last finisher of the run being
// raced, in run 2 with the total of both runs; at the start the last to
// start; both with those who start next.
TEST(LiveRenderAnnouncer, FinishShowsTheLastFinisherWithTheTotalAndStartTheLastStarter) {
    test::TempFolder dir;
    store::EventFolder folder(dir.path());
    ginrei::test::openFolderFiles(folder);
    test::writeEvent(folder, true, {});
    for (int bib = 1; bib <= 3; ++bib) test::enterCompetitor(folder, bib, QString());
    // Every request here asks for the fragment, with version 1, and must answer 200.
    const auto page = [&](live::LiveView view) {
        const live::LiveReply r =
            live::renderLive(live::readLiveEvent(dir.path()), 1, {view, QString(), true});
        EXPECT_EQ(r.status, 200);
        return QString::fromUtf8(r.body);
    };
    // With no result saved yet, the finish page shows its placeholder text instead of a finisher.
    EXPECT_TRUE(page(live::LiveView::AnnouncerFinish).contains(QStringLiteral("まだいません")));

    // Bib 1 has 100.00 + 59.50 = 159.50 seconds, which the total span shows as 1:59.50. The time
    // span shows run 2 alone.
    test::saveRace(folder, 1, "100.00 ", 0, "059.50 ", 0);
    test::saveRace(folder, 2, "101.00 ", 0);
    test::saveRace(folder, 3, "102.00 ", 0);
    test::writeFinishOrder(folder, 1, {1, 2, 3});
    test::writeFinishOrder(folder, 2, {1});
    // Bib 1 is the only run-2 finisher. Of the run-2 starters 1 and 2, bib 2 started last, so the
    // start page shows it.
    test::journalStarts(dir.path(), 2, {1, 2});
    const QString finish = page(live::LiveView::AnnouncerFinish);
    EXPECT_TRUE(finish.contains(QStringLiteral("id=\"announcer-finish\" data-bib=\"1\"")));
    EXPECT_TRUE(finish.contains(QStringLiteral("<span class=\"time\" id=\"time\">59.50</span>")));
    EXPECT_TRUE(
        finish.contains(QStringLiteral("<span class=\"time\" id=\"total\">1:59.50</span>")));
    const QString start = page(live::LiveView::AnnouncerStart);
    EXPECT_TRUE(start.contains(QStringLiteral("id=\"announcer-start\" data-bib=\"2\"")));
    // The start page shows no total, but it does list those who start next.
    EXPECT_FALSE(start.contains(QStringLiteral("id=\"total\"")));
    EXPECT_TRUE(start.contains(QStringLiteral("id=\"next\"")));  // those who start next
}
