// One reception of the timer, as the timing screen and the command line run
// it: the events of a finish in their order, with everything stored before
// the finish is reported and the next poll written after it; and a store,
// journal or port failure stopping reception once.
#include "CoreApplication.h"
#include "EventRecords.h"
#include "MemoryLine.h"
#include "RecordingMessenger.h"
#include "TempFolder.h"
#include "core/store/SessionStore.h"
#include "core/timing/Reception.h"
#include "UnlockedFolder.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace ginrei::timing {
namespace {

const QByteArray kEcho("\xC1", 1);
const QByteArray kIdle = kEcho + '\x20';   // status without bit 0x40
const QByteArray kEvent = kEcho + '\x60';  // status with bit 0x40
const QByteArray kFinish42("T 10042 0001:23.45 \x03");

// The PC's end of a line to a timer played by hand; a write fails once
// `broken` is set, as on a port whose adapter was pulled out.
class Line : public test::MemoryLine {
public:
    int polls() const { return static_cast<int>(written.count('\xC1')); }
    bool broken = false;

protected:
    qint64 writeData(const char* data, qint64 size) override {
        return broken ? -1 : test::MemoryLine::writeData(data, size);
    }
};

// Every event, in order, with what the folder and the line held when it came.
class Recorder : public TimingListener {
public:
    explicit Recorder(const ginrei::test::TempFolder& dir, const Line& line)
        : dir_(dir), line_(line) {}
    void finished(const Finish& f) override {
        events << QStringLiteral("finished %1/%2 %3 %4")
                      .arg(f.bib)
                      .arg(f.run)
                      .arg(f.hundredths)
                      .arg(f.timeText);
        raceAtFinish = dir_.read(QStringLiteral("Racefile.dat")).mid(41 * 22, 7);
        orderAtFinish = dir_.read(QStringLiteral("tyakujyun1")).left(4);
        pollsAtFinish = line_.polls();
    }
    bool wantsRankingGrids() const override { return true; }
    void rankingChanged(const results::RankingGrids* grids) override {
        events << QStringLiteral("ranking %1").arg(grids ? grids->classRows[1].size() : -1);
    }
    void frameHandled(const DecodedFrame& frame, FrameOutcome outcome) override {
        events << QStringLiteral("handled %1 %2").arg(frame.bib).arg(static_cast<int>(outcome));
    }
    void receptionStopped(StopCause cause) override {
        events << QStringLiteral("stopped %1").arg(static_cast<int>(cause));
    }

    QStringList events;
    QByteArray raceAtFinish;
    QByteArray orderAtFinish;
    int pollsAtFinish = -1;

private:
    const ginrei::test::TempFolder& dir_;
    const Line& line_;
};

class ReceptionTest : public ::testing::Test {
protected:
    void SetUp() override {
        ginrei::test::coreApplication();
        test::openEventFolder(session, dir.path());
        session.classes.classCount = 1;
        session.menuMode = Phase::OneRun;
        ginrei::test::enterCompetitor(session.folder, 42, QStringLiteral("1"));
        reception.setListener(&recorder);
        reception.setDevice(&line);
        reception.link().setReplyTimeout(60000);  // no poll repeated behind the test's back
    }
    void TearDown() override { store::closeEventFolder(session); }

    ginrei::test::TempFolder dir;
    Session session;
    ginrei::test::RecordingMessenger messages;
    Line line;
    Recorder recorder{dir, line};
    Reception reception{session, messages, Reception::Flushing::InPlace};
};

TEST_F(ReceptionTest, AFinishIsReportedOnceStoredAndPolledPastOnlyAfterwards) {
    reception.start();
    ASSERT_TRUE(reception.isReceiving());
    ASSERT_EQ(line.polls(), 1);
    line.deliver(kEvent + kFinish42);

    // One ranking per finish: nothing changes between it and the next poll.
    EXPECT_EQ(recorder.events,
              (QStringList{QStringLiteral("finished 42/1 8345 123.45"), QStringLiteral("ranking 1"),
                           QStringLiteral("handled 42 0")}));
    EXPECT_EQ(recorder.raceAtFinish, QByteArray("123.45 "));
    EXPECT_EQ(recorder.orderAtFinish, QByteArray("42 0"));
    EXPECT_EQ(recorder.pollsAtFinish, 1);  // the frame not acknowledged yet
    EXPECT_EQ(line.polls(), 2);            // and acknowledged after it was handled
    EXPECT_TRUE(reception.isReceiving());
    EXPECT_TRUE(messages.messages.isEmpty());
}

// A failure while receiving stops reception: the listener hears it once,
// the messenger says why, and the timer is not polled again, so it keeps
// its further events.
TEST_F(ReceptionTest, AStoreJournalOrPortFailureStopsReceptionOnce) {
    const struct {
        const char* what;
        bool blockJournal;  // a file stands where the journal folder goes
        QByteArray answer;  // what the timer sends to the first poll
        bool breakLine;     // the next write to the port fails
        StopCause cause;
        const char* message;  // a part of the one message shown
        int polls;            // polls written in all
    } cases[] = {
        {"finish that cannot be journalled", true, kEvent + kFinish42, false,
         StopCause::StoreFailed, "計時データを保存できませんでした（1 42 1:23.45）", 1},
        {"alarm that cannot be journalled", true, kEvent + QByteArray("T 10042 0001:2x.45 \x03"),
         false, StopCause::StoreFailed, "journal", 1},
        {"port failing on the next poll", false, kIdle, true, StopCause::PortFailed,
         "書き込めません", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ginrei::test::TempFolder event;
        Session s;
        test::openEventFolder(s, event.path());
        s.menuMode = Phase::OneRun;
        ginrei::test::enterCompetitor(s.folder, 42, QStringLiteral("1"));
        if (c.blockJournal) {
            QFile blocker(QDir(event.path()).filePath(QStringLiteral("journal")));
            ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        }
        ginrei::test::RecordingMessenger m;
        Line l;
        Recorder rec(event, l);
        Reception r(s, m, Reception::Flushing::InPlace);
        r.setListener(&rec);
        r.setDevice(&l);
        r.link().setReplyTimeout(60000);
        r.start();
        l.broken = c.breakLine;
        l.deliver(c.answer);

        EXPECT_EQ(rec.events.filter(QStringLiteral("stopped")),
                  QStringList{QStringLiteral("stopped %1").arg(static_cast<int>(c.cause))});
        ASSERT_EQ(m.messages.size(), 1) << m.messages.join(u'|').toStdString();
        EXPECT_TRUE(m.messages.first().contains(QString::fromUtf8(c.message)))
            << m.messages.first().toStdString();
        EXPECT_FALSE(r.isReceiving());
        EXPECT_FALSE(r.isRunning());
        EXPECT_EQ(l.polls(), c.polls);
        EXPECT_EQ(s.folder.loadRace(42).run1Time.trimmed(), QString());  // nothing stored

        // Started again once the folder or the port is seen to, it runs.
        l.broken = false;
        if (c.blockJournal)
            QFile::remove(QDir(event.path()).filePath(QStringLiteral("journal")));
        r.start();
        EXPECT_TRUE(r.isReceiving());
        store::closeEventFolder(s);
    }
}

}  // namespace
}  // namespace ginrei::timing
