#pragma once

#include <QString>

namespace ginrei::store {
class EventFolder;
}

namespace ginrei::test {

// Registers a competitor under registration number `bib` and lists them
// under the same bib in the start list, as most fixtures want. The name is
// 選手<bib> unless given; `classNo` is the stored class text ("" leaves the
// field blank, "0" is no class).
void enterCompetitor(store::EventFolder& folder, int bib, const QString& classNo,
                     const QString& name = {}, const QString& club = {});

// Stores the race record of `bib`: times as the timer writes them ("059.87 ",
// blanks for none), status codes, and the gate texts of a DQ.
void saveRace(store::EventFolder& folder, int bib, const char* run1Time, int run1Status,
              const char* run2Time = "", int run2Status = 0, const char* run1Gate = "",
              const char* run2Gate = "");

}  // namespace ginrei::test
