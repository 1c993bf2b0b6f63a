/*
 * Tests the correction logic of a timed event. lookupCorrection reads the time, status and gate
 * that a bib has stored for the run of the session's phase and splits them into minute and second
 * boxes. storeCorrection writes typed values back into that run's fields only, or refuses them
 * with one message. loadTimeGrid and rereadTimeGrid build the rows that show both runs. The
 * fixture opens a temporary folder with three competitors and writes race records from their field
 * texts. Each test reads back a bib's raw record to compare the stored bytes, and drains the
 * recorded messages with take() after each step.
 */
#include "core/timing/Correction.h"

#include "core/store/SessionStore.h"
#include "EventRecords.h"
#include "FailOnMessage.h"
#include "RecordingMessenger.h"
#include "TempFolder.h"
#include "UnlockedFolder.h"

#include <gtest/gtest.h>

namespace ginrei::timing {
// Failed comparisons of cells name the kind and the values.
void PrintTo(const TimeCell& cell, std::ostream* out) {
    *out << "kind " << static_cast<int>(cell.kind) << " time \"" << cell.timeText.toStdString()
         << "\" status " << cell.status;
}
}  // namespace ginrei::timing

using namespace ginrei;
using timing::CorrectionLookup;
using timing::TimeCell;
using Kind = TimeCell::Kind;

namespace {

// A two-run event with three competitors on bibs 1 to 3; bib 4 is empty.
// Race records are written as raw 22-byte records so that the fixture
// states the stored bytes.
class CorrectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::openEventFolder(session, dir.path());
        session.eventRuns = EventRuns::Two;
        const char* names[] = {"山田太郎", "佐藤花子", "鈴木一郎"};
        // Only bibs 1 to 3 are entered, so bib 4 is what the NotInStartList and OutsideStartList
        // checks below rely on.
        for (int i = 0; i < 3; ++i)
            test::enterCompetitor(session.folder, i + 1, {}, QString::fromUtf8(names[i]),
                                  QStringLiteral("白馬ＳＣ"));
    }
    // Race record of `bib` from its stored fields.
    void race(int bib, const char* t1, const char* t2, int s1, const char* g1, int s2,
              const char* g2) {
        // race() takes both times first and then each run's status and gate, so the arguments are
        // put into the order that test::saveRace expects.
        test::saveRace(session.folder, bib, t1, s1, t2, s2, g1, g2);
    }
    QByteArray raceBytes(int bib) {
        // Each bib has a fixed 22-byte slot in Racefile.dat starting at (bib - 1) * 22, so bib 3
        // is bytes 44 to 65.
        return dir.read(QStringLiteral("Racefile.dat")).mid((bib - 1) * 22, 22);
    }

    test::TempFolder dir;
    Session session;
    // Gathers every message that lookups and stores raise, so a test can check exactly which
    // messages came and then clear them with take().
    test::RecordingMessenger messages;
};

TEST_F(CorrectionTest, LookupFillsBoxesOfTheRunOfThePhase) {
    race(1, "123.45", "059.10", 3, "12", 0, "");
    race(2, "101.00", "102.00", 0, "", 3, "7");
    struct Case {
        int menuMode, bib;
        QString minutes, seconds;
        int status, option;
        bool gateSet;
        QString gate;
    } cases[] = {
        {4, 1, QStringLiteral("1"), QStringLiteral("23.45"), 3, 3, true, QStringLiteral("12")},
        {4, 2, QStringLiteral("1"), QStringLiteral("01.00"), 0, 0, false, QString()},
        {5, 2, QStringLiteral("1"), QStringLiteral("02.00"), 3, 3, true, QStringLiteral("7 ")},
    };
    for (const Case& c : cases) {
        // Judging by the expected boxes, phase 4 reads run 1 and phase 5 reads run 2. Bib 2 shows
        // 101.00 as 1 and 01.00 under 4, and 102.00 as 1 and 02.00 under 5; the first character of
        // the time is the minute.
        session.menuMode = phaseFromNumber(c.menuMode).value();
        const CorrectionLookup l = timing::lookupCorrection(session, messages, c.bib);
        SCOPED_TRACE(c.bib);
        EXPECT_EQ(l.outcome, CorrectionLookup::Outcome::Found);
        EXPECT_EQ(l.minutes, c.minutes);
        EXPECT_EQ(l.seconds, c.seconds);
        // Status 0 selects option 0 and sets no gate, while status 3 selects option 3 and brings
        // its stored gate along.
        EXPECT_EQ(l.chosenStatus, c.status);
        EXPECT_EQ(l.selectedOption, c.option);
        EXPECT_EQ(l.gateSet, c.gateSet);
        if (c.gateSet) {
            // The stored gate field is blank-padded ("7 "), so both sides are trimmed before
            // comparing.
            EXPECT_EQ(l.gate.trimmed(), c.gate.trimmed());
        }
    }
    // Found bibs with known statuses raise no message at all.
    EXPECT_TRUE(messages.take().isEmpty());
}

TEST_F(CorrectionTest, RunTwoOfACompetitorOutAfterRunOneIsRefusedOnLookupAndOnStore) {
    race(1, "       ", "       ", 2, "", 0, "");
    race(2, "130.00", "       ", 99, "", 0, "");
    session.menuMode = Phase::Run2;
    const struct {
        int bib;
        QString message;
    } cases[] = {{1, QStringLiteral("１本目で棄権しています。")},
                 {2, QStringLiteral("２本目の出場ができない選手です。")}};
    // Run-1 status 2 and run-1 status 99 both bar run 2, each with its own message. The store must
    // repeat the lookup's refusal rather than trust that the lookup ran first.
    for (const auto& c : cases) {
        // Taken before both calls so that the last check proves the refused store left all 22
        // bytes untouched.
        const QByteArray before = raceBytes(c.bib);
        const CorrectionLookup l = timing::lookupCorrection(session, messages, c.bib);
        EXPECT_EQ(l.outcome, CorrectionLookup::Outcome::Refused);
        EXPECT_EQ(messages.take(), QStringList{c.message});
        const auto s = timing::storeCorrection(session, messages, c.bib, QStringLiteral("1"),
                                               QStringLiteral("05.00"), 0, QString());
        EXPECT_FALSE(s.stored);
        EXPECT_EQ(messages.take(), QStringList{c.message});
        EXPECT_EQ(raceBytes(c.bib), before);
    }
}

TEST_F(CorrectionTest, LookupOfUnknownStatusReportsItAndSelectsNothing) {
    race(1, "100.00", "       ", 7, "", 0, "");
    race(2, "100.00", "       ", 99, "", 0, "");
    session.menuMode = Phase::Run1;
    // Status 7 is no known code, so no option is selected and a single error message is raised.
    EXPECT_EQ(timing::lookupCorrection(session, messages, 1).selectedOption, -1);
    EXPECT_EQ(messages.take(), QStringList{QStringLiteral("棄権Noオプション番号エラーです")});
    // 99 in run 1 is a known code: no option, no message.
    EXPECT_EQ(timing::lookupCorrection(session, messages, 2).selectedOption, -1);
    EXPECT_TRUE(messages.take().isEmpty());
    // Bib 4 has no competitor, so the lookup stops before it reads any race data.
    EXPECT_EQ(timing::lookupCorrection(session, messages, 4).outcome,
              CorrectionLookup::Outcome::NotInStartList);
}

TEST_F(CorrectionTest, StoreWritesTheFieldsOfTheRunAndKeepsTheOther) {
    race(3, "100.00", "055.55", 0, "", 0, "");
    session.menuMode = Phase::Run2;
    test::FailOnMessage noMessages;
    const auto s = timing::storeCorrection(session, noMessages, 3, QString(), QStringLiteral(".5"),
                                           2, QStringLiteral("９"));  // typed full-width
    EXPECT_TRUE(s.stored);
    EXPECT_EQ(s.run, 2);
    // Once a status is stored, the cell shows that status code in place of the time.
    EXPECT_EQ(s.cell, TimeCell::statusCode(2));
    // Run 1 keeps 100.00. Empty minutes with ".5" are stored as "000.5", and the full-width gate
    // "９" is narrowed to "9" in the run-2 fields.
    EXPECT_EQ(raceBytes(3), QByteArray("100.00 000.5  0   2 9 "));
}

TEST_F(CorrectionTest, TypedTimesThatTheTimeTextCannotHold) {
    race(1, "100.00", "       ", 0, "", 0, "");
    session.menuMode = Phase::OneRun;
    const struct {
        QString minutes, seconds;
        bool stored;
        QByteArray run1Time;
        TimeCell cell;
    } cases[] = {
        // Typed with the input method on: full-width digits and point.
        {QStringLiteral("１"), QStringLiteral("０２．５"), true, "102.5  ",
         TimeCell::time(QStringLiteral("102.5"))},
        // Twelve minutes would read back as 1 minute 203.45 seconds.
        {QStringLiteral("12"), QStringLiteral("03.45"), false, "102.5  ", TimeCell()},
        {QStringLiteral("x"), QStringLiteral("03.45"), false, "102.5  ", TimeCell()},
        // A damaged position taken over from the timer, seconds of a
        // minute or more, and three decimals are no time either.
        {QStringLiteral("1"), QStringLiteral("0X.11"), false, "102.5  ", TimeCell()},
        {QStringLiteral("1"), QStringLiteral("60.00"), false, "102.5  ", TimeCell()},
        {QStringLiteral("1"), QStringLiteral("5.5.1"), false, "102.5  ", TimeCell()},
        {QStringLiteral("0"), QStringLiteral("1.235"), false, "102.5  ", TimeCell()},
        {QStringLiteral("0"), QStringLiteral("59.99"), true, "059.99 ",
         TimeCell::time(QStringLiteral("059.99"))},
        {QStringLiteral("2"), QStringLiteral("7"), true, "27     ",
         TimeCell::time(QStringLiteral("27"))},
    };
    // The cases run in order on the same record, so each refused store must leave the run-1 time
    // as the last accepted case wrote it ("102.5  ").
    for (const auto& c : cases) {
        const auto s =
            timing::storeCorrection(session, messages, 1, c.minutes, c.seconds, 0, QString());
        EXPECT_EQ(s.stored, c.stored) << c.minutes.toStdString();
        EXPECT_EQ(s.cell, c.cell) << c.minutes.toStdString();
        // Every refusal raises exactly one message, and a stored time raises none.
        EXPECT_EQ(messages.take().size(), c.stored ? 0 : 1);
        // The first 7 bytes are the run-1 time field, padded with blanks, e.g. "27     " from
        // minute 2 and seconds 7.
        EXPECT_EQ(raceBytes(1).left(7), c.run1Time);
    }
}

TEST_F(CorrectionTest, GridOnLoadingAndReReadingInRunTwo) {
    race(1, "100.00", "050.00", 0, "", 0, "");
    race(2, "101.00", "       ", 1, "", 0, "");
    race(3, "102.00", "       ", 99, "", 0, "");
    session.menuMode = Phase::Run2;
    const auto loaded = timing::loadTimeGrid(session);
    // There is one row for each bib up to 999, whether or not the bib is entered.
    ASSERT_EQ(loaded.size(), 999u);
    // Bib 2's run-1 status 1 makes its run-2 cell OutAfterRunOne. Bib 3's status 99 still shows
    // its run-1 time but makes run 2 NotAdmitted. Times keep their stored trailing blank.
    const timing::TimeGridRow onLoad[] = {
        {1, true, QStringLiteral("山田太郎"), TimeCell::time(QStringLiteral("100.00 ")), {}},
        {2, true, QStringLiteral("佐藤花子"), TimeCell::statusCode(1),
         TimeCell::of(Kind::OutAfterRunOne)},
        {3, true, QStringLiteral("鈴木一郎"), TimeCell::time(QStringLiteral("102.00 ")),
         TimeCell::of(Kind::NotAdmitted)},
        {4, false, QString(), TimeCell::of(Kind::OutsideStartList),
         TimeCell::of(Kind::OutsideStartList)}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(loaded[i].bib, onLoad[i].bib);
        EXPECT_EQ(loaded[i].inStartList, onLoad[i].inStartList);
        EXPECT_EQ(loaded[i].name, onLoad[i].name);
        EXPECT_EQ(loaded[i].run1, onLoad[i].run1);
        EXPECT_EQ(loaded[i].run2, onLoad[i].run2);
    }
    const auto reread = timing::rereadTimeGrid(session);
    // Re-reading returns only the three entered bibs, in bib order, as the indexes below assume.
    ASSERT_EQ(reread.size(), 3u);  // bibs outside the start list are left out
    EXPECT_EQ(reread[0].run1, TimeCell::time(QStringLiteral("100.00 ")));
    EXPECT_EQ(reread[1].run1, TimeCell::statusCode(1));
    EXPECT_EQ(reread[0].run2, TimeCell::time(QStringLiteral("050.00 ")));
    EXPECT_EQ(reread[1].run2, TimeCell::of(Kind::OutAfterRunOne));
    EXPECT_EQ(reread[2].run2, TimeCell::of(Kind::NotAdmitted));
}

}  // namespace
