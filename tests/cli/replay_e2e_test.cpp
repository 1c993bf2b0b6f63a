// ginrei-cli replay and journal: a race recorded by ginrei-cli receive from
// the simulated timer, with line faults and hand corrections, rebuilt from
// its journal into an empty copy must give the very same race data.
// The simulated timer needs a pseudo-terminal: POSIX systems only.
#ifdef GINREI_SIM_HAS_PTY

#include "CoreApplication.h"
#include "EventRecords.h"
#include "ProgramRun.h"
#include "TempFolder.h"
#include "core/Session.h"
#include "core/shell/Shell.h"
#include "core/store/SessionStore.h"
#include "core/timing/Correction.h"
#include "core/timing/Journal.h"
#include "core/timing/TimingEngine.h"
#include "RecordingMessenger.h"
#include "UnlockedFolder.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QScopeGuard>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>
#include <gtest/gtest.h>
#include <csignal>

namespace ginrei::test {
namespace {

// A two-run event with classes Ａ and Ｂ, bibs 1..field alternating.
void makeEvent(const QString& folder, int field) {
    Session s;
    test::openEventFolder(s, folder);
    store::EventSettings settings;
    settings.eventName = QStringLiteral("テスト大会");
    settings.runsOption = 1;
    settings.classOption = 1;
    s.folder.saveEventSettings(settings);
    store::ClassRecord a, b;
    a.className = QStringLiteral("Ａ組");
    b.className = QStringLiteral("Ｂ組");
    s.folder.saveClass(1, a);
    s.folder.saveClass(2, b);
    for (int bib = 1; bib <= field; ++bib)
        enterCompetitor(s.folder, bib, QString::number(1 + bib % 2));
    store::closeEventFolder(s);
}

class Timer {
public:
    explicit Timer(const QStringList& args) {
        process.start(QStringLiteral(GINREI_TIMER_SIM_PATH), args);
        if (process.waitForReadyRead(5000))
            device = QString::fromLocal8Bit(process.readLine()).trimmed();
    }
    ~Timer() {
        process.kill();
        process.waitForFinished(2000);
    }
    QProcess process;
    QString device;
};

ProgramRun cli(const QStringList& args) {
    return runProgram(QStringLiteral(GINREI_CLI_PATH), args);
}

ProgramRun receive(const QString& folder, int phase, const QString& device, int frames) {
    return cli({QStringLiteral("receive"), folder, QStringLiteral("--phase"),
                QString::number(phase), QStringLiteral("--port"), device,
                QStringLiteral("--frames"), QString::number(frames)});
}

// A simulated race of `field` competitors with the line faults of the
// simulator: damaged, cut and noisy answers, pauses inside them and polls
// left unanswered, and `faults` on top (each impulse sent once; or a
// damaged frame sent again, and whole frames sent twice).
QStringList faultyRace(int field, int run, int seed, const QStringList& faults) {
    const char* const args[] = {
        "--race",     nullptr, "--run",     nullptr, "--interval", "1",    "--mean-run",   "4",
        "--speed",    "20",    "--df-rate", "0.1",   "--silent",   "0.05", "--drop-char",  "0.1",
        "--truncate", "0.05",  "--garbage", "0.3",   "--pause",    "300",  "--pause-rate", "0.2",
        "--seed",     nullptr};
    QStringList list;
    for (const char* a : args) list << QString::fromLatin1(a ? a : "");
    list[1] = QString::number(field);
    list[3] = QString::number(run);
    list.last() = QString::number(seed);
    return list + faults;
}

// The timer sends each impulse once: a damaged frame is lost.
const QStringList kSendOnce{QStringLiteral("--send-once")};
// The timer sends a damaged frame again, and half the whole frames twice
// (the poll that acknowledged them lost), a little slowly.
const QStringList kResend{QStringLiteral("--resend"), QStringLiteral("0.5"),
                          QStringLiteral("--slow"), QStringLiteral("5")};

// Whether the journal holds one frame twice in a row, as a resent frame
// comes.
bool journalHasResentFrame(const QString& folder) {
    const std::vector<timing::JournalEntry> entries = timing::readJournal(folder, nullptr);
    for (std::size_t i = 1; i < entries.size(); ++i) {
        if (entries[i].kind == timing::Journal::Kind::Frame &&
            entries[i - 1].kind == timing::Journal::Kind::Frame &&
            entries[i].raw == entries[i - 1].raw)
            return true;
    }
    return false;
}

QByteArray readFile(const QString& folder, const char* name) {
    QFile f(QDir(folder).filePath(QString::fromLatin1(name)));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A correction typed on the timing screen: stored, then the ranking
// rebuilt, as the screen does.
void correctByHand(const QString& folder, int phase, int bib, const char* minutes,
                   const char* seconds, int status) {
    Session s;
    test::openEventFolder(s, folder);
    s.settings = s.folder.loadEventSettings();
    s.activeClassMode = classOptionOf(s.settings);
    store::buildClassTable(s);
    s.eventRuns = EventRuns::Two;
    s.menuMode = phaseFromNumber(phase).value();
    RecordingMessenger messenger;
    ASSERT_TRUE(timing::storeCorrection(s, messenger, bib, QString::fromLatin1(minutes),
                                        QString::fromLatin1(seconds), status, {})
                    .stored)
        << messenger.messages.join(u'\n').toStdString();
    timing::TimingEngine engine(s, messenger);
    engine.setJournalling(false);
    engine.refreshRanking();
    store::closeEventFolder(s);
}

void expectSameRaceData(const QString& original, const QString& replayed) {
    for (const char* name : {"Racefile.dat", "tyakujyun1", "tyakujyun2", "Soppou.dat"}) {
        EXPECT_FALSE(readFile(original, name).isEmpty() && std::string(name) != "tyakujyun2")
            << name;
        EXPECT_EQ(readFile(replayed, name), readFile(original, name)) << name;
    }
    EXPECT_EQ(readFile(replayed, "Master.dat"), readFile(original, "Master.dat"));
    EXPECT_EQ(readFile(replayed, "Startlist.dat"), readFile(original, "Startlist.dat"));
}

class ReplayEndToEnd : public ::testing::Test {
protected:
    void SetUp() override { coreApplication(); }
    QString journalFile() const {
        return timing::Journal::fileFor(event.path(), QDate::currentDate());
    }
    ProgramRun replay(const QString& into, const QStringList& extra = {}) {
        return cli(QStringList{QStringLiteral("replay"), event.path(), QStringLiteral("--journal"),
                               journalFile(), QStringLiteral("--into"), into} +
                   extra);
    }
    void runRace(int phase, int seed, const QStringList& faults = kSendOnce) {
        Timer timer(faultyRace(8, phase == 5 ? 2 : 1, seed, faults));
        ASSERT_FALSE(timer.device.isEmpty());
        const ProgramRun r = receive(event.path(), phase, timer.device, 16);
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    }

    TempFolder event;
    TempFolder copies;
};

TEST_F(ReplayEndToEnd, ARaceWithLineFaultsAndHandCorrectionsIsRebuiltExactly) {
    makeEvent(event.path(), 8);
    runRace(4, 5);
    const QString afterRunOne = copies.file(QStringLiteral("run1"));
    {
        const ProgramRun r = replay(afterRunOne);
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        expectSameRaceData(event.path(), afterRunOne);
    }
    // A time typed over the timer's, and a DQ, between the runs and in run 2.
    correctByHand(event.path(), 4, 2, "1", "11.11", 0);
    correctByHand(event.path(), 4, 3, "0", "00.00", 3);
    runRace(5, 6, kResend);
    correctByHand(event.path(), 5, 4, "0", "59.59", 0);
    // A frame the timer sent twice is applied twice by both, no more.
    EXPECT_TRUE(journalHasResentFrame(event.path()));

    const QString whole = copies.file(QStringLiteral("whole"));
    const ProgramRun r = replay(whole);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    expectSameRaceData(event.path(), whole);
    EXPECT_EQ(timing::handCorrectedTimes(event.path(), 1), std::vector<int>({2, 3}));
    EXPECT_EQ(timing::handCorrectedTimes(event.path(), 2), std::vector<int>{4});

    // Run 2 alone, on top of run 1 as it stands.
    const QString runTwo = copies.file(QStringLiteral("run2"));
    const ProgramRun r2 = replay(runTwo, {QStringLiteral("--run"), QStringLiteral("2")});
    ASSERT_EQ(r2.exitCode, 0) << r2.err.toStdString();
    EXPECT_EQ(readFile(runTwo, "Racefile.dat"), readFile(event.path(), "Racefile.dat"));
    EXPECT_EQ(readFile(runTwo, "tyakujyun2").left(readFile(event.path(), "tyakujyun2").size()),
              readFile(event.path(), "tyakujyun2"));

    // The table shows the corrections with their old and new values.
    const ProgramRun table = cli({QStringLiteral("journal"), event.path()});
    ASSERT_EQ(table.exitCode, 0) << table.err.toStdString();
    EXPECT_TRUE(table.out.contains(QStringLiteral("\t1\t2\tcorrection\t\ttime: \"")));
    EXPECT_TRUE(table.out.contains(QStringLiteral("\"111.11\"")));
    EXPECT_TRUE(table.out.contains(QStringLiteral("status: \"0\" -> \"3\"")));
    EXPECT_TRUE(table.out.contains(QStringLiteral("\tfinish run 2\t")));
}

TEST_F(ReplayEndToEnd, RefusesToOverwriteAnEventOrToReadADamagedJournal) {
    makeEvent(event.path(), 4);
    QDir().mkpath(copies.file(QStringLiteral("taken")));
    QDir().mkpath(event.file(QStringLiteral("journal")));
    copies.write(QStringLiteral("taken/Master.dat"), "x");
    event.write(QStringLiteral("journal/2026-01-01.txt"), "12:00:00.000\tF\t1\t4\n");
    const struct {
        QString journal;
        QString into;
    } cases[] = {
        {event.file(QStringLiteral("journal/2026-01-01.txt")), copies.file(QStringLiteral("a"))},
        {event.file(QStringLiteral("journal/none.txt")), copies.file(QStringLiteral("b"))},
        {event.file(QStringLiteral("journal/2026-01-01.txt")),
         copies.file(QStringLiteral("taken"))},
    };
    for (const auto& c : cases) {
        const ProgramRun r =
            cli({QStringLiteral("replay"), event.path(), QStringLiteral("--journal"), c.journal,
                 QStringLiteral("--into"), c.into});
        EXPECT_EQ(r.exitCode, 2) << c.into.toStdString();
        EXPECT_FALSE(r.err.isEmpty());
    }
    EXPECT_EQ(readFile(copies.file(QStringLiteral("taken")), "Master.dat"), QByteArray("x"));
}

// A journal written before every store was checked can hold a damaged
// time typed by hand: the replay stores no such time, names the line and
// says so in its exit code; the other hand changes are replayed.
TEST_F(ReplayEndToEnd, ADamagedHandTimeInTheJournalIsNotStored) {
    makeEvent(event.path(), 4);
    {
        timing::Journal journal(event.path());
        const QDateTime now = QDateTime::currentDateTime();
        journal.appendCorrection(now, Phase::Run1, 3, QStringLiteral("time"), QString(),
                                 QStringLiteral("10X.11 "));
        journal.appendCorrection(now, Phase::Run1, 3, QStringLiteral("status"), QString(),
                                 QStringLiteral("0"));
        journal.appendCorrection(now.addSecs(1), Phase::Run1, 4, QStringLiteral("time"), QString(),
                                 QStringLiteral("058.30 "));
        journal.sync();
    }
    const QString into = copies.file(QStringLiteral("replayed"));
    const ProgramRun r = replay(into);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("bib 3: \"10X.11 \" is not a time")))
        << r.err.toStdString();
    const QByteArray races = readFile(into, "Racefile.dat");
    EXPECT_EQ(races.mid(2 * 22, 7), QByteArray(7, ' '));
    EXPECT_EQ(races.mid(3 * 22, 7), QByteArray("058.30 "));
}

// The receiver killed at random moments: no stored time is ever missing
// from the journal, and the journal rebuilds what was stored.
TEST_F(ReplayEndToEnd, SigkillNeverLeavesATimeTheJournalLacks) {
    makeEvent(event.path(), 30);
    Timer timer({QStringLiteral("--race"), QStringLiteral("30"), QStringLiteral("--interval"),
                 QStringLiteral("1"), QStringLiteral("--mean-run"), QStringLiteral("10"),
                 QStringLiteral("--speed"), QStringLiteral("20"), QStringLiteral("--df-rate"),
                 QStringLiteral("0.1"), QStringLiteral("--seed"), QStringLiteral("9")});
    ASSERT_FALSE(timer.device.isEmpty());
    QRandomGenerator rng(17);
    int storedTimes = 0;
    for (int round = 0; round < 5; ++round) {
        QProcess p;
        p.start(QStringLiteral(GINREI_CLI_PATH),
                {QStringLiteral("receive"), event.path(), QStringLiteral("--phase"),
                 QStringLiteral("4"), QStringLiteral("--port"), timer.device});
        ASSERT_TRUE(p.waitForStarted());
        QThread::msleep(150 + rng.bounded(400));
        p.kill();
        p.waitForFinished(3000);

        // Each run-1 time on the disk has a finish frame of its bib and
        // time in the journal.
        QSet<QString> journalled;
        for (const timing::JournalEntry& e : timing::readJournal(event.path(), nullptr)) {
            const timing::FrameDecodeResult d = timing::decodeFrame(e.raw);
            if (e.kind == timing::Journal::Kind::Frame && d.ok() && d.frame.channel == u'1')
                journalled.insert(QStringLiteral("%1 %2%3")
                                      .arg(d.frame.bib)
                                      .arg(d.frame.minute, d.frame.seconds));
        }
        const QByteArray racefile = readFile(event.path(), "Racefile.dat");
        storedTimes = 0;
        for (int bib = 1; bib * 22 <= racefile.size(); ++bib) {
            const QString time =
                QString::fromLatin1(racefile.mid((bib - 1) * 22, 7)).remove(QChar()).trimmed();
            if (time.isEmpty())
                continue;
            ++storedTimes;
            EXPECT_TRUE(journalled.contains(QStringLiteral("%1 %2").arg(bib).arg(time)))
                << "bib " << bib << " " << time.toStdString();
        }
    }
    EXPECT_GT(storedTimes, 3);
    const QString replayed = copies.file(QStringLiteral("after-kill"));
    const ProgramRun r = replay(replayed);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(readFile(replayed, "Racefile.dat"), readFile(event.path(), "Racefile.dat"));
    EXPECT_EQ(readFile(replayed, "tyakujyun1"), readFile(event.path(), "tyakujyun1"));
}

// Everything a folder holds, hidden entries included.
QStringList entriesOf(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

// Journals a run-1 finish of `bib` in `folder`'s journal of today, with the
// raw frame `raw` (a frame made up from the finish when empty).
void journalFinish(const QString& folder, int bib, const char* seconds,
                   const QByteArray& raw = {}) {
    timing::DecodedFrame f;
    f.channel = u'1';
    f.bib = bib;
    f.minute = QStringLiteral("0");
    f.seconds = QString::fromLatin1(seconds);
    timing::Journal journal(folder);
    journal.appendFrame(QDateTime::currentDateTime(), Phase::Run1, bib,
                        raw.isEmpty() ? timing::journalledFrameBytes(f) : raw);
    journal.sync();
}

// A journal names its event: another event's journal is refused unless the
// user says so; the event's own is taken, through a link too. A replay that
// fails part way leaves neither NEWFOLDER nor anything beside it.
TEST_F(ReplayEndToEnd, AForeignJournalIsRefusedUnlessToldAndAFailedReplayLeavesNothing) {
    makeEvent(event.path(), 4);
    TempFolder other;
    makeEvent(other.path(), 4);
    journalFinish(other.path(), 1, "58.12");
    journalFinish(event.path(), 2, "57.00");
    const QString foreignJournal = timing::Journal::fileFor(other.path(), QDate::currentDate());
    const QString link = copies.file(QStringLiteral("linked.txt"));
    ASSERT_TRUE(QFile::link(journalFile(), link));
    const auto replayFrom = [&](const QString& journal, const QString& into,
                                const QStringList& extra = {}) {
        return cli(QStringList{QStringLiteral("replay"), event.path(), QStringLiteral("--journal"),
                               journal, QStringLiteral("--into"), into} +
                   extra);
    };

    const QString refused = copies.file(QStringLiteral("refused"));
    const ProgramRun r = replayFrom(foreignJournal, refused);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.err.contains(QStringLiteral("--foreign"))) << r.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(refused));

    const struct {
        QString journal;
        QStringList extra;
        int bib;
    } taken[] = {{foreignJournal, {QStringLiteral("--foreign")}, 1}, {link, {}, 2}};
    int n = 0;
    for (const auto& c : taken) {
        const QString into = copies.file(QStringLiteral("taken%1").arg(++n));
        const ProgramRun ok = replayFrom(c.journal, into, c.extra);
        ASSERT_EQ(ok.exitCode, 0) << ok.err.toStdString();
        EXPECT_EQ(readFile(into, "tyakujyun1").left(2), QByteArray::number(c.bib) + ' ');
    }

    // A frame that cannot be read after one that was applied: the replay
    // stops there, and what it had built is gone.
    journalFinish(event.path(), 3, "59.00", "garbage");
    const QString failed = copies.file(QStringLiteral("failed"));
    const ProgramRun broken = replayFrom(journalFile(), failed);
    EXPECT_EQ(broken.exitCode, 1);
    EXPECT_TRUE(broken.err.contains(QStringLiteral("frame cannot be read")))
        << broken.err.toStdString();
    EXPECT_EQ(entriesOf(copies.path()),
              (QStringList{QStringLiteral("linked.txt"), QStringLiteral("taken1"),
                           QStringLiteral("taken2")}));
}

// A disk that fills up during a race: receive stops with the reason and
// leaves only whole journal lines; with room again, a second receive goes
// on, the journal reads back whole, and a replay gives the race byte for
// byte. Needs a small tmpfs, so root (skipped otherwise).
TEST_F(ReplayEndToEnd, AFullDiskStopsReceiveWithTheReasonAndTheJournalStaysWhole) {
    TempFolder mountPoint;
    QProcess mount;
    mount.start(QStringLiteral("mount"),
                {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                 QStringLiteral("size=512k"), QStringLiteral("tmpfs"), mountPoint.path()});
    if (!mount.waitForFinished(5000) || mount.exitStatus() != QProcess::NormalExit ||
        mount.exitCode() != 0)
        GTEST_SKIP() << "cannot mount a tmpfs here";
    const auto unmount = qScopeGuard([&] {
        QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), mountPoint.path()});
    });
    const QString folder = QDir(mountPoint.path()).filePath(QStringLiteral("event"));
    ASSERT_TRUE(QDir().mkpath(folder));
    constexpr int Starters = 60;
    makeEvent(folder, Starters);
    {
        // The time data initialised, as before every race: the race file and
        // the finish orders take their full size.
        Session s;
        ginrei::test::openEventFolder(s, folder);
        shell::initialiseFiles(s, true, true);
        store::closeEventFolder(s);
    }
    const QString log = copies.file(QStringLiteral("timer.log"));
    Timer timer({QStringLiteral("--race"), QString::number(Starters), QStringLiteral("--interval"),
                 QStringLiteral("1"), QStringLiteral("--mean-run"), QStringLiteral("10"),
                 QStringLiteral("--speed"), QStringLiteral("40"), QStringLiteral("--df-rate"),
                 QStringLiteral("0.1"), QStringLiteral("--seed"), QStringLiteral("4"),
                 QStringLiteral("--log"), log});
    ASSERT_FALSE(timer.device.isEmpty());
    const auto receiveArgs = [&](int frames) {
        QStringList a{QStringLiteral("receive"), folder,
                      QStringLiteral("--phase"), QStringLiteral("4"),
                      QStringLiteral("--port"),  timer.device};
        if (frames > 0)
            a << QStringLiteral("--frames") << QString::number(frames);
        return a;
    };
    // The first frames with room to spare (the journal, its event id and
    // every data file made), then the disk filled to the last byte but the
    // one page the next receiver's lock file takes.
    const ProgramRun first = cli(receiveArgs(4));
    ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
    const QDir disk(mountPoint.path());
    {
        QFile spare(disk.filePath(QStringLiteral("spare")));
        ASSERT_TRUE(spare.open(QIODevice::WriteOnly));
        ASSERT_EQ(spare.write(QByteArray(4096, 'x')), 4096);
        ASSERT_TRUE(spare.flush());
        QFile filler(disk.filePath(QStringLiteral("filler")));
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray block(4096, 'x');
        while (filler.write(block) == block.size()) {
        }
        while (filler.write("x", 1) == 1) {
        }
    }
    ASSERT_TRUE(QFile::remove(disk.filePath(QStringLiteral("spare"))));
    const ProgramRun full = runProgram(QStringLiteral(GINREI_CLI_PATH), receiveArgs(0), 60000);
    EXPECT_EQ(full.exitCode, 1) << full.err.toStdString();
    EXPECT_TRUE(full.err.contains(QStringLiteral("ディスクの空きがありません")))
        << full.err.toStdString();
    const QString day = timing::Journal::fileFor(folder, QDate::currentDate());
    QFile journal(day);
    ASSERT_TRUE(journal.open(QIODevice::ReadOnly));
    EXPECT_TRUE(journal.readAll().endsWith('\n'));
    journal.close();

    // Room again: the race is received to its end.
    ASSERT_TRUE(QFile::remove(disk.filePath(QStringLiteral("filler"))));
    QProcess rest;
    rest.start(QStringLiteral(GINREI_CLI_PATH), receiveArgs(0));
    const auto delivered = [&] { return readFile(copies.path(), "timer.log").count("delivered "); };
    QElapsedTimer clock;
    clock.start();
    while (delivered() < 2 * Starters && clock.elapsed() < 30000) QThread::msleep(50);
    ::kill(static_cast<pid_t>(rest.processId()), SIGTERM);
    ASSERT_TRUE(rest.waitForFinished(10000));
    EXPECT_EQ(rest.exitCode(), 0) << rest.readAllStandardError().toStdString();

    const ProgramRun table = cli({QStringLiteral("journal"), folder});
    EXPECT_EQ(table.exitCode, 0);
    EXPECT_TRUE(table.err.isEmpty()) << table.err.toStdString();
    const QString replayed = copies.file(QStringLiteral("replayed"));
    const ProgramRun r = cli({QStringLiteral("replay"), folder, QStringLiteral("--journal"), day,
                              QStringLiteral("--into"), replayed});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
    expectSameRaceData(folder, replayed);
}

}  // namespace
}  // namespace ginrei::test

#endif  // GINREI_SIM_HAS_PTY
