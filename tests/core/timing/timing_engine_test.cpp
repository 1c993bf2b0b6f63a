/*
 * Drives a TimingEngine with decoded timer frames from the fixture's helpers and checks what each
 * frame leaves behind: the race records, the 4-byte finish-order records, the course list, the
 * recording view's events and cells, and the messenger's messages. Each test sets the session's
 * phase first, because the same frame is stored, refused or ignored depending on it. The enter and
 * race helpers seed the start list and race records before handleFrame runs, and record reads back
 * one fixed-size record by number. A second engine wired to a file-watching listener checks that
 * the files are written before the view hears of a finish or ranking.
 */
#include "timing_fixture.h"

#include "core/shell/Shell.h"

#include <functional>

namespace ginrei::timing::test {
namespace {

// Expected text when a start, run-2 finish or DF names a bib with no competitor entry; it is
// compared whole against the messenger's list.
const QString kNoSuchCompetitor = QStringLiteral("該当する選手はいません。");
// Expected warning when a competitor whose run-1 status is 3 starts or finishes in run 2.
const QString kRetired = QStringLiteral("１本目で棄権しています。");

TEST_F(TimingFixture, Run1FinishStoresTimeShowsArrivalAndAppendsFinishOrder) {
    session.menuMode = Phase::Run1;
    enter(42, 2, QStringLiteral("山田　太郎"));
    enter(7);
    // Seeds bib 42 with run-2 time 058.10 and both statuses 0, so the run-1 finish below can be
    // seen to leave the run-2 field as it was.
    race(42, "", 0, "058.10 ", 0);
    engine.handleFrame(event('S', 7));
    engine.handleFrame(event('S', 42));
    // The starts above already reported to the view; clearing here lets the finish's own events
    // and ranking count be compared alone.
    view.rankingShown = 0;
    view.events.clear();

    engine.handleFrame(finish('1', 42, "1", "23.45"));

    // The 22-byte race record holds 7 characters of run-1 time, 7 of run-2 time, then 4 characters
    // of status per run; minute 1 and seconds 23.45 are stored as 123.45.
    EXPECT_EQ(record("Racefile.dat", 42, 22), QByteArray("123.45 058.10 0   0   "));
    // The 4-byte finish-order record holds the bib left-justified in three characters, then a flag
    // character.
    EXPECT_EQ(record("tyakujyun1", 1, 4), QByteArray("42 0"));
    // The run time in the finished event is in hundredths: 1 × 6000 + 2345 = 8345.
    EXPECT_EQ(session.folder.countFinishers(1), 1);
    // The finish is reported once stored, with its run time; the ranking
    // is refreshed after it, once: nothing changes before the next poll.
    EXPECT_EQ(view.events, (QStringList{QStringLiteral("finished 42/1 8345 山田　太郎"),
                                        QStringLiteral("ranking")}));
    // Bib 7 started but has not finished, so only it is left on the course.
    EXPECT_EQ(course(), QStringList{QStringLiteral("7")});
    EXPECT_EQ(view.rankingShown, 1);  // once the time and its finish order are stored
    EXPECT_TRUE(messenger.messages.isEmpty());
    // The finish carries what the finish display and a time sheet show,
    // so that they need not read the folder behind the poll.
    ASSERT_EQ(view.finishes.size(), 1u);
    const Finish& f = view.finishes[0];
    EXPECT_EQ(f.order, 1);
    EXPECT_EQ(f.finishers, 1);
    EXPECT_EQ(f.race.run1Time, QStringLiteral("123.45"));
    EXPECT_EQ(f.race.run2Time.trimmed(), QStringLiteral("058.10"));
    EXPECT_EQ(f.competitor.nameKanji.trimmed(), QStringLiteral("山田　太郎"));

    // The next finisher goes to record 2.
    engine.handleFrame(finish('1', 7, "0", "59.50"));
    // Bib 7 is padded to three characters before the flag: 7, two blanks, then 0.
    EXPECT_EQ(record("tyakujyun1", 2, 4), QByteArray("7  0"));
    EXPECT_EQ(session.folder.countFinishers(1), 2);
    EXPECT_EQ(view.finishes.back().order, 2);
}

TEST_F(TimingFixture, SingleRunFinishLeavesRun2StatusAlone) {
    session.menuMode = Phase::OneRun;
    enter(42);
    // The 12-minute run arrives with the minutes unit only.
    engine.handleFrame(finish('1', 42, "2", "03.45"));
    // Minute 2 and seconds 03.45 become 203.45, and the run-2 time field stays blank; the event's
    // run time is 2 × 6000 + 345 = 12345 hundredths.
    EXPECT_EQ(record("Racefile.dat", 42, 22).left(16), QByteArray("203.45        0 "));
    // In a one-run event the run-2 status field stays blank rather than being rewritten as 0.
    EXPECT_EQ(record("Racefile.dat", 42, 22).mid(18, 2), QByteArray("  "));
    EXPECT_EQ(view.cells[std::make_pair(42, 1)], QStringLiteral("203.45"));
    EXPECT_TRUE(view.events.first().startsWith(QStringLiteral("finished 42/1 12345 ")));
}

TEST_F(TimingFixture, FramesThatChangeNothing) {
    enter(42);
    race(42, "100.00 ", 0);
    // Taken after seeding, so the final comparison proves that no case wrote to the race file.
    const QByteArray before = tmp.read(QStringLiteral("Racefile.dat"));
    // menuMode holds a menu number mapped through phaseFromNumber; the descriptions pair 4 with
    // run 1, 5 with run 2 and 2 with a one-run event.
    const struct {
        const char* what;
        int menuMode;
        DecodedFrame frame;
        int rankingRefreshes;
        QStringList messages;
    } cases[] = {
        {"run-2 finish in run 1", 4, finish('2', 42, "1", "23.45"), 1, {}},
        {"run-2 finish in a one-run event", 2, finish('2', 42, "1", "23.45"), 1, {}},
        {"run-1 finish in run 2", 5, finish('1', 42, "1", "23.45"), 1, {}},
        {"run-1 finish outside the start list", 4, finish('1', 43, "1", "23.45"), 0, {}},
        {"start of bib 0", 4, event('S', 0), 0, {}},
        {"start outside the start list", 4, event('S', 43), 0, {kNoSuchCompetitor}},
        {"run-2 finish outside the start list",
         5,
         finish('2', 43, "1", "23.45"),
         0,
         {kNoSuchCompetitor}},
        {"DF of bib 0", 4, event('D', 0), 0, {}},
        {"DF outside the start list", 4, event('D', 43), 0, {kNoSuchCompetitor}},
        {"unknown channel", 4, event('X', 42), 0, {}},
    };
    // State carries from case to case, so each check also shows that the earlier cases left the
    // cells and course list empty.
    for (const auto& c : cases) {
        session.menuMode = phaseFromNumber(c.menuMode).value();
        view.rankingShown = 0;
        engine.handleFrame(c.frame);
        // A finish for the wrong run of a listed bib still refreshes the ranking once; frames for
        // an unlisted bib, bib 0 or an unknown channel refresh nothing.
        EXPECT_EQ(view.rankingShown, c.rankingRefreshes) << c.what;
        // Only an unlisted bib on a start, run-2 finish or DF gives the no-such-competitor
        // message; bib 0, a run-1 finish outside the list and an unknown channel stay silent.
        EXPECT_EQ(messenger.take(), c.messages) << c.what;
        EXPECT_TRUE(view.cells.empty()) << c.what;
        EXPECT_TRUE(course().isEmpty()) << c.what;
    }
    EXPECT_EQ(tmp.read(QStringLiteral("Racefile.dat")), before);
    EXPECT_EQ(tmp.read(QStringLiteral("tyakujyun1")), QByteArray());
    EXPECT_EQ(tmp.read(QStringLiteral("tyakujyun2")), QByteArray());
    EXPECT_EQ(session.folder.countFinishers(1) + session.folder.countFinishers(2), 0);
}

TEST_F(TimingFixture, AStartJoinsTheCourseWithTheCompetitorForTheStartDisplay) {
    session.menuMode = Phase::Run1;
    // Seventeen half-width characters: the display, not the engine, decides
    // how many it shows.
    const QString name = QStringLiteral("ﾔﾏﾀﾞ ﾀﾛｳｼﾞﾛｳｻﾌﾞﾛｳ");
    enter(12, 1, name);
    // A start adds the bib to the course and reports course, started and ranking in that order.
    engine.handleFrame(event('S', 12));
    EXPECT_EQ(course(), QStringList{QStringLiteral("12")});
    EXPECT_EQ(view.events,
              (QStringList{QStringLiteral("course 12/1"), QStringLiteral("started 12/1"),
                           QStringLiteral("ranking")}));
    EXPECT_EQ(view.rankingShown, 1);
    ASSERT_EQ(view.entries.size(), 1u);
    EXPECT_EQ(view.entries[0].competitor.nameKanji.trimmed(), name);

    // A repeated start is not merged: the bib appears on the course twice.
    engine.handleFrame(event('S', 12));
    EXPECT_EQ(course(), (QStringList{QStringLiteral("12"), QStringLiteral("12")}));
}

TEST_F(TimingFixture, Run2FinishOfACompetitorNotAdmittedIsRefusedWithAWarning) {
    session.menuMode = Phase::Run2;
    enter(8);
    // Run-1 status 99 is what makes this competitor not admitted to run 2, so the finish is
    // refused and nothing is stored.
    race(8, "100.00 ", 99);
    const QByteArray before = tmp.read(QStringLiteral("Racefile.dat"));
    engine.handleFrame(finish('2', 8, "0", "50.00"));
    EXPECT_EQ(messenger.take(), QStringList{QStringLiteral("２本目の出場ができない選手です。")});
    EXPECT_EQ(engine.lastOutcome(), FrameOutcome::NotAdmittedToRunTwo);
    EXPECT_EQ(view.events, QStringList{QStringLiteral("refused 8/2")});
    EXPECT_EQ(tmp.read(QStringLiteral("Racefile.dat")), before);
    EXPECT_EQ(session.folder.countFinishers(2), 0);
}

TEST_F(TimingFixture, Run2StartAndFinishOfACompetitorOutInRun1) {
    session.menuMode = Phase::Run2;
    enter(5);
    // Run-1 status 3 makes both the run-2 start and the run-2 finish draw the retired warning.
    race(5, "100.00 ", 3);
    const QByteArray before = tmp.read(QStringLiteral("Racefile.dat"));
    engine.handleFrame(event('S', 5));
    EXPECT_EQ(messenger.take(), QStringList{kRetired});
    // On the course (and on the start display) all the same; no ranking
    // refresh.
    EXPECT_EQ(view.events,
              (QStringList{QStringLiteral("course 5/2"), QStringLiteral("refused 5/2")}));

    // Cleared so that the finish's events are checked apart from those of the start.
    view.events.clear();
    engine.handleFrame(finish('2', 5, "0", "50.00"));
    EXPECT_EQ(messenger.take(), QStringList{kRetired});
    EXPECT_EQ(view.events, QStringList{QStringLiteral("refused 5/2")});
    EXPECT_EQ(tmp.read(QStringLiteral("Racefile.dat")), before);
    EXPECT_EQ(session.folder.countFinishers(2), 0);
}

TEST_F(TimingFixture, Run2FinishStoresTimeAndKeepsStatus) {
    session.menuMode = Phase::Run2;
    enter(3, 1);
    // Run-2 status 1 is seeded so that the finish can be seen to keep it.
    race(3, "058.00 ", 0, "", 1);  // a DS from an earlier correction stays
    for (int n = 1; n <= 4; ++n)   // four finishers already in tyakujyun2
        session.folder.saveFinishOrder(2, n, {QString::number(10 + n), QStringLiteral("1")});
    // The start marks the bib's run-2 cell as started before any time arrives.
    engine.handleFrame(event('S', 3));
    EXPECT_EQ(view.cells[std::make_pair(3, 2)], QStringLiteral("start"));
    engine.handleFrame(finish('2', 3, "1", "01.20"));
    // Minute 1 and seconds 01.20 become 101.20 in the run-2 field, with statuses 0 and 1
    // unchanged; the event's run time is 6000 + 120 = 6120.
    EXPECT_EQ(record("Racefile.dat", 3, 22), QByteArray("058.00 101.20 0   1   "));
    // Four records are already counted, so this finish becomes record 5.
    EXPECT_EQ(record("tyakujyun2", 5, 4), QByteArray("3  0"));
    EXPECT_EQ(session.folder.countFinishers(2), 5);
    EXPECT_EQ(view.cells[std::make_pair(3, 2)], QStringLiteral("101.20"));
    EXPECT_TRUE(view.events.contains(QStringLiteral("finished 3/2 6120 選手3")))
        << view.events.join(u'|').toStdString();
    EXPECT_TRUE(course().isEmpty());
}

TEST_F(TimingFixture, DidNotFinishKeepsAnEarlierTime) {
    enter(9);
    enter(10);
    const struct {
        int menuMode;
        int column;
        QByteArray stored;
    } cases[] = {
        {4, 1, "123.45        2   0   "},
        {5, 2, "123.45        0   2   "},
    };
    // The record is rewritten at the top of each case, so the second case starts from the same
    // blank status fields as the first.
    for (const auto& c : cases) {
        session.menuMode = phaseFromNumber(c.menuMode).value();
        // Blank status fields are rewritten as "0".
        session.folder.file(store::EventFolder::FolderFile::Race)
            .write(9, QByteArray("123.45 ") + QByteArray(15, ' '));
        // Bib 10 starts before bib 9, so the course check shows that the DF removes only its own
        // bib.
        engine.handleFrame(event('S', 10));
        engine.handleFrame(event('S', 9));
        view.rankingShown = 0;
        // A D frame marks did-not-finish: status 2 goes into the current run's column while the
        // run-1 time 123.45 is kept.
        engine.handleFrame(event('D', 9));
        EXPECT_EQ(record("Racefile.dat", 9, 22), c.stored) << c.menuMode;
        EXPECT_EQ(view.cells[std::make_pair(9, c.column)], QStringLiteral("status 2"));
        EXPECT_EQ(course(), QStringList{QStringLiteral("10")});
        EXPECT_EQ(view.rankingShown, 1);
        // Takes bib 10 off so that the next case begins with an empty course.
        engine.removeFromCourse(10);
    }
    EXPECT_EQ(session.folder.countFinishers(1) + session.folder.countFinishers(2), 0);
    EXPECT_TRUE(messenger.messages.isEmpty());
}

TEST_F(TimingFixture, AFinishTakesEveryEntryOfItsBibOffTheCourse) {
    // Bib 3 started twice (a false start repeated at the gate).
    session.menuMode = Phase::OneRun;
    enter(3);
    // Seeded straight into the course model, with bib 3 on it twice among other bibs.
    engine.courseList().setStringList(
        {QStringLiteral("3"), QStringLiteral("12"), QStringLiteral("3"), QStringLiteral("30")});
    engine.handleFrame(finish('1', 3, "0", "59.00"));
    EXPECT_EQ(course(), (QStringList{QStringLiteral("12"), QStringLiteral("30")}));
    // Removing a bib that is not on the course leaves the list unchanged.
    engine.removeFromCourse(99);
    EXPECT_EQ(course().size(), 2);
}

TEST_F(TimingFixture, RankingGridsOnlyForAViewThatShowsThem) {
    session.menuMode = Phase::Run1;
    enter(1);
    // With grids not wanted, the engine sends no ranking report.
    view.wantsGrids = false;
    engine.handleFrame(finish('1', 1, "0", "50.00"));
    EXPECT_EQ(view.rankingShown, 0);
    // Soppou.dat is written all the same.
    EXPECT_EQ(record("Soppou.dat", 1, 4), QByteArray("\x01\x00\x01\x00", 4));
}

}  // namespace
}  // namespace ginrei::timing::test

namespace ginrei::timing::test {
namespace {

TEST_F(TimingFixture, AStoreFailureIsReportedWithItsFrameAndNotTakenForSuccess) {
    session.menuMode = Phase::Run1;
    enter(42);
    // Once the folder is closed, the store write fails and applyFrame returns false rather than
    // true.
    store::closeEventFolder(session);  // the folder's files are gone from under the engine
    EXPECT_FALSE(engine.applyFrame(finish('1', 42, "1", "23.45")));
    const QStringList m = messenger.take();
    ASSERT_EQ(m.size(), 1);
    // The message names the frame as run, bib and minutes:seconds after the fixed store-failure
    // text.
    EXPECT_TRUE(
        m[0].startsWith(QStringLiteral("計時データを保存できませんでした（1 42 1:23.45）。")))
        << m[0].toStdString();
    // No finish-order record is written for a frame whose time was not stored.
    EXPECT_EQ(tmp.read(QStringLiteral("tyakujyun1")), QByteArray());
}

}  // namespace
}  // namespace ginrei::timing::test

namespace ginrei::timing::test {
namespace {

// A listener that looks at the files whenever a finish or the ranking is
// shown.
class FileWatchingView : public RecordingListener {
public:
    std::function<void()> onRanking;
    std::function<void()> onFinish;
    // The hooks run after the base listener has recorded the call, so they read the files at the
    // moment the engine reports.
    void finished(const Finish& f) override {
        RecordingListener::finished(f);
        if (onFinish)
            onFinish();
    }
    void rankingChanged(const results::RankingGrids* g) override {
        RecordingListener::rankingChanged(g);
        if (onRanking)
            onRanking();
    }
};

// Adds a second engine over the same session and messenger whose listener is the file-watching
// view, leaving the fixture's own engine and view alone.
class FinishOrderFixture : public TimingFixture {
protected:
    FileWatchingView watching;
    // Declared after watching, and members are built in declaration order, so the view exists
    // before this engine takes its address.
    TimingEngine watched{session, messenger, &watching};
};

TEST_F(FinishOrderFixture, TheFinishOrderIsOnDiskBeforeTheFinishAndTheRankingAreReported) {
    session.menuMode = Phase::OneRun;
    enter(42);
    QByteArray orderAtRanking, orderAtFinish;
    // Only the first ranking report is kept, so the check shows whether the record was already on
    // disk at that first report.
    watching.onRanking = [&] {
        if (orderAtRanking.isEmpty())
            orderAtRanking = tmp.read(QStringLiteral("tyakujyun1"));
    };
    watching.onFinish = [&] { orderAtFinish = tmp.read(QStringLiteral("tyakujyun1")); };
    watched.handleFrame(finish('1', 42, "1", "23.45"));
    EXPECT_EQ(orderAtRanking, QByteArray("42 0"));
    EXPECT_EQ(orderAtFinish, QByteArray("42 0"));
}

TEST_F(FinishOrderFixture, ASecondFinishIsShownWithBothTimesAndCanBeUndone) {
    session.menuMode = Phase::Run1;
    enter(5);
    // Seeds run-1 time 101.00 with status 3, so the new finish overwrites both and is reported as
    // a second finish.
    race(5, "101.00 ", 3, "", 0);  // a DQ with its time, from a correction
    watched.handleFrame(finish('1', 5, "1", "02.50"));
    // The new time 102.50 replaces the old one and the run-1 status is reset to 0.
    EXPECT_EQ(record("Racefile.dat", 5, 22), QByteArray("102.50        0   0   "));
    ASSERT_EQ(watching.seconds.size(), 1u);
    const SecondFinish& f = watching.seconds[0];
    EXPECT_EQ(f.bib, 5);
    EXPECT_EQ(f.run, 1);
    EXPECT_EQ(f.previousTime, QStringLiteral("101.00 "));
    EXPECT_EQ(f.newTime, QStringLiteral("102.50"));

    // Puts back the earlier time and its status 3, both carried in the SecondFinish record.
    watched.keepEarlierTime(f);
    EXPECT_EQ(record("Racefile.dat", 5, 22), QByteArray("101.00        3   0   "));
    EXPECT_EQ(watching.cells[std::make_pair(5, 1)], QStringLiteral("status 3"));

    // A first finish is no second one.
    enter(6);
    // Bib 6 has no earlier time, so no second finish is reported for it.
    watched.handleFrame(finish('1', 6, "0", "59.00"));
    EXPECT_EQ(watching.seconds.size(), 1u);
}

TEST_F(TimingFixture, TheNineHundredNinetyNinthFinishIsTheLastOrdered) {
    session.menuMode = Phase::OneRun;
    enter(1);
    enter(2);
    // A list of 1000 records left by an older program: record 1000 stays.
    QByteArray list;
    // Bibs follow n % 999 + 1: n = 998 gives 999, n = 999 wraps to 1 and n = 1000 gives 2; each
    // bib is padded to three characters before flag 1.
    for (int n = 1; n <= 1000; ++n)
        list += QByteArray::number(n % 999 + 1).leftJustified(3, ' ') + '1';
    session.folder.file(store::EventFolder::FolderFile::FinishOrder1).writeRange(1, list);
    // Only 999 of the 1000 records are counted, so the order is already full before the finish
    // arrives.
    ASSERT_EQ(session.folder.countFinishers(1), 999);

    engine.handleFrame(finish('1', 1, "0", "59.00"));
    EXPECT_EQ(messenger.take(), QStringList{finishOrderFullMessage(1)});
    // The full list is left byte for byte as it was, while the time itself is still stored.
    EXPECT_EQ(tmp.read(QStringLiteral("tyakujyun1")), list);
    EXPECT_EQ(record("Racefile.dat", 1, 22).left(7), QByteArray("059.00 "));  // the time is kept
    EXPECT_EQ(session.folder.countFinishers(1), 999);
}

// The file initialisation empties the finish order while the program runs:
// the next finish is the first of the new order, not the third.
TEST_F(TimingFixture, AFinishAfterTheFinishOrderWasClearedIsItsFirstRecord) {
    session.menuMode = Phase::OneRun;
    enter(1);
    enter(2);
    enter(3);
    engine.handleFrame(finish('1', 1, "0", "59.00"));
    engine.handleFrame(finish('1', 2, "1", "00.00"));
    ASSERT_EQ(record("tyakujyun1", 2, 4), QByteArray("2  0"));

    shell::initialiseFiles(session, false, true);  // 初期化 with 着順 ticked
    // This finish must land in record 1, so the position comes from the emptied file and not from
    // the two finishes before.
    engine.handleFrame(finish('1', 3, "0", "58.00"));
    EXPECT_EQ(record("tyakujyun1", 1, 4), QByteArray("3  0"));
    // Cleared records read as three blanks followed by flag 0.
    EXPECT_EQ(record("tyakujyun1", 2, 4), QByteArray("   0"));
    EXPECT_EQ(record("tyakujyun1", 3, 4), QByteArray("   0"));
    EXPECT_EQ(view.finishes.back().order, 1);
    // The new order is read whole: only the times kept from before it lack
    // a record.
    EXPECT_EQ(finishesWithoutOrder(session).run1, (std::vector<int>{1, 2}));
}

TEST_F(TimingFixture, TimesWithoutAFinishOrderRecordAreReported) {
    enter(1);
    enter(2);
    enter(3);
    // Bib 1 has both times, bib 2 a run-1 time only and bib 3 neither.
    race(1, "059.00 ", 0, "101.00 ", 0);
    race(2, "058.00 ", 0);
    race(3, "", 0);
    // Only bib 2 has a run-1 order record, so bib 1 lacks one in both runs; bib 3 has no time and
    // is not reported.
    session.folder.saveFinishOrder(1, 1, {QStringLiteral("2"), QStringLiteral("0")});
    const UnorderedFinishes missing = finishesWithoutOrder(session);
    EXPECT_EQ(missing.run1, std::vector<int>{1});
    EXPECT_EQ(missing.run2, std::vector<int>{1});
    // The report comes as one message listing the bibs for each run.
    reportFinishesWithoutOrder(session, messenger);
    const QStringList m = messenger.take();
    ASSERT_EQ(m.size(), 1);
    EXPECT_TRUE(m[0].contains(QStringLiteral("１本目 ゼッケン: 1"))) << m[0].toStdString();

    // Once every stored time has its order record, the report gives no message.
    session.folder.saveFinishOrder(1, 2, {QStringLiteral("1"), QStringLiteral("0")});
    session.folder.saveFinishOrder(2, 1, {QStringLiteral("1"), QStringLiteral("0")});
    reportFinishesWithoutOrder(session, messenger);
    EXPECT_TRUE(messenger.take().isEmpty());
}

}  // namespace
}  // namespace ginrei::timing::test
