/*
 * Fills an event folder with test competitors and race records by building store records and
 * saving them through the folder.
 */
#include "EventRecords.h"

#include "core/store/EventFolder.h"

namespace ginrei::test {

void enterCompetitor(store::EventFolder& folder, int bib, const QString& classNo,
                     const QString& name, const QString& club) {
    store::CompetitorRecord c;
    c.nameKanji = name.isEmpty() ? QStringLiteral("選手%1").arg(bib) : name;
    c.affiliation = club;
    c.classNo = classNo;
    folder.saveCompetitor(bib, c);
    // The start slot text is the bib itself, so start order follows registration number.
    folder.saveStartSlot(bib, QString::number(bib));
}

void saveRace(store::EventFolder& folder, int bib, const char* run1Time, int run1Status,
              const char* run2Time, int run2Status, const char* run1Gate, const char* run2Gate) {
    store::RaceRecord r;
    r.run1Time = QString::fromLatin1(run1Time);
    r.run2Time = QString::fromLatin1(run2Time);
    // Status codes are stored as decimal text: 2 becomes "2".
    r.run1Status = QString::number(run1Status);
    r.run2Status = QString::number(run2Status);
    r.run1Gate = QString::fromLatin1(run1Gate);
    r.run2Gate = QString::fromLatin1(run2Gate);
    folder.saveRace(bib, r);
}

}  // namespace ginrei::test
