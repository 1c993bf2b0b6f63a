// The values of a time sheet and the sheets refused before anything is
// drawn.

#include "EventRecords.h"
#include "TempFolder.h"
#include "UnlockedFolder.h"
#include "core/reports/TimeSheet.h"
#include "core/store/SessionStore.h"

#include <gtest/gtest.h>

namespace ginrei::reports {
namespace {

// Name and affiliation are in full-width forms so the sheet's narrowing shows, and prefecture and
// region differ so each test can tell which column was read.
store::CompetitorRecord competitor() {
    store::CompetitorRecord c;
    c.nameKanji = QStringLiteral("スミス　ＪＯＨＮ");
    c.prefecture = QStringLiteral("北海道");
    c.region = QStringLiteral("道央");
    c.affiliation = QStringLiteral("ＡＢＣスキークラブ");
    return c;
}

// Times are text in the stored form, as in "059.50 " with a trailing space, and statuses are
// numbers written as text; the later arguments default to an empty run-2 time, status 0 and empty
// gates, so race("", 3) is a run-1 DQ with no gate.
store::RaceRecord race(const char* t1, int s1, const char* t2 = "", int s2 = 0, const char* g1 = "",
                       const char* g2 = "") {
    store::RaceRecord r;
    r.run1Time = QString::fromLatin1(t1);
    r.run1Status = QString::number(s1);
    r.run2Time = QString::fromLatin1(t2);
    r.run2Status = QString::number(s2);
    r.run1Gate = QString::fromLatin1(g1);
    r.run2Gate = QString::fromLatin1(g2);
    return r;
}

// narrowText turns full-width and katakana characters into half-width ones, splitting a voiced
// kana into base and mark (ガ gives two characters), and keeps those with no narrow form;
// full-width yen becomes a backslash, the byte cp932 uses for yen, and ￡￠￢ stay wide.
TEST(TimeSheetText, NarrowFormsKeepWhatCp932Holds) {
    const struct {
        const char16_t* in;
        const char16_t* out;
    } cases[] = {
        {u"スミス　ＪＯＨＮ", u"ｽﾐｽ JOHN"},
        {u"１：２３．４５", u"1:23.45"},
        {u"ガッコウ", u"ｶﾞｯｺｳ"},
        {u"漢字は漢字", u"漢字は漢字"},  // no narrow form: kept
        {u"￥１００", u"\\100"},         // not U+00A5, which cp932 lacks
        {u"￡￠￢", u"￡￠￢"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(narrowText(QString::fromUtf16(c.in)), QString::fromUtf16(c.out))
            << QString::fromUtf16(c.in).toStdString();
}

// 123.45 seconds prints as 1:23.45, and the region field takes whichever field the prefecture mode
// names, or stays empty for None.
TEST(TimeSheet, ValuesOfARunOneSheet) {
    const TimeSheetBuild b =
        makeTimeSheet(42, 1, PrefectureColumn::Prefecture, competitor(), race("123.45 ", 0));
    ASSERT_FALSE(b.refused()) << b.refusal.toStdString();
    EXPECT_EQ(b.sheet.bib, 42);
    EXPECT_EQ(b.sheet.run, 1);
    EXPECT_EQ(b.sheet.name, QStringLiteral("ｽﾐｽ JOHN"));
    EXPECT_EQ(b.sheet.affiliation, QStringLiteral("ABCｽｷｰｸﾗﾌﾞ"));
    EXPECT_EQ(b.sheet.region, QStringLiteral("北海道"));
    EXPECT_EQ(b.sheet.first.mark, SheetMark::Time);
    EXPECT_EQ(b.sheet.first.time, QStringLiteral("1:23.45"));
    // The region by the event's prefecture mode.
    EXPECT_EQ(makeTimeSheet(42, 1, PrefectureColumn::Region, competitor(), race("123.45 ", 0))
                  .sheet.region,
              QStringLiteral("道央"));
    EXPECT_TRUE(makeTimeSheet(42, 1, PrefectureColumn::None, competitor(), race("123.45 ", 0))
                    .sheet.region.isEmpty());
}

// 100.00 plus 059.50 is 159.50, printed 1:59.50; every time gets one minute digit and a colon, so
// 59.50 is 0:59.50. A run-2 status of 1 marks DS and leaves the total empty, and status 3 marks DQ
// with the run-2 gate.
TEST(TimeSheet, RunTwoSheetsCarryBothTimesAndTheTotalWithOneColonForm) {
    const TimeSheetBuild b = makeTimeSheet(7, 2, PrefectureColumn::Prefecture, competitor(),
                                           race("100.00 ", 0, "059.50 ", 0));
    ASSERT_FALSE(b.refused());
    EXPECT_EQ(b.sheet.first.time, QStringLiteral("1:00.00"));
    EXPECT_EQ(b.sheet.second.time, QStringLiteral("0:59.50"));
    EXPECT_EQ(b.sheet.total, QStringLiteral("1:59.50"));

    const TimeSheetBuild ds =
        makeTimeSheet(7, 2, PrefectureColumn::Prefecture, competitor(), race("100.00 ", 0, "", 1));
    ASSERT_FALSE(ds.refused());
    EXPECT_EQ(ds.sheet.second.mark, SheetMark::DS);
    EXPECT_TRUE(ds.sheet.total.isEmpty());

    const TimeSheetBuild dq = makeTimeSheet(7, 2, PrefectureColumn::Prefecture, competitor(),
                                            race("100.00 ", 0, "", 3, "", "12"));
    EXPECT_EQ(dq.sheet.second.mark, SheetMark::DQ);
    EXPECT_EQ(dq.sheet.second.gate, QStringLiteral("12"));
}

// Run-1 status 1 is DS, 2 is DF and 3 with a gate is DQ, while 99, not admitted to run 2, still
// builds a sheet but with no mark.
TEST(TimeSheet, MarksAndTheSheetWithoutOutcomeOfAnUnadmittedRunOne) {
    const struct {
        int status;
        const char* gate;
        SheetMark mark;
    } cases[] = {
        {1, "", SheetMark::DS},
        {2, "", SheetMark::DF},
        {3, "12", SheetMark::DQ},
        {99, "", SheetMark::Nothing},  // not admitted to run 2: the run-1 sheet shows no time
    };
    for (const auto& c : cases) {
        const TimeSheetBuild b = makeTimeSheet(5, 1, PrefectureColumn::Prefecture, competitor(),
                                               race("", c.status, "", 0, c.gate));
        ASSERT_FALSE(b.refused()) << c.status;
        EXPECT_EQ(b.sheet.first.mark, c.mark) << c.status;
    }
}

// A sheet that would print half a sheet, a lone colon or a time that does
// not count is refused with its message before anything is drawn.
TEST(TimeSheet, RefusedWhenTheRunHasNoOutcome) {
    // Each message is compared in full: a DQ without a gate in either run, a missing or malformed
    // time (1X0.00), a missing time of either run on a run-2 sheet, a run-2 sheet for someone who
    // stopped in run 1 (DF, or DQ even with a gate), and status 99.
    const struct {
        int run;
        store::RaceRecord race;
        const char16_t* message;
    } cases[] = {
        {1, race("", 3), u"ｹﾞｰﾄﾅﾝﾊﾞｰが未登録です。"},
        {2, race("100.00 ", 0, "", 3), u"ｹﾞｰﾄﾅﾝﾊﾞｰが未登録です。"},
        {1, race("", 0), u"ｾﾞｯｹﾝ5のﾀｲﾑが未登録です。"},
        {1, race("1X0.00 ", 0), u"ｾﾞｯｹﾝ5のﾀｲﾑが未登録です。"},
        {2, race("100.00 ", 0, "", 0), u"ｾﾞｯｹﾝ5の２本目のﾀｲﾑが未登録です。"},
        {2, race("", 0, "059.50 ", 0), u"ｾﾞｯｹﾝ5の１本目のﾀｲﾑが未登録です。"},
        {2, race("100.00 ", 2, "059.50 ", 0), u"１本目で棄権しています。"},
        {2, race("100.00 ", 3, "", 0, "4"), u"１本目で棄権しています。"},
        {2, race("100.00 ", 99, "059.50 ", 0), u"２本目の出場ができない選手です。"},
    };
    for (const auto& c : cases) {
        const TimeSheetBuild b =
            makeTimeSheet(5, c.run, PrefectureColumn::Prefecture, competitor(), c.race);
        EXPECT_EQ(b.refusal, QString::fromUtf16(c.message))
            << c.run << " " << c.race.run1Time.toStdString() << "/"
            << c.race.run2Time.toStdString();
    }
}

// From the folder: a bib that names no competitor is refused; the run is
// the phase's.
TEST(TimeSheet, ReadFromTheFolder) {
    test::TempFolder dir;
    Session session;
    test::openEventFolder(session, dir.path());
    test::enterCompetitor(session.folder, 3, QStringLiteral("1"));
    test::saveRace(session.folder, 3, "100.00 ", 0, "059.50 ", 0);
    session.eventRuns = EventRuns::Two;
    session.prefectureMode = PrefectureColumn::Prefecture;
    // Only bib 3 is entered, so 0, the empty bib 4, 1000 and -1 all give the unknown-bib message.
    for (int bib : {0, 4, 1000, -1})
        EXPECT_EQ(readTimeSheet(session, bib).refusal, unknownBibMessage()) << bib;
    // The sheet's run comes from the session's phase, not from an argument: Run1 gives run 1, Run2
    // a run-2 sheet with the total.
    session.menuMode = Phase::Run1;
    EXPECT_EQ(readTimeSheet(session, 3).sheet.run, 1);
    session.menuMode = Phase::Run2;
    const TimeSheetBuild b = readTimeSheet(session, 3);
    EXPECT_EQ(b.sheet.run, 2);
    EXPECT_EQ(b.sheet.total, QStringLiteral("1:59.50"));
    EXPECT_EQ(b.sheet.name, QStringLiteral("選手3"));
    store::closeEventFolder(session);
}

}  // namespace
}  // namespace ginrei::reports
