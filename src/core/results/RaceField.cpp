#include "core/results/RaceField.h"
#include "core/store/FieldPlaces.h"

#include "core/results/Hundredths.h"
#include "core/results/TimeValues.h"
#include "core/store/CompetitorRecords.h"
#include "core/store/Cp932.h"
#include "core/store/Numbers.h"
#include "core/store/RaceRecords.h"

#include <cstdint>

namespace ginrei::results {

namespace {

using Folder = store::EventFolder::FolderFile;

bool isAscii(const char* p, int n) {
    for (int i = 0; i < n; ++i) {
        if (static_cast<unsigned char>(p[i]) >= 0x80)
            return false;
    }
    return true;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// store::leadingNumber of the decoded text of an ASCII field of at most 15
// bytes, without building the text: NUL bytes read as blanks, as the decoder
// makes them. The digits are gathered as an integer and divided by a power
// of ten; both are exact doubles, so the quotient is the correctly rounded
// value of the decimal text, the same double the text parser gives.
double asciiLeadingNumber(const char* p, int n) {
    static constexpr double PowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                             1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    int i = 0;
    while (i < n && (p[i] == ' ' || p[i] == '\t' || p[i] == '\0')) ++i;
    bool negative = false;
    if (i < n && (p[i] == '-' || p[i] == '+')) {
        negative = p[i] == '-';
        ++i;
    }
    int64_t digits = 0;
    int decimals = 0;
    bool any = false;
    while (i < n && isDigit(p[i])) {
        digits = digits * 10 + (p[i++] - '0');
        any = true;
    }
    if (i < n && p[i] == '.') {
        ++i;
        while (i < n && isDigit(p[i])) {
            digits = digits * 10 + (p[i++] - '0');
            ++decimals;
            any = true;
        }
    }
    if (!any)
        return 0;
    const double v = static_cast<double>(digits) / PowersOfTen[decimals];
    return negative ? -v : v;
}

// The leading number of a text field; fields with double-byte characters go
// through the decoder so that positions count characters, not bytes.
double fieldNumber(const char* p, int n) {
    if (isAscii(p, n))
        return asciiLeadingNumber(p, n);
    return store::leadingNumber(store::cp932::decode(QByteArrayView(p, n)));
}

// The leading decimal number of an ASCII field in whole hundredths, the way
// timeTextHundredths reads it: blanks (and NUL bytes) skipped, an optional
// sign, digits, a point and digits; past the second decimal half up.
int64_t asciiLeadingHundredths(const char* p, int n) {
    int i = 0;
    while (i < n && (p[i] == ' ' || p[i] == '\t' || p[i] == '\0')) ++i;
    bool negative = false;
    if (i < n && (p[i] == '-' || p[i] == '+')) {
        negative = p[i] == '-';
        ++i;
    }
    int64_t magnitude = 0;
    while (i < n && isDigit(p[i])) magnitude = magnitude * 10 + (p[i++] - '0');
    magnitude *= 100;
    bool roundUp = false, beyondHalf = false;
    if (i < n && p[i] == '.') {
        ++i;
        for (int place = 0; i < n && isDigit(p[i]); ++i, ++place) {
            const int d = p[i] - '0';
            if (place == 0)
                magnitude += d * 10;
            else if (place == 1)
                magnitude += d;
            else if (place == 2) {
                roundUp = d >= 5;
                beyondHalf = d > 5;
            } else if (d != 0) {
                beyondHalf = beyondHalf || roundUp;
            }
        }
    }
    if (negative)
        return -(magnitude + (beyondHalf ? 1 : 0));
    return magnitude + (roundUp ? 1 : 0);
}

// A stored time text in whole hundredths (timeTextHundredths).
int timeHundredths(const char* p) {
    constexpr int Width = 7;
    if (isAscii(p, Width)) {
        if (!isReadableTimeText(QLatin1StringView(p, Width)))
            return 0;
        return static_cast<int>(asciiLeadingHundredths(p, 1) * 60 +
                                asciiLeadingHundredths(p + 1, 5));
    }
    return timeTextHundredths(store::cp932::decode(QByteArrayView(p, Width)));
}

// A text field without its trailing blanks, cut at the byte level: blank
// and NUL bytes can never be the second byte of a character, so they decode
// to blanks one for one and cutting them first saves decoding them.
QByteArrayView withoutTrailingBlanks(const char* p, int n) {
    while (n > 0 && (p[n - 1] == ' ' || p[n - 1] == '\0')) --n;
    return {p, n};
}

// Offsets of the fields the ranking reads (the record types list them all).
using namespace store::places;
constexpr int Run1TimeAt = raceRun1Time.offset, Run2TimeAt = raceRun2Time.offset;
constexpr int Run1StatusAt = raceRun1Status.offset, Run2StatusAt = raceRun2Status.offset;
constexpr int NameKanjiAt = competitorNameKanji.offset, NameKanjiWidth = competitorNameKanji.width;
constexpr int AffiliationAt = competitorAffiliation.offset,
              AffiliationWidth = competitorAffiliation.width;
constexpr int ClassNoAt = competitorClassNo.offset, ClassNoWidth = competitorClassNo.width;

}  // namespace

QByteArray readRecords(store::RecordFile& file, int count) {
    if (count <= 0)
        return {};
    return file.readRange(1, count);
}

RaceField::RaceField(const store::EventFolder& folder) {
    const QByteArray startSlots = folder.readRecords(Folder::StartList, 1, MaxBib);
    race_ = folder.readRecords(Folder::Race, 1, MaxBib);
    constexpr int SlotSize = store::StartSlotRecord::Size;
    for (int bib = 1; bib <= MaxBib; ++bib) {
        const int reg =
            static_cast<int>(fieldNumber(startSlots.constData() + (bib - 1) * SlotSize, SlotSize));
        regNos_[bib] = reg;
        maxRegNo_ = std::max(maxRegNo_, reg);
        if (reg != 0)
            races_[bib] = parseRace(bib);
    }
}

RaceValues RaceField::race(int bib) const {
    return regNos_[bib] != 0 ? races_[bib] : parseRace(bib);
}

void RaceField::readCompetitors(const store::EventFolder& folder) {
    masterCount_ = maxRegNo_;
    master_ = masterCount_ > 0 ? folder.readRecords(Folder::Master, 1, masterCount_) : QByteArray();
}

RaceValues RaceField::parseRace(int bib) const {
    const char* r = race_.constData() + (bib - 1) * store::RaceRecord::Size;
    RaceValues v;
    v.h1 = timeHundredths(r + Run1TimeAt);
    v.h2 = timeHundredths(r + Run2TimeAt);
    v.s1 = static_cast<int>(fieldNumber(r + Run1StatusAt, raceRun1Status.width));
    v.s2 = static_cast<int>(fieldNumber(r + Run2StatusAt, raceRun2Status.width));
    return v;
}

QString RaceField::run1Time(int bib) const {
    const char* r = race_.constData() + (bib - 1) * store::RaceRecord::Size;
    return store::cp932::decode(QByteArrayView(r + Run1TimeAt, raceRun1Time.width));
}

store::RaceRecord RaceField::raceRecord(int bib) const {
    return store::decodeRecord<store::RaceRecord>(QByteArrayView(
        race_.constData() + (bib - 1) * store::RaceRecord::Size, store::RaceRecord::Size));
}

const char* RaceField::competitor(int regNo) const {
    if (regNo < 1 || regNo > masterCount_)
        return nullptr;
    return master_.constData() + qsizetype(regNo - 1) * store::CompetitorRecord::Size;
}

int RaceField::classNumber(int regNo) const {
    const char* c = competitor(regNo);
    return c ? static_cast<int>(fieldNumber(c + ClassNoAt, ClassNoWidth)) : 0;
}

QString RaceField::nameKanji(int regNo) const {
    const char* c = competitor(regNo);
    return c ? store::cp932::decode(withoutTrailingBlanks(c + NameKanjiAt, NameKanjiWidth))
             : QString();
}

QByteArrayView RaceField::affiliationBytes(int regNo) const {
    const char* c = competitor(regNo);
    return c ? withoutTrailingBlanks(c + AffiliationAt, AffiliationWidth) : QByteArrayView();
}

}  // namespace ginrei::results
