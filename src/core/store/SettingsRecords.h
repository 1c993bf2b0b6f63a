/*
 * Fixed-size layouts of the first record of several settings files and of the name files. Each
 * struct holds its byte Size and a visit template that passes every field to a visitor, with its
 * name (and index for arrays), byte offset and, for text, byte width. The offsets and widths
 * written in visit are the file layout, so changing one changes what existing files mean. In every
 * struct they cover 0..Size-1 without gaps or overlaps.
 */
#pragma once

#include "core/store/RecordCodec.h"

#include <array>

namespace ginrei::store {

// Kihon.dat record 1: the basic settings of the event.
struct EventSettings {
    // 150 bytes: text in 0–95 (40+30+10+16), four int16 in 96–103, four float32 in 104–119 and
    // fifteen int16 in 120–149.
    static constexpr int Size = 150;
    QString eventName;
    QString venue;
    // The 10-character form fits the 10-byte field at offset 70 exactly.
    QString eventDate;  // yyyy/mm/dd
    QString displayTitle;
    int16_t splitCount = 0;
    int16_t secondRunLimit = 0;
    int16_t codexNo = 0;
    int16_t bibOffsetSetting = 0;
    float minPenalty = 0;
    float maxPenalty = 0;
    float maxPenaltyLimit = 0;
    float addValue = 0;
    int16_t zValue = 0;
    int16_t fValueDH = 0, maxValueDH = 0;
    int16_t fValueSG = 0, maxValueSG = 0;
    int16_t fValueSL = 0, maxValueSL = 0;
    int16_t fValueGS = 0, maxValueGS = 0;
    int16_t languageOption = 0;    // 0 日本語処理, 1 英語語処理
    int16_t sexOption = 0;         // 0 男, 1 女, 2 混合
    int16_t disciplineOption = 0;  // 0 DH, 1 SG, 2 slalom, 3 giant slalom, 4 training
    int16_t runsOption = 0;        // 0 one run, 1 two runs
    int16_t prefectureOption = 0;  // 0 県名, 1 地域名, 2 印刷しない
    int16_t classOption = 0;       // 0 なし, 1 通常, 2 ｾﾞｯｹﾝ指定

    // A member takes part in the record only through a call here; one not passed to v has no place
    // in the layout.
    template <class V>
    void visit(V& v) {
        v.text({"eventName"}, 0, 40, eventName);
        v.text({"venue"}, 40, 30, venue);
        v.text({"eventDate"}, 70, 10, eventDate);
        v.text({"displayTitle"}, 80, 16, displayTitle);
        // Each int16 takes two bytes, so these offsets step by 2.
        v.int16({"splitCount"}, 96, splitCount);
        v.int16({"secondRunLimit"}, 98, secondRunLimit);
        v.int16({"codexNo"}, 100, codexNo);
        v.int16({"bibOffsetSetting"}, 102, bibOffsetSetting);
        // Each float32 takes four bytes: 104, 108, 112, 116.
        v.float32({"minPenalty"}, 104, minPenalty);
        v.float32({"maxPenalty"}, 108, maxPenalty);
        v.float32({"maxPenaltyLimit"}, 112, maxPenaltyLimit);
        v.float32({"addValue"}, 116, addValue);
        // zValue is followed by an F value and a maximum for each discipline, in the same order as
        // disciplineOption numbers them: DH, SG, SL, GS.
        v.int16({"zValue"}, 120, zValue);
        v.int16({"fValueDH"}, 122, fValueDH);
        v.int16({"maxValueDH"}, 124, maxValueDH);
        v.int16({"fValueSG"}, 126, fValueSG);
        v.int16({"maxValueSG"}, 128, maxValueSG);
        v.int16({"fValueSL"}, 130, fValueSL);
        v.int16({"maxValueSL"}, 132, maxValueSL);
        v.int16({"fValueGS"}, 134, fValueGS);
        v.int16({"maxValueGS"}, 136, maxValueGS);
        v.int16({"languageOption"}, 138, languageOption);
        v.int16({"sexOption"}, 140, sexOption);
        v.int16({"disciplineOption"}, 142, disciplineOption);
        v.int16({"runsOption"}, 144, runsOption);
        v.int16({"prefectureOption"}, 146, prefectureOption);
        v.int16({"classOption"}, 148, classOption);
    }
};

// insatusutairu.dat record 1: 0 race points, 1 score by rank, 2 neither.
struct PointsOrScoreRecord {
    // A single int16.
    static constexpr int Size = 2;
    int16_t pointsOrScore = 0;

    template <class V>
    void visit(V& v) {
        v.int16({"pointsOrScore"}, 0, pointsOrScore);
    }
};

// tokuten.dat record 1: the score-by-rank parameters, indexed from 0 as the
// settings screen numbers them (0 winner, 1 second, 2 third, 3 difference,
// 4 last rank scored).
struct ScoreParametersRecord {
    // Five int16 at offsets 0, 2, 4, 6 and 8.
    static constexpr int Size = 10;
    std::array<int16_t, 5> scoreParameters{};

    template <class V>
    void visit(V& v) {
        // The index passed with the name runs from 0 here, unlike OfficialsRecord, whose printed
        // names start at 1.
        for (int i = 0; i < 5; ++i) v.int16({"scoreParameters", i}, 2 * i, scoreParameters[i]);
    }
};

// kousupuro.dat record 1: the course.
struct CourseRecord {
    // 154 bytes: 40+10+4×6 = 74 bytes up to homologationNo, 40 bytes for it up to 114, then 20
    // bytes for each run.
    static constexpr int Size = 154;
    QString courseName, raceDate, startAltitude, finishAltitude, courseLength, verticalDrop;
    QString homologationNo;
    QString gatesRun1, startTimeRun1, finishTimeRun1, turnsRun1;
    QString gatesRun2, startTimeRun2, finishTimeRun2, turnsRun2;

    template <class V>
    void visit(V& v) {
        v.text({"courseName"}, 0, 40, courseName);
        v.text({"raceDate"}, 40, 10, raceDate);
        v.text({"startAltitude"}, 50, 6, startAltitude);
        v.text({"finishAltitude"}, 56, 6, finishAltitude);
        v.text({"courseLength"}, 62, 6, courseLength);
        v.text({"verticalDrop"}, 68, 6, verticalDrop);
        v.text({"homologationNo"}, 74, 40, homologationNo);
        // For each run, gates and turns take 2 bytes and the start and finish times 8 bytes each.
        v.text({"gatesRun1"}, 114, 2, gatesRun1);
        v.text({"startTimeRun1"}, 116, 8, startTimeRun1);
        v.text({"finishTimeRun1"}, 124, 8, finishTimeRun1);
        v.text({"turnsRun1"}, 132, 2, turnsRun1);
        v.text({"gatesRun2"}, 134, 2, gatesRun2);
        v.text({"startTimeRun2"}, 136, 8, startTimeRun2);
        v.text({"finishTimeRun2"}, 144, 8, finishTimeRun2);
        v.text({"turnsRun2"}, 152, 2, turnsRun2);
    }
};

// kisyoudata.dat record 1: weather and snow of both runs.
struct WeatherRecord {
    // 80 bytes in two 40-byte halves; each run-2 field lies 40 bytes after its run-1 counterpart.
    static constexpr int Size = 80;
    QString weatherRun1, snowRun1, startTempRun1, finishTempRun1;
    QString weatherRun2, snowRun2, startTempRun2, finishTempRun2;

    template <class V>
    void visit(V& v) {
        v.text({"weatherRun1"}, 0, 10, weatherRun1);
        v.text({"snowRun1"}, 10, 20, snowRun1);
        v.text({"startTempRun1"}, 30, 5, startTempRun1);
        v.text({"finishTempRun1"}, 35, 5, finishTempRun1);
        v.text({"weatherRun2"}, 40, 10, weatherRun2);
        v.text({"snowRun2"}, 50, 20, snowRun2);
        v.text({"startTempRun2"}, 70, 5, startTempRun2);
        v.text({"finishTempRun2"}, 75, 5, finishTempRun2);
    }
};

// yakuinsimei.dat record 1: officials, setters and forerunners. Arrays are
// indexed from 0 here; their fields print as juryName1 ... juryName10.
struct OfficialsRecord {
    // 622 bytes: jury names 0–139, run-1 setter 140–153, jury prefectures 154–233, its prefecture
    // 234–241, forerunner names 242–353 and prefectures 354–417, run-2 setter 418–431, forerunner
    // names 432–543, setter prefecture 544–557, forerunner prefectures 558–621.
    static constexpr int Size = 622;
    std::array<QString, 10> juryName;
    QString setterNameRun1;
    std::array<QString, 10> juryPrefecture;
    QString setterPrefectureRun1;
    std::array<QString, 8> forerunnerNameRun1;
    std::array<QString, 8> forerunnerPrefectureRun1;
    QString setterNameRun2;
    std::array<QString, 8> forerunnerNameRun2;
    QString setterPrefectureRun2;  // 14 bytes, unlike the run-1 setter's 8
    std::array<QString, 8> forerunnerPrefectureRun2;

    template <class V>
    void visit(V& v) {
        // Array slot i is named i+1: juryName[0] at offset 0 is juryName1, and juryName[9] at
        // offset 126 is juryName10.
        for (int i = 0; i < 10; ++i) v.text({"juryName", i + 1}, 14 * i, 14, juryName[i]);
        v.text({"setterNameRun1"}, 140, 14, setterNameRun1);
        for (int i = 0; i < 10; ++i)
            v.text({"juryPrefecture", i + 1}, 154 + 8 * i, 8, juryPrefecture[i]);
        v.text({"setterPrefectureRun1"}, 234, 8, setterPrefectureRun1);
        for (int i = 0; i < 8; ++i)
            v.text({"forerunnerNameRun1", i + 1}, 242 + 14 * i, 14, forerunnerNameRun1[i]);
        for (int i = 0; i < 8; ++i)
            v.text({"forerunnerPrefectureRun1", i + 1}, 354 + 8 * i, 8,
                   forerunnerPrefectureRun1[i]);
        v.text({"setterNameRun2"}, 418, 14, setterNameRun2);
        for (int i = 0; i < 8; ++i)
            v.text({"forerunnerNameRun2", i + 1}, 432 + 14 * i, 14, forerunnerNameRun2[i]);
        // Its 14 bytes push the next block to 558, not 552.
        v.text({"setterPrefectureRun2"}, 544, 14, setterPrefectureRun2);
        for (int i = 0; i < 8; ++i)
            v.text({"forerunnerPrefectureRun2", i + 1}, 558 + 8 * i, 8,
                   forerunnerPrefectureRun2[i]);
    }
};

// zensou.dat (forerunners) and setta.dat (course setters): one name a record.
struct PersonNameRecord {
    // One 12-byte text field per record.
    static constexpr int Size = 12;
    QString personName;

    template <class V>
    void visit(V& v) {
        v.text({"personName"}, 0, 12, personName);
    }
};

}  // namespace ginrei::store
