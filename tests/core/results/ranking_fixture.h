#pragma once

#include "EventRecords.h"
#include "FailOnMessage.h"
#include "core/Session.h"
#include "TempFolder.h"
#include "core/results/Ranking.h"
#include "core/store/SessionStore.h"
#include "UnlockedFolder.h"

#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace ginrei::results::test {

// An open event folder in a temporary directory, filled through the store
// the way the registration and timing screens fill it.
class RankingFixture : public ::testing::Test {
protected:
    void SetUp() override { ginrei::test::openEventFolder(session, tmp.path()); }
    void TearDown() override { store::closeEventFolder(session); }

    // Competitor regNo = bib, in the start list under that bib.
    void enter(int bib, int classNo = 0, const QString& name = {}, const QString& club = {}) {
        ginrei::test::enterCompetitor(session.folder, bib, QString::number(classNo), name, club);
    }

    // Stores the race record of `bib` (time texts as the timer writes them).
    void race(int bib, const char* run1, int s1 = 0, const char* run2 = "", int s2 = 0) {
        ginrei::test::saveRace(session.folder, bib, run1, s1, run2, s2);
    }

    void useClasses(int count) {
        session.settings.classOption = 1;
        session.activeClassMode = ClassOption::ByBib;
        session.classes.classCount = count;
    }

    // (entryClass, entryBib) of list records 1..n.
    std::vector<std::pair<int, int>> list(store::EventFolder::RankList which, int n) {
        std::vector<std::pair<int, int>> out;
        for (int k = 1; k <= n; ++k) {
            const auto e = session.folder.loadRankEntry(which, k);
            out.emplace_back(e.entryClass, e.entryBib);
        }
        return out;
    }

    std::vector<int> classBibs(int c) const {
        const auto& t = ranking.classRankTable[c];
        return {t.begin() + 1, t.begin() + 1 + ranking.classRankCount[c]};
    }

    ginrei::test::TempFolder tmp;
    Session session;
    RankingState ranking;  // what the last refresh handed back
    ginrei::test::FailOnMessage messenger;
};

}  // namespace ginrei::results::test
