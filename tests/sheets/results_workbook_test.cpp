// The results workbook: the sheets made from the event's records (names,
// cells, shading, heights, header block, exception sections) and the .xlsx
// file read back by openpyxl, the durable write and its failures.

#include "EventRecords.h"
#include "FailOnMessage.h"  // prints QStrings readably
#include "TempFolder.h"
#include "UnlockedFolder.h"
#include "core/store/Platform.h"
#include "core/store/SessionStore.h"
#include "sheets/ResultsWorkbook.h"
#include "sheets/WorkbookFile.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <gtest/gtest.h>

using namespace ginrei;

namespace {

// Reads an .xlsx with openpyxl into JSON: the sheet names, the active
// sheet, and per sheet every cell (value, type, fill, font size), the
// column widths, row heights, margins, headers and footers.
const char kReadBack[] = R"(
import json, sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
out = {'names': wb.sheetnames, 'active': wb.sheetnames.index(wb.active.title), 'sheets': {}}
for ws in wb.worksheets:
    cells = {}
    for row in ws.iter_rows():
        for c in row:
            fill = c.fill.fgColor.rgb if c.fill.fill_type == 'solid' else ''
            if c.value is None and not fill:
                continue
            cells[c.coordinate] = {'v': c.value, 't': c.data_type, 'fill': fill,
                                   'size': c.font.sz}
    m = ws.page_margins
    out['sheets'][ws.title] = {
        'cells': cells,
        'widths': {k: d.width for k, d in ws.column_dimensions.items()},
        'heights': {str(k): d.ht for k, d in ws.row_dimensions.items() if d.ht},
        'margins': [m.left, m.right, m.top, m.bottom, m.header, m.footer],
        'header': [ws.oddHeader.left.text, ws.oddHeader.center.text, ws.oddHeader.right.text],
        'footer': [ws.oddFooter.left.text, ws.oddFooter.center.text, ws.oddFooter.right.text],
        'paper': ws.page_setup.paperSize,
    }
print(json.dumps(out))
)";

QJsonObject readBack(const QString& path) {
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral("-c"), QString::fromUtf8(kReadBack), path});
    EXPECT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

// An event folder with the settings the workbook reads, stored: "第５回
// ぎんれいカップ", a giant slalom for men, scored by rank (100, 80, 60, step
// 10 to rank 5), classes in use.
class ResultsWorkbookTest : public testing::Test {
protected:
    void SetUp() override {
        test::openEventFolder(session, folder.path());
        store::EventSettings s;
        s.eventName = QStringLiteral("第５回ぎんれいカップ");
        s.venue = QStringLiteral("銀嶺スキー場");
        s.eventDate = QStringLiteral("2027/01/10");
        s.disciplineOption = 3;
        s.sexOption = 0;
        s.classOption = 1;
        session.folder.saveEventSettings(s);
        session.settings = s;
        session.folder.savePointsOrScore(1);
        session.folder.saveScoreParameters({100, 80, 60, 10, 5});
        session.activeClassMode = ClassOption::ByBib;
    }
    void TearDown() override { store::closeEventFolder(session); }

    void classes(const QStringList& names) {
        for (int k = 1; k <= names.size(); ++k) {
            store::ClassRecord r;
            r.className = names[k - 1];
            session.folder.saveClass(k, r);
        }
    }
    void competitor(int bib, const QString& classNo, const QString& name, const QString& code) {
        test::enterCompetitor(session.folder, bib, classNo, name, QStringLiteral("銀嶺ｸﾗﾌﾞ"));
        store::CompetitorRecord c = session.folder.loadCompetitor(bib);
        c.sajCode = code;
        c.prefecture = QStringLiteral("長野");
        session.folder.saveCompetitor(bib, c);
    }

    // The final of a two-run event in class 1 "男子 A/B": bib 1 (a formula-
    // looking name, a code with a leading zero) wins, bib 2 second, bib 3
    // disqualified in run 2 at gate 12, bib 4 did not start run 1; class 2
    // has one finisher.
    void twoRunFinal() {
        classes({QStringLiteral("男子 A/B"), QStringLiteral("女子")});
        competitor(1, QStringLiteral("1"), QStringLiteral("=SUM(A1)"), QStringLiteral("012345"));
        competitor(2, QStringLiteral("1"), QStringLiteral("山田　太郎"), QStringLiteral("200001"));
        competitor(3, QStringLiteral("1"), QStringLiteral("鈴木　一郎"), QString());
        competitor(4, QStringLiteral("1"), QStringLiteral("佐藤　次郎"), QString());
        competitor(5, QStringLiteral("2"), QStringLiteral("田中　花子"), QString());
        test::saveRace(session.folder, 1, "059.87 ", 0, "101.02 ", 0);
        test::saveRace(session.folder, 2, "100.10 ", 0, "101.00 ", 0);
        test::saveRace(session.folder, 3, "101.50 ", 0, "", 3, "", "12");
        test::saveRace(session.folder, 4, "", 1);
        test::saveRace(session.folder, 5, "105.00 ", 0, "105.00 ", 0);
        session.eventRuns = EventRuns::Two;
        session.menuMode = Phase::Run2;
    }

    const sheets::ResultsSheet& sheet(const sheets::ResultsWorkbook& book, const QString& name) {
        for (const sheets::ResultsSheet& s : book.sheets)
            if (s.name == name)
                return s;
        ADD_FAILURE() << "no sheet " << name.toStdString();
        return book.sheets.front();
    }
    // The text (or the number as text) at an address such as "D41".
    static QString at(const sheets::ResultsSheet& s, const QString& address) {
        const int column = address[0].unicode() - u'A';
        const int row = address.mid(1).toInt();
        for (const sheets::SheetCell& c : s.cells)
            if (c.row == row && c.column == column)
                return c.number ? QString::number(*c.number) : c.text;
        return {};
    }

    test::TempFolder folder;
    Session session;
    reports::ReportState state;
};

TEST_F(ResultsWorkbookTest, TheFileReadsBackAsLaidOut) {
    twoRunFinal();
    state.currentClass = 2;
    const sheets::ResultsWorkbook book = sheets::buildResultsWorkbook(session, state);
    const QString path = folder.file(QStringLiteral("結果.xlsx"));
    ASSERT_EQ(sheets::writeResultsWorkbook(book, path), QString());
    const QJsonObject wb = readBack(path);

    EXPECT_EQ(wb[u"names"].toArray().toVariantList(),
              (QVariantList{QStringLiteral("記録（男子 A／B）"), QStringLiteral("記録（女子）"),
                            QStringLiteral("記録（一括）")}));
    EXPECT_EQ(wb[u"active"].toInt(), 1);  // the class asked for
    const QJsonObject a = wb[u"sheets"][u"記録（男子 A／B）"].toObject();
    const QJsonObject cells = a[u"cells"].toObject();
    auto value = [&](const char* address) { return cells[QLatin1String(address)][u"v"]; };
    auto type = [&](const char* address) { return cells[QLatin1String(address)][u"t"].toString(); };
    auto fill = [&](const char* address) {
        return cells[QLatin1String(address)][u"fill"].toString();
    };

    // Text stays text: the code keeps its zero, the name is no formula,
    // the times are the texts as printed; rank and bib are numbers.
    EXPECT_EQ(value("C41").toString(), QStringLiteral("012345"));
    EXPECT_EQ(type("C41"), QStringLiteral("s"));
    EXPECT_TRUE(value("D41").toString().startsWith(QStringLiteral("=SUM(A1)")));
    EXPECT_EQ(type("D41"), QStringLiteral("s"));
    EXPECT_EQ(type("A41"), QStringLiteral("n"));
    EXPECT_EQ(value("A41").toInt(), 1);
    EXPECT_EQ(value("B42").toInt(), 2);
    EXPECT_EQ(value("G41").toString(), QStringLiteral("0:59.87 "));
    EXPECT_EQ(value("H41").toString(), QStringLiteral("1:01.02 "));
    EXPECT_EQ(value("I41").toString(), QStringLiteral("2：00.89 "));  // the total as formatted
    EXPECT_EQ(value("J41").toString(), QStringLiteral("(100)"));
    EXPECT_EQ(value("J42").toString(), QStringLiteral("(80)"));
    EXPECT_EQ(value("E41").toString().trimmed(), QStringLiteral("長野"));
    EXPECT_EQ(value("D2").toString(), QStringLiteral(" 公 式 成 績 表"));
    EXPECT_EQ(cells[u"D2"][u"size"].toDouble(), 26.0);
    EXPECT_EQ(value("H3").toString(), QStringLiteral("男子 A/B"));

    // The second finisher's row is filled from A to I, the first is not.
    for (const char* c : {"A42", "B42", "C42", "D42", "E42", "F42", "G42", "H42", "I42"})
        EXPECT_EQ(fill(c), QStringLiteral("FFFFCC99")) << c;
    EXPECT_EQ(fill("J42"), QString());
    EXPECT_EQ(fill("A41"), QString());

    // Exception sections two rows apart, in the order of the runs.
    EXPECT_EQ(value("A44").toString(), QStringLiteral("DID NOT START[1st RUN](1)"));
    EXPECT_EQ(value("B45").toInt(), 4);
    EXPECT_EQ(value("A48").toString(), QStringLiteral("DID NOT FINISH[1st RUN](0)"));
    EXPECT_EQ(value("A50").toString(), QStringLiteral("DISQUALIFIED[1st RUN](0)"));
    EXPECT_EQ(value("A52").toString(), QStringLiteral("DID NOT START[2nd RUN](0)"));
    EXPECT_EQ(value("A54").toString(), QStringLiteral("DID NOT FINISH[2nd RUN](0)"));
    EXPECT_EQ(value("A56").toString(), QStringLiteral("DISQUALIFIED[2nd RUN](1)"));
    EXPECT_EQ(value("B57").toInt(), 3);
    EXPECT_EQ(value("I57").toString(), QStringLiteral("GateNo= 12"));

    // Widths as Excel stores them: the given width plus the padding of
    // the pixels it snaps to.
    const double widths[] = {6.2, 6.2, 6.2, 11.2, 7.6, 13.6, 8, 8, 8.2, 3.8};
    const QJsonObject w = a[u"widths"].toObject();
    for (int c = 0; c < 10; ++c) {
        const QString letter(QChar(u'A' + c));
        EXPECT_NEAR(w[letter].toDouble(), widths[c] + 0.71, 0.1) << letter.toStdString();
    }
    const QJsonObject heights = a[u"heights"].toObject();
    EXPECT_EQ(heights.keys(),
              (QStringList{QStringLiteral("40"), QStringLiteral("41"), QStringLiteral("42")}));
    EXPECT_EQ(heights[u"41"].toDouble(), 17.0);
    EXPECT_EQ(a[u"margins"].toArray().toVariantList(),
              (QVariantList{0.5, 0.3, 1.5, 0.98, 1.2, 0.1}));
    EXPECT_EQ(a[u"paper"].toInt(), 9);  // A4

    const QString d20(20, u'-'), d22(22, u'-'), d45(45, u'-'), d13(13, u'-');
    EXPECT_EQ(a[u"header"].toArray().toVariantList(),
              (QVariantList{d20 + u'\n' + d22, QStringLiteral("第５回ぎんれいカップ\n") + d45,
                            d20 + u'\n' + d22}));
    EXPECT_EQ(a[u"footer"].toArray().toVariantList(),
              (QVariantList{QStringLiteral("2027/01/10/銀嶺スキー場\n") + d22 + u'\n' + d13,
                            d45 + QStringLiteral("\n\n"),
                            d22 + QStringLiteral("\nTIMING by R A V A D\n") + d13}));

    // The whole field's sheet ranks everyone; no class name in H3.
    const QJsonObject all = wb[u"sheets"][u"記録（一括）"][u"cells"].toObject();
    EXPECT_EQ(all[u"B43"][u"v"].toInt(), 5);
    EXPECT_EQ(all[u"E1"][u"v"].toString(), QStringLiteral("大回転    "));
    EXPECT_FALSE(all.contains(u"H3"));
}

TEST_F(ResultsWorkbookTest, SheetNamesAreValidAndUnique) {
    EXPECT_EQ(sheets::sheetNameFor(QStringLiteral("a/b\\c?d*e[f]g:h")),
              QStringLiteral("記録（a／b＼c？d＊e［f］g：h）"));
    EXPECT_EQ(sheets::sheetNameFor(QString(40, u'長')).size(), 31);

    // A class named like the whole field's sheet, two classes of one name,
    // a name that differs in case only (Excel's names ignore case).
    classes({QStringLiteral("一括"), QStringLiteral("Ａ"), QStringLiteral("Ａ"),
             QStringLiteral("abc"), QStringLiteral("ABC")});
    session.menuMode = Phase::OneRun;
    const sheets::ResultsWorkbook book = sheets::buildResultsWorkbook(session, state);
    QStringList names;
    for (const sheets::ResultsSheet& s : book.sheets) names << s.name;
    EXPECT_EQ(names,
              (QStringList{QStringLiteral("記録（一括）(2)"), QStringLiteral("記録（Ａ）"),
                           QStringLiteral("記録（Ａ）(2)"), QStringLiteral("記録（abc）"),
                           QStringLiteral("記録（ABC）(2)"), QStringLiteral("記録（一括）")}));
    // The names are what Excel takes: the file is written and read back.
    const QString path = folder.file(QStringLiteral("names.xlsx"));
    ASSERT_EQ(sheets::writeResultsWorkbook(book, path), QString());
    EXPECT_EQ(readBack(path)[u"names"].toArray().toVariantList(), QVariant(names).toList());
}

TEST_F(ResultsWorkbookTest, HeaderBlockAndRowsFollowTheHeaderChoice) {
    twoRunFinal();
    store::OfficialsRecord o;
    o.juryName[0] = QStringLiteral("技術　代表");
    o.juryName[7] = QStringLiteral("第二　審判");  // the second start referee is listed
    o.setterNameRun1 = QStringLiteral("設定　一");
    o.forerunnerNameRun1[0] = QStringLiteral("前走　Ａ");
    o.forerunnerNameRun1[2] = QStringLiteral("前走　Ｃ");
    o.setterNameRun2 = QStringLiteral("設定　二");
    session.folder.saveOfficials(o);
    store::CourseRecord course;
    course.courseName = QStringLiteral("銀嶺コース");
    course.startAltitude = QStringLiteral("1200");
    course.gatesRun1 = QStringLiteral("45");
    session.folder.saveCourse(course);
    store::WeatherRecord weather;
    weather.weatherRun1 = QStringLiteral("晴");
    weather.startTempRun1 = QStringLiteral("-5");
    weather.finishTempRun1 = QStringLiteral("-2");
    session.folder.saveWeather(weather);
    store::ClassConditionsRecord k;
    k.gateCount = QStringLiteral("38");
    k.weather = QStringLiteral("雪");
    session.folder.saveClassConditions(1, 1, k);

    const sheets::ResultsWorkbook book = sheets::buildResultsWorkbook(session, state);
    const sheets::ResultsSheet& a = sheet(book, QStringLiteral("記録（男子 A／B）"));
    const sheets::ResultsSheet& all = sheet(book, QStringLiteral("記録（一括）"));
    const struct {
        const char* address;
        const char16_t* text;
    } cells[] = {
        {"A7", u"技術代表"},
        {"C7", u"技術　代表"},
        {"A14", u"ｽﾀｰﾄ審判"},
        {"C14", u"第二　審判"},
        {"G7", u"銀嶺コース"},
        {"G9", u"1200"},
        {"I9", u"m"},
        {"A18", u"１本目"},
        {"F18", u"２本目"},
        {"A19", u"ｺｰｽｾｯﾀｰ"},
        {"C19", u"設定　一"},
        {"H19", u"設定　二"},
        {"C20", u"前走　Ａ"},
        {"C21", u"前走　Ｃ"},
        {"A32", u"旗門数\u300038"},
        {"A33", u"天\u3000候\u3000雪"},
        {"F38", u""},
        {"F39", u"所\u3000\u3000\u3000属"},
        {"J38", u"得"},
    };
    for (const auto& c : cells)
        EXPECT_EQ(at(a, QLatin1String(c.address)), QString::fromUtf16(c.text)) << c.address;
    // The forerunner label is that of the slot's own position.
    EXPECT_EQ(at(a, QStringLiteral("A21")), session.forerunnerLabels[1][3]);
    // The whole field's sheet takes the event's conditions.
    EXPECT_EQ(at(all, QStringLiteral("A32")), QStringLiteral("旗門数\u300045"));
    EXPECT_EQ(at(all, QStringLiteral("A34")), QStringLiteral("ｽﾀｰﾄ/ﾌｨﾆｯｼｭ地点気温  -5 ℃／ -2 ℃"));

    state.omitHeader = 1;
    const sheets::ResultsWorkbook bare = sheets::buildResultsWorkbook(session, state);
    const sheets::ResultsSheet& b = sheet(bare, QStringLiteral("記録（男子 A／B）"));
    EXPECT_EQ(at(b, QStringLiteral("A5")), QStringLiteral("順位"));
    EXPECT_EQ(at(b, QStringLiteral("B8")), QStringLiteral("1"));
    EXPECT_EQ(at(b, QStringLiteral("C7")), QString());
    EXPECT_EQ(b.tallRows, (std::vector<int>{7, 8, 9}));
}

// A one-run event without classes: one sheet, the score in I under "得点",
// no run label; incomplete results are titled provisional. The session's
// own class table and settings buffer are never touched.
TEST_F(ResultsWorkbookTest, OneRunWithoutClassesHasTheWholeFieldOnly) {
    store::EventSettings s = session.folder.loadEventSettings();
    s.classOption = 0;
    session.folder.saveEventSettings(s);
    classes({QStringLiteral("残りのクラス")});  // left over from an earlier setup
    session.classes.classCount = 1;
    session.classes.classNames[1] = QStringLiteral("全員");
    session.settings.eventDate = QStringLiteral("1999/12/31");  // typed, not saved
    for (int bib = 1; bib <= 3; ++bib)
        competitor(bib, QString(), QStringLiteral("選手%1").arg(bib), QString());
    test::saveRace(session.folder, 1, "059.00 ", 0);
    test::saveRace(session.folder, 2, "", 2);
    session.menuMode = Phase::OneRun;
    session.eventRuns = EventRuns::One;

    const sheets::ResultsWorkbook book = sheets::buildResultsWorkbook(session, state);
    ASSERT_EQ(book.sheets.size(), 1U);
    const sheets::ResultsSheet& only = book.sheets[0];
    EXPECT_EQ(only.name, QStringLiteral("記録（一括）"));
    EXPECT_EQ(at(only, QStringLiteral("E1")), QStringLiteral("男子 大回転"));
    EXPECT_EQ(at(only, QStringLiteral("D2")), QStringLiteral(" 暫 定 成 績 表"));
    EXPECT_EQ(at(only, QStringLiteral("I38")), QStringLiteral("得点"));
    EXPECT_EQ(at(only, QStringLiteral("H38")), QStringLiteral("時\u3000間"));
    EXPECT_EQ(at(only, QStringLiteral("H41")), QStringLiteral("0:59.00 "));
    EXPECT_EQ(at(only, QStringLiteral("I41")), QStringLiteral("(100)"));
    EXPECT_EQ(at(only, QStringLiteral("A45")), QStringLiteral("DID NOT FINISH(1)"));
    EXPECT_TRUE(only.footer.left.startsWith(QStringLiteral("2027/01/10/")));
    EXPECT_EQ(session.classes.classCount, 1);
    EXPECT_EQ(session.classes.classNames[1], QStringLiteral("全員"));
}

TEST_F(ResultsWorkbookTest, AFailedWriteSaysWhyAndLeavesTheOldFileWhole) {
    twoRunFinal();
    const sheets::ResultsWorkbook book = sheets::buildResultsWorkbook(session, state);
    const QString path = folder.file(QStringLiteral("old.xlsx"));
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("the workbook of yesterday");
    }
    const QStringList before = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden);

    store::platform::setReplaceHookForTesting([](const QString&, const QString&, QString* error) {
        *error = QStringLiteral("ディスクがいっぱいです");
        return false;
    });
    const QString why = sheets::writeResultsWorkbook(book, path);
    store::platform::setReplaceHookForTesting({});
    EXPECT_TRUE(why.contains(path)) << why.toStdString();
    EXPECT_TRUE(why.contains(QStringLiteral("ディスクがいっぱいです")));
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("the workbook of yesterday"));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), before);

    // A folder that is not there, and a folder where the file should be.
    const QString missing = folder.file(QStringLiteral("no/such/結果.xlsx"));
    EXPECT_TRUE(sheets::writeResultsWorkbook(book, missing).contains(missing));
    const QString dir = folder.file(QStringLiteral("a folder.xlsx"));
    ASSERT_TRUE(QDir().mkpath(dir));
    EXPECT_TRUE(sheets::writeResultsWorkbook(book, dir).contains(
        QStringLiteral("通常のファイルではありません")));
}

}  // namespace
