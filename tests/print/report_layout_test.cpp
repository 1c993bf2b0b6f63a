// Every report of the catalogue, printed from events whose text fields hold
// as much as they can store, at body sizes 9, 10 and 11: no text may reach
// over another, nor past the printable area. A report added to the
// catalogue is laid out here without a change to this test.

#include "EventRecords.h"
#include "RecordingMessenger.h"
#include "TempFolder.h"
#include "UnlockedFolder.h"
#include "core/Phase.h"
#include "core/Session.h"
#include "core/reports/ReportCatalogue.h"
#include "core/reports/ReportText.h"
#include "core/reports/TextFit.h"
#include "core/shell/Shell.h"
#include "core/store/EventFolder.h"
#include "core/store/SessionStore.h"
#include "print/RecordingPage.h"

#include <QDir>
#include <QRect>

#include <gtest/gtest.h>

namespace ginrei::test {
namespace {

using print::PageOp;
using print::RecordingPage;
using reports::ReportEntry;

// `chars` characters taken in turn from `pattern`.
QString filled(const QString& pattern, int chars) {
    QString s;
    while (s.size() < chars) s += pattern;
    return s.left(chars);
}

constexpr int kClasses = 3;
constexpr int kPerClass = 8;
constexpr int kBibs = kClasses * kPerClass;

// The names as long as the name field holds: ten full-width characters, or
// twenty half-width ones (cut at 14 on the lists, where a sound mark falls).
const QString kNames[] = {
    QStringLiteral("Ｊｏｈｎ　Ｓｍｉｔｈ"),
    QStringLiteral("勅使河原　左衛門尉朗"),
    QStringLiteral("ｱﾊﾟﾊﾟﾊﾟﾊﾟﾊﾟﾊﾟﾊﾟﾊﾟﾊﾟﾊ"),
};

// Writes an event into `path` with every printed field at its full width:
// three classes of eight, the course, jury, setters, forerunners, weather
// and class conditions filled, hand-timed results with a DNS, a DNF and a
// DQ in each run, one competitor held back after run 1, the start list
// registered and, for two runs, the second-run order made.
void writeEvent(const QString& path, int runs, int pointsOrScore) {
    QDir().mkpath(path);
    store::EventFolder f(path);
    openFolderFiles(f);
    store::EventSettings s;
    s.eventName = filled(QStringLiteral("第十五回ぎんれいカップ全日本選手権"), 16) +
                  QStringLiteral("GINREI27");
    s.venue = filled(QStringLiteral("銀嶺高原スキー場"), 15);
    s.eventDate = QStringLiteral("2027/01/10");
    s.disciplineOption = 3;
    s.sexOption = 2;
    s.runsOption = static_cast<int16_t>(runs - 1);
    s.prefectureOption = static_cast<int16_t>(runs == 1 ? 0 : 1);
    s.classOption = 1;
    s.fValueGS = 1010;
    s.maxValueGS = 990;
    f.saveEventSettings(s);
    f.savePointsOrScore(pointsOrScore);
    f.saveScoreParameters({100, 80, 60, 50, 45});
    for (int k = 1; k <= kClasses; ++k) {
        store::ClassRecord c;
        c.className = filled(QStringLiteral("シニア男子Ａ組第%1部").arg(k), 10);
        f.saveClass(k, c);
    }

    store::CourseRecord course;
    course.courseName =
        filled(QStringLiteral("銀嶺大回転北斜面上級者"), 16) + QStringLiteral("GS-LONG1");
    course.startAltitude = QStringLiteral("123456");
    course.finishAltitude = QStringLiteral("123456");
    course.verticalDrop = QStringLiteral("123456");
    course.homologationNo = filled(QStringLiteral("12345/67/89-"), 40);
    course.gatesRun1 = course.gatesRun2 = QStringLiteral("99");
    course.turnsRun1 = course.turnsRun2 = QStringLiteral("98");
    course.startTimeRun1 = course.startTimeRun2 = QStringLiteral("10:00:00");
    f.saveCourse(course);
    store::OfficialsRecord o;
    const QString person = QStringLiteral("長谷川　左衛門");  // 14 bytes
    const QString pref = QStringLiteral("北海道央");          // 8 bytes
    for (int i = 0; i < 10; ++i) {
        o.juryName[i] = person;
        o.juryPrefecture[i] = pref;
    }
    o.setterNameRun1 = o.setterNameRun2 = person;
    o.setterPrefectureRun1 = pref;
    o.setterPrefectureRun2 = filled(QStringLiteral("北海道央"), 7);
    for (int i = 0; i < 8; ++i) {
        o.forerunnerNameRun1[i] = o.forerunnerNameRun2[i] = person;
        o.forerunnerPrefectureRun1[i] = o.forerunnerPrefectureRun2[i] = pref;
    }
    f.saveOfficials(o);
    store::WeatherRecord w;
    w.weatherRun1 = w.weatherRun2 = QStringLiteral("快晴のち曇");
    w.snowRun1 = w.snowRun2 = filled(QStringLiteral("アイスバーン圧雪"), 10);
    w.startTempRun1 = w.startTempRun2 = w.finishTempRun1 = w.finishTempRun2 =
        QStringLiteral("-10.5");
    f.saveWeather(w);
    for (int run = 1; run <= 2; ++run) {
        for (int k = 1; k <= kClasses; ++k) {
            store::ClassConditionsRecord c;
            c.gateCount = c.turnCount = QStringLiteral("99999");
            c.startTime = c.finishTime = QStringLiteral("10:00");
            c.weather = QStringLiteral("快晴のち曇");
            c.snow = QStringLiteral("アイスバー");
            c.startTemperature = c.finishTemperature = QStringLiteral("-10.5");
            f.saveClassConditions(run, k, c);
        }
    }

    for (int bib = 1; bib <= kBibs; ++bib) {
        const int k = 1 + (bib - 1) / kPerClass;
        store::CompetitorRecord c;
        c.nameKanji = kNames[bib % 3];
        c.prefecture = c.region = pref;
        c.affiliation = filled(QStringLiteral("ぎんれいスキークラブ山岳部Ａ"), 14);
        c.classNo = QString::number(k);
        f.saveCompetitor(bib, c);
        f.saveStartSlot(bib, QString::number(bib));
        // In each class: the first four finish both runs, then a DNS, a
        // DNF and a DQ of run 1, and the last is held back after run 1 in
        // a two-run event; run 2 has its own DNS, DNF and DQ.
        const int place = (bib - 1) % kPerClass;
        const QByteArray time = QStringLiteral("1%1.%2 ")
                                    .arg(10 + place, 2, 10, QLatin1Char('0'))
                                    .arg(bib, 2, 10, QLatin1Char('0'))
                                    .toLatin1();
        const int status1 = place >= 4 && place <= 6 ? place - 3 : 0;
        const bool heldBack = runs == 2 && place == 7;
        const int status2 = runs == 2 && place >= 1 && place <= 3 ? place : 0;
        saveRace(f, bib, status1 == 0 ? time.constData() : "", heldBack ? 99 : status1,
                 runs == 2 && status1 == 0 && !heldBack && status2 == 0 ? time.constData() : "",
                 status2, status1 == 3 ? "99" : "", status2 == 3 ? "99" : "");
    }
    for (int k = 1; k <= kClasses; ++k) f.saveCutParameters(k, 6, 3);
    f.saveCutParametersTotal(20, 10);
    store::ProgressRecord progress;
    progress.timeDataCleared = 1;
    progress.settingsSaved = 1;
    progress.startListRegistered = 1;
    progress.secondRunState = static_cast<int16_t>(runs == 2 ? 1 : 0);
    f.saveProgress(progress);
    f.closeFolderFiles();
}

QString describe(const PageOp& op) {
    return QStringLiteral("\"%1\" at (%2, %3) in %4 pt on page %5")
        .arg(op.text)
        .arg(op.x)
        .arg(op.y)
        .arg(op.font.pointSize)
        .arg(op.page);
}

bool isBlank(QChar c) {
    return c == u' ' || c == QChar(0x3000);
}

// The part of its page a recorded text covers: from its first to its last
// character that is not a blank, as the recording page measures them, and
// from its top down nine tenths of its font's height, the ink of a
// full-width character (body rows are 205 twips apart, less than the
// height of an 11-point font).
QRect textBox(const PageOp& op) {
    RecordingPage measure;
    measure.setFont(op.font);
    const QString& t = op.text;
    qsizetype first = 0;
    while (first < t.size() && isBlank(t[first])) ++first;
    qsizetype last = t.size();
    while (last > first && isBlank(t[last - 1])) --last;
    const int whole = measure.textWidth(t);
    int left = op.x;
    if (op.width > 0 && op.align == reports::Align::Right)
        left = op.x + op.width - whole;
    else if (op.width > 0 && op.align == reports::Align::Centre)
        left = op.x + (op.width - whole) / 2;
    const int inkLeft = left + measure.textWidth(t.left(first));
    const int inkRight = left + measure.textWidth(t.left(last));
    return QRect(QPoint(inkLeft, op.y), QSize(inkRight - inkLeft, op.font.pointSize * 20 * 9 / 10));
}

// What is wrong with the texts of a recorded document: each text outside
// the printable area and each pair of texts that overlap.
QStringList layoutFaults(const RecordingPage& page) {
    QStringList faults;
    const QRect area(0, 0, page.pageWidth(), page.pageHeight());
    QList<PageOp> texts;
    QList<QRect> boxes;
    for (const PageOp& op : page.texts()) {
        const QRect box = textBox(op);
        if (box.isEmpty())
            continue;
        if (!area.contains(box))
            faults << QStringLiteral("outside the printable area: %1").arg(describe(op));
        for (qsizetype i = 0; i < texts.size(); ++i) {
            if (texts[i].page == op.page && boxes[i].intersects(box))
                faults << QStringLiteral("%1 overlaps %2").arg(describe(texts[i]), describe(op));
        }
        texts << op;
        boxes << box;
    }
    return faults;
}

struct Event {
    int runs;
    int pointsOrScore;
};

TEST(ReportLayout, NoTextOverlapsAnotherOrLeavesThePageWithFieldsAtFullWidth) {
    TempFolder dir;
    const Event events[] = {{1, 0}, {2, 0}, {1, 1}, {2, 1}};
    int printed = 0;
    QSet<QString> printedReports;
    for (const Event& event : events) {
        const QString path =
            dir.file(QStringLiteral("event-%1-%2").arg(event.runs).arg(event.pointsOrScore));
        writeEvent(path, event.runs, event.pointsOrScore);
        for (const ReportEntry& report : reports::reportCatalogue()) {
            for (int number = 0; number < 32; ++number) {
                const std::optional<Phase> phase = phaseFromNumber(number);
                if (!phase || !report.accepts(*phase) || isTwoRunPhase(*phase) != (event.runs == 2))
                    continue;
                for (const bool wholeField : {false, true}) {
                    for (const int size : {9, 10, 11}) {
                        for (const bool fewer : {false, true}) {
                            SCOPED_TRACE(
                                QStringLiteral("%1, %2 run(s), %3, phase %4, %5, %6 pt%7")
                                    .arg(QString::fromUtf16(report.name))
                                    .arg(event.runs)
                                    .arg(event.pointsOrScore == 0 ? u"race points" : u"score")
                                    .arg(number)
                                    .arg(wholeField ? u"whole field" : u"class 1")
                                    .arg(size)
                                    .arg(fewer ? u", other choices" : u"")
                                    .toStdString());
                            Session session;
                            RecordingMessenger messenger;  // yes to every question
                            ASSERT_NE(shell::openCompetitionReadOnly(session, path, messenger),
                                      shell::CompetitionEntry::Stay)
                                << messenger.messages.join(u'\n').toStdString();
                            session.menuMode = *phase;
                            reports::ReportState state;
                            state.noClassSplit = wholeField ? 1 : 0;
                            state.font.size = size;
                            reports::ReportRequest request;
                            // Bib 1 finishes both runs: the sheet of one
                            // competitor has every field to print.
                            request.bib = 1;
                            if (fewer) {
                                request.printPoints = false;
                                request.places = 10;
                                request.perPage = reports::PassingPerPage::P120;
                                request.paper = reports::PaperSize::A5;
                            }
                            // Every time printed is marked as typed by hand,
                            // the widest a time prints.
                            for (int bib = 1; bib <= kBibs; ++bib) {
                                request.handCorrected.run1.push_back(bib);
                                request.handCorrected.run2.push_back(bib);
                            }
                            reports::ReportJob job{session, state, messenger, request};
                            // Some reports are made only for some events
                            // or scopes (the penalty: per class, with race
                            // points); each must print in one of them at
                            // least, checked below.
                            if (!report.gate(job)) {
                                store::closeEventFolder(session);
                                continue;
                            }
                            printedReports.insert(QString::fromUtf16(report.name));
                            RecordingPage page(reports::pageFormatFor(report, request));
                            ASSERT_TRUE(report.layout(page, job));
                            ASSERT_FALSE(page.texts().isEmpty());
                            ++printed;
                            const QStringList faults = layoutFaults(page);
                            EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
                            store::closeEventFolder(session);
                            if (!faults.isEmpty())
                                return;  // one document's faults say enough
                        }
                    }
                }
            }
        }
    }
    EXPECT_GT(printed, 0);
    for (const ReportEntry& report : reports::reportCatalogue())
        EXPECT_TRUE(printedReports.contains(QString::fromUtf16(report.name)))
            << "no event of the test prints " << QString::fromUtf16(report.name).toStdString();
}

// The cut of a stored text never splits a character: a half-width kana
// keeps its sound mark, a character beyond the basic plane both halves.
TEST(ReportLayout, CutsFallBetweenWholeCharacters) {
    const struct {
        const char16_t* stored;
        int count;
        const char16_t* printed;
    } cases[] = {
        {u"ｱﾊﾟﾊﾟ", 3, u"ｱﾊﾟ"},   {u"ｱﾊﾟﾊﾟ", 2, u"ｱ"},   {u"ｶﾞｲﾄﾞ", 4, u"ｶﾞｲ"},
        {u"𠮷野家　", 2, u"𠮷"}, {u"𠮷野家　", 1, u""}, {u"大回転コース　", 7, u"大回転コース"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.stored).toStdString());
        EXPECT_EQ(reports::leftPart(QString::fromUtf16(c.stored), c.count),
                  QString::fromUtf16(c.printed));
    }
}

// A text too wide for its column is printed whole in a smaller size, never
// below 6 points; the font is the same afterwards.
TEST(ReportLayout, ATextTooWideForItsColumnIsPrintedSmaller) {
    RecordingPage page;
    page.setFont({QStringLiteral("ＭＳ 明朝"), 11, false});
    const QString name = QStringLiteral("Ｊｏｈｎ　Ｓｍｉｔｈ");
    reports::fitText(page, 2200, 100, 3600, name);  // 10 full-width: 7 pt fills 1400
    reports::fitText(page, 2200, 400, 4500, name);  // fits at 11 pt
    reports::fitText(page, 2200, 700, 2500, name);  // too wide even at 6 pt: cut
    ASSERT_EQ(page.texts().size(), 3);
    EXPECT_EQ(page.texts()[0].font.pointSize, 7);
    EXPECT_EQ(page.texts()[0].text, name);
    EXPECT_EQ(page.texts()[1].font.pointSize, 11);
    EXPECT_EQ(page.texts()[2].font.pointSize, reports::kSmallestPointSize);
    EXPECT_EQ(page.texts()[2].text, name.left(2));
    EXPECT_EQ(page.font().pointSize, 11);
}

}  // namespace
}  // namespace ginrei::test
