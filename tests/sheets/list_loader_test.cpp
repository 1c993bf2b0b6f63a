// Competitor lists read from workbooks (.xls, .xlsx, .ods) and text files:
// the first worksheet's cells as texts, the refusals of kinds and
// extensions, and hostile files that must end in a message, not a crash.

#include "FailOnMessage.h"  // prints QStrings readably
#include "TempFolder.h"
#include "core/store/Cp932.h"
#include "sheets/ListLoader.h"
#include "sheets/SheetReader.h"

#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>
#include <xlsxwriter.h>

using namespace ginrei;
using competitors::ListKind;

namespace {

QString u8(const char* s) {
    return QString::fromUtf8(s);
}

// Runs a Python script with the interpreter that has openpyxl and xlwt.
void python(const QString& script) {
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script});
    ASSERT_TRUE(p.waitForFinished(60000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
}

// The rows of the fixture sheet, as a Python list: a heading, four
// competitors, a row without a name and two rows after it. The SAJ code
// is a number in row 2 and a text with a leading zero in row 3; the SL
// points are a whole and a fractional number.
const char kRows[] = R"([
 ['SAJ', 'FIS', 'AL', '漢字'] + ['']*15,
 [12345, '', 'SATO', '佐藤', 'JPN', '長野県', '', 150, '', '', '', 1250, 0, '', '白馬', '900101', 1, 'ｻﾄｳ', 'ﾊｸﾊﾞ'],
 ['012345', '', 'ITO', '伊藤', 'JPN', '', '', '', '', '', '', 12.5, '', '', '', '', 2, '', ''],
 ['', '', '', '鈴木'],
 ['', '', '', '=高橋'],
 ['9', '', '', ''],
 ['', '', '', '六'],
 ['', '', '', '七'],
])";

// The same rows written with libxlsxwriter, as Excel writes them (shared
// strings), with a second sheet that must not be read.
void writeXlsx(const QString& path) {
    struct Cell {
        int row, col;
        const char* text;  // nullptr: the number
        double number;
    };
    const Cell cells[] = {
        {0, 0, "SAJ", 0},       {0, 1, "FIS", 0},     {0, 2, "AL", 0},        {0, 3, "漢字", 0},
        {1, 0, nullptr, 12345}, {1, 2, "SATO", 0},    {1, 3, "佐藤", 0},      {1, 4, "JPN", 0},
        {1, 5, "長野県", 0},    {1, 7, nullptr, 150}, {1, 11, nullptr, 1250}, {1, 12, nullptr, 0},
        {1, 14, "白馬", 0},     {1, 15, "900101", 0}, {1, 16, nullptr, 1},    {1, 17, "ｻﾄｳ", 0},
        {1, 18, "ﾊｸﾊﾞ", 0},     {2, 0, "012345", 0},  {2, 2, "ITO", 0},       {2, 3, "伊藤", 0},
        {2, 11, nullptr, 12.5}, {2, 16, nullptr, 2},  {3, 3, "鈴木", 0},      {4, 3, "=高橋", 0},
        {5, 0, "9", 0},         {6, 3, "六", 0},      {7, 3, "七", 0},
    };
    const QByteArray local = QFile::encodeName(path);
    lxw_workbook* wb = workbook_new(local.constData());
    ASSERT_NE(wb, nullptr);
    lxw_worksheet* ws = workbook_add_worksheet(wb, "list");
    for (const Cell& c : cells) {
        if (c.text)
            worksheet_write_string(ws, lxw_row_t(c.row), lxw_col_t(c.col), c.text, nullptr);
        else
            worksheet_write_number(ws, lxw_row_t(c.row), lxw_col_t(c.col), c.number, nullptr);
    }
    worksheet_write_string(workbook_add_worksheet(wb, "second"), 0, 0, "not read", nullptr);
    ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);
}

QString xlsScript(const QString& path) {
    return QStringLiteral(
               "import xlwt\nwb = xlwt.Workbook(encoding='utf-8')\nws = wb.add_sheet('list')\n"
               "for r, row in enumerate(%1):\n"
               "    for c, v in enumerate(row):\n"
               "        if v != '': ws.write(r, c, v)\n"
               "wb.add_sheet('second').write(0, 0, 'not read')\n"
               "wb.save('%2')\n")
        .arg(QString::fromUtf8(kRows), path);
}

// No package here writes .ods: the file is put together from its parts.
QString odsScript(const QString& path) {
    return QStringLiteral(
               "import zipfile\nfrom xml.sax.saxutils import escape\n"
               "rows = %1\n"
               "def cell(v):\n"
               "    if v == '': return '<table:table-cell/>'\n"
               "    if isinstance(v, (int, float)):\n"
               "        return '<table:table-cell office:value-type=\"float\" "
               "office:value=\"%s\"><text:p>%s</text:p></table:table-cell>' % (v, v)\n"
               "    return '<table:table-cell "
               "office:value-type=\"string\"><text:p>%s</text:p></table:table-cell>' % escape(v)\n"
               "body = ''.join('<table:table-row>' + ''.join(cell(v) for v in r) + "
               "'</table:table-row>' for r in rows)\n"
               "content = ('<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-content "
               "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
               "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
               "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
               "office:version=\"1.2\">"
               "<office:body><office:spreadsheet><table:table table:name=\"list\">' + body + "
               "'</table:table><table:table "
               "table:name=\"second\"><table:table-row><table:table-cell "
               "office:value-type=\"string\"><text:p>x</text:p></table:table-cell></"
               "table:table-row>"
               "</table:table></office:spreadsheet></office:body></office:document-content>')\n"
               "manifest = ('<?xml version=\"1.0\" encoding=\"UTF-8\"?><manifest:manifest "
               "xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" "
               "manifest:version=\"1.2\">"
               "<manifest:file-entry manifest:full-path=\"/\" "
               "manifest:media-type=\"application/vnd.oasis.opendocument.spreadsheet\"/>"
               "<manifest:file-entry manifest:full-path=\"content.xml\" "
               "manifest:media-type=\"text/xml\"/>"
               "</manifest:manifest>')\n"
               "with zipfile.ZipFile('%2', 'w') as z:\n"
               "    z.writestr(zipfile.ZipInfo('mimetype'), "
               "'application/vnd.oasis.opendocument.spreadsheet')\n"
               "    z.writestr('META-INF/manifest.xml', manifest)\n"
               "    z.writestr('content.xml', content)\n")
        .arg(QString::fromUtf8(kRows), path);
}

}  // namespace

TEST(ListLoader, EachWorkbookFormatReadsTheFirstSheetAlike) {
    test::TempFolder dir;
    struct Format {
        const char* name;
        QString (*script)(const QString&);  // nullptr: written with libxlsxwriter
    };
    const Format formats[] = {
        {"list.xlsx", nullptr}, {"list.xls", xlsScript}, {"LIST.ODS", odsScript}};
    for (const Format& f : formats) {
        SCOPED_TRACE(f.name);
        const QString path = dir.file(QString::fromLatin1(f.name));
        if (f.script)
            python(f.script(path));
        else
            writeXlsx(path);
        const sheets::LoadedList r = sheets::loadCompetitorList(path, ListKind::SajWorkbook);
        ASSERT_TRUE(r.loaded) << r.error.toStdString();
        const auto& rows = r.list.rows;
        // The fifth data row has no name: four rows, and the two rows with
        // content after it are named.
        ASSERT_EQ(rows.size(), 4u);
        EXPECT_EQ(rows[0].cells[0], u8("12345"));
        EXPECT_EQ(rows[1].cells[0], u8("012345"));  // text stays text
        EXPECT_EQ(rows[0].cells[11], u8("1250"));
        EXPECT_EQ(rows[1].cells[11], u8("12.5"));
        EXPECT_EQ(rows[0].cells[16], u8("1"));
        EXPECT_EQ(rows[0].cells[18], u8("ﾊｸﾊﾞ"));
        EXPECT_EQ(rows[3].cells[3], u8("=高橋"));  // a name, never a formula
        EXPECT_EQ(rows[3].fileRow, 5);
        ASSERT_EQ(r.list.warnings.size(), 1);
        EXPECT_TRUE(r.list.warnings[0].contains(u8("6 行目")));
        EXPECT_TRUE(r.list.warnings[0].contains(u8("2 行あります")));

        // The own format reads columns A to E and stops at an empty A.
        const sheets::LoadedList own = sheets::loadCompetitorList(path, ListKind::Own);
        ASSERT_TRUE(own.loaded);
        EXPECT_EQ(own.list.rows.size(), 2u);
        EXPECT_EQ(own.list.rows[0].cells.size(), 5);

        EXPECT_EQ(sheets::loadCompetitorList(path, ListKind::SajText).error,
                  sheets::notTextMessage());
    }
}

TEST(ListLoader, TextInEveryEncodingReadsTheSame) {
    test::TempFolder dir;
    const QString text = u8("髙橋 ①,白馬ＳＣ,2,ﾀｶﾊｼ\r\n伊藤,蔵王,1\r\n");
    dir.write(QStringLiteral("a.txt"), store::cp932::encode(text));
    dir.write(QStringLiteral("b.CSV"), text.toUtf8());
    dir.write(QStringLiteral("c.txt"), "\xEF\xBB\xBF" + text.toUtf8());
    for (const char* name : {"a.txt", "b.CSV", "c.txt"}) {
        const sheets::LoadedList r =
            sheets::loadCompetitorList(dir.file(QString::fromLatin1(name)), ListKind::Own);
        ASSERT_TRUE(r.loaded) << name;
        ASSERT_EQ(r.list.rows.size(), 2u) << name;
        EXPECT_EQ(r.list.rows[0].cells[0], u8("髙橋 ①")) << name;
        EXPECT_EQ(r.list.rows[1].cells[2], u8("1")) << name;
    }
}

TEST(ListLoader, HostileAndWrongFilesAreRefusedWithTheirReason) {
    test::TempFolder dir;
    writeXlsx(dir.file(QStringLiteral("list.xlsx")));
    QByteArray whole = dir.read(QStringLiteral("list.xlsx"));
    dir.write(QStringLiteral("truncated.xlsx"), whole.left(whole.size() / 2));
    dir.write(QStringLiteral("text.xls"), "SAJ,FIS,AL\r\n1,2,3\r\n");
    dir.write(QStringLiteral("list.pdf"), "%PDF-1.4");
    QStringList many;
    for (int i = 1; i <= 5000; ++i) many << QStringLiteral("選手%1,所属,1").arg(i);
    dir.write(QStringLiteral("many.txt"), many.join(u'\n').toUtf8());
    lxw_workbook* blank =
        workbook_new(QFile::encodeName(dir.file(QStringLiteral("empty.xlsx"))).constData());
    workbook_add_worksheet(blank, nullptr);
    ASSERT_EQ(workbook_close(blank), LXW_NO_ERROR);
    // openpyxl keeps its strings in the cells, which the reader leaves out:
    // refused, never read as a list without names.
    python(QStringLiteral("import openpyxl\nwb = openpyxl.Workbook()\nwb.active.append(['SAJ'])\n"
                          "wb.active.append(['1', '', '', '佐藤'])\nwb.save('%1')\n")
               .arg(dir.file(QStringLiteral("inline.xlsx"))));

    struct Case {
        const char* file;
        ListKind kind;
        QString expected;  // a part of the message
    };
    const Case cases[] = {
        {"truncated.xlsx", ListKind::SajWorkbook,
         u8("truncated.xlsx: ワークブックとして読めません")},
        {"inline.xlsx", ListKind::SajWorkbook, u8("保存し直してください")},
        {"text.xls", ListKind::SajWorkbook, u8("text.xls: ワークブックとして読めません")},
        {"list.pdf", ListKind::Own, sheets::unsupportedTypeMessage()},
        {"missing.txt", ListKind::Own, u8("missing.txt: 開けません")},
        {"many.txt", ListKind::Own, u8("5000 行")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const sheets::LoadedList r =
            sheets::loadCompetitorList(dir.file(QString::fromLatin1(c.file)), c.kind);
        EXPECT_FALSE(r.loaded);
        EXPECT_TRUE(r.error.contains(c.expected)) << r.error.toStdString();
        EXPECT_TRUE(r.list.rows.empty());
    }
    // An empty sheet is an empty list: storing it is refused later.
    const sheets::LoadedList empty =
        sheets::loadCompetitorList(dir.file(QStringLiteral("empty.xlsx")), ListKind::Own);
    EXPECT_TRUE(empty.loaded) << empty.error.toStdString();
    EXPECT_TRUE(empty.list.rows.empty());
}
