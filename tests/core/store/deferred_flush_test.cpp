#include "core/store/DeferredFlush.h"
#include "core/store/EventFolder.h"
#include "core/store/StoreError.h"
#include "core/timing/Journal.h"
#include "CoreApplication.h"
#include "TempFolder.h"
#include "UnlockedFolder.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <gtest/gtest.h>
#include <optional>

namespace ginrei::store {
namespace {

// Runs the event loop until `flush` has reported the end of its flushes;
// gives what it reported.
std::optional<QStringList> waitForEnd(DeferredFlush& flush, int ms = 5000) {
    std::optional<QStringList> ended;
    const auto c = QObject::connect(&flush, &DeferredFlush::allFlushed,
                                    [&](const QStringList& failures) { ended = failures; });
    QElapsedTimer t;
    t.start();
    while (!ended && t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QObject::disconnect(c);
    return ended;
}

// A folder whose flushes go to the flush thread: sync returns at once even
// when the disk takes a second, and the end comes later.
TEST(DeferredFlush, SyncReturnsAtOnceAndTheEndIsReportedOnceAllHaveEnded) {
    test::coreApplication();
    test::TempFolder dir;
    EventFolder folder(dir.path());
    test::openFolderFiles(folder);
    DeferredFlush flush;
    flush.setFlushDelay(1000);
    folder.setDeferredFlush(&flush);

    QElapsedTimer t;
    t.start();
    folder.sync(EventFolder::FolderFile::Race);
    folder.sync(EventFolder::FolderFile::FinishOrder1);
    EXPECT_LT(t.elapsed(), 100);
    EXPECT_TRUE(flush.pending());
    const auto ended = waitForEnd(flush);
    ASSERT_TRUE(ended);
    EXPECT_TRUE(ended->isEmpty()) << ended->join(u'\n').toStdString();
    EXPECT_GE(t.elapsed(), 1000);
    EXPECT_FALSE(flush.pending());
}

// A file that cannot be flushed is reported by name, never as flushed.
TEST(DeferredFlush, AFileThatCannotBeFlushedIsNamed) {
    test::coreApplication();
    test::TempFolder dir;
    DeferredFlush flush;
    const QString gone = dir.file(QStringLiteral("Racefile.dat"));
    flush.flush(gone);
    const auto ended = waitForEnd(flush);
    ASSERT_TRUE(ended);
    ASSERT_EQ(ended->size(), 1);
    EXPECT_TRUE(ended->first().contains(QStringLiteral("Racefile.dat")))
        << ended->first().toStdString();
    EXPECT_FALSE(dir.exists(QStringLiteral("Racefile.dat")));  // not created by the flush
}

// The timer journal's flush goes to the same flush thread, ahead of the
// stored time's, so a slow disk holds neither the screen nor the order.
TEST(DeferredFlush, TheJournalIsFlushedOnTheFlushThreadToo) {
    test::coreApplication();
    test::TempFolder dir;
    timing::Journal journal(dir.path());
    journal.appendFrame(QDateTime::currentDateTime(), Phase::OneRun, 12, "1 12 1 02.35");
    DeferredFlush flush;
    flush.setFlushDelay(1000);

    QElapsedTimer t;
    t.start();
    journal.sync(&flush);
    EXPECT_LT(t.elapsed(), 100);
    EXPECT_TRUE(flush.pending());
    EXPECT_FALSE(journal.hasUnsyncedEntries());
    const auto ended = waitForEnd(flush);
    ASSERT_TRUE(ended);
    EXPECT_TRUE(ended->isEmpty()) << ended->join(u'\n').toStdString();
    EXPECT_GE(t.elapsed(), 1000);
}

// The files of a finish flushed together, in place or on the flush thread:
// each one that cannot be flushed (here the finish order, removed
// underneath) is named, and only that one.
TEST(DeferredFlush, FilesFlushedTogetherNameEachFailure) {
    test::coreApplication();
    for (const bool deferred : {false, true}) {
        SCOPED_TRACE(deferred);
        test::TempFolder dir;
        EventFolder folder(dir.path());
        test::openFolderFiles(folder);
        dir.write(QStringLiteral("journal.txt"), "entry\n");
        ASSERT_TRUE(QFile::remove(dir.file(QStringLiteral("tyakujyun1"))));
        DeferredFlush flush;
        if (deferred)
            folder.setDeferredFlush(&flush);
        QStringList failures;
        try {
            folder.syncTogether(
                {EventFolder::FolderFile::Race, EventFolder::FolderFile::FinishOrder1},
                {dir.file(QStringLiteral("journal.txt"))});
        } catch (const StoreError& e) {
            failures << e.message();
        }
        if (deferred) {
            EXPECT_TRUE(failures.isEmpty());  // reported at the end instead
            const auto ended = waitForEnd(flush);
            ASSERT_TRUE(ended);
            failures = *ended;
        }
        ASSERT_EQ(failures.size(), 1);
        EXPECT_TRUE(failures.first().contains(QStringLiteral("tyakujyun1")))
            << failures.first().toStdString();
        EXPECT_FALSE(failures.first().contains(QStringLiteral("Racefile.dat")));
        EXPECT_FALSE(failures.first().contains(QStringLiteral("journal.txt")));
        folder.closeFolderFiles();
    }
}

}  // namespace
}  // namespace ginrei::store
