// The event folder: its lifecycle, the folder-wide operations (finishers,
// clearing, deletion and insertion, the master replacement), the name
// lists and the place lists.

#include "core/reports/ReportState.h"
#include "core/store/EventFolder.h"
#include "core/store/Platform.h"
#include "core/store/SessionStore.h"
#include "core/store/StoreError.h"
#include "FailOnMessage.h"
#include "core/Session.h"
#include "TempFolder.h"
#include "UnlockedFolder.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

using namespace ginrei;
using namespace ginrei::store;
using test::le16;
using test::sjis;
using test::TempFolder;

namespace {

// Tests the event folder store through a Session by writing raw bytes into a fresh TempFolder,
// calling the store operations and comparing the resulting file bytes. Opening a folder creates
// the twelve data files empty and writes the prefecture and region lists only if they are missing.
// Deleting, inserting or replacing competitors rewrites the master through Mastert.dat and a
// rename. Helpers build 285-byte Master.dat records with cp932 fields at fixed offsets, cut out
// numbered fixed-length records, and lower the process file-size limit so that writes fail as they
// would on a full disk.
const QStringList kFolderFiles = test::eventFolderFiles();

// A Master.dat record with only the fields a test looks at.
QByteArray competitorBytes(const char* nameKanji, const char* classNo = "") {
    // The widths add up to one 285-byte record: the name takes bytes 72 to 91 and the class number
    // bytes 189 and 190, and every other byte is a blank cp932 field.
    return sjis("", 72) + sjis(nameKanji, 20) + sjis("", 97) + sjis(classNo, 2) + sjis("", 94);
}

// Records follow the order of `names`, so record n holds the nth name. An empty list gives an
// empty master.
QByteArray masterOf(std::initializer_list<const char*> names) {
    QByteArray b;
    for (const char* n : names) b += competitorBytes(n);
    return b;
}

// Lets the process write files of at most `bytes` bytes while it lives; a
// write beyond fails as on a full disk.
class FileSizeLimit {
public:
    // SIGXFSZ is ignored first, so a write past the limit returns an error instead of killing the
    // test process. Only the soft limit is lowered; the hard limit keeps its previous value.
    explicit FileSizeLimit(rlim_t bytes) {
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit limit = previous_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // The old limit is restored before the old handler, so no write can exceed the lowered limit
    // while the default handler is back in place.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }

private:
    // Filled by getrlimit in the constructor and written back unchanged by the destructor.
    rlimit previous_{};
    void (*previousHandler_)(int) = nullptr;
};

// Records are numbered from 1: for example n = 13 with length 8 gives bytes 96 to 103. A record
// past the end of the file comes back short or empty, never padded.
QByteArray record(const QByteArray& file, int n, int length) {
    return file.mid((n - 1) * length, length);
}

}  // namespace

// ken.dat holds the 47 prefectures as 8-byte records, and tiiki.dat holds at most 60 region
// records of the same width.
TEST(EventFolderLifecycle, NewFolderGetsTheTwelveFilesEmptyAndThePlaceLists) {
    TempFolder dir;
    Session session;
    ginrei::test::openEventFolder(session, dir.path());
    for (const QString& name : kFolderFiles) {
        ASSERT_TRUE(dir.exists(name)) << name.toStdString();
        EXPECT_EQ(dir.read(name).size(), 0) << name.toStdString();
    }
    QStringList expected = kFolderFiles;
    expected << QStringLiteral("ken.dat") << QStringLiteral("tiiki.dat");
    expected.sort();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files, QDir::Name), expected);

    // 47 × 8 = 376 bytes. Records 1, 13, 14 and 47 are spot-checked to confirm the prefectures are
    // in the expected order.
    const QByteArray ken = dir.read(QStringLiteral("ken.dat"));
    ASSERT_EQ(ken.size(), 47 * 8);
    EXPECT_EQ(record(ken, 1, 8), sjis("北海道", 8));
    EXPECT_EQ(record(ken, 13, 8), sjis("東京都", 8));
    EXPECT_EQ(record(ken, 14, 8), sjis("神奈川県", 8));
    EXPECT_EQ(record(ken, 47, 8), sjis("沖縄県", 8));
    const QByteArray tiiki = dir.read(QStringLiteral("tiiki.dat"));
    ASSERT_GT(tiiki.size(), 0);
    EXPECT_EQ(tiiki.size() % 8, 0);
    EXPECT_LE(tiiki.size() / 8, 60);

    const QStringList prefectures = session.folder.loadPrefectures();
    ASSERT_EQ(prefectures.size(), 47);
    // 沖縄県 takes 6 bytes in cp932, so its 8-byte record ends in two blanks that loadPrefectures
    // keeps.
    EXPECT_EQ(prefectures[46], QStringLiteral("沖縄県  "));  // as stored, untrimmed
    EXPECT_EQ(session.folder.loadRegions().size(), tiiki.size() / 8);

    // The stored path is cleaned and given native separators, so it may differ in form from what
    // was passed in.
    EXPECT_EQ(session.DataFolderPath, QDir::toNativeSeparators(QDir::cleanPath(dir.path())));
    EXPECT_EQ(session.folder.countFinishers(1), 0);
    EXPECT_EQ(session.folder.countFinishers(2), 0);
    loadProgress(session);
    EXPECT_EQ(session.progress.timeDataCleared, 0);
    EXPECT_EQ(session.progress.settingsSaved, 0);
}

TEST(EventFolderLifecycle, SuppliedPlaceListsAreNeverOverwritten) {
    TempFolder dir;
    const QByteArray ken = sjis("長野県", 8) + sjis("新潟県", 8);
    // Only the existence of the file matters: a zero-byte list still counts as supplied.
    const QByteArray tiiki;  // even an empty list stays as it is
    dir.write(QStringLiteral("ken.dat"), ken);
    dir.write(QStringLiteral("tiiki.dat"), tiiki);
    Session session;
    // The folder is opened twice because a second open must also leave the supplied lists alone.
    for (int i = 0; i < 2; ++i) {
        ginrei::test::openEventFolder(session, dir.path());
        closeEventFolder(session);
    }
    EXPECT_EQ(dir.read(QStringLiteral("ken.dat")), ken);
    EXPECT_EQ(dir.read(QStringLiteral("tiiki.dat")), tiiki);
}

TEST(EventFolderLifecycle, LeavingClosesReopeningFindsTheDataAnotherFolderIsSeparate) {
    TempFolder a, b;
    Session session;
    ginrei::test::openEventFolder(session, a.path());
    session.progress = {1, 1, 0, 0};
    saveProgress(session);
    // A finish-order record with a nonzero bib in record 1 gives a finisher count of 1 when the
    // folder is reopened.
    session.folder.saveFinishOrder(1, 1, decodeRecord<FinishOrderRecord>(QByteArray("12 0")));
    closeEventFolder(session);
    EXPECT_FALSE(session.folder.isOpen());
    // Once the folder is closed, its files are no longer reachable, so a load throws instead of
    // reading stale data.
    EXPECT_THROW(session.folder.loadProgress(), StoreError);

    ginrei::test::openEventFolder(session, b.path());
    for (const QString& name : kFolderFiles) EXPECT_TRUE(b.exists(name)) << name.toStdString();
    loadProgress(session);
    EXPECT_EQ(session.progress.timeDataCleared, 0);
    EXPECT_EQ(session.folder.countFinishers(1), 0);
    session.progress = {0, 1, 1, 2};
    saveProgress(session);
    EXPECT_EQ(b.read(QStringLiteral("sintyoku.dat")), le16(0) + le16(1) + le16(1) + le16(2));
    // Folder a still holds its own progress, so the save to b did not write to a.
    EXPECT_EQ(a.read(QStringLiteral("sintyoku.dat")), le16(1) + le16(1) + le16(0) + le16(0));

    // Opening a directly while b is still open must switch folders without an explicit close.
    ginrei::test::openEventFolder(session, a.path());  // straight to another folder
    EXPECT_EQ(session.folder.countFinishers(1), 1);
    loadProgress(session);
    EXPECT_EQ(session.progress.timeDataCleared, 1);
    EXPECT_EQ(session.progress.secondRunState, 0);
}

TEST(EventFolderLifecycle, MissingFolderIsRefusedAndNothingIsCreated) {
    TempFolder dir;
    const QString missing = dir.file(QStringLiteral("no-event"));
    Session session;
    try {
        ginrei::test::openEventFolder(session, missing);
        ADD_FAILURE() << "no error";
    } catch (const StoreError& e) {
        // The error message names the requested folder, and the folder is not created as a side
        // effect.
        EXPECT_TRUE(e.message().contains(QStringLiteral("no-event"))) << e.message().toStdString();
    }
    EXPECT_FALSE(QDir(missing).exists());
    EXPECT_FALSE(session.folder.isOpen());
}

TEST(EventFolderLifecycle, LastFolderIsRememberedInTheWorkingFolder) {
    TempFolder work;
    EXPECT_EQ(loadLastFolder(work.path()), QString());
    EXPECT_FALSE(work.exists(QStringLiteral("forudaname.dat")));  // reading creates nothing
    saveLastFolder(work.path(), QStringLiteral("/data/大会 2025"));
    // The path is stored as a single cp932 record of 60 bytes. This path takes 15 bytes and the
    // rest is blank padding.
    EXPECT_EQ(work.read(QStringLiteral("forudaname.dat")), sjis("/data/大会 2025", 60));
    EXPECT_EQ(loadLastFolder(work.path()), QStringLiteral("/data/大会 2025"));
    EXPECT_EQ(loadLastFolder(work.file(QStringLiteral("missing"))), QString());
}

TEST(EventFolderLifecycle, ALastFolderTooLongForItsRecordIsNeverCutShort) {
    TempFolder work;
    // 61 bytes: the first 60 name the parent folder, another event.
    const QString parent = QStringLiteral("/srv/races/") + QString(49, u'a');
    const QString longPath = parent + u'b';
    // Saving refuses rather than truncating, because cutting `longPath` to 60 bytes would name
    // `parent`, which is a different event.
    EXPECT_THROW(saveLastFolder(work.path(), longPath), StoreError);
    EXPECT_FALSE(work.exists(QStringLiteral("forudaname.dat")));

    // A record filled to its last byte, as older versions left a long path:
    // not offered, since it may be cut.
    work.write(QStringLiteral("forudaname.dat"), parent.toLatin1());
    EXPECT_EQ(loadLastFolder(work.path()), QString());
}

TEST(EventFolderLifecycle, AFailedPlaceListLeavesNoCopyBehind) {
    TempFolder dir;
    {
        // Files of at most 100 bytes: ken.dat (376 bytes) cannot be written.
        FileSizeLimit limit(100);
        Session session;
        EXPECT_THROW(ginrei::test::openEventFolder(session, dir.path()), StoreError);
    }
    // The place list is written first to ken.dat.new. After the failure neither that copy nor
    // ken.dat may remain.
    EXPECT_FALSE(dir.exists(QStringLiteral("ken.dat.new")));
    EXPECT_FALSE(dir.exists(QStringLiteral("ken.dat")));
}

// Finish-order records are 4 bytes: a 3-byte bib followed by one flag byte. Counting stops at the
// first record whose bib reads zero.
TEST(FinishOrder, CountStopsAtTheFirstBibThatReadsZero) {
    struct Case {
        const char* what;
        QByteArray file;
        int count;
    } cases[] = {
        {"empty", QByteArray(), 0},
        {"12 then blank",
         [] {
             QByteArray b;
             for (int n = 1; n <= 12; ++n) b += sjis(QByteArray::number(n).constData(), 3) + "0";
             // A blank bib ends the count at 12, so the "77 1" record after it is never counted.
             return b + "   0" + "77 1";
         }(),
         12},
        {"digit 0 ends it", QByteArray("5  10  06  0", 12), 1},
        {"zero bytes end it", QByteArray("5  1") + QByteArray(4, '\0') + "6  0", 1},
        {"all 999",
         [] {
             QByteArray b;
             for (int n = 1; n <= 1000; ++n) b += "1  0";
             return b;
         }(),
         999},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder dir;
        dir.write(QStringLiteral("tyakujyun2"), c.file);
        Session session;
        ginrei::test::openEventFolder(session, dir.path());
        EXPECT_EQ(session.folder.countFinishers(2), c.count);
        // File 1 was created empty, so it reports no finishers whatever file 2 contains.
        EXPECT_EQ(session.folder.countFinishers(1), 0);
    }
}

TEST(FinishOrder, ClearingBlanks999RecordsOfBothFilesAndKeepsTheTail) {
    TempFolder dir;
    QByteArray old;
    for (int n = 1; n <= 1001; ++n) old += "42 1";
    dir.write(QStringLiteral("tyakujyun1"), old);
    Session session;
    ginrei::test::openEventFolder(session, dir.path());
    // The file holds 1001 nonzero records, and the count stops at the 999 cap.
    EXPECT_EQ(session.folder.countFinishers(1), 999);
    session.folder.clearFinishOrder();
    const QByteArray one = dir.read(QStringLiteral("tyakujyun1"));
    const QByteArray two = dir.read(QStringLiteral("tyakujyun2"));
    ASSERT_EQ(one.size(), 1001 * 4);
    // tyakujyun2 was empty, so clearing extends it to 999 blank records (3996 bytes). The
    // 1001-record file keeps its length.
    ASSERT_EQ(two.size(), 999 * 4);
    for (int n = 1; n <= 999; ++n) {
        ASSERT_EQ(record(one, n, 4), QByteArray("   0")) << n;
        ASSERT_EQ(record(two, n, 4), QByteArray("   0")) << n;
    }
    // Records 1000 and 1001 lie beyond the cleared range and still read "42 1".
    EXPECT_EQ(one.right(8), QByteArray("42 142 1"));
    EXPECT_EQ(session.folder.countFinishers(1), 0);
}

// Each 22-byte race record holds two 7-byte times, then a 2-byte status and a 2-byte gate field
// for each run.
TEST(RaceFile, ClearTimeDataResetsTimesAndStatusesOf999Records) {
    TempFolder dir;
    QByteArray old;
    for (int n = 1; n <= 1200; ++n) old += QByteArray("123.45 059.99 3 122 7 ", 22);
    dir.write(QStringLiteral("Racefile.dat"), old);
    Session session;
    ginrei::test::openEventFolder(session, dir.path());
    session.folder.clearTimeData();
    const QByteArray now = dir.read(QStringLiteral("Racefile.dat"));
    ASSERT_EQ(now.size(), 1200 * 22);
    // Times blank, statuses "0", the gates as they were.
    const QByteArray cleared = sjis("", 14) + "0 " + "12" + "0 " + "7 ";
    for (int n = 1; n <= 999; ++n) ASSERT_EQ(record(now, n, 22), cleared) << n;
    EXPECT_EQ(now.mid(999 * 22), old.mid(999 * 22));  // records 1000 to 1200 untouched

    // A new, empty file: 999 records, the gates never written read blank.
    TempFolder fresh;
    ginrei::test::openEventFolder(session, fresh.path());
    session.folder.clearTimeData();
    const QByteArray made = fresh.read(QStringLiteral("Racefile.dat"));
    // An empty race file is filled out to 999 records (21978 bytes). Its gate fields were never
    // written, so they are blank.
    ASSERT_EQ(made.size(), 999 * 22);
    const QByteArray blankGates = QByteArray(14, ' ') + "0   0   ";
    EXPECT_EQ(record(made, 1, 22), blankGates);
    EXPECT_EQ(record(made, 999, 22), blankGates);
    const RaceRecord r = session.folder.loadRace(500);
    EXPECT_EQ(r.status1(), 0);
    // A record read back from the cleared file has status 0 and an all-blank run-1 time.
    EXPECT_TRUE(r.run1Time.trimmed().isEmpty());
}

TEST(Competitors, CountLoadBeyondTheEndAndClearing) {
    TempFolder dir;
    dir.write(QStringLiteral("Master.dat"), masterOf({"山田", "", "鈴木"}) + QByteArray(100, ' '));
    Session session;
    ginrei::test::openEventFolder(session, dir.path());
    countCompetitors(session);
    // The trailing 100 blank bytes are less than one 285-byte record, so they add nothing to the
    // count. The blank-named record between the two names still counts.
    EXPECT_EQ(session.competitorCount, 3);  // a blank name still counts; the 100 bytes do not
    // Loading past the end gives a blank record, shown by a 20-blank name and isEmptySlot.
    CompetitorRecord c = session.folder.loadCompetitor(4);
    EXPECT_EQ(c.nameKanji, QString(20, u' '));
    EXPECT_TRUE(c.isEmptySlot());

    c.spareText = QStringLiteral("keep");
    c.nameKanji = QStringLiteral("消える");
    // Clearing keeps spareText, empties the name and sets all twelve points and entry fields to
    // "0".
    clearCompetitor(c);
    EXPECT_EQ(c.spareText, QStringLiteral("keep"));
    EXPECT_TRUE(c.nameKanji.isEmpty());
    for (const QString* zero : {&c.fisPointsDH, &c.fisPointsSL, &c.fisPointsGS, &c.fisPointsSG,
                                &c.sajPointsDH, &c.sajPointsSL, &c.sajPointsGS, &c.sajPointsSG,
                                &c.entryDH, &c.entrySL, &c.entryGS, &c.entrySG}) {
        EXPECT_EQ(*zero, QStringLiteral("0"));
    }
    session.folder.saveCompetitor(2, c);
    const QByteArray saved = record(dir.read(QStringLiteral("Master.dat")), 2, 285);
    // Saved bytes: spareText at offset 92 over 23 bytes, one of the "0" fields at 219 over 7
    // bytes, "0000" in the last four bytes, and a blank name area in the first 92 bytes.
    EXPECT_EQ(saved.mid(92, 23), sjis("keep", 23));
    EXPECT_EQ(saved.mid(219, 7), sjis("0", 7));
    EXPECT_EQ(saved.mid(281, 4), QByteArray("0000"));
    EXPECT_EQ(saved.left(92), QByteArray(92, ' '));
}

TEST(Competitors, AnUnencodableTextWritesNothing) {
    TempFolder dir;
    const QByteArray before = masterOf({"山田"});
    dir.write(QStringLiteral("Master.dat"), before);
    Session session;
    ginrei::test::openEventFolder(session, dir.path());
    CompetitorRecord c = session.folder.loadCompetitor(1);
    c.nameKanji = QStringLiteral("Zoë");
    // ë has no cp932 form, so encoding fails before anything is written and the master stays byte
    // for byte as before.
    EXPECT_THROW(session.folder.saveCompetitor(1, c), EncodingError);
    EXPECT_EQ(dir.read(QStringLiteral("Master.dat")), before);
}

TEST(Competitors, DeletionMovesLaterCompetitorsDown) {
    struct Case {
        const char* what;
        std::initializer_list<const char*> before;
        int deleted;
        std::initializer_list<const char*> after;
    } cases[] = {
        {"3 of 5", {"一", "二", "三", "四", "五"}, 3, {"一", "二", "四", "五"}},
        {"the last", {"一", "二", "三", "四", "五"}, 5, {"一", "二", "三", "四"}},
        {"the first", {"一", "二", "三"}, 1, {"二", "三"}},
        {"the single one stays", {"一"}, 1, {"一"}},
        {"beyond the end", {"一", "二"}, 3, {"一", "二"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder dir;
        dir.write(QStringLiteral("Master.dat"), masterOf(c.before));
        Session session;
        ginrei::test::openEventFolder(session, dir.path());
        deleteCompetitor(session, c.deleted);
        EXPECT_EQ(dir.read(QStringLiteral("Master.dat")), masterOf(c.after));
        EXPECT_EQ(session.competitorCount, static_cast<int>(c.after.size()));
        // Mastert.dat, the file the new master is written to, must not be left behind after the
        // replacement.
        EXPECT_FALSE(dir.exists(QStringLiteral("Mastert.dat")));
        // The folder goes on working on the new master.
        session.folder.saveCompetitor(1, decodeRecord<CompetitorRecord>(competitorBytes("新")));
        // Saving after the delete must land in the replaced Master.dat, so the folder has reopened
        // the new file rather than keeping the old handle.
        EXPECT_EQ(record(dir.read(QStringLiteral("Master.dat")), 1, 285), competitorBytes("新"));
    }
}

TEST(Competitors, InsertionMovesCompetitorsUpAndGivesTheClearedRecord) {
    TempFolder dir;
    dir.write(QStringLiteral("Master.dat"), masterOf({"一", "二", "三", "四"}));
    Session session;
    ginrei::test::openEventFolder(session, dir.path());
    countCompetitors(session);
    CompetitorRecord blank = insertCompetitor(session, 2);
    EXPECT_EQ(session.competitorCount, 5);
    EXPECT_TRUE(blank.isEmptySlot());
    // Insertion at 2 copies record 2 into slot 3 and moves later records up by one, so "二" appears
    // twice until the cleared record is saved over slot 2.
    EXPECT_EQ(dir.read(QStringLiteral("Master.dat")), masterOf({"一", "二", "二", "三", "四"}));
    blank.nameKanji = QStringLiteral("新");
    session.folder.saveCompetitor(2, blank);
    // The name field sits at offset 72, 20 bytes wide, matching the layout built by
    // competitorBytes.
    EXPECT_EQ(record(dir.read(QStringLiteral("Master.dat")), 2, 285).mid(72, 20), sjis("新", 20));
    EXPECT_EQ(record(dir.read(QStringLiteral("Master.dat")), 5, 285), competitorBytes("四"));
}

TEST(MasterReplacement, OldMasterStaysWholeUntilTheNewOneIsCompleteAndRenamed) {
    TempFolder dir;
    const QByteArray before = masterOf({"一", "二", "三", "四", "五"});
    const QByteArray after = masterOf({"一", "二", "四", "五"});
    dir.write(QStringLiteral("Master.dat"), before);
    Session session;
    ginrei::test::openEventFolder(session, dir.path());

    // At the moment of the rename (a crash there keeps the old master):
    // Master.dat is still the old master, whole, and Mastert.dat already
    // holds the complete new one. Then the rename fails.
    int renames = 0;
    // The hook replaces the platform rename. Inside it the test checks that the old master is
    // still whole and the new one complete, then reports a failure.
    platform::setReplaceHookForTesting([&](const QString& from, const QString& to, QString* error) {
        ++renames;
        EXPECT_TRUE(from.endsWith(QStringLiteral("Mastert.dat")));
        EXPECT_TRUE(to.endsWith(QStringLiteral("Master.dat")));
        EXPECT_EQ(dir.read(QStringLiteral("Master.dat")), before);
        EXPECT_EQ(dir.read(QStringLiteral("Mastert.dat")), after);
        *error = QStringLiteral("simulated");
        return false;
    });
    try {
        // The failed rename must surface as a StoreError whose message names Master.dat.
        deleteCompetitor(session, 3);
        ADD_FAILURE() << "no error";
    } catch (const StoreError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("Master.dat")))
            << e.message().toStdString();
    }
    // Clearing the hook restores the real rename for the second delete attempt.
    platform::setReplaceHookForTesting({});
    EXPECT_EQ(renames, 1);
    EXPECT_EQ(dir.read(QStringLiteral("Master.dat")), before);
    // The old master is open and usable.
    EXPECT_EQ(session.folder.loadCompetitor(5).nameKanji.trimmed(), QStringLiteral("五"));

    // Once the rename happens, the new master is complete under the name.
    deleteCompetitor(session, 3);
    EXPECT_EQ(dir.read(QStringLiteral("Master.dat")), after);
}

TEST(MasterReplacement, FailureToWriteTheNewMasterLeavesTheOldOne) {
    TempFolder dir;
    const QByteArray before = masterOf({"一", "二", "三"});
    dir.write(QStringLiteral("Master.dat"), before);
    // A directory named Mastert.dat, with a subdirectory inside it, stands where the new master
    // would be written, so writing it fails.
    QDir(dir.path()).mkpath(QStringLiteral("Mastert.dat/x"));  // no file can be written there
    Session session;
    ginrei::test::openEventFolder(session, dir.path());
    try {
        deleteCompetitor(session, 1);
        ADD_FAILURE() << "no error";
    } catch (const StoreError& e) {
        // The error names the file that could not be written, not Master.dat.
        EXPECT_TRUE(e.message().contains(QStringLiteral("Mastert.dat")))
            << e.message().toStdString();
    }
    EXPECT_EQ(dir.read(QStringLiteral("Master.dat")), before);
    countCompetitors(session);
    EXPECT_EQ(session.competitorCount, 3);
}

TEST(MasterReplacement, ReplacingTheWholeMaster) {
    TempFolder dir;
    dir.write(QStringLiteral("Master.dat"), masterOf({"旧一", "旧二", "旧三"}));
    Session session;
    ginrei::test::openEventFolder(session, dir.path());
    QList<CompetitorRecord> list;
    for (const char* n : {"新一", "新二"})
        list << decodeRecord<CompetitorRecord>(competitorBytes(n));
    session.folder.replaceCompetitors(list);
    EXPECT_EQ(dir.read(QStringLiteral("Master.dat")), masterOf({"新一", "新二"}));
    session.folder.replaceCompetitors({});
    // Replacing with an empty list leaves a zero-byte master and a count of 0.
    EXPECT_EQ(dir.read(QStringLiteral("Master.dat")).size(), 0);
    EXPECT_EQ(session.folder.countCompetitors(), 0);
}

// kurasu.dat records are 64 bytes: 32 blank bytes, then a 32-byte class name. Class names are read
// from record 1 until the first blank name, and the mixed group "一括" follows the last class.
TEST(ClassTable, BuiltFromTheClassFileAndTheMaster) {
    struct Case {
        const char* what;
        int classOption;
        std::vector<const char*> classNames;  // kurasu.dat records 1, 2, ...
        std::vector<const char*> classNos;    // Master.dat classNo of each competitor
        int classCount;
        std::vector<QString> names;  // classNames[1..classCount+1]
        std::vector<int> entrants;   // classEntrants[1..classCount]
    } cases[] = {
        {"no classes: one group of everybody",
         0,
         {"少年", "一般"},
         {"1", "2", "", "1"},
         1,
         {},
         {4}},
        {"names in 1, 2 and 4: record 4 ignored",
         1,
         {"少年", "一般", "", "シニア"},
         {"1", "2", "4", "2"},
         2,
         {QStringLiteral("少年"), QStringLiteral("一般"), QStringLiteral("一括")},
         {1, 2}},
        {"class 3 counts only with three classes",
         2,
         {"Ａ", "Ｂ"},
         {"3", "3", "1"},
         2,
         {QStringLiteral("Ａ"), QStringLiteral("Ｂ"), QStringLiteral("一括")},
         {1, 0}},
        {"class 3 with three classes",
         1,
         {"Ａ", "Ｂ", "Ｃ"},
         {"3", "3", "1", "0", " "},
         3,
         {QStringLiteral("Ａ"), QStringLiteral("Ｂ"), QStringLiteral("Ｃ"), QStringLiteral("一括")},
         {1, 0, 2}},
        {"ten classes, class 10",
         1,
         {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"},
         {"10", "1 ", "9"},
         10,
         {},
         {1, 0, 0, 0, 0, 0, 0, 0, 1, 1}},
        // The first 20 characters are taken before trimming.
        {"first 20 characters, trimmed",
         1,
         {"  ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
         {},
         1,
         {QStringLiteral("ABCDEFGHIJKLMNOPQR"), QStringLiteral("一括")},
         {0}},
        {"no class names at all", 1, {}, {"1"}, 0, {QStringLiteral("一括")}, {}},
        {"empty master", 1, {"Ａ"}, {}, 1, {QStringLiteral("Ａ"), QStringLiteral("一括")}, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder dir;
        QByteArray kurasu;
        for (const char* n : c.classNames) kurasu += sjis("", 32) + sjis(n, 32);
        dir.write(QStringLiteral("kurasu.dat"), kurasu);
        QByteArray master;
        for (const char* k : c.classNos) master += competitorBytes("選手", k);
        dir.write(QStringLiteral("Master.dat"), master);
        Session session;
        ginrei::test::openEventFolder(session, dir.path());
        session.settings.classOption = static_cast<int16_t>(c.classOption);
        // This value is preset so the test can tell whether the rebuild overwrote the class names.
        session.classes.classNames[1] = QStringLiteral("前の名前");
        buildClassTable(session);
        EXPECT_EQ(session.competitorCount, static_cast<int>(c.classNos.size()));
        EXPECT_EQ(session.classes.classCount, c.classCount);
        // Any nonzero classOption, including 2, selects ByBib mode. Only 0 gives None, which
        // treats everybody as one group.
        EXPECT_EQ(session.activeClassMode,
                  c.classOption == 0 ? ClassOption::None : ClassOption::ByBib);
        if (c.classOption == 0) {
            // With no classes the names are not rebuilt at all. The group of 4 counts every
            // competitor, including one with a blank class number.
            EXPECT_EQ(session.classes.classNames[1], QStringLiteral("前の名前"));  // left as it was
        }
        for (size_t k = 0; k < c.names.size(); ++k) {
            EXPECT_EQ(session.classes.classNames[k + 1], c.names[k]) << k + 1;
        }
        // Class numbers outside 1..classCount, such as "0", " " or "4" when only two classes
        // exist, count toward no class. "1 " with a trailing blank still counts as class 1.
        for (size_t k = 0; k < c.entrants.size(); ++k) {
            EXPECT_EQ(session.classes.classEntrants[k + 1], c.entrants[k]) << k + 1;
        }
    }
}

TEST(NameLists, BlankEntriesKeepTheirPlaceAsZeroFilledRecords) {
    TempFolder dir;
    Session session;
    ginrei::test::openEventFolder(session, dir.path());
    dir.write(QStringLiteral("zensou.dat"), QByteArray(12 * 6, 'x'));  // an older, longer list
    // Name lists are stored as 12-byte records. The old 72-byte file is replaced, so its longer
    // tail does not survive.
    session.folder.saveNameList(
        QStringLiteral("zensou.dat"),
        {QStringLiteral("佐藤一郎"), QStringLiteral("  "), QStringLiteral("高橋"), QString()});
    // The blank entry "  " becomes 12 NUL bytes, keeping its place in the list. The trailing null
    // QString writes no record here.
    EXPECT_EQ(dir.read(QStringLiteral("zensou.dat")),
              sjis("佐藤一郎", 12) + QByteArray(12, '\0') + sjis("高橋", 12));
    // Entries come back padded to 12 bytes of text: 佐藤一郎 takes 8 bytes plus 4 blanks, and the
    // zero-filled record reads as 12 blanks.
    EXPECT_EQ(session.folder.loadNameList(QStringLiteral("zensou.dat")),
              (QStringList{QStringLiteral("佐藤一郎") + QString(4, u' '), QString(12, u' '),
                           QStringLiteral("高橋") + QString(8, u' ')}));
    EXPECT_FALSE(dir.exists(QStringLiteral("zensou.dat.new")));

    // A name too long for 12 bytes is cut before the character that would split.
    session.folder.saveNameList(QStringLiteral("setta.dat"), {QStringLiteral("a山田山田山田")});
    // "a山田山田山田" is 13 bytes. The last 田 would cross byte 12, so it is dropped and the 11 bytes
    // left are padded with a blank.
    EXPECT_EQ(dir.read(QStringLiteral("setta.dat")), sjis("a山田山田山", 12));
    // A missing list is created empty and has no entries.
    EXPECT_TRUE(session.folder.loadNameList(QStringLiteral("other.dat")).isEmpty());
    // A character cp932 lacks leaves the old list in place.
    EXPECT_THROW(session.folder.saveNameList(QStringLiteral("setta.dat"), {QStringLiteral("Zoë")}),
                 EncodingError);
    EXPECT_EQ(dir.read(QStringLiteral("setta.dat")), sjis("a山田山田山", 12));
}

TEST(SettingsFiles, OneRecordFilesAreCreatedOnFirstUseAndReadZero) {
    TempFolder dir;
    Session session;
    ginrei::test::openEventFolder(session, dir.path());
    const EventSettings s = session.folder.loadEventSettings();
    // The first load creates Kihon.dat, and its zero-filled record gives zero options, penalty and
    // a blank name.
    EXPECT_TRUE(dir.exists(QStringLiteral("Kihon.dat")));
    EXPECT_EQ(s.runsOption, 0);
    EXPECT_EQ(s.disciplineOption, 0);
    EXPECT_EQ(s.classOption, 0);
    EXPECT_EQ(s.minPenalty, 0.0f);
    EXPECT_EQ(s.eventName.trimmed(), QString());

    dir.write(QStringLiteral("insatusutairu.dat"), le16(1));
    // Five le16 values from tokuten.dat become the five score parameters, in file order. A 1 in
    // insatusutairu.dat selects Score.
    dir.write(QStringLiteral("tokuten.dat"), le16(100) + le16(80) + le16(60) + le16(5) + le16(30));
    loadScoreSettings(session);
    EXPECT_EQ(session.pointsOrScore, PointsOrScore::Score);
    EXPECT_EQ(session.scoreParameters, (std::array<int, 5>{100, 80, 60, 5, 30}));

    session.folder.saveCutParameters(3, 30, 15);
    // Saving record 3 of the 4-byte cut records leaves records 1 and 2 as 8 zero bytes.
    EXPECT_EQ(dir.read(QStringLiteral("Katto2th.dat")), QByteArray(8, '\0') + le16(30) + le16(15));
    session.folder.saveCutParametersTotal(50, 30);
    EXPECT_EQ(dir.read(QStringLiteral("Katto2thtotal.dat")), le16(50) + le16(30));
    session.folder.saveStartSlot(2, QStringLiteral("12"));
    // Start slots are 3-byte records. Saving slot 2 into a new file leaves slot 1 as three NUL
    // bytes and stores "12" padded with a blank.
    EXPECT_EQ(dir.read(QStringLiteral("Startlist.dat")), QByteArray(3, '\0') + "12 ");
}

TEST(SessionStartup, ProcessWideValuesStartAsTheTableSays) {
    Session s;
    s.menuMode = Phase::Run2;
    // resetToStartup sets menuMode back to Registration even after it was moved to Run2.
    s.resetToStartup();
    EXPECT_EQ(s.menuMode, Phase::Registration);
    EXPECT_EQ(s.eventRuns, EventRuns::One);
    // The lists print in 9-point Mincho until the print options say otherwise.
    EXPECT_EQ(reports::ReportState().font.name, QString::fromUtf8("ＭＳ\u3000明朝"));
    EXPECT_EQ(reports::ReportState().font.size, 9);
    EXPECT_EQ(s.genderNames, (std::array<QString, 3>{QStringLiteral("男子"), QStringLiteral("女子"),
                                                     QString::fromUtf8("\u3000\u3000")}));
    EXPECT_EQ(s.disciplineNames,
              (std::array<QString, 5>{QStringLiteral("ダウンヒル"), QStringLiteral("ｽｰﾊﾟｰ大回転"),
                                      QStringLiteral("回転"), QStringLiteral("大回転"),
                                      QStringLiteral("ﾄﾚｰﾆﾝｸﾞ")}));
    // Both runs get the same forerunner labels, indexed from 1. Labels after the first are aligned
    // with blanks and ideographic spaces instead of the 前走者 prefix.
    for (int run : {1, 2}) {
        EXPECT_EQ(s.forerunnerLabels[run][1], QStringLiteral("前走者 - A -"));
        EXPECT_EQ(s.forerunnerLabels[run][2], QStringLiteral("       - B -"));
        EXPECT_EQ(s.forerunnerLabels[run][6], QString::fromUtf8("   \u3000\u3000- F -"));
        EXPECT_EQ(s.forerunnerLabels[run][7], QString::fromUtf8("   \u3000\u3000- G -"));
        EXPECT_EQ(s.forerunnerLabels[run][10], QStringLiteral("       - J -"));
    }
}

TEST(EventFolderLifecycle, RelativeFolderKeepsWorkingAfterTheWorkingFolderChanges) {
    TempFolder parent, elsewhere;
    QDir(parent.path()).mkdir(QStringLiteral("event"));
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(parent.path()));
    Session session;
    // The relative name "event" is resolved against the working folder at the moment the folder is
    // opened.
    ginrei::test::openEventFolder(session, QStringLiteral("event"));
    ASSERT_TRUE(QDir::setCurrent(elsewhere.path()));
    session.progress.settingsSaved = 1;
    // Saving after the working folder has changed still reaches parent/event, because the stored
    // path is absolute.
    EXPECT_NO_THROW(saveProgress(session));
    QDir::setCurrent(before);
    EXPECT_EQ(parent.read(QStringLiteral("event/sintyoku.dat")),
              le16(0) + le16(1) + le16(0) + le16(0));
    EXPECT_TRUE(QDir(session.DataFolderPath).isAbsolute());
}
