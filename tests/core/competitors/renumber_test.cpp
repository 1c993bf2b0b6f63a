// Inserting and deleting competitors renumbers the master; the start list
// follows in the same step, so every bib, and the time stored under it,
// stays with its competitor.

#include "core/competitors/Registration.h"
#include "core/store/Platform.h"
#include "core/store/SessionStore.h"
#include "core/store/StoreError.h"
#include "EventRecords.h"
#include "TempFolder.h"
#include "UnlockedFolder.h"

#include <gtest/gtest.h>

#include <QFile>
#include <map>

using namespace ginrei;

namespace {

// Four competitors 選手1..選手4 wearing bibs 11..14 (registration number n
// under bib 10 + n), with a run-1 time for each bib.
struct StartedField {
    test::TempFolder dir;
    Session session;
    StartedField() {
        ginrei::test::openEventFolder(session, dir.path());
        for (int n = 1; n <= 4; ++n) {
            test::enterCompetitor(session.folder, n, QStringLiteral("1"));
            session.folder.saveStartSlot(n, QString());
            session.folder.saveStartSlot(10 + n, QString::number(n));
            test::saveRace(session.folder, 10 + n, "100.00 ", 0);
        }
        store::countCompetitors(session);
    }
    // The name of the competitor each filled bib names, by bib.
    std::map<int, QString> namesByBib() {
        std::map<int, QString> names;
        for (int b = 1; b <= 20; ++b) {
            const store::StartSlotRecord slot = session.folder.loadStartSlot(b);
            if (!slot.isEmpty())
                names[b] = session.folder.loadCompetitor(slot.regNumber()).nameKanji.trimmed();
        }
        return names;
    }
};

QString name(int n) {
    return QStringLiteral("選手%1").arg(n);
}

struct Crash {};

}  // namespace

TEST(Renumbering, InsertKeepsEveryBibWithItsCompetitor) {
    StartedField f;
    const auto before = f.namesByBib();
    int regNo = 2;
    EXPECT_EQ(competitors::insertCompetitorBefore(f.session, regNo),
              competitors::InsertOutcome::Inserted);
    EXPECT_EQ(f.session.competitorCount, 5);
    EXPECT_TRUE(f.session.folder.loadCompetitor(2).isEmptySlot());
    EXPECT_EQ(f.namesByBib(), before);
    EXPECT_EQ(f.session.folder.loadStartSlot(12).regNo.trimmed(), QStringLiteral("3"));
    EXPECT_EQ(f.session.folder.loadStartSlot(11).regNo.trimmed(), QStringLiteral("1"));
    // The new competitor has no bib yet.
    EXPECT_TRUE(competitors::bibsOf(f.session, 2).empty());
}

TEST(Renumbering, DeleteEmptiesTheDeletedCompetitorsBibOnly) {
    StartedField f;
    EXPECT_EQ(competitors::bibsOf(f.session, 2), std::vector<int>{12});
    int regNo = 2;
    competitors::deleteCurrentCompetitor(f.session, regNo);
    EXPECT_EQ(f.session.competitorCount, 3);
    const std::map<int, QString> expected = {{11, name(1)}, {13, name(3)}, {14, name(4)}};
    EXPECT_EQ(f.namesByBib(), expected);
    EXPECT_EQ(f.session.folder.loadStartSlot(12).regNo, QStringLiteral("   "));
    // Slots that named nobody stay as they were.
    EXPECT_EQ(f.dir.read(QStringLiteral("Startlist.dat")).left(3), QByteArray("   "));
}

TEST(Renumbering, InsertIsRefusedAtNineHundredNinetyNine) {
    test::TempFolder dir;
    Session session;
    ginrei::test::openEventFolder(session, dir.path());
    QByteArray master;
    store::CompetitorRecord c;
    store::clearCompetitor(c);
    c.nameKanji = QStringLiteral("x");
    for (int n = 1; n <= 999; ++n) session.folder.saveCompetitor(n, c);
    int regNo = 5;
    EXPECT_EQ(competitors::insertCompetitorBefore(session, regNo),
              competitors::InsertOutcome::Full);
    store::countCompetitors(session);
    EXPECT_EQ(session.competitorCount, 999);
}

// A crash at any of the three renames leaves, after the folder is opened
// again, master and start list that agree: both old or both new.
TEST(Renumbering, CrashAtAnyRenameLeavesMasterAndStartListInAgreement) {
    const struct {
        int crashAtRename;  // 1 the commit, 2 the master, 3 the start list
        bool renumbered;
    } cases[] = {{1, false}, {2, true}, {3, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.crashAtRename);
        StartedField f;
        const auto before = f.namesByBib();
        const QByteArray oldMaster = f.dir.read(QStringLiteral("Master.dat"));
        int renames = 0;
        store::platform::setReplaceHookForTesting(
            [&](const QString& from, const QString& to, QString*) {
                if (++renames == c.crashAtRename)
                    throw Crash{};
                QFile::remove(to);
                return QFile::rename(from, to);
            });
        int regNo = 1;
        EXPECT_THROW(competitors::deleteCurrentCompetitor(f.session, regNo), Crash);
        store::platform::setReplaceHookForTesting({});
        f.session.folder.closeFolderFiles();

        ginrei::test::openEventFolder(f.session, f.dir.path());
        store::countCompetitors(f.session);
        if (c.renumbered) {
            EXPECT_EQ(f.session.competitorCount, 3);
            auto expected = before;
            expected.erase(11);
            EXPECT_EQ(f.namesByBib(), expected);
        } else {
            EXPECT_EQ(f.dir.read(QStringLiteral("Master.dat")), oldMaster);
            EXPECT_EQ(f.namesByBib(), before);
        }
        EXPECT_FALSE(f.dir.exists(QStringLiteral("Startlistt.dat")));
    }
}

// A rename refused by the system (not a crash) before the master changed
// leaves both files as they were and says so.
TEST(Renumbering, RefusedMasterRenameChangesNothing) {
    StartedField f;
    const auto before = f.namesByBib();
    int renames = 0;
    store::platform::setReplaceHookForTesting(
        [&](const QString& from, const QString& to, QString* error) {
            if (++renames == 2) {
                *error = QStringLiteral("simulated");
                return false;
            }
            QFile::remove(to);
            return QFile::rename(from, to);
        });
    int regNo = 2;
    EXPECT_THROW(competitors::insertCompetitorBefore(f.session, regNo), store::StoreError);
    store::platform::setReplaceHookForTesting({});
    store::countCompetitors(f.session);
    EXPECT_EQ(f.session.competitorCount, 4);
    EXPECT_EQ(f.namesByBib(), before);
    EXPECT_FALSE(f.dir.exists(QStringLiteral("Startlistt.dat")));
    EXPECT_FALSE(f.dir.exists(QStringLiteral("Mastert.dat")));
}
