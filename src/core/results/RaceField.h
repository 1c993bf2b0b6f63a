#pragma once

#include "core/results/Ranking.h"
#include "core/store/EventFolder.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <array>

namespace ginrei::results {

// The start list, the race file and (when asked for) the competitors of
// bibs 1..999 as they are on disk at one moment, each file read in one go.
// Fields are decoded on demand straight from the bytes, so a ranking pays
// only for what it looks at.
class RaceField {
public:
    static constexpr int MaxBib = store::EventFolder::MaxBib;

    // Reads Startlist.dat and Racefile.dat records 1..999.
    explicit RaceField(const store::EventFolder& folder);

    // Reads Master.dat up to the highest registration number the start list
    // names (records past the end of the file read as blank).
    void readCompetitors(const store::EventFolder& folder);

    // The registration number in the start slot of `bib`; 0 when the slot
    // is empty.
    int regNo(int bib) const { return regNos_[bib]; }

    // Times and statuses of the race record of `bib` (1..999).
    RaceValues race(int bib) const;
    // The stored run-1 time text of `bib`.
    QString run1Time(int bib) const;
    // The whole race record of `bib` (1..999), decoded.
    store::RaceRecord raceRecord(int bib) const;

    // Fields of competitor `regNo` (readCompetitors first); a registration
    // number outside the file reads as a blank record.
    int classNumber(int regNo) const;
    // nameKanji without trailing blanks.
    QString nameKanji(int regNo) const;
    // The stored bytes of the affiliation without trailing blanks, valid
    // while this object lives (decode with store::cp932::decode).
    QByteArrayView affiliationBytes(int regNo) const;

private:
    const char* competitor(int regNo) const;
    RaceValues parseRace(int bib) const;

    QByteArray race_;
    QByteArray master_;
    int masterCount_ = 0;
    int maxRegNo_ = 0;
    std::array<int, MaxBib + 1> regNos_{};
    std::array<RaceValues, MaxBib + 1> races_{};  // parsed once for the start list
};

// Records 1..count of a file in one read; nothing when count is 0.
QByteArray readRecords(store::RecordFile& file, int count);

}  // namespace ginrei::results
