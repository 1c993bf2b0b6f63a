/*
 * Tests of entering the start list: registration numbers are typed into 999 cells, one per bib,
 * and stored as three-byte slots of Startlist.dat. Field opens an event folder in a temporary
 * directory, saves the given number of competitors named 選手1 onward, and counts them into the
 * session. proposeStartList fills bibs from a first bib up to 999, and lookupName names a typed
 * number. storeStartList writes the cells and sets the registration flag only on a Registered
 * outcome, and clearStartList blanks every slot and drops that flag.
 */
#include "core/startorder/StartList.h"
#include "core/store/SessionStore.h"
#include "core/store/StoreError.h"
#include "FailOnMessage.h"
#include "TempFolder.h"
#include "UnlockedFolder.h"

#include <gtest/gtest.h>

using namespace ginrei;
using startorder::StoreOutcome;

namespace {

struct Field {
    test::TempFolder dir;
    Session session;
    explicit Field(int competitors) {
        ginrei::test::openEventFolder(session, dir.path());
        for (int i = 1; i <= competitors; ++i) {
            store::CompetitorRecord c;
            store::clearCompetitor(c);
            c.nameKanji = QStringLiteral("選手%1").arg(i);
            session.folder.saveCompetitor(i, c);
        }
        store::countCompetitors(session);
    }
    // Cells 1..999 with registration number j at bib j for j = 1..n.
    QStringList inOrder(int n) const {
        QStringList cells;
        for (int b = 1; b <= 999; ++b) cells << (b <= n ? QString::number(b) : QString());
        return cells;
    }
    QByteArray slot(int bib) const {
        // Bib 1 is at byte 0 and each slot is 3 bytes, so bib 10 starts at byte 27.
        return dir.read(QStringLiteral("Startlist.dat")).mid((bib - 1) * 3, 3);
    }
};

}  // namespace

TEST(StartListProposal, StopsAtBib999) {
    Field f(15);
    // From bib 990 only ten bibs remain, so registration numbers 1 to 10 are placed and
    // unplacedFrom is 11, the first number left out; from bib 1 all fifteen fit and it is 0.
    const auto p = startorder::proposeStartList(f.session, 990);
    ASSERT_EQ(p.rows.size(), 10u);
    EXPECT_EQ(p.rows.front().bib, 990);
    EXPECT_EQ(p.rows.back().bib, 999);
    EXPECT_EQ(p.rows.back().regNo, 10);
    EXPECT_EQ(p.unplacedFrom, 11);
    EXPECT_EQ(startorder::proposeStartList(f.session, 1).unplacedFrom, 0);
    // firstBib takes any value below 1 as 1.
    EXPECT_EQ(startorder::firstBib(0), 1);
    EXPECT_EQ(startorder::firstBib(-5), 1);
    EXPECT_EQ(startorder::firstBib(101), 101);
}

TEST(StartListLookup, NamesOnlyRegisteredNumbers) {
    Field f(3);
    const struct {
        const char* typed;
        const char* name;
    } cases[] = {
        {"2", "選手2"}, {" 3 ", "選手3"}, {"0", ""}, {"4", ""}, {"abc", ""}, {"2x", ""}, {"", ""},
    };
    // Only a whole number from 1 to the registered count is named. Blanks around it are allowed,
    // while 0, 4, letters, trailing letters and an empty cell give an empty name.
    for (const auto& c : cases) {
        EXPECT_EQ(startorder::lookupName(f.session, QString::fromUtf8(c.typed)),
                  QString::fromUtf8(c.name))
            << c.typed;
    }
}

TEST(StartListStore, OutcomesOfTheCheck) {
    const struct {
        const char* what;
        int bib;  // the cell changed from the order 1..5 at bibs 1..5
        const char* text;
        StoreOutcome outcome;
    } cases[] = {
        {"unchanged", 1, "1", StoreOutcome::Registered},
        {"one extra row", 7, "3", StoreOutcome::Duplicated},
        {"one blank row", 4, "", StoreOutcome::Missing},
        {"a number twice", 4, "2", StoreOutcome::Duplicated},
        {"a number of no one", 4, "9", StoreOutcome::Missing},
        {"letters", 4, "ab", StoreOutcome::Missing},
    };
    // Each case starts from a fresh folder with numbers 1 to 5 at bibs 1 to 5. Changing bib 4 to 2
    // also leaves 4 missing, yet the outcome is Duplicated, while changing it to 9 gives Missing.
    for (const auto& c : cases) {
        Field f(5);
        QStringList cells = f.inOrder(5);
        cells[c.bib - 1] = QString::fromUtf8(c.text);
        EXPECT_EQ(startorder::storeStartList(f.session, cells), c.outcome) << c.what;
        // Every case writes the cells all the same.
        EXPECT_EQ(f.slot(c.bib), test::sjis(c.text, 3)) << c.what;
        EXPECT_EQ(f.session.folder.loadProgress().startListRegistered,
                  c.outcome == StoreOutcome::Registered ? 1 : 0)
            << c.what;
    }
}

TEST(StartListStore, BlankRowsBlankOldRecordsAndLongNumbersAreCut) {
    Field f(2);
    f.session.folder.saveStartSlot(500, QStringLiteral("1"));  // left from an earlier store
    QStringList cells = f.inOrder(0);
    cells[9] = QStringLiteral("1234");
    cells[10] = QStringLiteral(" 2");
    // Cell 9 is bib 10, so 1234 is cut to its first three bytes. The blank before 2 is dropped, so
    // it is stored left-justified, and bib 500, blank in the cells, overwrites the earlier slot.
    startorder::storeStartList(f.session, cells);
    EXPECT_EQ(f.slot(10), QByteArray("123"));
    EXPECT_EQ(f.slot(11), QByteArray("2  "));
    EXPECT_EQ(f.slot(500), QByteArray("   "));
    EXPECT_EQ(f.dir.read(QStringLiteral("Startlist.dat")).size(), 999 * 3);
}

TEST(StartListStore, KeepsOtherProgressFlags) {
    Field f(1);
    store::ProgressRecord p;
    p.timeDataCleared = 1;
    p.settingsSaved = 1;
    f.session.folder.saveProgress(p);
    f.session.progress = {};  // a stale copy must not clear the stored flags
    ASSERT_EQ(startorder::storeStartList(f.session, f.inOrder(1)), StoreOutcome::Registered);
    const auto stored = f.session.folder.loadProgress();
    EXPECT_EQ(stored.timeDataCleared, 1);
    EXPECT_EQ(stored.settingsSaved, 1);
    EXPECT_EQ(stored.startListRegistered, 1);
}

TEST(StartListStore, UnencodableCellWritesNothing) {
    Field f(1);
    f.session.folder.saveStartSlot(1, QStringLiteral("1"));
    QStringList cells = f.inOrder(1);
    cells[1] = QStringLiteral("😀");
    // The unencodable cell is bib 2, after bib 1's cell, yet bib 1's earlier slot is unchanged and
    // the flag stays 0, so no slot is written once any cell fails to encode.
    EXPECT_THROW(startorder::storeStartList(f.session, cells), store::EncodingError);
    EXPECT_EQ(f.slot(1), QByteArray("1  "));
    EXPECT_EQ(f.session.folder.loadProgress().startListRegistered, 0);
}

TEST(StartListClear, BlanksAll999Records) {
    Field f(1);
    f.session.folder.saveStartSlot(3, QStringLiteral("1"));
    startorder::clearStartList(f.session);
    EXPECT_EQ(f.dir.read(QStringLiteral("Startlist.dat")), QByteArray(999 * 3, ' '));
}

// A cleared start list opens no race: the registration goes with it, and
// the other progress flags stay.
TEST(StartListClear, ClearsTheRegistrationOnly) {
    Field f(1);
    ASSERT_EQ(startorder::storeStartList(f.session, f.inOrder(1)),
              startorder::StoreOutcome::Registered);
    store::ProgressRecord p = f.session.folder.loadProgress();
    p.settingsSaved = 1;
    p.timeDataCleared = 1;
    f.session.folder.saveProgress(p);
    startorder::clearStartList(f.session);
    const store::ProgressRecord after = f.session.folder.loadProgress();
    EXPECT_EQ(after.startListRegistered, 0);
    EXPECT_EQ(after.settingsSaved, 1);
    EXPECT_EQ(after.timeDataCleared, 1);
}
