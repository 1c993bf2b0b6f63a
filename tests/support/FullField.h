#pragma once

// A full field for the timing and ranking benchmarks: 999 competitors in 10
// classes in a fresh event folder, each with a race record drawn from a
// fixed seed so every run of a benchmark sees the same race.

#include "core/Messenger.h"
#include "core/Session.h"
#include "TempFolder.h"
#include "core/store/SessionStore.h"
#include "UnlockedFolder.h"

#include <functional>
#include <random>

namespace ginrei::test {

class SilentMessenger : public Messenger {
public:
    void inform(const QString&) override {}
    bool askYesNo(const QString&) override { return false; }
};

// The random source of a field, in the order the entries draw from it.
class FieldDraw {
public:
    unsigned next() { return rng_(); }
    // 0 to 99, for choosing how an entrant's race went.
    int roll() { return static_cast<int>(rng_() % 100); }
    // A run of 55.00 to 79.99 seconds as the timer writes it ("105.23 " for
    // 1:05.23).
    QString runTime() {
        const int h = 5500 + static_cast<int>(rng_() % 2500);
        return QStringLiteral("%1%2.%3 ")
            .arg(h / 6000)
            .arg((h / 100) % 60, 2, 10, QLatin1Char('0'))
            .arg(h % 100, 2, 10, QLatin1Char('0'));
    }

private:
    std::mt19937 rng_{7};
};

// What one bib brings to the field besides its name and class.
struct FieldEntry {
    int regNo = 0;
    QString club;
    store::RaceRecord race;
};

// Competitors 雪山　太郎<bib> in class 1 + bib % 10, with classes on and
// run `menuMode` under way; `entry` gives each bib its registration number,
// club and race record.
struct FullField {
    FullField(int menuMode, const std::function<FieldEntry(int bib, FieldDraw&)>& entry) {
        test::openEventFolder(session, folder.path());
        session.settings.classOption = 1;
        session.activeClassMode = ClassOption::ByBib;
        session.classes.classCount = 10;
        session.menuMode = phaseFromNumber(menuMode).value();
        FieldDraw draw;
        for (int bib = 1; bib <= 999; ++bib) {
            const FieldEntry e = entry(bib, draw);
            store::CompetitorRecord c;
            c.nameKanji = QStringLiteral("雪山　太郎%1").arg(bib);
            c.affiliation = e.club;
            c.classNo = QString::number(1 + bib % 10);
            session.folder.saveCompetitor(e.regNo, c);
            session.folder.saveStartSlot(bib, QString::number(e.regNo));
            session.folder.saveRace(bib, e.race);
        }
    }
    ~FullField() { store::closeEventFolder(session); }

    TempFolder folder;
    Session session;
    SilentMessenger messenger;
};

}  // namespace ginrei::test
