// A competitor list read from text or from a worksheet's cells, sorted by
// points and stored as the master: the reading rules, the records each row
// becomes, the master that survives a failed or refused import, and the
// file for the timing side.

#include "core/competitors/MasterImport.h"
#include "core/store/Cp932.h"
#include "core/store/Platform.h"
#include "core/store/SessionStore.h"
#include "core/store/StoreError.h"
#include "EventRecords.h"
#include "FailOnMessage.h"
#include "RecordingMessenger.h"
#include "TempFolder.h"
#include "UnlockedFolder.h"

#include <gtest/gtest.h>

using namespace ginrei;
using competitors::ImportList;
using competitors::ListKind;
using competitors::SortKey;

namespace {

QString u8(const char* s) {
    return QString::fromUtf8(s);
}

// The cells of column `col` (1-based) of every row, in the stored order.
QStringList column(const ImportList& list, int col) {
    QStringList out;
    for (const auto& row : list.rows) out << row.cells[col - 1];
    return out;
}

// An SAJ text line whose only filled cells are the kanji name (column 4)
// and the SL points (column 12).
QString sajLine(const char* name, const char* slPoints) {
    // Eighteen empty cells joined by 17 commas; index 3 is column 4 and index 11 is column 12.
    QStringList cells(18);
    cells[3] = u8(name);
    cells[11] = u8(slPoints);
    return cells.join(u',');
}

}  // namespace

// Each line must give exactly one row with columnCount(kind) cells, and only the listed columns
// are checked. For example, in "a,,,n,,,,,,,,,,,,,,x,y" the first 17 commas close columns 1 to 17,
// so the rest, "x,y", is column 18 whole. Case one shows that SajText rows have a 19th column that
// stays empty when read from text, column 1 keeps its spaces, and the kana in column 18 loses its
// trailing spaces. In case three, the space after the name in column 4 is dropped too.
TEST(ImportText, LinesSplitIntoColumnsByKind) {
    struct Case {
        const char* what;
        ListKind kind;
        const char* line;
        std::vector<std::pair<int, const char*>> cells;  // column, text
    };
    const Case cases[] = {
        {"17 commas fill columns 1 to 18, only the 18th trimmed",
         ListKind::SajText,
         " 01234 ,F1,YAMADA Taro,山田 太郎,JPN,長野県,1,2,3,4,5,6,7,8,白馬ＳＣ,900101,1,ﾔﾏﾀﾞ ﾀﾛｳ  ",
         {{1, " 01234 "},
          {4, "山田 太郎"},
          {15, "白馬ＳＣ"},
          {17, "1"},
          {18, "ﾔﾏﾀﾞ ﾀﾛｳ"},
          {19, ""}}},
        {"commas past the 17th stay in column 18",
         ListKind::SajText,
         "a,,,n,,,,,,,,,,,,,,x,y",
         {{1, "a"}, {4, "n"}, {18, "x,y"}}},
        {"an SAJ line with fewer fields fills its columns in order",
         ListKind::SajText,
         "0001,,ITO,伊藤 ",
         {{1, "0001"}, {3, "ITO"}, {4, "伊藤"}, {18, ""}}},
        {"read as kind 1, 18 commas fill all 19 columns",
         ListKind::SajWorkbook,
         "c,,,n,,,,,,,,,,,,,,kana,ｼﾛｳﾏ ",
         {{18, "kana"}, {19, "ｼﾛｳﾏ"}}},
        {"own format: all five columns, the last without a comma",
         ListKind::Own,
         "佐藤 一郎,白馬ＳＣ,2,ｻﾄｳ ｲﾁﾛｳ,ﾊｸﾊﾞ",
         {{1, "佐藤 一郎"}, {2, "白馬ＳＣ"}, {3, "2"}, {4, "ｻﾄｳ ｲﾁﾛｳ"}, {5, "ﾊｸﾊﾞ"}}},
        {"own format: two commas keep the class",
         ListKind::Own,
         "佐藤,白馬ＳＣ,3",
         {{1, "佐藤"}, {2, "白馬ＳＣ"}, {3, "3"}, {4, ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The test checks the row and cell counts before comparing cells, so a short row stops the
        // case instead of indexing past its cells.
        const ImportList list = competitors::listFromText(u8(c.line), c.kind);
        ASSERT_EQ(list.rows.size(), 1u);
        ASSERT_EQ(list.rows[0].cells.size(), competitors::columnCount(c.kind));
        for (const auto& [col, text] : c.cells)
            EXPECT_EQ(list.rows[0].cells[col - 1], u8(text)) << col;
    }
}

TEST(ImportText, EveryLineIsARowAndEncodingsAreDetected) {
    // A trailing empty line is a row of its own; the break ending the last
    // line opens none. CR LF, LF and CR all end lines.
    const ImportList list =
        competitors::listFromText(u8("一,a\r\n二,b\n\r三,c\r\n\r\n"), ListKind::Own);
    EXPECT_EQ(column(list, 1), (QStringList{u8("一"), u8("二"), QString(), u8("三"), QString()}));
    // fileRow is the 1-based line number with empty lines counted, so "三" is row 4.
    EXPECT_EQ(list.rows[3].fileRow, 4);

    const QString text = u8("髙橋 ①,ｶﾅ～\r\n");
    const QByteArray cp932 = store::cp932::encode(text);
    // The same text must come back whether the bytes are CP932, plain UTF-8, or UTF-8 after the EF
    // BB BF byte-order mark.
    EXPECT_EQ(competitors::decodeListText(cp932), text);
    EXPECT_EQ(competitors::decodeListText(text.toUtf8()), text);
    EXPECT_EQ(competitors::decodeListText("\xEF\xBB\xBF" + text.toUtf8()), text);
}

TEST(ImportSort, PointsAscendingStableAndBackToTheFileOrder) {
    // Trace of the SL sort: 1250 and full-width 1250 compare equal, so 丙 stays before 戊 in file
    // order. Next come 甲 and 己 at 3000, then the pointless rows 乙 (blank) and 丁 (0, emptied) in
    // file order. An empty returned list means no warnings.
    ImportList list = competitors::listFromText(
        QStringList{sajLine("甲", "3000"), sajLine("乙", ""), sajLine("丙", "1250"),
                    sajLine("丁", "0"), sajLine("戊", "１２５０"), sajLine("己", "3000")}
            .join(u'\n'),
        ListKind::SajText);
    EXPECT_TRUE(competitors::sortByPoints(list, SortKey::SL).isEmpty());
    // Equal points keep the file's order; rows without points come last,
    // also in the file's order; the 0 is emptied like a blank.
    EXPECT_EQ(column(list, 4),
              (QStringList{u8("丙"), u8("戊"), u8("甲"), u8("己"), u8("乙"), u8("丁")}));
    EXPECT_EQ(column(list, 12),
              (QStringList{u8("1250"), u8("１２５０"), u8("3000"), u8("3000"), {}, {}}));

    // Sorting by Original restores file order, and 丁's points cell shows "0" again, so emptying
    // the zero for the sort does not lose the cell's text.
    competitors::sortByPoints(list, SortKey::Original);
    EXPECT_EQ(column(list, 4),
              (QStringList{u8("甲"), u8("乙"), u8("丙"), u8("丁"), u8("戊"), u8("己")}));
    EXPECT_EQ(column(list, 12)[3], u8("0"));
}

TEST(ImportSort, APointsCellThatIsNoNumberIsNamedAndKept) {
    ImportList list = competitors::listFromText(
        QStringList{sajLine("甲", "12pt"), sajLine("乙", "800")}.join(u'\n'), ListKind::SajText);
    // A non-number points cell gives one warning naming its row ("1 行目") and its text. The row
    // sorts after the numbered rows and keeps its text unchanged.
    const QStringList warnings = competitors::sortByPoints(list, SortKey::SL);
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].contains(u8("1 行目"))) << warnings[0].toStdString();
    EXPECT_TRUE(warnings[0].contains(u8("12pt")));
    EXPECT_EQ(column(list, 4), (QStringList{u8("乙"), u8("甲")}));
    EXPECT_EQ(column(list, 12)[1], u8("12pt"));
}

TEST(ImportSheet, StopsAtTheFirstRowWithoutANameAndSaysWhatFollows) {
    // Every row has a code in column 1, so only the name column (index 3) decides where reading
    // stops.
    auto row = [](const char* name) {
        QStringList cells(competitors::SajColumns);
        cells[3] = u8(name);
        cells[0] = u8("0001");
        return cells;
    };
    std::vector<QStringList> sheet{row("氏名"), row("一"), row("二"),     row("三"), row("四"),
                                   row(" "),    row("六"), QStringList(), row("八")};
    // Row 1 is the header and is skipped, so the first record has fileRow 2. Rows 2 to 5 are read,
    // and row 6, whose name is only a space, stops the import. The warning names row 6 and "2 行",
    // the named rows 7 and 9 that follow it; the empty row 8 does not count.
    const ImportList list = competitors::listFromSheet(sheet, ListKind::SajWorkbook);
    EXPECT_EQ(column(list, 4), (QStringList{u8("一"), u8("二"), u8("三"), u8("四")}));
    EXPECT_EQ(list.rows[0].fileRow, 2);
    ASSERT_EQ(list.warnings.size(), 1);
    EXPECT_TRUE(list.warnings[0].contains(u8("6 行目"))) << list.warnings[0].toStdString();
    EXPECT_TRUE(list.warnings[0].contains(u8("2 行"))) << list.warnings[0].toStdString();

    // A sheet that simply ends says nothing; short rows read as blanks.
    const ImportList own = competitors::listFromSheet(
        {QStringList{u8("氏名")}, QStringList{u8("一"), u8("所属")}}, ListKind::Own);
    EXPECT_TRUE(own.warnings.isEmpty());
    // The second sheet row has two cells and is padded to Own's five columns with empty strings.
    EXPECT_EQ(own.rows[0].cells, (QStringList{u8("一"), u8("所属"), {}, {}, {}}));
}

TEST(ImportRecords, EveryRecordStartsBlankAndTakesItsColumns) {
    const ImportList saj = competitors::listFromText(
        u8("012345,F9,SATO Ken,佐藤 健,JPN,長野県,11,12,13,14,21,22,23,24,白馬ＳＣ,900101,３,ｻﾄｳ "
           "ｹﾝ,ﾊｸﾊﾞ"),
        ListKind::SajWorkbook);
    QStringList warnings;
    // importedRecords fills the warnings passed by pointer. In this 19-field SajWorkbook line, the
    // points in columns 7, 10, 11 and 14 become fisPointsDH, fisPointsSG, sajPointsDH and
    // sajPointsSG. Column 17's full-width "３" becomes the class number "3".
    const auto records = competitors::importedRecords(saj, &warnings);
    ASSERT_EQ(records.size(), 1);
    const auto& r = records[0];
    EXPECT_EQ(r.sajCode, u8("012345"));
    EXPECT_EQ(r.nameEnglish, u8("SATO Ken"));
    EXPECT_EQ(r.nameKanji, u8("佐藤 健"));
    EXPECT_EQ(r.countryEnglish, u8("JPN"));
    EXPECT_EQ(r.prefecture, u8("長野県"));
    EXPECT_EQ(QStringList({r.fisPointsDH, r.fisPointsSG, r.sajPointsDH, r.sajPointsSG}),
              QStringList({u8("11"), u8("14"), u8("21"), u8("24")}));
    EXPECT_EQ(r.affiliation, u8("白馬ＳＣ"));
    EXPECT_EQ(r.birthDate, u8("900101"));
    EXPECT_EQ(r.classNo, u8("3"));  // full-width digits are a class number
    EXPECT_EQ(r.nameKana, u8("ｻﾄｳ ｹﾝ"));
    EXPECT_EQ(r.affiliationKana, u8("ﾊｸﾊﾞ"));
    EXPECT_TRUE(warnings.isEmpty());

    // Nothing else is filled: the stored bytes are blanks apart from the
    // columns and the entry flags "0".
    const QByteArray bytes = store::encodeRecord(r);
    EXPECT_EQ(bytes.mid(0, 6), QByteArray(6, ' '));      // spareNo
    EXPECT_EQ(bytes.mid(92, 23), QByteArray(23, ' '));   // spareText
    EXPECT_EQ(bytes.mid(123, 8), QByteArray(8, ' '));    // region
    EXPECT_EQ(bytes.mid(199, 20), QByteArray(20, ' '));  // countryJapanese
    EXPECT_EQ(bytes.mid(281, 4), QByteArray("0000"));    // entry flags

    const auto own = competitors::importedRecords(
        competitors::listFromText(u8("鈴木,クラブ,1,ｽｽﾞｷ,ｸﾗﾌﾞ"), ListKind::Own));
    const QByteArray ownBytes = store::encodeRecord(own[0]);
    // An Own list has no points columns, so all eight points fields (bytes 219–274, 7 bytes each)
    // stay blank.
    EXPECT_EQ(ownBytes.mid(219, 56), QByteArray(56, ' '));  // the eight points fields
    EXPECT_EQ(own[0].affiliationKana, u8("ｸﾗﾌﾞ"));
}

TEST(ImportRecords, LongCellsAreNamedAndUnencodableOnesRefusedByRow) {
    QStringList warnings;
    // An over-long name gives one warning for row 1 and is cut to fit the 20-byte kanji-name field
    // at bytes 72–91. That is ten characters at two CP932 bytes each.
    const auto records = competitors::importedRecords(
        competitors::listFromText(u8("長い名前の選手さんですよね本当に長い,所属"), ListKind::Own),
        &warnings);
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].contains(u8("1 行目")));
    EXPECT_EQ(store::encodeRecord(records[0]).mid(72, 20),
              store::cp932::encode(u8("長い名前の選手さんで")));

    try {
        // The emoji has no CP932 encoding. The whole call throws EncodingError naming row 2, so no
        // record is returned for the valid row 1 either.
        competitors::importedRecords(competitors::listFromText(u8("一\n二😀"), ListKind::Own));
        FAIL() << "an emoji was accepted";
    } catch (const store::EncodingError& e) {
        EXPECT_TRUE(e.message().contains(u8("2 行目"))) << e.message().toStdString();
    }
}

namespace {

// An event folder with three registered competitors.
struct EventWithCompetitors {
    test::TempFolder dir;
    Session session;
    EventWithCompetitors() {
        test::openEventFolder(session, dir.path());
        for (int n = 1; n <= 3; ++n) test::enterCompetitor(session.folder, n, QStringLiteral("1"));
        store::countCompetitors(session);
    }
    QByteArray master() const { return dir.read(QStringLiteral("Master.dat")); }
};

// Builds Own rows 選手1..選手N, each with a club and class 1.
ImportList ownList(int rows) {
    QStringList lines;
    for (int i = 1; i <= rows; ++i) lines << QStringLiteral("選手%1,クラブ,1").arg(i);
    return competitors::listFromText(lines.join(u'\n'), ListKind::Own);
}

}  // namespace

TEST(ImportStore, RefusalsLeaveTheMasterByteIdentical) {
    EventWithCompetitors f;
    const QByteArray before = f.master();
    test::RecordingMessenger messenger;

    // Each refusal is checked against the bytes captured first. An empty list gives Empty and one
    // message, and 1000 rows give TooMany with a message naming 1000.
    EXPECT_EQ(competitors::storeAsMaster(f.session, ImportList{}, messenger, true),
              competitors::StoreOutcome::Empty);
    EXPECT_EQ(messenger.take(), QStringList{u8("クラス登録をしてください。")});

    EXPECT_EQ(competitors::storeAsMaster(f.session, ownList(1000), messenger, true),
              competitors::StoreOutcome::TooMany);
    EXPECT_TRUE(messenger.take().value(0).contains(u8("1000")));

    // The recorded "no" answers the question, which names the three competitors already stored,
    // and the import returns Declined.
    messenger.answers = {false};
    EXPECT_EQ(competitors::storeAsMaster(f.session, ownList(2), messenger, false),
              competitors::StoreOutcome::Declined);
    EXPECT_TRUE(messenger.take().value(0).contains(u8("3 人")));

    EXPECT_THROW(competitors::storeAsMaster(
                     f.session, competitors::listFromText(u8("😀"), ListKind::Own), messenger, true),
                 store::EncodingError);

    // A rename that fails leaves the old master whole and open.
    store::platform::setReplaceHookForTesting([](const QString&, const QString&, QString* error) {
        *error = QStringLiteral("simulated");
        return false;
    });
    EXPECT_THROW(competitors::storeAsMaster(f.session, ownList(2), messenger, true),
                 store::StoreError);
    store::platform::setReplaceHookForTesting({});
    EXPECT_EQ(f.master(), before);
    EXPECT_EQ(f.session.folder.loadCompetitor(3).nameKanji.trimmed(), u8("選手3"));
}

TEST(ImportStore, ReplacingAStartedEventAsksAndUnregistersTheStartList) {
    EventWithCompetitors f;
    // A registered start list is saved so the import has more to replace. The one "yes" answer
    // covers the single question, which mentions the registration numbers; after the import the
    // start list is unregistered again.
    f.session.progress.startListRegistered = 1;
    store::saveProgress(f.session);
    test::RecordingMessenger messenger;
    messenger.answers = {true};

    EXPECT_EQ(competitors::storeAsMaster(f.session, ownList(999), messenger, false),
              competitors::StoreOutcome::Stored);
    const QStringList asked = messenger.take();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].contains(u8("登録番号"))) << asked[0].toStdString();
    EXPECT_EQ(f.session.folder.loadProgress().startListRegistered, 0);
    EXPECT_EQ(f.session.competitorCount, 999);
    // 999 rows are accepted, and the file holds exactly 999 records of CompetitorRecord::Size
    // bytes. No Mastert.dat is left in the folder.
    EXPECT_EQ(f.master().size(), 999 * store::CompetitorRecord::Size);
    EXPECT_EQ(f.session.folder.loadCompetitor(999).nameKanji.trimmed(), u8("選手999"));
    EXPECT_FALSE(f.dir.exists(QStringLiteral("Mastert.dat")));
}

TEST(ImportStore, AnEmptyFolderIsFilledWithoutAQuestionButTimesAreAskedAbout) {
    test::TempFolder dir;
    Session session;
    test::openEventFolder(session, dir.path());
    test::FailOnMessage quiet;
    // An empty folder is stored with FailOnMessage as the messenger, even though the last argument
    // is false.
    EXPECT_EQ(competitors::storeAsMaster(session, ownList(2), quiet, false),
              competitors::StoreOutcome::Stored);

    // No competitors but a time stored under a bib: still a question.
    test::TempFolder timed;
    Session other;
    test::openEventFolder(other, timed.path());
    test::saveRace(other.folder, 5, "059.87 ", 0);
    // A folder with no competitors but a time saved under bib 5 still reports startListOrTimes,
    // with a competitor count of 0.
    EXPECT_TRUE(competitors::whatImportReplaces(other.folder).startListOrTimes);
    EXPECT_EQ(competitors::whatImportReplaces(other.folder).competitors, 0);
}

TEST(ImportTimerFile, EighteenFieldsALineInCp932) {
    ImportList list = competitors::listFromText(
        u8("一,a,1,ｲﾁ\n二,b,1,ﾆ\n三,c,1,ｻﾝ\n四,d,1,ｼ\n五,e,1,ｺﾞ\n六,f,1,ﾛｸ\n七,白馬ＳＣ,2, "),
        ListKind::Own);
    // Row 2's name is given a comma and a CR LF inside the cell.
    list.rows[1].cells[0] = u8("二,\r\n郎");  // as a workbook cell may hold it
    const QByteArray bytes = competitors::timerFileBytes(list);
    const QList<QByteArray> lines = bytes.split('\n');
    // Each of the seven lines ends in CR LF, so splitting at LF gives eight parts with an empty
    // last part. Each line has 17 commas, which makes 18 fields.
    ASSERT_EQ(lines.size(), 8);  // seven lines, each ended by CR LF
    EXPECT_TRUE(lines[7].isEmpty());
    // Row 7 is written as registration number 000007 padded to six digits. Its blank kana comes
    // out as "ｱ".
    EXPECT_EQ(lines[6], store::cp932::encode(u8("000007, , ,七,,,,,,,,,,,白馬ＳＣ,,2,ｱ\r")));
    for (int i = 0; i < 7; ++i) {
        EXPECT_TRUE(lines[i].endsWith('\r'));
        EXPECT_EQ(lines[i].count(','), 17) << i;
    }
    // Inside the cell, the comma becomes a full-width comma and the CR and LF each become a space.
    EXPECT_EQ(store::cp932::decode(lines[1]).section(u',', 3, 3), u8("二，  郎"));

    // A bare name is placed in the event folder with ".txt" added. A full path with its own
    // extension is returned as given.
    EXPECT_EQ(competitors::timerFilePath(QStringLiteral("/ev"), QStringLiteral("seiko")),
              QStringLiteral("/ev/seiko.txt"));
    EXPECT_EQ(competitors::timerFilePath(QStringLiteral("/ev"), QStringLiteral("/tmp/a.TXT")),
              QStringLiteral("/tmp/a.TXT"));
}
