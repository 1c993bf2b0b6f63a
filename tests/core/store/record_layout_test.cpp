// Every record type against a fixture assembled field by field from the
// layout tables of the data files (name, offset, width, type, a value).
// The fixture bytes come from the test's own cp932 / little-endian helpers,
// never from the record code; each record must decode the fixture to the
// values and encode the values back to exactly the fixture.

#include "core/store/CompetitorRecords.h"
#include "core/store/RaceRecords.h"
#include "core/store/SettingsRecords.h"
#include "core/store/ShellRecords.h"
#include "FailOnMessage.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

using namespace ginrei::store;
using ginrei::test::le16;
using ginrei::test::lef32;
using ginrei::test::sjis;

namespace {

// Chooses how a Field's value is turned into fixture bytes and compared after decoding.
enum class Kind { Text, Int16, Float32 };

// Each kind keeps its value as text, so a single map type can carry values for every kind of
// field.
struct Field {
    QString name;
    int offset;
    int width;
    Kind kind;
    QString value;  // text as stored (untrimmed on read), or the number
};

// Text fields take their width from the layout table. i16 and f32 fix it at 2 and 4 bytes.
Field text(const char* name, int offset, int width, const char* utf8) {
    return {QString::fromLatin1(name), offset, width, Kind::Text, QString::fromUtf8(utf8)};
}
Field i16(const char* name, int offset, int value) {
    return {QString::fromLatin1(name), offset, 2, Kind::Int16, QString::number(value)};
}
Field f32(const char* name, int offset, float value) {
    return {QString::fromLatin1(name), offset, 4, Kind::Float32, QString::number(value)};
}
// Builds the names of numbered fields; for example, ("juryName", 3) gives "juryName3".
QString indexed(const char* base, int i) {
    return QString::fromLatin1(base) + QString::number(i);
}

// The fixture: the fields' bytes one after the other. The offsets of the
// table are checked on the way, so a slip in copying the table shows.
QByteArray fixture(const std::vector<Field>& fields) {
    QByteArray b;
    for (const Field& f : fields) {
        // The fields must follow one another without gaps: a field's offset must equal the bytes
        // built so far. After a 6-byte text at 0, for instance, the next field must be at 6.
        EXPECT_EQ(b.size(), f.offset) << "layout table: " << f.name.toStdString();
        switch (f.kind) {
            case Kind::Text:
                b += sjis(f.value.toUtf8().constData(), f.width);
                break;
            case Kind::Int16:
                b += le16(f.value.toInt());
                break;
            case Kind::Float32:
                b += lef32(f.value.toFloat());
                break;
        }
    }
    return b;
}

// Reads a record's fields into name -> value, as the record holds them.
struct ValueReader {
    // Keyed by the name the record reports. A name visited twice overwrites its earlier entry, so
    // a duplicate shows up as too few entries in the size check.
    std::map<QString, QString> values;
    std::map<QString, std::pair<int, int>> placement;  // offset, width
    void text(FieldName n, int off, int w, const QString& v) { add(n, off, w, v); }
    void int16(FieldName n, int off, const int16_t& v) { add(n, off, 2, QString::number(v)); }
    void float32(FieldName n, int off, const float& v) { add(n, off, 4, QString::number(v)); }
    void add(FieldName n, int off, int w, const QString& v) {
        values[n.toString()] = v;
        placement[n.toString()] = {off, w};
    }
};

// Sets a record's fields from name -> value.
struct ValueWriter {
    const std::map<QString, QString>* values;
    // at() throws std::out_of_range if the record visits a field that the table lacks, so an extra
    // field fails the test.
    void text(FieldName n, int, int, QString& v) { v = values->at(n.toString()); }
    void int16(FieldName n, int, int16_t& v) {
        // The parsed int is cast down to int16_t, so table values must fit in 16 bits, as -3 and
        // 1330 do.
        v = static_cast<int16_t>(values->at(n.toString()).toInt());
    }
    void float32(FieldName n, int, float& v) { v = values->at(n.toString()).toFloat(); }
};

template <class R>
void checkLayout(const std::vector<Field>& fields) {
    const QByteArray bytes = fixture(fields);
    // Stops the check if the table does not fill the whole record, before decoding reads bytes the
    // table never placed.
    ASSERT_EQ(bytes.size(), R::Size);

    // Decoding: every field of the table, at its offset, with its value.
    R decoded = decodeRecord<R>(bytes);
    ValueReader reader;
    decoded.visit(reader);
    // A duplicate or missing name in the record's visit() changes this count, even if every table
    // name is found.
    ASSERT_EQ(reader.values.size(), fields.size());
    std::map<QString, QString> expected;
    for (const Field& f : fields) {
        SCOPED_TRACE(f.name.toStdString());
        ASSERT_EQ(reader.values.count(f.name), 1u);
        EXPECT_EQ(reader.placement[f.name], std::make_pair(f.offset, f.width));
        QString want = f.value;
        if (f.kind == Kind::Text) {
            // Read back with its padding blanks.
            const int pad = f.width - static_cast<int>(sjis(f.value.toUtf8().constData()).size());
            want += QString(pad, u' ');
        }
        EXPECT_EQ(reader.values[f.name], want);
        expected[f.name] = f.value;
    }
    // fieldNames<R>() must list as many fields as visit() reports.
    EXPECT_EQ(fieldNames<R>().size(), static_cast<qsizetype>(fields.size()));

    // Encoding the values (unpadded, as a screen would hold them) gives the
    // fixture byte for byte.
    R built;
    // The writer is given values without padding, so encoding must add the blanks itself to
    // reproduce the fixture.
    ValueWriter writer{&expected};
    built.visit(writer);
    // Comparing as spaced hex makes a failure show which byte differs.
    EXPECT_EQ(encodeRecord(built).toHex(' '), bytes.toHex(' '));

    // An empty record (past the end of a file) reads as blanks and zeros.
    ValueReader empty;
    decodeRecord<R>(QByteArray()).visit(empty);
    for (const Field& f : fields) {
        // After an empty decode, text fields must read as blanks of their full width and numbers
        // as "0".
        const QString zero = f.kind == Kind::Text ? QString(f.width, u' ') : QStringLiteral("0");
        EXPECT_EQ(empty.values[f.name], zero) << f.name.toStdString();
    }
}

}  // namespace

// FolderRecord is a single 60-byte text field. The path includes a space and kanji, so multibyte
// encoding is exercised.
TEST(RecordLayout, ShellRecords) {
    checkLayout<FolderRecord>({text("folderPath", 0, 60, "/home/timing/2025 市民大会")});
    // Four int16 flags at offsets 0 to 6 make an 8-byte record.
    checkLayout<ProgressRecord>({i16("timeDataCleared", 0, 1), i16("settingsSaved", 2, 1),
                                 i16("startListRegistered", 4, 0), i16("secondRunState", 6, 2)});
}

// Fields run from 0 to 284, so the record is 285 bytes. Half-width kana take one byte each, so
// "ﾔﾏﾀﾞ ﾀﾛｳ" is 8 bytes of its 30.
TEST(RecordLayout, CompetitorRecord) {
    checkLayout<CompetitorRecord>({
        text("spareNo", 0, 6, "0"),
        text("sajCode", 6, 6, "001234"),
        text("nameEnglish", 12, 30, "YAMADA Taro"),
        text("nameKana", 42, 30, "ﾔﾏﾀﾞ ﾀﾛｳ"),
        text("nameKanji", 72, 20, "山田　太郎"),
        text("spareText", 92, 23, "reserved"),
        text("prefecture", 115, 8, "長野県"),
        text("region", 123, 8, "北信越"),
        text("affiliation", 131, 28, "野沢温泉スキークラブ"),
        text("affiliationKana", 159, 30, "ﾉｻﾞﾜｵﾝｾﾝｽｷｰｸﾗﾌﾞ"),
        text("classNo", 189, 2, "10"),
        text("countryEnglish", 191, 8, "JPN"),
        text("countryJapanese", 199, 20, "日本"),
        text("fisPointsDH", 219, 7, "1"),
        text("fisPointsSL", 226, 7, "2"),
        text("fisPointsGS", 233, 7, "3"),
        text("fisPointsSG", 240, 7, "4"),
        text("sajPointsDH", 247, 7, "2345"),
        text("sajPointsSL", 254, 7, "1234"),
        text("sajPointsGS", 261, 7, "0"),
        text("sajPointsSG", 268, 7, "9876543"),
        text("birthDate", 275, 6, "050312"),
        text("entryDH", 281, 1, "0"),
        text("entrySL", 282, 1, "1"),
        text("entryGS", 283, 1, "1"),
        text("entrySG", 284, 1, "0"),
    });
}

TEST(RecordLayout, ClassStartAndSecondRunRecords) {
    // ClassRecord is 64 bytes. BibClassRecord mixes 24 bytes of text with two int16 fields, for 28
    // bytes in all.
    checkLayout<ClassRecord>(
        {text("classSpare", 0, 32, "spare"), text("className", 32, 32, "少年男子")});
    checkLayout<BibClassRecord>({text("className", 0, 20, "一般女子"), text("sex", 20, 4, "女"),
                                 i16("firstRegNo", 24, 101), i16("lastRegNo", 26, 999)});
    checkLayout<NameListRecord>({text("placeName", 0, 8, "神奈川県")});
    checkLayout<StartSlotRecord>({text("regNo", 0, 3, "12")});
    checkLayout<CutParameters>({i16("startLimit", 0, 30), i16("reverseCount", 2, 15)});
}

// The six text fields make a 22-byte record, and FinishOrderRecord is 4 bytes.
TEST(RecordLayout, RaceRecords) {
    checkLayout<RaceRecord>({text("run1Time", 0, 7, "123.45"), text("run2Time", 7, 7, "059.99"),
                             text("run1Status", 14, 2, "3"), text("run1Gate", 16, 2, "12"),
                             text("run2Status", 18, 2, "99"), text("run2Gate", 20, 2, "7")});
    checkLayout<RankEntryRecord>({i16("entryClass", 0, 3), i16("entryBib", 2, 512)});
    checkLayout<FinishOrderRecord>({text("arrivalBib", 0, 3, "305"), text("announced", 3, 1, "1")});
    checkLayout<ClassConditionsRecord>({
        text("gateCount", 0, 5, "45"),
        text("turnCount", 5, 5, "43"),
        text("startTime", 10, 5, "10:00"),
        text("finishTime", 15, 5, "11:30"),
        text("weather", 20, 10, "晴れ"),
        text("snow", 30, 10, "圧雪"),
        text("startTemperature", 40, 5, "-5.5"),
        text("finishTemperature", 45, 5, "-2"),
    });
}

// The text fields fill bytes 0 to 95, then int16 and float32 values follow up to byte 149.
// Negative floats and the negative zValue check that the sign survives both ways.
TEST(RecordLayout, EventSettings) {
    checkLayout<EventSettings>({
        text("eventName", 0, 40, "第１回　市民スキー大会"),
        text("venue", 40, 30, "白馬村"),
        text("eventDate", 70, 10, "2025/02/09"),
        text("displayTitle", 80, 16, "市民大会"),
        i16("splitCount", 96, 2),
        i16("secondRunLimit", 98, 30),
        i16("codexNo", 100, 1234),
        i16("bibOffsetSetting", 102, 100),
        f32("minPenalty", 104, 0.25f),
        f32("maxPenalty", 108, 270.0f),
        f32("maxPenaltyLimit", 112, -1.5f),
        f32("addValue", 116, 12.75f),
        i16("zValue", 120, -3),
        i16("fValueDH", 122, 1330),
        i16("maxValueDH", 124, 11),
        i16("fValueSG", 126, 1300),
        i16("maxValueSG", 128, 12),
        i16("fValueSL", 130, 730),
        i16("maxValueSL", 132, 13),
        i16("fValueGS", 134, 1010),
        i16("maxValueGS", 136, 14),
        i16("languageOption", 138, 1),
        i16("sexOption", 140, 2),
        i16("disciplineOption", 142, 4),
        i16("runsOption", 144, 1),
        i16("prefectureOption", 146, 2),
        i16("classOption", 148, 1),
    });
    checkLayout<PointsOrScoreRecord>({i16("pointsOrScore", 0, 1)});
    // The five score parameters are numbered from 0, each an int16 two bytes after the last.
    checkLayout<ScoreParametersRecord>(
        {i16("scoreParameters0", 0, 100), i16("scoreParameters1", 2, 80),
         i16("scoreParameters2", 4, 60), i16("scoreParameters3", 6, 5),
         i16("scoreParameters4", 8, 30)});
}

TEST(RecordLayout, ConditionsRecords) {
    // CourseRecord runs to byte 153 (154 bytes), WeatherRecord to byte 79, and PersonNameRecord is
    // 12 bytes.
    checkLayout<CourseRecord>({
        text("courseName", 0, 40, "チャンピオンコース"),
        text("raceDate", 40, 10, "2025/02/09"),
        text("startAltitude", 50, 6, "1250"),
        text("finishAltitude", 56, 6, "850"),
        text("courseLength", 62, 6, "1400"),
        text("verticalDrop", 68, 6, "400"),
        text("homologationNo", 74, 40, "SAJ-123/45"),
        text("gatesRun1", 114, 2, "45"),
        text("startTimeRun1", 116, 8, "10:00"),
        text("finishTimeRun1", 124, 8, "11:30"),
        text("turnsRun1", 132, 2, "43"),
        text("gatesRun2", 134, 2, "47"),
        text("startTimeRun2", 136, 8, "13:00"),
        text("finishTimeRun2", 144, 8, "14:15"),
        text("turnsRun2", 152, 2, "45"),
    });
    checkLayout<WeatherRecord>({
        text("weatherRun1", 0, 10, "快晴"),
        text("snowRun1", 10, 20, "パウダースノー"),
        text("startTempRun1", 30, 5, "-8"),
        text("finishTempRun1", 35, 5, "-3"),
        text("weatherRun2", 40, 10, "曇り"),
        text("snowRun2", 50, 20, "湿雪"),
        text("startTempRun2", 70, 5, "-1"),
        text("finishTempRun2", 75, 5, "2"),
    });
    checkLayout<PersonNameRecord>({text("personName", 0, 12, "佐藤一郎")});
}

TEST(RecordLayout, OfficialsRecord) {
    // Fields 1-56 of the table: names 14 bytes, prefectures 8, except the
    // run-2 setter's prefecture (field 48), 14 bytes.
    const char* juryNames[10] = {"技術代表者",   "副技術代表",  "主審員",     "副審員",
                                 "競技委員長",   "コース係長",  "スタート一", "スタート二",
                                 "フィニッシュ", "ポイント委員"};
    const char* prefectures[10] = {"北海道", "青森県", "岩手県", "宮城県", "秋田県",
                                   "山形県", "福島県", "茨城県", "栃木県", "群馬県"};
    std::vector<Field> f;
    // juryName10 occupies bytes 126 to 139, so setterNameRun1 starts at 140.
    for (int i = 1; i <= 10; ++i)
        f.push_back({indexed("juryName", i), 14 * (i - 1), 14, Kind::Text,
                     QString::fromUtf8(juryNames[i - 1])});
    f.push_back(text("setterNameRun1", 140, 14, "セッター一"));
    // juryPrefecture10 ends at byte 233, which puts setterPrefectureRun1 at 234.
    for (int i = 1; i <= 10; ++i)
        f.push_back({indexed("juryPrefecture", i), 154 + 8 * (i - 1), 8, Kind::Text,
                     QString::fromUtf8(prefectures[i - 1])});
    f.push_back(text("setterPrefectureRun1", 234, 8, "新潟県"));
    // Eight 14-byte names from 242 end at byte 353, so the run-1 forerunner prefectures start at
    // 354.
    for (int i = 1; i <= 8; ++i)
        f.push_back({indexed("forerunnerNameRun1", i), 242 + 14 * (i - 1), 14, Kind::Text,
                     QStringLiteral("前走一の%1").arg(i)});
    for (int i = 1; i <= 8; ++i)
        f.push_back({indexed("forerunnerPrefectureRun1", i), 354 + 8 * (i - 1), 8, Kind::Text,
                     QStringLiteral("県一%1").arg(i)});
    f.push_back(text("setterNameRun2", 418, 14, "セッター二"));
    // The run-2 names end at byte 543, so the 14-byte setterPrefectureRun2 takes bytes 544 to 557.
    for (int i = 1; i <= 8; ++i)
        f.push_back({indexed("forerunnerNameRun2", i), 432 + 14 * (i - 1), 14, Kind::Text,
                     QStringLiteral("前走二の%1").arg(i)});
    f.push_back(
        text("setterPrefectureRun2", 544, 14, "北海道札幌市"));  // 12 bytes: only 14 hold it
    for (int i = 1; i <= 8; ++i)
        f.push_back({indexed("forerunnerPrefectureRun2", i), 558 + 8 * (i - 1), 8, Kind::Text,
                     QStringLiteral("県二%1").arg(i)});
    // The count is 10 + 1 + 10 + 1 + 8 + 8 + 1 + 8 + 1 + 8 = 56, and the last field ends at byte
    // 621.
    ASSERT_EQ(f.size(), 56u);
    checkLayout<OfficialsRecord>(f);
}

TEST(RecordLayout, ReadersTakeTheLeadingNumber) {
    // Status, start slot and finish order texts as the readers see them.
    RaceRecord race = decodeRecord<RaceRecord>(sjis("", 14) + "99" + "  " + "2 " + "  ");
    EXPECT_EQ(race.status1(), 99);
    EXPECT_EQ(race.status2(), 2);
    EXPECT_EQ(decodeRecord<RaceRecord>(QByteArray(22, ' ')).status1(), 0);

    struct Slot {
        const char* bytes;
        bool empty;
        int regNo;
    } slotCases[] = {{"12 ", false, 12}, {"   ", true, 0}, {"0  ", true, 0}, {"999", false, 999}};
    for (const Slot& s : slotCases) {
        const StartSlotRecord r = decodeRecord<StartSlotRecord>(QByteArray(s.bytes, 3));
        EXPECT_EQ(r.isEmpty(), s.empty) << s.bytes;
        EXPECT_EQ(r.regNumber(), s.regNo) << s.bytes;
    }
    // Of "7  0", the first three bytes are arrivalBib, giving bib 7. The final "0" is the
    // announced flag.
    EXPECT_EQ(decodeRecord<FinishOrderRecord>(QByteArray("7  0", 4)).bib(), 7);
    // classNo sits at offsets 189 and 190, so 189 blanks followed by "3 " give class 3.
    EXPECT_EQ(decodeRecord<CompetitorRecord>(QByteArray(189, ' ') + "3 ").classNumber(), 3);
    // All 72 bytes before nameKanji are filled, yet the slot counts as empty because nameKanji (72
    // to 91) is blank.
    EXPECT_TRUE(
        decodeRecord<CompetitorRecord>(QByteArray(72, 'x') + QByteArray(20, ' ')).isEmptySlot());
}

TEST(RecordLayout, TextLongerThanItsFieldIsCutAtACharacterBoundary) {
    // 13 bytes into a 12-byte name: the character that would be split is
    // left out whole and its first byte becomes a blank.
    PersonNameRecord r;
    r.personName = QStringLiteral("a山田山田山田");  // 1 + 12 bytes
    // "a" plus five kanji makes 11 bytes. The sixth kanji would need bytes 11 and 12, so it is
    // dropped and byte 11 becomes a blank.
    EXPECT_EQ(encodeRecord(r), sjis("a山田山田山", 12));
    EXPECT_EQ(encodeRecord(r).at(11), ' ');
    OfficialsRecord o;
    o.setterPrefectureRun1 = QStringLiteral("北海道札幌市");  // 12 bytes into 8
    // "北海道札" fills the 8 bytes exactly, so the whole of "幌市" is dropped and no blank is needed.
    EXPECT_EQ(encodeRecord(o).mid(234, 8), sjis("北海道札", 8));
}
