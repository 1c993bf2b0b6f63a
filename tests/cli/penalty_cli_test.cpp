// ginrei-cli penalty and the two reports of the points: the penalty sheet
// and the points list read back from the PDFs `ginrei-cli print` makes, at
// their twip positions, with the figures `ginrei-cli penalty` prints.

#include "EventRecords.h"
#include "PdfWords.h"
#include "ProgramRun.h"
#include "TempFolder.h"
#include "UnlockedFolder.h"
#include "core/store/EventFolder.h"

#include <QDir>
#include <QMap>
#include <functional>
#include <gtest/gtest.h>

namespace {

using ginrei::store::EventFolder;
using ginrei::test::ProgramRun;
using ginrei::test::TempFolder;
using ginrei::test::Word;

// Each test runs the built program, found by the path fixed at compile time, as a separate process
// and judges it by exit code and printed output.
ProgramRun cli(const QStringList& args) {
    return ginrei::test::runProgram(QStringLiteral(GINREI_CLI_PATH), args, 60000);
}

// Loads the whole record and changes only the giant-slalom points before saving, so name, class
// and the other fields stay as make-demo wrote them. Points are text in hundredths: "12345" reads
// back as 123.45, and an empty string means no points.
void setPoints(EventFolder& f, int regNo, const QString& points) {
    ginrei::store::CompetitorRecord c = f.loadCompetitor(regNo);
    c.sajPointsGS = points;
    f.saveCompetitor(regNo, c);
}

// The demo event (one run, giant slalom, F 1010, minimum penalty 15.00,
// three classes of twenty, bib = registration number) with class 1 timed:
// bib b in 1:0b.bb, so bibs finish in their order. Bib 2 holds 123.45
// points, bib 4 none, bib 5 (1.00 points) did not start, and competitor 61
// of class 1 (0.01 points) was registered without a bib.
struct PenaltyEvent {
    TempFolder dir;
    QString folder = dir.file(QStringLiteral("demo"));
    PenaltyEvent() {
        EXPECT_EQ(cli({QStringLiteral("make-demo"), folder}).exitCode, 0);
        ginrei::test::changeFolder(folder, [](EventFolder& f) {
            for (int bib = 1; bib <= 20; ++bib) {
                // Both %1 take the bib as two zero-padded digits, so bib 7 gives "107.07 "
                // (1:07.07) and bib 12 gives "112.12 ". Times rise with the bib, which fixes the
                // finishing order the checks below rely on.
                const QByteArray time =
                    QStringLiteral("1%1.%1 ").arg(bib, 2, 10, QLatin1Char('0')).toLatin1();
                // Only bib 5 is given an empty time and 1 as the last argument; each other bib of
                // 1..20 gets its time and 0.
                ginrei::test::saveRace(f, bib, bib == 5 ? "" : time.constData(), bib == 5 ? 1 : 0);
            }
            setPoints(f, 2, QStringLiteral("12345"));
            setPoints(f, 4, QString());
            setPoints(f, 5, QStringLiteral("100"));
            // Competitor 61 is a copy of competitor 1's record, so it shares class 1 and the other
            // fields. Only its points differ ("1", read as 0.01), which lets the start-five check
            // recognise it by that figure.
            ginrei::store::CompetitorRecord late = f.loadCompetitor(1);
            late.sajPointsGS = QStringLiteral("1");
            f.saveCompetitor(61, late);
        });
    }
};

// The lines of `ginrei-cli penalty` as fields.
QList<QStringList> penaltyLines(const QString& out) {
    QList<QStringList> lines;
    // SkipEmptyParts drops the empty piece after the final newline, but the tab split keeps empty
    // fields. A blank points column therefore still holds its place, as top[3][3] below relies on.
    for (const QString& line : out.split(u'\n', Qt::SkipEmptyParts)) lines << line.split(u'\t');
    return lines;
}

// The texts of the words on line y at or right of twips x.
QStringList textsFrom(const QList<Word>& words, int y, int x) {
    QStringList texts;
    // x / 20.0 turns twips into points, 18 adds the page margin and -1 allows one point of drift.
    // For x = 7900 the cut is 395 + 18 - 1 = 412 points.
    for (const Word& w : ginrei::test::wordsOnLine(words, 1, y))
        if (w.xMin >= x / 20.0 + 18 - 1)
            texts << w.text;
    return texts;
}

// Drops empty fields so a blank column of the command's output matches a PDF row where that cell
// prints no word at all.
QStringList nonEmpty(const QStringList& list) {
    QStringList out;
    for (const QString& s : list)
        if (!s.isEmpty())
            out << s;
    return out;
}

TEST(PenaltyCli, SheetReadsBackWithTheFiguresOfThePenaltyCommand) {
    PenaltyEvent event;
    const ProgramRun shown =
        cli({QStringLiteral("penalty"), event.folder, QStringLiteral("--phase"),
             QStringLiteral("2"), QStringLiteral("--class"), QStringLiteral("1")});
    ASSERT_EQ(shown.exitCode, 0) << shown.err.toStdString();
    const QList<QStringList> lines = penaltyLines(shown.out);
    QList<QStringList> top, start;
    QMap<QString, QString> values;
    // Lines tagged top10 and start5 are table rows: tag, rank, bib, then figures. Any other
    // two-field line except the class line is a named figure such as A or minimum.
    for (const QStringList& l : lines) {
        if (l[0] == u"top10")
            top << l;
        else if (l[0] == u"start5")
            start << l;
        else if (l.size() == 2 && l[0] != u"class")
            values[l[0]] = l[1];
    }
    ASSERT_EQ(lines.first(), (QStringList{QStringLiteral("class"), QStringLiteral("1")}));
    ASSERT_EQ(top.size(), 10);
    // All twenty timed bibs are in class 1, so ten finishers remain with bib 5 left out, and five
    // more fill the start table.
    ASSERT_EQ(start.size(), 5);
    // Bib 5 did not start: the ten are 1-4 and 6-11.
    EXPECT_EQ(top[4][2], QStringLiteral("6"));
    EXPECT_EQ(top[1][3], QStringLiteral("123.45"));  // printed whole below
    EXPECT_EQ(top[3][3], QString());                 // bib 4 without points
    for (const QStringList& s : start) {
        EXPECT_NE(s[2], QStringLiteral("5"));     // did not start
        EXPECT_NE(s[3], QStringLiteral("0.01"));  // competitor 61 holds no bib
    }
    // QMap::value gives an empty string for a name the command did not print, so a missing figure
    // fails the comparisons below rather than throwing.
    const auto value = [&](const char16_t* name) { return values.value(QString::fromUtf16(name)); };
    EXPECT_EQ(value(u"minimum"), QStringLiteral("15.00"));
    // The seven are the names this test reads: minimum, A, B, C, total, calculated and adopted. An
    // extra or missing line changes the count.
    EXPECT_EQ(values.size(), 7);

    const QString pdf = event.dir.file(QStringLiteral("penalty.pdf"));
    const ProgramRun printed =
        cli({QStringLiteral("print"), event.folder, QStringLiteral("penalty"),
             QStringLiteral("--phase"), QStringLiteral("2"), QStringLiteral("--class"),
             QStringLiteral("1"), QStringLiteral("--pdf"), pdf});
    ASSERT_EQ(printed.exitCode, 0) << printed.err.toStdString();
    const QList<Word> words = ginrei::test::readWords(pdf);
    const Word* title = ginrei::test::wordAt(words, 1, 3000, 2300);
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text, QStringLiteral("ペナルティーポイント計算表"));
    const Word* className = ginrei::test::wordAt(words, 1, 9000, 2900);
    ASSERT_TRUE(className);
    EXPECT_EQ(className->text, QStringLiteral("【一般男子】"));

    for (int r = 1; r <= 10; ++r) {
        // Row r of the top ten sits r + 2 lines of 205 twips under 3800: row 1 at 4415, row 10 at
        // 6260. The first two words are rank and bib, and the figures are the words from 7900
        // rightward.
        const int y = 3800 + 205 * (r + 2);
        const QList<Word> row = ginrei::test::wordsOnLine(words, 1, y);
        ASSERT_GE(row.size(), 3) << "row " << r;
        const QStringList& l = top[r - 1];
        EXPECT_EQ(row[0].text, l[1]) << "rank of row " << r;
        EXPECT_EQ(row[1].text, l[2]) << "bib of row " << r;
        EXPECT_EQ(textsFrom(words, y, 7900), nonEmpty({l[3], l[4], l[5]})) << "row " << r;
    }
    for (int r = 1; r <= 5; ++r) {
        // The start table uses the same 205-twip lines under 7900: row 1 at 8515, row 5 at 9335.
        // It has two figures instead of three.
        const int y = 7900 + 205 * (r + 2);
        const QList<Word> row = ginrei::test::wordsOnLine(words, 1, y);
        ASSERT_GE(row.size(), 3) << "start row " << r;
        const QStringList& l = start[r - 1];
        EXPECT_EQ(row[0].text, l[1]);
        EXPECT_EQ(row[1].text, l[2]);
        EXPECT_EQ(textsFrom(words, y, 7900), nonEmpty({l[3], l[4]})) << "start row " << r;
    }
    // 6670 is 3800 + 14 × 205, two lines below the tenth row, where A and C print from 8900
    // rightward. 9745 is 7900 + 9 × 205, two lines below the fifth start row, where B prints.
    EXPECT_EQ(textsFrom(words, 6670, 8900), (QStringList{value(u"A"), value(u"C")}));
    EXPECT_EQ(textsFrom(words, 9745, 7900), QStringList{value(u"B")});
    // The formula line at 10975 (7900 + 15 × 205) is compared as words joined by single spaces.
    // Each figure and sign must therefore be its own word, with exactly the command's text.
    EXPECT_EQ(
        textsFrom(words, 10975, 3000).join(u' '),
        QStringLiteral("%1 + %2 - %3 = %4 : 10 = %5")
            .arg(value(u"A"), value(u"B"), value(u"C"), value(u"total"), value(u"calculated")));
    const char* penalties[] = {"calculated", "minimum", "adopted"};
    // The calculated, minimum and adopted penalties stand on three consecutive lines from 11385,
    // two lines under the formula.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(textsFrom(words, 11385 + 205 * i, 7900),
                  QStringList{values[QString::fromLatin1(penalties[i])]})
            << penalties[i];
}

TEST(PenaltyCli, RefusalsNameTheReason) {
    PenaltyEvent event;
    // Cases run in order on one shared event, and a change stays in the folder for every case
    // after it. That is why the training case, which alters the settings, comes last.
    struct Case {
        const char* what;
        std::function<void(EventFolder&)> change;  // or null
        QStringList args;                          // after FOLDER
        QString message;
    };
    const auto args = [](const char* text) { return QString::fromLatin1(text).split(u' '); };
    // Class 3 has no finisher because the fixture times only bibs 1..20, all of class 1. Class 4
    // lies past the demo's three classes.
    const Case cases[] = {
        {"the final of a one-run event", nullptr, args("--phase 5"),
         QStringLiteral("１本だけの大会です。--phase 2 を指定してください。")},
        {"a class nobody has finished", nullptr, args("--phase 2 --class 3"),
         QStringLiteral("クラス3: ベストタイムが設定できません。")},
        {"a class the event does not have", nullptr, args("--phase 2 --class 4"),
         QStringLiteral("クラス4はこの大会にありません。クラスは1から3までです。")},
        {"training",
         [](EventFolder& f) {
             ginrei::store::EventSettings s = f.loadEventSettings();
             // The value 4 is what this case uses as training, which the program must refuse for
             // lack of an F value.
             s.disciplineOption = 4;
             f.saveEventSettings(s);
         },
         args("--phase 2 --class 1"),
         QStringLiteral(
             "クラス1: トレーニングにはＦ値がありません。ペナルティーは計算できません。")},
    };
    for (const Case& c : cases) {
        if (c.change)
            ginrei::test::changeFolder(event.folder, c.change);
        // Each refusal must exit with 2, leave standard output empty and print just its reason on
        // standard error, compared after trimming the final newline.
        const ProgramRun r = cli(QStringList{QStringLiteral("penalty"), event.folder} + c.args);
        EXPECT_EQ(r.exitCode, 2) << c.what;
        EXPECT_EQ(r.err.trimmed(), c.message) << c.what << ": " << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << c.what;
    }
}

// The points list of class 1: competitor 1 without points comes last,
// 2 and 3 with equal points keep registration order, 1234.56 is printed.
TEST(PenaltyCli, PointsListReadsBackInItsOrder) {
    // A fresh demo with no times is used, since the points list needs no results.
    TempFolder dir;
    const QString folder = dir.file(QStringLiteral("demo"));
    ASSERT_EQ(cli({QStringLiteral("make-demo"), folder}).exitCode, 0);
    QStringList families;  // of competitors 1..60
    ginrei::test::changeFolder(folder, [&](EventFolder& f) {
        // Competitors 2 and 3 tie at 40.00, competitor 4 gets 1234.56 and competitor 1 has none,
        // which shapes the expected order below.
        setPoints(f, 1, QString());
        setPoints(f, 2, QStringLiteral("4000"));
        setPoints(f, 3, QStringLiteral("4000"));
        setPoints(f, 4, QStringLiteral("123456"));
        // The family part is the text before the first ideographic space (U+3000). Index i holds
        // competitor i + 1.
        for (int regNo = 1; regNo <= 60; ++regNo)
            families << f.loadCompetitor(regNo).nameKanji.section(QChar(0x3000), 0, 0);
    });

    struct Case {
        const char* what;
        QStringList args;
        int rows;         // competitors listed
        QString heading;  // the class line at (9000, 2900), or empty
    };
    const Case cases[] = {
        {"class 1",
         {QStringLiteral("--class"), QStringLiteral("1")},
         20,
         QStringLiteral("【一般男子】")},
        {"the whole field", {QStringLiteral("--overall")}, 60, QString()},
    };
    for (const Case& c : cases) {
        // Both cases write the same path; each run replaces the file before it is read.
        const QString pdf = dir.file(QStringLiteral("points.pdf"));
        const ProgramRun r = cli(QStringList{QStringLiteral("print"), folder,
                                             QStringLiteral("points"), QStringLiteral("--phase"),
                                             QStringLiteral("1"), QStringLiteral("--pdf"), pdf} +
                                 c.args);
        ASSERT_EQ(r.exitCode, 0) << c.what << r.err.toStdString();
        const QList<Word> words = ginrei::test::readWords(pdf);
        const Word* title = ginrei::test::wordAt(words, 1, 3000, 2200);
        ASSERT_TRUE(title) << c.what;
        EXPECT_EQ(title->text, QStringLiteral("競技者ＳＡＪポイント一覧表"));
        const Word* heading = ginrei::test::wordAt(words, 1, 9000, 2900);
        // A missing word compares as an empty string, so the whole-field case passes only when
        // nothing stands at the class-heading position.
        EXPECT_EQ(heading ? heading->text : QString(), c.heading) << c.what;

        QStringList order;  // family names down the list
        double last = 0;
        for (int n = 1; n <= c.rows; ++n) {
            // Forty rows fit per page, 205 twips apart from 3705: row 40 at 11700 on page 1, row
            // 41 back at 3705 on page 2.
            const int page = (n - 1) / 40 + 1;
            const int y = 3500 + 205 * ((n - 1) % 40 + 1);
            QList<Word> row = ginrei::test::wordsOnLine(words, page, y);
            ASSERT_GE(row.size(), 2) << c.what << " row " << n;
            EXPECT_EQ(row[0].text, QString::number(n));
            order << row[1].text;
            const Word& points = row.last();
            // A row without points ends with an earlier word. Only a last word starting right of
            // 7600 twips (397 points with margin and tolerance) counts as the points figure.
            const bool hasPoints = points.xMin > 7600 / 20.0 + 18 - 1;
            // Every row but the last must have points, in non-decreasing order; the final row is
            // the one without. Afterwards last holds the largest figure listed.
            if (n < c.rows) {
                ASSERT_TRUE(hasPoints) << c.what << " row " << n;
                EXPECT_GE(points.text.toDouble(), last) << c.what << " row " << n;
                last = points.text.toDouble();
            } else {
                EXPECT_FALSE(hasPoints) << c.what;  // competitor 1, without points
            }
        }
        EXPECT_EQ(order.last(), families[0]) << c.what;
        // The largest figure must be competitor 4's. The empty line checked next is 7805 twips on
        // page 1 for 20 rows, and 7805 on page 2 for 60 rows, one line below row 60 at 7600.
        EXPECT_EQ(last, 1234.56) << c.what;
        // Nothing after the last competitor.
        EXPECT_TRUE(
            ginrei::test::wordsOnLine(words, (c.rows - 1) / 40 + 1, 3500 + 205 * (c.rows % 40 + 1))
                .isEmpty())
            << c.what;
        // Family names repeat from class to class: the order of equal
        // points is checked within class 1.
        if (c.rows == 20) {
            // Competitors 2 and 3 both hold 40.00, so registration order must put 2 before 3.
            EXPECT_LT(order.indexOf(families[1]), order.indexOf(families[2]));
        }
    }
}

}  // namespace
