// The timing journal: what the engine and the corrections write into it,
// how it reads back, and what happens when it cannot be written.
#include "core/timing/Journal.h"

#include "core/store/Platform.h"
#include "core/store/StoreError.h"
#include "core/timing/Correction.h"
#include "core/timing/FrameDecoder.h"
#include "timing_fixture.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/resource.h>

namespace ginrei::timing::test {
namespace {

TEST(JournalEscape, RoundTripsEveryByteAndKeepsTheLineWhole) {
    const struct {
        QByteArray bytes;
        bool raw;
        const char* text;
    } cases[] = {
        {QByteArray("\x01\x02S0042\x03", 8), true, "\\x01\\x02S0042\\x03"},
        {QByteArray("a\tb\nc\\d\"e"), false, "a\\x09b\\x0Ac\\x5Cd\\x22e"},
        {QByteArray("123.45 "), false, "123.45 "},
        {QByteArray("\xC1\x80z"), true, "\\xC1\\x80z"},
        {QStringLiteral("旗門").toUtf8(), false, nullptr},  // readable UTF-8 stays as it is
    };
    for (const auto& c : cases) {
        const QByteArray text = journalEscape(c.bytes, c.raw);
        if (c.text) {
            EXPECT_EQ(text, QByteArray(c.text));
        }
        EXPECT_FALSE(text.contains('\t') || text.contains('\n') || text.contains('"'));
        bool ok = false;
        EXPECT_EQ(journalUnescape(text, &ok), c.bytes);
        EXPECT_TRUE(ok);
    }
    bool ok = true;
    journalUnescape("bad\\x4", &ok);
    EXPECT_FALSE(ok);
}

class JournalTest : public TimingFixture {
protected:
    void SetUp() override {
        TimingFixture::SetUp();
        session.menuMode = Phase::OneRun;
        session.eventRuns = EventRuns::One;
        for (int bib : {1, 2, 3}) enter(bib);
    }
    std::vector<JournalEntry> entries() {
        QString error;
        auto all = readJournal(tmp.path(), &error);
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        return all;
    }
    QString todayFile() const { return Journal::fileFor(tmp.path(), QDate::currentDate()); }
};

TEST_F(JournalTest, FramesAreJournalledAsReceivedWithRunAndPhase) {
    const QByteArray raw("  10042    1:23.45\x03", 19);
    const FrameDecodeResult decoded = decodeFrame(raw);
    ASSERT_TRUE(decoded.ok());
    DecodedFrame start = event('S', 2);
    ASSERT_TRUE(engine.applyFrame(start));
    ASSERT_TRUE(engine.applyFrame(decoded.frame));  // bib 42: not in the start list
    ASSERT_TRUE(engine.applyFrame(finish('1', 3, "0", "59.99")));

    const auto all = entries();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].kind, Journal::Kind::Frame);
    EXPECT_EQ(all[0].bib, 2);
    EXPECT_EQ(all[0].run, 1);
    EXPECT_EQ(all[0].phase, Phase::OneRun);
    EXPECT_EQ(all[1].raw, raw) << "the bytes as the timer sent them";
    EXPECT_EQ(all[1].bib, 42) << "frames not stored are journalled too";
    // A frame made up in the program is journalled as a timer would send it.
    EXPECT_EQ(decodeFrame(all[2].raw).frame, finish('1', 3, "0", "59.99"));
    EXPECT_EQ(all[2].date, QDate::currentDate());
    EXPECT_TRUE(all[0].time.isValid());
    // The file is a readable text that names its event and describes its
    // format at the top.
    const QByteArray text =
        tmp.read(QStringLiteral("journal/") + QFileInfo(todayFile()).fileName());
    EXPECT_TRUE(text.startsWith("# event "));
    EXPECT_TRUE(text.contains("\n# ginrei timing journal"));
    EXPECT_TRUE(text.contains("\tF\t1\t2\t42\t\"  10042    1:23.45\\x03\"\n"));
}

TEST_F(JournalTest, RejectedFramesAreJournalledWithTheReason) {
    ASSERT_TRUE(engine.journalRejectedFrame(QByteArray("  1x0A2\x03"), FrameRejection::BadBib));
    const auto all = entries();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].kind, Journal::Kind::Rejected);
    EXPECT_EQ(all[0].reason, u"bad-bib");
    EXPECT_EQ(all[0].raw, QByteArray("  1x0A2\x03"));
}

TEST_F(JournalTest, HandChangesAreJournalledWithOldAndNewValues) {
    ASSERT_TRUE(engine.applyFrame(finish('1', 1, "1", "02.00")));
    const StoredCorrection stored =
        storeCorrection(session, messenger, 1, QStringLiteral("1"), QStringLiteral("01.50"), 3,
                        QStringLiteral("１２"));
    ASSERT_TRUE(stored.stored);
    const auto all = entries();
    ASSERT_EQ(all.size(), 4u);
    const struct {
        const char* field;
        const char* oldValue;
        const char* newValue;
    } expected[] = {{"time", "102.00", "101.50"}, {"status", "0", "3"}, {"gate", "", "12"}};
    for (int i = 0; i < 3; ++i) {
        const JournalEntry& e = all[static_cast<std::size_t>(i) + 1];
        EXPECT_EQ(e.kind, Journal::Kind::Correction);
        EXPECT_EQ(e.bib, 1);
        EXPECT_EQ(e.field, QString::fromLatin1(expected[i].field));
        EXPECT_EQ(e.oldValue.trimmed(), QString::fromLatin1(expected[i].oldValue));
        EXPECT_EQ(e.newValue.trimmed(), QString::fromLatin1(expected[i].newValue));
    }
    // Storing the same values again changes nothing and journals nothing.
    storeCorrection(session, messenger, 1, QStringLiteral("1"), QStringLiteral("01.50"), 3,
                    QStringLiteral("12"));
    EXPECT_EQ(entries().size(), 4u);
}

TEST_F(JournalTest, HandCorrectedTimesFollowTheLastChangeOfEachTime) {
    ASSERT_TRUE(engine.applyFrame(finish('1', 1, "1", "02.00")));
    ASSERT_TRUE(engine.applyFrame(finish('1', 2, "1", "03.00")));
    ASSERT_TRUE(
        storeCorrection(session, messenger, 1, QStringLiteral("1"), QStringLiteral("01.00"), 0, {})
            .stored);
    ASSERT_TRUE(
        storeCorrection(session, messenger, 2, QStringLiteral("1"), QStringLiteral("01.00"), 0, {})
            .stored);
    // Bib 2 is timed again by the timer: its time is no longer the hand's.
    ASSERT_TRUE(engine.applyFrame(finish('1', 2, "1", "04.00")));
    // A status changed by hand leaves the time as the timer gave it.
    ASSERT_TRUE(engine.applyFrame(finish('1', 3, "1", "05.00")));
    ASSERT_TRUE(
        storeCorrection(session, messenger, 3, QStringLiteral("1"), QStringLiteral("05.00"), 1, {})
            .stored);
    EXPECT_EQ(handCorrectedTimes(tmp.path(), 1), std::vector<int>{1});
    EXPECT_TRUE(handCorrectedTimes(tmp.path(), 2).empty());
}

TEST_F(JournalTest, AJournalThatCannotBeWrittenStopsTheFrameLikeAFailedStore) {
    // A file where the journal folder should be: nothing can be journalled.
    tmp.write(QStringLiteral("journal"), "not a folder");
    EXPECT_FALSE(engine.applyFrame(finish('1', 1, "1", "02.00")));
    EXPECT_EQ(engine.lastOutcome(), FrameOutcome::StoreFailed);
    EXPECT_TRUE(session.folder.loadRace(1).run1Time.trimmed().isEmpty())
        << "a frame that is not journalled is not applied";
    ASSERT_EQ(messenger.messages.size(), 1);
    EXPECT_TRUE(messenger.messages[0].contains(QStringLiteral("journal")));

    EXPECT_THROW(
        storeCorrection(session, messenger, 1, QStringLiteral("1"), QStringLiteral("01.00"), 0, {}),
        store::StoreError);
    EXPECT_TRUE(session.folder.loadRace(1).run1Time.trimmed().isEmpty());

    // No event folder: nothing is written into the working folder instead.
    Journal nowhere{QString()};
    EXPECT_THROW(nowhere.appendFrame(QDateTime::currentDateTime(), Phase::OneRun, 1, "  S0001\x03"),
                 store::StoreError);
    EXPECT_FALSE(QDir(QStringLiteral("journal")).exists());
}

// A line left half-written (by a full disk, or by a program stopped in the
// middle of a write) is closed by the next session, which starts on a line
// of its own; a reader names the damaged line and reads on.
TEST_F(JournalTest, ADamagedLineIsNamedAndSkippedAndTheNextSessionStartsAfresh) {
    ASSERT_TRUE(engine.applyFrame(event('S', 1)));
    const QString path = todayFile();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write("12:00:00.000\tF\t1\t2\t1\t\"  S0001");  // cut off while being written
    f.close();
    QString error;
    EXPECT_EQ(readJournalFile(path, &error).size(), 1u);
    EXPECT_TRUE(error.isEmpty()) << "a last line may still be being written";

    Journal nextSession(tmp.path());
    nextSession.appendFrame(QDateTime::currentDateTime(), Phase::OneRun, 2, "  S0002   \x03");
    nextSession.sync();
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write("nonsense\n");
    f.close();
    nextSession.appendFrame(QDateTime::currentDateTime(), Phase::OneRun, 3, "  S0003   \x03");
    nextSession.sync();

    const auto read = readJournalFile(path, &error);
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read[1].bib, 2);
    EXPECT_EQ(read[2].bib, 3);
    const QStringList named = error.split(u'\n');
    ASSERT_EQ(named.size(), 2) << error.toStdString();
    EXPECT_TRUE(named[0].startsWith(path + QStringLiteral(":")));
    EXPECT_EQ(named[0].section(u':', -2, -2).toInt() + 1, read[1].lineNumber);
    EXPECT_EQ(named[1].section(u':', -2, -2).toInt() + 1, read[2].lineNumber);
    // The folder's reading and the hand marks read on past both.
    EXPECT_EQ(readJournal(tmp.path(), &error).size(), 3u);
    EXPECT_TRUE(error.contains(QStringLiteral("unreadable journal line")));
}

// A write the file takes only in part (here the process's file-size limit,
// as a full disk does) is cut back off: the file keeps whole lines only,
// the message says why, and the next entry, once there is room, is whole.
TEST_F(JournalTest, AWriteCutShortLeavesNoHalfLine) {
    store::platform::reportOverLimitWrites();
    ASSERT_TRUE(engine.applyFrame(event('S', 1)));
    const QString path = todayFile();
    const qint64 before = QFileInfo(path).size();
    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    struct rlimit tight = saved;
    tight.rlim_cur = static_cast<rlim_t>(before + 10);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tight), 0);
    const bool applied = engine.applyFrame(finish('1', 1, "0", "58.12"));
    ::setrlimit(RLIMIT_FSIZE, &saved);

    EXPECT_FALSE(applied);
    EXPECT_TRUE(session.folder.loadRace(1).run1Time.trimmed().isEmpty());
    EXPECT_EQ(QFileInfo(path).size(), before);
    ASSERT_EQ(messenger.messages.size(), 1);
    EXPECT_TRUE(messenger.messages[0].contains(QStringLiteral("上限")))
        << messenger.messages[0].toStdString();
    EXPECT_FALSE(messenger.messages[0].contains(QStringLiteral("Unknown error")));

    ASSERT_TRUE(engine.applyFrame(finish('1', 1, "0", "58.12")));
    QString error;
    const auto read = readJournalFile(path, &error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[1].bib, 1);
}

// Each day file names the event in its first line, with the id kept in the
// folder; a journal copied through Windows (CRLF, a byte-order mark) or
// linked in from elsewhere reads the same; one from before the id names none.
TEST_F(JournalTest, DayFilesNameTheEventAndReadThroughLinksCrlfAndAByteOrderMark) {
    ASSERT_TRUE(engine.applyFrame(event('S', 1)));
    Journal(tmp.path())
        .appendFrame(QDateTime(QDate(2026, 1, 2), QTime(9, 0)), Phase::OneRun, 2, "  S0002   \x03");
    const QString id = folderEventId(tmp.path());
    EXPECT_EQ(id.size(), 36);
    QString named;
    for (const QString& path : journalFiles(tmp.path())) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readLine(), "# event " + id.toLatin1() + '\n') << path.toStdString();
        QString error;
        EXPECT_EQ(readJournalFile(path, &error, &named).size(), 1u);
        EXPECT_EQ(named, id);
    }

    QFile f(todayFile());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray lf = f.readAll();
    const QByteArray crlf = "\xEF\xBB\xBF" + QByteArray(lf).replace("\n", "\r\n");
    const QByteArray old = lf.mid(lf.indexOf('\n') + 1);  // without the event line
    const struct {
        QByteArray bytes;
        bool link;
        QString event;
    } cases[] = {{crlf, false, id}, {crlf, true, id}, {lf, true, id}, {old, false, QString()}};
    int n = 0;
    for (const auto& c : cases) {
        const QString name = QStringLiteral("copy%1.txt").arg(++n);
        tmp.write(name, c.bytes);
        const QString file = tmp.file(name);
        QString path = file;
        if (c.link) {
            path = tmp.file(QStringLiteral("link%1.txt").arg(n));
            ASSERT_TRUE(QFile::link(file, path));
        }
        QString error;
        const auto read = readJournalFile(path, &error, &named);
        EXPECT_TRUE(error.isEmpty()) << n << error.toStdString();
        ASSERT_EQ(read.size(), 1u) << n;
        EXPECT_EQ(read[0].bib, 1);
        EXPECT_EQ(named, c.event) << n;
    }
}

// The phase column names a timing phase; a line with any other number (a
// pre-race phase, the run-1 menu's same-order phase, a number that names
// no phase) was not written by a timed run and is not replayed into one.
TEST_F(JournalTest, ALineWhosePhaseTimesNoRunIsDamaged) {
    ASSERT_TRUE(engine.applyFrame(event('S', 1)));
    const QString path = todayFile();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray good = f.readAll();
    f.close();
    const struct {
        const char* phase;
        std::size_t entries;
    } cases[] = {{"5", 2}, {"0", 1}, {"1", 1}, {"3", 1}, {"7", 1}, {"9", 1}};
    for (const auto& c : cases) {
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(good + "12:00:01.000\tF\t2\t" + c.phase + "\t1\t\"  S0001   \\x03\"\n");
        f.close();
        QString error;
        EXPECT_EQ(readJournalFile(path, &error).size(), c.entries) << c.phase;
        EXPECT_EQ(error.isEmpty(), c.entries == 2) << c.phase;
    }
}

}  // namespace
}  // namespace ginrei::timing::test
