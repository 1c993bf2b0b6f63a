// A folder opens for writing only with the access its lock hands out;
// without it the folder is read-only: it creates nothing and every save
// fails with the file named, leaving the bytes as they were.

#include "TempFolder.h"
#include "UnlockedFolder.h"
#include "core/Session.h"
#include "core/store/FolderLock.h"
#include "core/store/SessionStore.h"
#include "core/store/StoreError.h"

#include <QDir>
#include <QMap>
#include <functional>
#include <gtest/gtest.h>

namespace ginrei::test {
namespace {

QMap<QString, QByteArray> snapshot(const TempFolder& dir) {
    QMap<QString, QByteArray> files;
    for (const QString& name : QDir(dir.path()).entryList(QDir::Files | QDir::Hidden))
        files.insert(name, dir.read(name));
    return files;
}

TEST(WriteAccess, OnlyAHeldLockHandsItOutForItsOwnFolder) {
    TempFolder a, b;
    store::FolderLock lock;
    EXPECT_THROW(lock.writeAccess(), store::StoreError);
    ASSERT_TRUE(lock.acquire(a.path(), QStringLiteral("ginrei")).holds());
    Session session;
    store::openEventFolder(session, lock.writeAccess());
    EXPECT_TRUE(session.folder.isWritable());
    EXPECT_EQ(session.folder.path(), QDir(a.path()).canonicalPath());
    store::closeEventFolder(session);

    // The access of folder a opens no other folder for writing.
    store::EventFolder other(b.path());
    EXPECT_THROW(other.openFolderFiles(lock.writeAccess()), store::StoreError);
    EXPECT_TRUE(QDir(b.path()).isEmpty());

    lock.release();
    EXPECT_THROW(lock.writeAccess(), store::StoreError);
}

TEST(WriteAccess, AFolderOpenedWithoutItCreatesNothingAndRefusesEverySave) {
    // An empty folder stays empty, and reads as blanks and zeros.
    TempFolder empty;
    Session reader;
    store::openEventFolderReadOnly(reader, empty.path());
    EXPECT_FALSE(reader.folder.isWritable());
    EXPECT_EQ(reader.folder.loadEventSettings().runsOption, 0);
    EXPECT_EQ(reader.folder.countCompetitors(), 0);
    EXPECT_TRUE(reader.folder.loadPrefectures().isEmpty());
    EXPECT_TRUE(QDir(empty.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));

    // A folder with data: every kind of save is refused naming its file.
    TempFolder dir;
    {
        Session writer;
        openEventFolder(writer, dir.path());
        store::EventSettings s;
        s.eventName = QStringLiteral("テスト大会");
        writer.folder.saveEventSettings(s);
        store::closeEventFolder(writer);
    }
    const QMap<QString, QByteArray> before = snapshot(dir);
    Session session;
    store::openEventFolderReadOnly(session, dir.path());
    EXPECT_EQ(session.folder.loadEventSettings().eventName.trimmed(), QStringLiteral("テスト大会"));
    store::EventFolder& f = session.folder;
    const struct {
        const char* file;
        std::function<void()> save;
    } saves[] = {
        {"Racefile.dat", [&] { f.saveRace(1, store::RaceRecord{}); }},
        {"sintyoku.dat",
         [&] {
             f.saveProgress(store::ProgressRecord{1, 1, 1, 1});
         }},
        {"Soppou.dat", [&] { f.saveRankEntry(store::EventFolder::RankList::ClassRanking, 1, {}); }},
        {"Kihon.dat", [&] { f.saveEventSettings(store::EventSettings{}); }},
        {"Katto2thtotal.dat", [&] { f.saveCutParametersTotal(8, 3); }},
        {"zkurasu.dat", [&] { f.saveBibClasses({}); }},
        {"zensou.dat",
         [&] { f.saveNameList(QStringLiteral("zensou.dat"), {QStringLiteral("A")}); }},
        {"Master.dat", [&] { f.replaceCompetitors({store::CompetitorRecord{}}); }},
        {"tyakujyun1", [&] { f.clearFinishOrder(); }},
    };
    for (const auto& c : saves) {
        SCOPED_TRACE(c.file);
        try {
            c.save();
            ADD_FAILURE() << "saved into a read-only folder";
        } catch (const store::StoreError& e) {
            EXPECT_TRUE(e.message().contains(QString::fromLatin1(c.file)))
                << e.message().toStdString();
        }
    }
    store::closeEventFolder(session);
    EXPECT_EQ(snapshot(dir), before);
}

}  // namespace
}  // namespace ginrei::test
