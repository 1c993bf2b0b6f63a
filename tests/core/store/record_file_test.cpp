// The record file: creation, reads past the end, in-place writes, and every
// failure reported with the file's name.

#include "core/store/RecordFile.h"
#include "core/store/StoreError.h"
#include "FailOnMessage.h"
#include "TempFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace ginrei::store;
using ginrei::test::TempFolder;

// A missing file is created with size zero, and reads past the end return zeros sized to the
// record width without growing the file. For example, readRange(1, 3) with width 4 gives 12 zero
// bytes.
TEST(RecordFile, MissingFileIsCreatedEmptyAndReadsAsZeros) {
    TempFolder dir;
    RecordFile f(dir.file(QStringLiteral("jikan")), 4);
    f.open();
    EXPECT_TRUE(dir.exists(QStringLiteral("jikan")));
    EXPECT_EQ(dir.read(QStringLiteral("jikan")).size(), 0);
    EXPECT_EQ(f.recordCount(), 0);
    EXPECT_EQ(f.read(1), QByteArray(4, '\0'));
    EXPECT_EQ(f.read(999), QByteArray(4, '\0'));
    EXPECT_EQ(f.readRange(1, 3), QByteArray(12, '\0'));
    EXPECT_EQ(dir.read(QStringLiteral("jikan")).size(), 0);  // reading wrote nothing
}

// Ten bytes at width 4 make 10 / 4 = 2 whole records. Record 3 starts at offset 8, so it gets the
// leftover "cc" followed by two zeros. readRange(2, 3) spans offsets 4 to 15: "bbbb", then "cc",
// then six zeros.
TEST(RecordFile, ReadsRecordsByNumberAndAShortLastRecordIsZeroFilled) {
    TempFolder dir;
    dir.write(QStringLiteral("t"), QByteArray("aaaabbbbcc", 10));
    RecordFile f(dir.file(QStringLiteral("t")), 4);
    f.open();
    EXPECT_EQ(f.recordCount(), 2);  // whole records only
    EXPECT_EQ(f.read(2), QByteArray("bbbb"));
    EXPECT_EQ(f.read(3), QByteArray("cc\0\0", 4));
    EXPECT_EQ(f.readRange(2, 3), QByteArray("bbbbcc\0\0\0\0\0\0", 12));
}

// Record n sits at offset (n - 1) × width. So write(2) replaces bytes 4 to 7, and writeRange(1, …)
// with eight bytes covers records 1 and 2. write(6) starts at offset 20 in a 16-byte file, leaving
// zeros at bytes 16 to 19 and making 24 bytes in all.
TEST(RecordFile, WritesInPlaceAndNeverTruncates) {
    TempFolder dir;
    dir.write(QStringLiteral("t"), QByteArray("aaaabbbbccccdddd"));
    RecordFile f(dir.file(QStringLiteral("t")), 4);
    f.open();
    f.write(2, QByteArray("XXXX"));
    EXPECT_EQ(dir.read(QStringLiteral("t")),
              QByteArray("aaaaXXXXccccdddd"));  // straight to the file
    f.writeRange(1, QByteArray("YYYYZZZZ"));
    EXPECT_EQ(dir.read(QStringLiteral("t")), QByteArray("YYYYZZZZccccdddd"));
    f.close();
    f.open();  // reopening keeps everything
    EXPECT_EQ(dir.read(QStringLiteral("t")), QByteArray("YYYYZZZZccccdddd"));
    // A write past the end leaves a zero-filled gap.
    f.write(6, QByteArray("EEEE"));
    EXPECT_EQ(dir.read(QStringLiteral("t")), QByteArray("YYYYZZZZccccdddd\0\0\0\0EEEE", 24));
    f.sync();
}

// A read-only open of a missing file acts like an empty file and never creates it. An existing
// file reads normally, but every write throws StoreError and leaves its bytes as they were.
TEST(RecordFile, ReadOnlyOpeningCreatesNothingAndRefusesWrites) {
    TempFolder dir;
    RecordFile f(dir.file(QStringLiteral("Master.dat")), 285);
    f.openReadOnly();
    EXPECT_FALSE(dir.exists(QStringLiteral("Master.dat")));
    EXPECT_EQ(f.recordCount(), 0);
    EXPECT_EQ(f.read(1), QByteArray(285, '\0'));
    EXPECT_THROW(f.write(1, QByteArray(285, ' ')), StoreError);
    EXPECT_FALSE(dir.exists(QStringLiteral("Master.dat")));

    dir.write(QStringLiteral("Master.dat"), QByteArray(285, 'm'));
    RecordFile g(dir.file(QStringLiteral("Master.dat")), 285);
    g.openReadOnly();
    EXPECT_EQ(g.read(1), QByteArray(285, 'm'));
    EXPECT_THROW(g.write(1, QByteArray(285, ' ')), StoreError);
    EXPECT_EQ(dir.read(QStringLiteral("Master.dat")), QByteArray(285, 'm'));
}

namespace {

// Runs `action` and expects a StoreError whose message names `fileName`.
void expectErrorNaming(const QString& fileName, const std::function<void()>& action) {
    try {
        action();
        // Only StoreError is caught here. Any other exception leaves the helper and fails the
        // test. ADD_FAILURE records the missing error but lets the test go on.
        ADD_FAILURE() << "no error for " << fileName.toStdString();
    } catch (const StoreError& e) {
        EXPECT_TRUE(e.message().contains(fileName)) << e.message().toStdString();
    }
}

// Lets the process write files of at most `bytes` bytes while it lives: a
// write beyond fails like one on a full disk (the tests run as root, so
// permissions stop nothing).
class FileSizeLimit {
public:
    // SIGXFSZ is ignored before the limit is lowered. A write past the limit then fails with an
    // error instead of the signal ending the process. Only the soft limit changes; the hard limit
    // is copied over unchanged.
    explicit FileSizeLimit(rlim_t bytes) {
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit limit = previous_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // The limit is restored before the signal handler. So there is no moment when the low limit
    // and the default signal action are both in place.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }

private:
    // Holds both the soft and the hard limit, so the destructor puts back the exact pair it found.
    rlimit previous_{};
    void (*previousHandler_)(int) = nullptr;
};

}  // namespace

// A folder in the file's place fails in both open modes. A file inside a missing folder fails
// without that folder being created. Reading from a RecordFile that was never opened also throws
// and names the file.
TEST(RecordFileFailure, OpeningWhereNoFileCanBe) {
    TempFolder dir;
    QDir(dir.path()).mkdir(QStringLiteral("Racefile.dat"));
    RecordFile isFolder(dir.file(QStringLiteral("Racefile.dat")), 22);
    expectErrorNaming(QStringLiteral("Racefile.dat"), [&] { isFolder.open(); });
    expectErrorNaming(QStringLiteral("Racefile.dat"), [&] { isFolder.openReadOnly(); });

    const QString inMissingFolder = dir.file(QStringLiteral("gone/Master.dat"));
    RecordFile missingFolder(inMissingFolder, 285);
    expectErrorNaming(QStringLiteral("gone/Master.dat"), [&] { missingFolder.open(); });
    EXPECT_FALSE(QDir(dir.file(QStringLiteral("gone"))).exists());

    RecordFile notOpen(dir.file(QStringLiteral("kurasu.dat")), 64);
    expectErrorNaming(QStringLiteral("kurasu.dat"), [&] { notOpen.read(1); });
}

// With a 30-byte limit and width 22, record 1 (bytes 0 to 21) fits. Record 2 would end at byte 44,
// and record 5 would start at byte 88, so both fail. After the block the limit is back, and the
// in-place rewrite of record 1 is on disk.
TEST(RecordFileFailure, DiskFullIsReported) {
    TempFolder dir;
    RecordFile f(dir.file(QStringLiteral("Racefile.dat")), 22);
    f.open();
    f.write(1, QByteArray(22, 'a'));
    {
        FileSizeLimit limit(30);
        expectErrorNaming(QStringLiteral("Racefile.dat"), [&] { f.write(2, QByteArray(22, 'b')); });
        expectErrorNaming(QStringLiteral("Racefile.dat"), [&] { f.write(5, QByteArray(22, 'c')); });
        f.write(1, QByteArray(22, 'd'));  // in place, within the limit: still fine
    }
    EXPECT_EQ(dir.read(QStringLiteral("Racefile.dat")).left(22), QByteArray(22, 'd'));

    // The full device: what is written there cannot be stored either (it is
    // not even opened, not being a regular file).
    RecordFile full(QStringLiteral("/dev/full"), 4);
    // The lambda wraps both calls, so the test passes whichever of open or write throws, as long
    // as the error names the device.
    expectErrorNaming(QStringLiteral("/dev/full"), [&] {
        full.open();
        full.write(1, QByteArray("1234"));
    });
}

// Once the name is removed, the still-open file must refuse to write, read or count, and must not
// recreate the name. The second half puts a different file under the name. The write is refused
// until open() is called again, and after that record 2 lands at offset 4 of the new file.
TEST(RecordFileFailure, FileRemovedOrReplacedUnderneath) {
    TempFolder dir;
    const QString name = QStringLiteral("tyakujyun1");
    RecordFile f(dir.file(name), 4);
    f.open();
    f.write(1, QByteArray("12 0"));
    ASSERT_TRUE(QFile::remove(dir.file(name)));
    expectErrorNaming(name, [&] { f.write(2, QByteArray("13 0")); });
    expectErrorNaming(name, [&] { f.read(1); });
    expectErrorNaming(name, [&] { f.recordCount(); });
    EXPECT_FALSE(dir.exists(name));  // and the write did not bring it back

    RecordFile g(dir.file(name), 4);
    g.open();
    dir.write(QStringLiteral("other"), QByteArray("99 0"));
    ASSERT_TRUE(QFile::remove(dir.file(name)));
    ASSERT_TRUE(QFile::rename(dir.file(QStringLiteral("other")), dir.file(name)));
    expectErrorNaming(name, [&] { g.write(1, QByteArray("14 0")); });
    EXPECT_EQ(dir.read(name), QByteArray("99 0"));
    g.open();  // reopened, it works on the file now under the name
    g.write(2, QByteArray("15 0"));
    EXPECT_EQ(dir.read(name), QByteArray("99 015 0"));
}

// Record numbers start at 1. write() needs exactly one record's bytes (3 ≠ 4 fails). writeRange()
// needs a whole number of records (6 bytes at width 4 fails). Each rejected call leaves the file
// at zero bytes.
TEST(RecordFileFailure, BadRecordNumberOrLength) {
    TempFolder dir;
    RecordFile f(dir.file(QStringLiteral("Soppou.dat")), 4);
    f.open();
    expectErrorNaming(QStringLiteral("Soppou.dat"), [&] { f.read(0); });
    expectErrorNaming(QStringLiteral("Soppou.dat"), [&] { f.write(0, QByteArray("abcd")); });
    expectErrorNaming(QStringLiteral("Soppou.dat"), [&] { f.write(1, QByteArray("abc")); });
    expectErrorNaming(QStringLiteral("Soppou.dat"), [&] { f.writeRange(1, QByteArray("abcdef")); });
    EXPECT_EQ(dir.read(QStringLiteral("Soppou.dat")).size(), 0);
}

// What a data file's name may lead to: the open fails, names the file, and
// writes nothing anywhere; a FIFO does not block the opening.
TEST(RecordFileFailure, ANameThatLeadsOutOfTheFolderOrToNoFile) {
    // "victim" lives in a folder separate from each case's folder. Its content is checked at the
    // end, to show that no case wrote through a link.
    TempFolder outside;
    outside.write(QStringLiteral("victim"), QByteArray("keep"));
    struct Case {
        const char* what;
        std::function<void(const TempFolder& dir)> make;  // makes "Racefile.dat"
        bool readable;                                    // may still be opened for reading
        const char* mustNotExist;  // a path the open must not create, or nullptr
    };
    const QString victim = outside.file(QStringLiteral("victim"));
    const QString missing = outside.file(QStringLiteral("created"));
    const Case cases[] = {
        {"link to a file outside",
         [&](const TempFolder& d) { QFile::link(victim, d.file(QStringLiteral("Racefile.dat"))); },
         true, nullptr},
        {"link to a missing file outside",
         [&](const TempFolder& d) { QFile::link(missing, d.file(QStringLiteral("Racefile.dat"))); },
         true, "created"},
        {"link out by a relative path",
         [&](const TempFolder& d) {
             QFile::link(QStringLiteral("../") + QFileInfo(outside.path()).fileName() +
                             QStringLiteral("/victim"),
                         d.file(QStringLiteral("Racefile.dat")));
         },
         true, nullptr},
        {"FIFO",
         [](const TempFolder& d) {
             // A failing ASSERT inside this lambda returns only from the lambda, not from the
             // test. The opening is then tried on whatever exists.
             ASSERT_EQ(mkfifo(QFile::encodeName(d.file(QStringLiteral("Racefile.dat"))), 0600), 0);
         },
         false, nullptr},
        {"link inside the folder to a FIFO",
         [](const TempFolder& d) {
             ASSERT_EQ(mkfifo(QFile::encodeName(d.file(QStringLiteral("pipe"))), 0600), 0);
             QFile::link(d.file(QStringLiteral("pipe")), d.file(QStringLiteral("Racefile.dat")));
         },
         false, nullptr},
        {"character device",
         [](const TempFolder& d) {
             // A link to a character device counts as no file in both open modes, like the FIFO
             // cases.
             QFile::link(QStringLiteral("/dev/zero"), d.file(QStringLiteral("Racefile.dat")));
         },
         false, nullptr},
    };
    // Each case gets a fresh folder, so links and FIFOs from one case cannot affect the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder dir;
        c.make(dir);
        RecordFile f(dir.file(QStringLiteral("Racefile.dat")), 22);
        expectErrorNaming(QStringLiteral("Racefile.dat"), [&] { f.open(); });
        // A refused read-write open must leave the object closed. Otherwise later reads or writes
        // could reach the refused target.
        EXPECT_FALSE(f.isOpen());
        if (c.mustNotExist) {
            EXPECT_FALSE(outside.exists(QString::fromLatin1(c.mustNotExist)));
        }
        // Links that lead out of the folder may still be opened for reading. FIFOs and devices are
        // refused in both modes.
        if (c.readable) {
            EXPECT_NO_THROW(f.openReadOnly());
        } else {
            expectErrorNaming(QStringLiteral("Racefile.dat"), [&] { f.openReadOnly(); });
        }
    }
    EXPECT_EQ(outside.read(QStringLiteral("victim")), QByteArray("keep"));
}

// The link is relative and stays inside the folder, so open() accepts it and the write reaches the
// target under run1.
TEST(RecordFile, ALinkToAFileInsideTheFolderIsWrittenThrough) {
    TempFolder dir;
    QDir(dir.path()).mkdir(QStringLiteral("run1"));
    dir.write(QStringLiteral("run1/tyakujyun1"), QByteArray());
    ASSERT_TRUE(
        QFile::link(QStringLiteral("run1/tyakujyun1"), dir.file(QStringLiteral("tyakujyun1"))));
    RecordFile f(dir.file(QStringLiteral("tyakujyun1")), 4);
    f.open();
    f.write(1, QByteArray(" 120"));
    EXPECT_EQ(dir.read(QStringLiteral("run1/tyakujyun1")), QByteArray(" 120"));
}
