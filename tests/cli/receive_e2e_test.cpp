// ginrei-cli receive driven by the simulated timer through a
// pseudo-terminal: the race data written must be exactly what the timing
// rules give, with and without line faults, and a receiver killed at any
// moment keeps every frame it had acknowledged with its next poll.
// The simulated timer needs a pseudo-terminal: POSIX systems only.
#ifdef GINREI_SIM_HAS_PTY

#include "CoreApplication.h"
#include "EventRecords.h"
#include "ProgramRun.h"
#include "core/Session.h"
#include "TempFolder.h"
#include "core/store/SessionStore.h"
#include "core/timing/FrameDecoder.h"
#include "core/timing/Journal.h"
#include "UnlockedFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QThread>
#include <gtest/gtest.h>
#include <csignal>
#include <functional>
#include <memory>

namespace ginrei::test {
namespace {

// A two-run event with classes Ａ (bibs 1-3) and Ｂ (bibs 4-6) or, with
// `field` > 6, bibs 1..field alternating between the classes.
void makeEvent(const QString& folder, int field = 6) {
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
        enterCompetitor(s.folder, bib,
                        QString::number(field == 6 ? (bib <= 3 ? 1 : 2) : 1 + bib % 2));
    store::closeEventFolder(s);
}

// The simulated timer, started on a pseudo-terminal.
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

using Outcome = ProgramRun;

Outcome receive(const QString& folder, int phase, const QString& device, int frames) {
    return runProgram(
        QStringLiteral(GINREI_CLI_PATH),
        {QStringLiteral("receive"), folder, QStringLiteral("--phase"), QString::number(phase),
         QStringLiteral("--port"), device, QStringLiteral("--frames"), QString::number(frames)});
}

QByteArray readFile(const QString& folder, const char* name) {
    QFile f(QDir(folder).filePath(QString::fromLatin1(name)));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Ranking-list records (class, bib) as stored: two little-endian int16.
QByteArray rankList(std::initializer_list<std::pair<int, int>> entries) {
    QByteArray b;
    for (auto [c, bib] : entries) b += le16(c) + le16(bib);
    return b;
}

const char kRun1Script[] =
    "S 1\nS 2\n1 1 0:58.12\nS 3\nD 2\nS 4\n1 3 0:58.12\n1 4 0:58.12\nS 5\n"
    "1 5 0:57.00\n2 5 0:50.00\nS 9\nS 0\nD 0\n";
// Only what was stored; the rest goes to stderr with the reason.
const char kRun1Lines[] =
    "S\t1\nS\t2\n1\t1\t0:58.12\nS\t3\nD\t2\nS\t4\n1\t3\t0:58.12\n1\t4\t0:58.12\nS\t5\n"
    "1\t5\t0:57.00\n";
const char kRun1Refused[] =
    "not stored: 2 5 0:50.00 (a finish of the other run)\n"
    "該当する選手はいません。\n"
    "not stored: S 9 (bib not in the start list)\n"
    "not stored: S 0 (bib 0)\n"
    "not stored: D 0 (bib 0)\n";
const char kRun2Script[] =
    "S 5\n2 5 1:00.00\nS 2\n2 2 1:05.00\nS 3\nD 3\nS 1\n2 1 0:59.00\n1 4 0:55.00\nS 4\n"
    "2 4 0:58.50\nD 6\n";

// What the timing rules give after kRun1Script (phase 4).
void expectRun1Files(const QString& folder) {
    // Finish frames store the time text and "0" in both statuses; the DF
    // keeps its blank time; bib 6 never started and has no record.
    EXPECT_EQ(readFile(folder, "Racefile.dat"), QByteArray("058.12        0   0   "
                                                           "              2   0   "
                                                           "058.12        0   0   "
                                                           "058.12        0   0   "
                                                           "057.00        0   0   "));
    EXPECT_EQ(readFile(folder, "tyakujyun1"), QByteArray("1  03  04  05  0"));
    EXPECT_EQ(readFile(folder, "tyakujyun2"), QByteArray());
    // Class Ａ: bibs 3 and 1 tied on 58.12 (descending bibs), the DF last.
    // Class Ｂ: 57.00, 58.12, then bib 6 without a time.
    EXPECT_EQ(readFile(folder, "Soppou.dat"),
              rankList({{1, 3}, {1, 1}, {1, 2}, {2, 5}, {2, 4}, {2, 6}}));
}

class ReceiveEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        coreApplication();
        makeEvent(tmp.path());
        tmp.write(QStringLiteral("run1.txt"), QByteArray(kRun1Script));
        tmp.write(QStringLiteral("run2.txt"), QByteArray(kRun2Script));
    }
    QString script(const char* name) const { return tmp.file(QString::fromLatin1(name)); }

    TempFolder tmp;
};

TEST_F(ReceiveEndToEnd, TwoRunRaceStoresExactlyWhatTheFramesSay) {
    {
        Timer timer({script("run1.txt")});
        ASSERT_FALSE(timer.device.isEmpty());
        const Outcome r = receive(tmp.path(), 4, timer.device, 14);
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_EQ(r.out, QString::fromLatin1(kRun1Lines));
        EXPECT_EQ(r.err, QString::fromUtf8(kRun1Refused));
    }
    expectRun1Files(tmp.path());

    {
        Timer timer({script("run2.txt")});
        const Outcome r = receive(tmp.path(), 5, timer.device, 12);
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_EQ(r.out.count(u'\n'), 9);
        EXPECT_EQ(r.err, QStringLiteral("１本目で棄権しています。\n"
                                        "not stored: S 2 (DS, DF or DQ in run 1)\n"
                                        "１本目で棄権しています。\n"
                                        "not stored: 2 2 1:05.00 (DS, DF or DQ in run 1)\n"
                                        "not stored: 1 4 0:55.00 (a finish of the other run)\n"));
    }
    EXPECT_EQ(readFile(tmp.path(), "Racefile.dat"),
              QByteArray("058.12 059.00 0   0   "
                         "              2   0   "  // DF in run 1: no run-2 time taken
                         "058.12        0   2   "
                         "058.12 058.50 0   0   "
                         "057.00 100.00 0   0   "
                         "              0   2   "));
    EXPECT_EQ(readFile(tmp.path(), "tyakujyun1"), QByteArray("1  03  04  05  0"));
    EXPECT_EQ(readFile(tmp.path(), "tyakujyun2"), QByteArray("5  01  04  0"));
    // Totals: Ａ 117.12 (1), 58.12 + no run 2 (3), DF in run 1 (2);
    //         Ｂ 116.62 (4), 117.00 (5), no time at all (6).
    EXPECT_EQ(readFile(tmp.path(), "Soppou.dat"),
              rankList({{1, 1}, {1, 3}, {1, 2}, {2, 4}, {2, 5}, {2, 6}}));
}

TEST_F(ReceiveEndToEnd, LineFaultsNeverApplyAFrameWronglyNorLoseAWholeOne) {
    Timer timer({script("run1.txt"), QStringLiteral("--garbage"), QStringLiteral("0.4"),
                 QStringLiteral("--drop-char"), QStringLiteral("0.3"), QStringLiteral("--truncate"),
                 QStringLiteral("0.15"), QStringLiteral("--silent"), QStringLiteral("0.05"),
                 QStringLiteral("--slow"), QStringLiteral("3"), QStringLiteral("--seed"),
                 QStringLiteral("7")});
    const Outcome r = receive(tmp.path(), 4, timer.device, 14);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QString::fromLatin1(kRun1Lines));
    expectRun1Files(tmp.path());
}

// Frames as a timer may send them, through the line: what is stored and
// what the operator is told.
TEST_F(ReceiveEndToEnd, EveryReadableFrameIsStoredAndTheRestRaiseAnAlarm) {
    const struct {
        const char* what;
        const char* raw;     // the frame after "raw "
        const char* stored;  // run-1 time text of bib 1 afterwards ("" none)
        const char* err;     // start of stderr ("" nothing)
    } cases[] = {
        {"digit fillers", "9913001777718239456\\x03", "123.45 ", ""},
        {"blank minute", "T 10001 000 :58.12 \\x03", "058.12 ", ""},
        {"left-aligned bib", "T 101   0001:02.03 \\x03", "102.03 ", ""},
        {"a lost character", "T 10001 001:02.03 \\x03", "", "alarm"},  // position 12 holds ':'
        {"a damaged time", "T 10001 0001:0x.03 \\x03", "", "alarm"},
    };
    for (const auto& c : cases) {
        TempFolder event;
        makeEvent(event.path());
        // A good frame first: the timer's frames are 20 positions long.
        event.write(QStringLiteral("s.txt"), QByteArray("S 2\nraw ") + c.raw + "\n");
        Timer timer({event.file(QStringLiteral("s.txt"))});
        const Outcome r = receive(event.path(), 4, timer.device, 2);
        ASSERT_EQ(r.exitCode, 0) << c.what << r.err.toStdString();
        EXPECT_EQ(readFile(event.path(), "Racefile.dat").left(7),
                  QByteArray(c.stored).leftJustified(*c.stored ? 7 : 0, ' '))
            << c.what;
        if (*c.err) {
            EXPECT_TRUE(r.err.startsWith(QString::fromLatin1(c.err))) << c.what;
            EXPECT_TRUE(r.err.contains(QStringLiteral("bib 1 time"))) << c.what;
        } else {
            EXPECT_TRUE(r.err.isEmpty()) << c.what << r.err.toStdString();
        }
    }
}

// A timer that sends each event once, with line faults and pauses inside
// its answers: every event is stored with its right time or raises an
// alarm.
TEST_F(ReceiveEndToEnd, SendOnceWithFaultsAndPausesLosesNoEventWithoutAnAlarm) {
    for (const char* pause : {"300", "1000"}) {
        TempFolder event;
        makeEvent(event.path(), 12);
        const QString log = event.file(QStringLiteral("timer.log"));
        Timer timer({QStringLiteral("--race"),
                     QStringLiteral("12"),
                     QStringLiteral("--interval"),
                     QStringLiteral("1"),
                     QStringLiteral("--mean-run"),
                     QStringLiteral("4"),
                     QStringLiteral("--speed"),
                     QStringLiteral("20"),
                     QStringLiteral("--df-rate"),
                     QStringLiteral("0.1"),
                     QStringLiteral("--send-once"),
                     QStringLiteral("--drop-char"),
                     QStringLiteral("0.15"),
                     QStringLiteral("--truncate"),
                     QStringLiteral("0.08"),
                     QStringLiteral("--garbage"),
                     QStringLiteral("0.3"),
                     QStringLiteral("--pause"),
                     QString::fromLatin1(pause),
                     QStringLiteral("--pause-rate"),
                     QStringLiteral("0.3"),
                     QStringLiteral("--seed"),
                     QStringLiteral("5"),
                     QStringLiteral("--log"),
                     log});
        ASSERT_FALSE(timer.device.isEmpty());
        const Outcome r = receive(event.path(), 4, timer.device, 24);
        ASSERT_EQ(r.exitCode, 0) << pause << r.err.toStdString();

        // Each impulse of the race, as the receiver prints it when stored.
        QSet<QString> impulses;
        int damaged = 0;
        for (const QString& line :
             QString::fromUtf8(readFile(event.path(), "timer.log")).split(u'\n')) {
            QStringList w = line.split(u' ');
            if (w.size() < 3 || (w[0] != u"sent" && w[0] != u"damaged"))
                continue;
            damaged += w[0] == u"damaged";
            impulses.insert(w.mid(1).join(u'\t'));
        }
        EXPECT_EQ(impulses.size(), 24) << pause;
        EXPECT_GT(damaged, 0) << pause;
        const QStringList stored = r.out.split(u'\n', Qt::SkipEmptyParts);
        for (const QString& line : stored)
            EXPECT_TRUE(impulses.contains(line)) << pause << " stored " << line.toStdString();
        EXPECT_EQ(QSet<QString>(stored.begin(), stored.end()).size(), stored.size());
        const int alarms = static_cast<int>(r.err.count(QStringLiteral("alarm ")));
        EXPECT_GE(alarms, static_cast<int>(impulses.size() - stored.size()))
            << pause << r.err.toStdString();
    }
}

TEST_F(ReceiveEndToEnd, BadArgumentsAndPortsAreRefused) {
    EXPECT_EQ(receive(tmp.path(), 2, QStringLiteral("/dev/null"), 1).exitCode, 2);  // two-run event
    EXPECT_EQ(receive(tmp.path(), 3, QStringLiteral("/dev/null"), 1).exitCode, 2);
    const Outcome r = receive(tmp.path(), 4, QStringLiteral("/nonexistent/ttyQ7"), 1);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("/nonexistent/ttyQ7"))) << r.err.toStdString();
    EXPECT_EQ(readFile(tmp.path(), "Racefile.dat"), QByteArray());
}

// Without --port the receiver opens the port the program remembers for
// the user on this PC (the timing settings screen's choice); --port wins.
TEST_F(ReceiveEndToEnd, UsesTheRememberedPortUnlessOneIsGiven) {
    Timer timer({script("run1.txt")});
    ASSERT_FALSE(timer.device.isEmpty());
    TempFolder config;
    ASSERT_TRUE(QDir(config.path()).mkpath(QStringLiteral("ginrei")));
    config.write(QStringLiteral("ginrei/ginrei.conf"),
                 QByteArray("[timing]\nport=") + timer.device.toLocal8Bit() + "\n");
    const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    const auto run = [&](const QStringList& port) {
        return runProgram(
            QStringLiteral(GINREI_CLI_PATH),
            QStringList{QStringLiteral("receive"), tmp.path(), QStringLiteral("--phase"),
                        QStringLiteral("4"), QStringLiteral("--frames"), QStringLiteral("1")} +
                port);
    };
    const Outcome given = run({QStringLiteral("--port"), QStringLiteral("/nonexistent/ttyQ7")});
    const Outcome remembered = run({});
    if (savedConfig.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", savedConfig);

    EXPECT_EQ(given.exitCode, 1);
    EXPECT_TRUE(given.err.contains(QStringLiteral("/nonexistent/ttyQ7")))
        << given.err.toStdString();
    ASSERT_EQ(remembered.exitCode, 0) << remembered.err.toStdString();
    EXPECT_EQ(remembered.out, QStringLiteral("S\t1\n"));
}

TEST_F(ReceiveEndToEnd, StopsCleanlyOnSigterm) {
    // An idle timer (no impulses), and one that answers no poll: the silent
    // one is reported on stderr, nothing on stdout.
    for (const bool silent : {false, true}) {
        Timer timer(silent ? QStringList{QStringLiteral("--silent"), QStringLiteral("1"),
                                         QStringLiteral("-")}
                           : QStringList{QStringLiteral("-")});
        QProcess p;
        p.start(QStringLiteral(GINREI_CLI_PATH),
                {QStringLiteral("receive"), tmp.path(), QStringLiteral("--phase"),
                 QStringLiteral("4"), QStringLiteral("--port"), timer.device});
        ASSERT_TRUE(p.waitForStarted());
        QThread::msleep(500);
        ::kill(static_cast<pid_t>(p.processId()), SIGTERM);
        ASSERT_TRUE(p.waitForFinished(5000));
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 0);
        EXPECT_TRUE(p.readAllStandardOutput().isEmpty());
        const QString err = QString::fromUtf8(p.readAllStandardError());
        EXPECT_EQ(err.contains(QStringLiteral("計時器が応答しません。")), silent)
            << err.toStdString();
    }
}

// Every impulse the timer saw acknowledged (a poll after its frame) must be
// on the disk, however the receiver ends.
TEST_F(ReceiveEndToEnd, SigkillLosesNoAcknowledgedFrame) {
    TempFolder event;
    makeEvent(event.path(), 40);
    const QString log = event.file(QStringLiteral("timer.log"));
    Timer timer({QStringLiteral("--race"), QStringLiteral("40"), QStringLiteral("--interval"),
                 QStringLiteral("1"), QStringLiteral("--mean-run"), QStringLiteral("20"),
                 QStringLiteral("--speed"), QStringLiteral("20"), QStringLiteral("--df-rate"),
                 QStringLiteral("0.1"), QStringLiteral("--seed"), QStringLiteral("3"),
                 QStringLiteral("--log"), log});
    ASSERT_FALSE(timer.device.isEmpty());
    QRandomGenerator rng(11);
    int checkedFinishes = 0;
    QSet<int> notAcknowledged;  // log lines
    for (int round = 0; round < 6; ++round) {
        QProcess p;
        p.start(QStringLiteral(GINREI_CLI_PATH),
                {QStringLiteral("receive"), event.path(), QStringLiteral("--phase"),
                 QStringLiteral("4"), QStringLiteral("--port"), timer.device});
        ASSERT_TRUE(p.waitForStarted());
        QThread::msleep(150 + rng.bounded(400));
        p.kill();
        p.waitForFinished(3000);
        // Let the timer answer whatever the receiver wrote before it died:
        // wait until its log stays the same for a while.
        QByteArray logText = readFile(event.path(), "timer.log");
        for (int quiet = 0; quiet < 3;) {
            QThread::msleep(50);
            const QByteArray now = readFile(event.path(), "timer.log");
            quiet = now == logText ? quiet + 1 : 0;
            logText = now;
        }
        const QStringList lines = QString::fromUtf8(logText).split(u'\n', Qt::SkipEmptyParts);
        // A frame sent to the receiver just killed is "delivered" by the
        // first poll of the next receiver, which proves nothing: skip it.
        if (!lines.isEmpty() && lines.last().startsWith(QStringLiteral("sent ")))
            notAcknowledged.insert(lines.size());
        const QByteArray racefile = readFile(event.path(), "Racefile.dat");
        const QByteArray order = readFile(event.path(), "tyakujyun1");
        QSet<QByteArray> finishers;
        for (int k = 0; k + 4 <= order.size(); k += 4) finishers.insert(order.mid(k, 4));
        int finishes = 0;
        for (int i = 0; i < lines.size(); ++i) {
            const QString& line = lines[i];
            if (!line.startsWith(QStringLiteral("delivered ")) || notAcknowledged.contains(i))
                continue;
            const QStringList w = line.split(u' ');
            const int bib = w[2].toInt();
            const QByteArray rec = racefile.mid((bib - 1) * 22, 22);
            if (w[1] == u"1") {
                ++finishes;
                // "0:58.12" is stored as the time text "058.12 ".
                const QByteArray text = QString(w[3]).remove(u':').toLatin1() + ' ';
                EXPECT_EQ(rec.left(7), text) << line.toStdString();
                EXPECT_EQ(rec.mid(14, 2), QByteArray("0 ")) << line.toStdString();
                EXPECT_TRUE(finishers.contains(QByteArray::number(bib).leftJustified(3, ' ') + '0'))
                    << line.toStdString();
            } else if (w[1] == u"D") {
                EXPECT_EQ(rec.mid(14, 2), QByteArray("2 ")) << line.toStdString();
            }
        }
        EXPECT_GE(order.size() / 4, finishes);
        checkedFinishes = finishes;
    }
    EXPECT_GT(checkedFinishes, 5);
}

// The frames of an event folder's journal as the simulated timer's log
// names them ("S 3", "1 3 0:58.12", "D 4"), oldest first.
QStringList journalledImpulses(const QString& folder) {
    QString error;
    QStringList out;
    for (const timing::JournalEntry& e : timing::readJournal(folder, &error)) {
        if (e.kind != timing::Journal::Kind::Frame)
            continue;
        const timing::FrameDecodeResult d = timing::decodeFrame(e.raw);
        QString text = QString(d.frame.channel) + u' ' + QString::number(d.frame.bib);
        if (d.frame.isFinish())
            text += u' ' + d.frame.minute + u':' + d.frame.seconds;
        out << text;
    }
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    return out;
}

// The impulses the timer saw receipted (a poll after their frame).
QStringList receipted(const QByteArray& log) {
    QStringList out;
    for (const QString& line : QString::fromUtf8(log).split(u'\n', Qt::SkipEmptyParts)) {
        if (line.startsWith(QStringLiteral("delivered ")))
            out << line.mid(10);
    }
    return out;
}

bool waitUntil(const std::function<bool()>& done, int ms) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) QThread::msleep(20);
    return done();
}

// A timer whose answers reach the PC late (a radio link) takes any poll
// written meanwhile as the receipt of a frame the PC has not read. A race
// stopped by SIGTERM in the middle and received on by a second receiver:
// every impulse the timer saw receipted is in the journal, in order, and
// every finish among them in the race file.
TEST_F(ReceiveEndToEnd, ALateEchoLosesNoReceiptedFrameAcrossARestart) {
    const struct {
        int echoMs;
        int starters;
        int finishesBeforeStop;
    } cases[] = {{250, 8, 3}, {1000, 3, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.echoMs);
        TempFolder event;
        makeEvent(event.path(), c.starters);
        const QString log = event.file(QStringLiteral("timer.log"));
        Timer timer({QStringLiteral("--race"), QString::number(c.starters),
                     QStringLiteral("--interval"), QStringLiteral("1"),
                     QStringLiteral("--mean-run"), QStringLiteral("20"), QStringLiteral("--speed"),
                     QStringLiteral("20"), QStringLiteral("--df-rate"), QStringLiteral("0.2"),
                     QStringLiteral("--seed"), QStringLiteral("5"), QStringLiteral("--echo-delay"),
                     QString::number(c.echoMs), QStringLiteral("--log"), log});
        ASSERT_FALSE(timer.device.isEmpty());
        const QStringList args{QStringLiteral("receive"), event.path(),
                               QStringLiteral("--phase"), QStringLiteral("4"),
                               QStringLiteral("--port"),  timer.device};

        QProcess first;
        first.start(QStringLiteral(GINREI_CLI_PATH), args);
        QByteArray out;
        ASSERT_TRUE(waitUntil(
            [&] {
                first.waitForReadyRead(20);
                out += first.readAllStandardOutput();
                return out.count("\n1\t") + out.startsWith("1\t") >= c.finishesBeforeStop;
            },
            20000))
            << out.toStdString();
        ::kill(static_cast<pid_t>(first.processId()), SIGTERM);
        ASSERT_TRUE(first.waitForFinished(10000));
        EXPECT_EQ(first.exitCode(), 0) << first.readAllStandardError().toStdString();

        // Restarted a while later: whatever answer was still on its way to
        // the first receiver is on the line by then, unread.
        QThread::msleep(c.echoMs + 500);
        QProcess second;
        second.start(QStringLiteral(GINREI_CLI_PATH), args);
        const int impulses = 2 * c.starters;  // a start and a finish or DF each
        EXPECT_TRUE(waitUntil(
            [&] { return receipted(readFile(event.path(), "timer.log")).size() >= impulses; },
            30000));
        ::kill(static_cast<pid_t>(second.processId()), SIGTERM);
        ASSERT_TRUE(second.waitForFinished(10000));

        const QStringList seen = receipted(readFile(event.path(), "timer.log"));
        EXPECT_EQ(seen.size(), impulses);
        EXPECT_EQ(journalledImpulses(event.path()).join(u'\n').toStdString(),
                  seen.join(u'\n').toStdString());
        const QByteArray racefile = readFile(event.path(), "Racefile.dat");
        for (const QString& impulse : seen) {
            const QStringList w = impulse.split(u' ');
            if (w[0] == u"1") {
                EXPECT_EQ(racefile.mid((w[1].toInt() - 1) * 22, 6),
                          QString(w[2]).remove(u':').toLatin1())
                    << impulse.toStdString();
            }
        }
    }
}

}  // namespace
}  // namespace ginrei::test

#endif  // GINREI_SIM_HAS_PTY
