// Replacement times for a competitor the main timer missed: the hand-time
// sheet, the choice of the ten neighbours, the correction and how the
// result is stored and journalled.
#include "core/timing/ReplacementTime.h"

#include "core/reports/HandMarks.h"
#include "core/timing/HandTimes.h"
#include "core/timing/Journal.h"
#include "timing_fixture.h"

namespace ginrei::timing::test {
namespace {

TEST(HandTimes, TimesOfDayReadAsWrittenAndNetTimesCrossMidnight) {
    const struct {
        const char16_t* text;
        int hundredths;  // -1: not a time of day
    } cases[] = {
        {u"10:14:50.12", 3689012},
        {u"9:05:07.3", 3270730},  // tenths as written
        {u"9:05:07", 3270700},
        {u"１０：１４：５０．１２", 3689012},  // typed with a Japanese input method
        {u"23:59:59.99", HundredthsPerDay - 1},
        {u"24:00:00.00", -1},
        {u"10:60:00.00", -1},
        {u"10:14:50.123", -1},
        {u"10:14", -1},
        {u"10:4:50.00", -1},
        {u"", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.text).toStdString());
        const std::optional<int> t = parseTimeOfDay(QString::fromUtf16(c.text));
        EXPECT_EQ(t.value_or(-1), c.hundredths);
    }
    EXPECT_EQ(timeOfDayText(3270730), QStringLiteral("9:05:07.30"));

    const struct {
        HandTime times;
        int net;
    } nets[] = {
        {{*parseTimeOfDay(u"10:14:50.12"), *parseTimeOfDay(u"10:15:52.40")}, 6228},
        // Started before midnight, finished after it.
        {{*parseTimeOfDay(u"23:59:30.00"), *parseTimeOfDay(u"0:00:31.25")}, 6125},
        {{*parseTimeOfDay(u"10:00:00.00"), -1}, 0},
        {{-1, *parseTimeOfDay(u"10:00:00.00")}, 0},
    };
    for (const auto& n : nets) EXPECT_EQ(n.times.net(), n.net);
}

TEST(HandTimes, SheetIsWrittenWholeAndReadBackOrRefusedWithItsLine) {
    ginrei::test::TempFolder dir;
    const QString path = handTimesPath(dir.path(), 1);
    EXPECT_TRUE(path.endsWith(QStringLiteral("handtimes/run1.txt")));
    QString error;
    EXPECT_TRUE(readHandTimes(path, &error).empty());  // no sheet yet
    EXPECT_TRUE(error.isEmpty());

    const HandTimes sheet = {{3, {3600000, 3606245}}, {12, {3610000, -1}}};
    writeHandTimes(path, 1, sheet);
    EXPECT_EQ(readHandTimes(path, &error), sheet);
    EXPECT_TRUE(error.isEmpty());
    const QByteArray text = dir.read(QStringLiteral("handtimes/run1.txt"));
    EXPECT_TRUE(text.contains("3\t10:00:00.00\t10:01:02.45\n"));
    EXPECT_TRUE(text.contains("12\t10:01:40.00\t-\n"));
    EXPECT_FALSE(dir.exists(QStringLiteral("handtimes/run1.txt.new")));

    // What a user writes with an editor: commas, blanks, full-width digits,
    // an empty field kept in its place.
    dir.write(QStringLiteral("typed.txt"),
              QStringLiteral("# sheet\n5, 10:00:00.00, 10:01:00.50\n6,,10:02:00\n７ 10:03:00 "
                             "10:04:01.1\n")
                  .toUtf8());
    const HandTimes typed = readHandTimes(dir.file(QStringLiteral("typed.txt")), &error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_EQ(typed.at(5).net(), 6050);
    EXPECT_EQ(typed.at(6).start, -1);
    EXPECT_EQ(typed.at(7).net(), 6110);

    const struct {
        const char* text;
        const char* where;
    } bad[] = {
        {"1\t10:00:00.00\t10:01:00.00\n1000\t10:00:00\t-\n", ":2: "},
        {"1\t10:00:00.00\t10:01:0x.00\n", ":1: "},
        {"1\t10:00:00.00\t-\n1\t-\t10:01:00.00\n", ":2: "},
        {"1\t10:00:00.00\t10:01:00.00\t10:02:00.00\n", ":1: "},
    };
    for (const auto& b : bad) {
        dir.write(QStringLiteral("bad.txt"), QByteArray(b.text));
        error.clear();
        EXPECT_TRUE(readHandTimes(dir.file(QStringLiteral("bad.txt")), &error).empty());
        EXPECT_TRUE(error.contains(QStringLiteral("bad.txt") + QLatin1String(b.where)))
            << error.toStdString();
    }
}

// The worked example, run 1, start order = bib order. Bib 7 has no time
// from A. Hand times of day and A times (hundredths of a second):
//
//   bib  start        finish       hand net   A       A - hand
//    1   10:01:00.00  10:02:01.00   61.00    62.00   (6th before: not taken)
//    2   10:02:00.10  10:03:05.30   65.20    65.22    +0.02
//    3   10:03:00.00  10:04:02.45   62.45    62.44    -0.01
//    4   10:04:00.50  10:05:03.00   62.50    62.53    +0.03
//    5   10:05:00.20  10:06:04.10   63.90    63.91    +0.01
//    6   10:06:58.70  10:08:01.20   62.50    62.52    +0.02  (58.70 -> 01.20:
//                                                             across the minute)
//    7   10:07:00.00  10:08:03.33   63.33    -        the competitor
//    8   10:08:00.00  10:09:01.80   61.80    61.81    +0.01
//    9   10:09:00.40  10:10:04.40   64.00    64.02    +0.02
//   10   10:10:00.00  -             -        62.00    skipped: no hand finish
//   11   10:11:00.00  10:12:02.22   62.22    62.20    -0.02
//   12   10:12:00.30  10:13:03.60   63.30    63.33    +0.03
//   13   10:13:00.00  10:14:00.95   60.95    60.99    +0.04  (5th after, in
//                                                             place of 10)
//   14   10:14:00.00  10:15:02.00   62.00    61.00   (6th after: not taken)
//
// Sum of the ten differences: 2 - 1 + 3 + 1 + 2 + 1 + 2 - 2 + 3 + 4 = 15
// hundredths. Correction: 15 / 10 = 1.5 hundredths, half up: +0.02 s.
// Replacement time: 63.33 + 0.02 = 63.35 s, stored as the time text "103.35".
// Bibs 1 and 14 differ by a whole second: taking either would show.
class ReplacementExample : public TimingFixture {
protected:
    void SetUp() override {
        TimingFixture::SetUp();
        session.menuMode = Phase::OneRun;
        session.eventRuns = EventRuns::One;
        const struct {
            int bib;
            const char* a;
            const char* start;
            const char* finish;
        } rows[] = {
            {1, "102.00", "10:01:00.00", "10:02:01.00"},
            {2, "105.22", "10:02:00.10", "10:03:05.30"},
            {3, "102.44", "10:03:00.00", "10:04:02.45"},
            {4, "102.53", "10:04:00.50", "10:05:03.00"},
            {5, "103.91", "10:05:00.20", "10:06:04.10"},
            {6, "102.52", "10:06:58.70", "10:08:01.20"},
            {7, "", "10:07:00.00", "10:08:03.33"},
            {8, "101.81", "10:08:00.00", "10:09:01.80"},
            {9, "104.02", "10:09:00.40", "10:10:04.40"},
            {10, "102.00", "10:10:00.00", "-"},
            {11, "102.20", "10:11:00.00", "10:12:02.22"},
            {12, "103.33", "10:12:00.30", "10:13:03.60"},
            {13, "100.99", "10:13:00.00", "10:14:00.95"},
            {14, "101.00", "10:14:00.00", "10:15:02.00"},
        };
        QByteArray sheet = "# run 1 as the timekeepers wrote it\n";
        for (const auto& r : rows) {
            enter(r.bib);
            race(r.bib, r.a, 0);
            sheet += QByteArray::number(r.bib) + '\t' + r.start + '\t' + r.finish + '\n';
        }
        tmp.write(QStringLiteral("hand.txt"), sheet);
    }

    ReplacementCalculation calculate(int bib) {
        QString error;
        const HandTimes hand = readHandTimes(tmp.file(QStringLiteral("hand.txt")), &error);
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        return calculateReplacement(gatherReplacementInput(session, 1, bib, handNetTimes(hand)),
                                    bib);
    }
};

TEST_F(ReplacementExample, WorkedExampleGivesTheHandComputedTime) {
    const ReplacementCalculation calc = calculate(7);
    ASSERT_TRUE(calc.ok()) << static_cast<int>(calc.refusal);
    EXPECT_FALSE(calc.orderFromJournal);
    std::vector<int> bibs, differences;
    for (const Neighbour& n : calc.neighbours) {
        bibs.push_back(n.bib);
        differences.push_back(n.difference());
    }
    EXPECT_EQ(bibs, (std::vector<int>{2, 3, 4, 5, 6, 8, 9, 11, 12, 13}));
    EXPECT_EQ(differences, (std::vector<int>{2, -1, 3, 1, 2, 1, 2, -2, 3, 4}));
    ASSERT_EQ(calc.skipped.size(), 1u);
    EXPECT_EQ(calc.skipped[0].bib, 10);
    EXPECT_EQ(calc.skipped[0].reason, SkipReason::NoReplacement);
    EXPECT_EQ(calc.ownReplacement, 6333);
    EXPECT_EQ(calc.differenceSum, 15);
    EXPECT_EQ(calc.correction, 2);
    EXPECT_EQ(calc.time, 6335);
    EXPECT_EQ(minutesText(calc.time) + secondsText(calc.time), QStringLiteral("103.35"));
}

TEST_F(ReplacementExample, AppliedTimeIsAHandCorrectionJournalledWithItsSource) {
    const ReplacementCalculation calc = calculate(7);
    ASSERT_TRUE(applyReplacement(session, messenger, calc, ReplacementSource::Hand,
                                 tmp.file(QStringLiteral("hand.txt"))));
    EXPECT_EQ(record("Racefile.dat", 7, 22), QByteArray("103.35        0   0   "));

    QString error;
    const std::vector<JournalEntry> entries = readJournal(tmp.path(), &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    ASSERT_GE(entries.size(), 2u);
    const JournalEntry& r = entries[0];
    EXPECT_EQ(r.kind, Journal::Kind::Replacement);
    EXPECT_EQ(r.bib, 7);
    EXPECT_EQ(r.replacement.source, QStringLiteral("hand"));
    EXPECT_EQ(r.replacement.origin, tmp.file(QStringLiteral("hand.txt")));
    EXPECT_EQ(r.replacement.ownTime, 6333);
    EXPECT_EQ(r.replacement.correction, 2);
    EXPECT_EQ(r.replacement.time, 6335);
    ASSERT_EQ(r.replacement.neighbours.size(), 10u);
    EXPECT_EQ(r.replacement.neighbours[0], (JournalReplacement::Neighbour{2, 6522, 6520}));
    EXPECT_EQ(entries[1].kind, Journal::Kind::Correction);
    EXPECT_EQ(entries[1].newValue, QStringLiteral("103.35 "));

    // Marked on the results like every time typed by hand, and no longer a
    // neighbour's A time for the next calculation.
    EXPECT_TRUE(reports::readHandCorrected(tmp.path()).has(1, 7));
    race(9, "", 0);
    const ReplacementCalculation next = calculate(9);
    ASSERT_TRUE(next.ok());
    EXPECT_EQ(next.skipped.front().bib, 7);
    EXPECT_EQ(next.skipped.front().reason, SkipReason::ATypedByHand);

    // The competitor has a time now: a second calculation is refused.
    EXPECT_EQ(calculate(7).refusal, ReplacementRefusal::HasATime);
}

TEST_F(ReplacementExample, StartOrderAsRacedComesFromTheJournalsStartFrames) {
    // Bib 14 started right after bib 7 (a late start): he becomes a
    // neighbour after, and bib 13 the sixth, left out.
    Journal journal(tmp.path());
    const QDateTime now = QDateTime::currentDateTime();
    for (int bib : {1, 2, 3, 4, 5, 6, 7, 14, 8, 9, 10, 11, 12, 13}) {
        const QByteArray frame = "  S0" + QByteArray::number(bib).rightJustified(3, '0') + '\x03';
        journal.appendFrame(now, Phase::OneRun, bib, frame);
    }
    journal.sync();
    const ReplacementCalculation calc = calculate(7);
    EXPECT_TRUE(calc.orderFromJournal);
    std::vector<int> bibs;
    for (const Neighbour& n : calc.neighbours) bibs.push_back(n.bib);
    EXPECT_EQ(bibs, (std::vector<int>{2, 3, 4, 5, 6, 14, 8, 9, 11, 12}));
}

// Choosing the neighbours on orders written directly: A and replacement
// times equal (difference 0) unless the case says so.
TEST(ReplacementNeighbours, NearestTenAreTakenAndEveryRefusalNamed) {
    auto order = [](int count, int missing) {
        std::vector<StarterTimes> o;
        for (int b = 1; b <= count; ++b)
            o.push_back({b, b == missing ? 0 : 6000 + b, false, false, 6000 + b});
        return o;
    };
    auto bibsOf = [](const ReplacementCalculation& c) {
        std::vector<int> bibs;
        for (const Neighbour& n : c.neighbours) bibs.push_back(n.bib);
        return bibs;
    };
    // Second starter: one before, nine after.
    EXPECT_EQ(bibsOf(calculateReplacement(order(20, 2), 2)),
              (std::vector<int>{1, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    // Second-to-last of 20: the nine nearest before, one after.
    EXPECT_EQ(bibsOf(calculateReplacement(order(20, 19), 19)),
              (std::vector<int>{10, 11, 12, 13, 14, 15, 16, 17, 18, 20}));

    const struct {
        const char* name;
        std::vector<StarterTimes> order;
        int bib;
        ReplacementRefusal refusal;
    } refusals[] = {
        {"ten starters only", order(10, 5), 5, ReplacementRefusal::TooFewNeighbours},
        {"not in the order", order(20, 5), 21, ReplacementRefusal::NotStarted},
        {"has an A time", order(20, 5), 6, ReplacementRefusal::HasATime},
        {"DQ",
         [&] {
             auto o = order(20, 5);
             o[4].aMarked = true;
             return o;
         }(),
         5, ReplacementRefusal::MarkedOut},
        {"no own replacement",
         [&] {
             auto o = order(20, 5);
             o[4].replacement = 0;
             return o;
         }(),
         5, ReplacementRefusal::NoReplacement},
        {"ten minutes",
         [&] {
             auto o = order(20, 5);
             o[4].replacement = 59999;
             o[0].aTime += 5;
             return o;
         }(),
         5, ReplacementRefusal::OutOfRange},
    };
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(calculateReplacement(r.order, r.bib).refusal, r.refusal);
    }

    // Half up on negative sums too: -15 gives -0.01, -16 gives -0.02.
    for (const auto& [sum, correction] : {std::pair{-15, -1}, {-16, -2}, {14, 1}, {-4, 0}}) {
        std::vector<StarterTimes> o = order(20, 10);
        o[4].aTime += sum;
        const ReplacementCalculation calc = calculateReplacement(o, 10);
        EXPECT_EQ(calc.differenceSum, sum);
        EXPECT_EQ(calc.correction, correction) << sum;
    }
}

}  // namespace
}  // namespace ginrei::timing::test
