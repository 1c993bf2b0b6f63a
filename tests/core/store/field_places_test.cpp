// The field places the fast readers use agree with the records' own field
// lists, so a layout can only be changed in one place.

#include "core/store/CompetitorRecords.h"
#include "core/store/FieldPlaces.h"
#include "core/store/RaceRecords.h"

#include <cstring>
#include <gtest/gtest.h>

namespace ginrei::store {
namespace {

// The place of the text field `name` as the record type's visit() lists it;
// {-1, -1} when it lists no such text field.
template <class R>
FieldPlace listedPlace(const char* name) {
    struct Finder {
        const char* name;
        FieldPlace place{-1, -1};
        void text(FieldName n, int offset, int width, const QString&) {
            if (std::strcmp(n.base, name) == 0)
                place = {offset, width};
        }
        void int16(FieldName, int, const int16_t&) {}
        void float32(FieldName, int, const float&) {}
    } finder{name};
    R record;
    record.visit(finder);
    return finder.place;
}

TEST(FieldPlaces, EveryRestatedPlaceIsTheRecordsOwn) {
    const struct {
        const char* field;
        FieldPlace restated;
        FieldPlace listed;
    } cases[] = {
        {"nameKanji", places::competitorNameKanji, listedPlace<CompetitorRecord>("nameKanji")},
        {"affiliation", places::competitorAffiliation,
         listedPlace<CompetitorRecord>("affiliation")},
        {"classNo", places::competitorClassNo, listedPlace<CompetitorRecord>("classNo")},
        {"run1Time", places::raceRun1Time, listedPlace<RaceRecord>("run1Time")},
        {"run2Time", places::raceRun2Time, listedPlace<RaceRecord>("run2Time")},
        {"run1Status", places::raceRun1Status, listedPlace<RaceRecord>("run1Status")},
        {"run1Gate", places::raceRun1Gate, listedPlace<RaceRecord>("run1Gate")},
        {"run2Status", places::raceRun2Status, listedPlace<RaceRecord>("run2Status")},
        {"run2Gate", places::raceRun2Gate, listedPlace<RaceRecord>("run2Gate")},
        {"arrivalBib", places::finishOrderArrivalBib, listedPlace<FinishOrderRecord>("arrivalBib")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.restated.offset, c.listed.offset) << c.field;
        EXPECT_EQ(c.restated.width, c.listed.width) << c.field;
    }
}

}  // namespace
}  // namespace ginrei::store
