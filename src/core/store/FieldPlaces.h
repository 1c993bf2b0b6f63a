#pragma once

namespace ginrei::store {

// Where a field lies in its record: byte offset and width.
struct FieldPlace {
    int offset = 0;
    int width = 0;
};

// The places of the fields that the fast readers and the list writers take
// straight from the bytes of a whole file, without decoding every record.
// They restate the layouts written in the records' visit() lists
// (CompetitorRecords.h, RaceRecords.h) as constants the readers can use in
// their loops; a core test checks each one against those lists.
namespace places {
inline constexpr FieldPlace competitorNameKanji{72, 20};
inline constexpr FieldPlace competitorAffiliation{131, 28};
inline constexpr FieldPlace competitorClassNo{189, 2};
inline constexpr FieldPlace raceRun1Time{0, 7};
inline constexpr FieldPlace raceRun2Time{7, 7};
inline constexpr FieldPlace raceRun1Status{14, 2};
inline constexpr FieldPlace raceRun1Gate{16, 2};
inline constexpr FieldPlace raceRun2Status{18, 2};
inline constexpr FieldPlace raceRun2Gate{20, 2};
inline constexpr FieldPlace finishOrderArrivalBib{0, 3};
}  // namespace places

}  // namespace ginrei::store
