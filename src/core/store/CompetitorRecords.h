#pragma once

#include "core/store/RecordCodec.h"

namespace ginrei::store {

// Master.dat (and Mastert.dat while the master is rewritten); record n is
// registration number n. Numbers are decimal text; points in hundredths.
struct CompetitorRecord {
    static constexpr int Size = 285;
    QString spareNo;
    QString sajCode;
    QString nameEnglish;
    QString nameKana;
    QString nameKanji;  // the display name; blank after trimming = empty slot
    QString spareText;  // never assigned, written back as read
    QString prefecture;
    QString region;
    QString affiliation;
    QString affiliationKana;
    QString classNo;  // 1 to 10; "0" or blank = no class
    QString countryEnglish;
    QString countryJapanese;
    QString fisPointsDH, fisPointsSL, fisPointsGS, fisPointsSG;
    QString sajPointsDH, sajPointsSL, sajPointsGS, sajPointsSG;
    QString birthDate;
    QString entryDH, entrySL, entryGS, entrySG;  // "1" entered, "0" not

    // The class number as the readers take it (the leading number).
    int classNumber() const { return static_cast<int>(leadingNumber(classNo)); }
    bool isEmptySlot() const { return nameKanji.trimmed().isEmpty(); }

    template <class V>
    void visit(V& v) {
        v.text({"spareNo"}, 0, 6, spareNo);
        v.text({"sajCode"}, 6, 6, sajCode);
        v.text({"nameEnglish"}, 12, 30, nameEnglish);
        v.text({"nameKana"}, 42, 30, nameKana);
        v.text({"nameKanji"}, 72, 20, nameKanji);
        v.text({"spareText"}, 92, 23, spareText);
        v.text({"prefecture"}, 115, 8, prefecture);
        v.text({"region"}, 123, 8, region);
        v.text({"affiliation"}, 131, 28, affiliation);
        v.text({"affiliationKana"}, 159, 30, affiliationKana);
        v.text({"classNo"}, 189, 2, classNo);
        v.text({"countryEnglish"}, 191, 8, countryEnglish);
        v.text({"countryJapanese"}, 199, 20, countryJapanese);
        v.text({"fisPointsDH"}, 219, 7, fisPointsDH);
        v.text({"fisPointsSL"}, 226, 7, fisPointsSL);
        v.text({"fisPointsGS"}, 233, 7, fisPointsGS);
        v.text({"fisPointsSG"}, 240, 7, fisPointsSG);
        v.text({"sajPointsDH"}, 247, 7, sajPointsDH);
        v.text({"sajPointsSL"}, 254, 7, sajPointsSL);
        v.text({"sajPointsGS"}, 261, 7, sajPointsGS);
        v.text({"sajPointsSG"}, 268, 7, sajPointsSG);
        v.text({"birthDate"}, 275, 6, birthDate);
        v.text({"entryDH"}, 281, 1, entryDH);
        v.text({"entrySL"}, 282, 1, entrySL);
        v.text({"entryGS"}, 283, 1, entryGS);
        v.text({"entrySG"}, 284, 1, entrySG);
    }
};

// kurasu.dat; record k is class k (1 to 10).
struct ClassRecord {
    static constexpr int Size = 64;
    QString classSpare;  // never assigned, written back as read
    QString className;   // blank = class not in use

    template <class V>
    void visit(V& v) {
        v.text({"classSpare"}, 0, 32, classSpare);
        v.text({"className"}, 32, 32, className);
    }
};

// zkurasu.dat; record k is class k when classes are registration-number
// ranges.
struct BibClassRecord {
    static constexpr int Size = 28;
    QString className;
    QString sex;  // "男" or "女" as picked
    int16_t firstRegNo = 0;
    int16_t lastRegNo = 0;

    template <class V>
    void visit(V& v) {
        v.text({"className"}, 0, 20, className);
        v.text({"sex"}, 20, 4, sex);
        v.int16({"firstRegNo"}, 24, firstRegNo);
        v.int16({"lastRegNo"}, 26, lastRegNo);
    }
};

// ken.dat (prefectures) and tiiki.dat (regions): one place name a record.
struct NameListRecord {
    static constexpr int Size = 8;
    QString placeName;

    template <class V>
    void visit(V& v) {
        v.text({"placeName"}, 0, 8, placeName);
    }
};

// Startlist.dat; record b is bib b and names the registration number that
// wears it.
struct StartSlotRecord {
    static constexpr int Size = 3;
    QString regNo;  // decimal text; blank or 0 = empty slot

    int regNumber() const { return static_cast<int>(leadingNumber(regNo)); }
    bool isEmpty() const { return regNo.trimmed().isEmpty() || regNumber() == 0; }

    template <class V>
    void visit(V& v) {
        v.text({"regNo"}, 0, 3, regNo);
    }
};

// Katto2th.dat (record k = class k) and Katto2thtotal.dat (record 1): the
// second-run admission of one class or of the whole field.
struct CutParameters {
    static constexpr int Size = 4;
    int16_t startLimit = 0;    // finishers of run 1 admitted to run 2
    int16_t reverseCount = 0;  // best admitted whose order is reversed

    template <class V>
    void visit(V& v) {
        v.int16({"startLimit"}, 0, startLimit);
        v.int16({"reverseCount"}, 2, reverseCount);
    }
};

}  // namespace ginrei::store
