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
#include "core/timing/ListenerThread.h"
#include "core/timing/Reception.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <mutex>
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
        store::openEventFolder(session, dir.path());
        session.classes.classCount = 1;
        session.menuMode = Phase::OneRun;
        ginrei::test::enterCompetitor(session.folder, 42, QStringLiteral("1"));
        reception.subscribe(&recorder);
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
        store::openEventFolder(s, event.path());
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
        r.subscribe(&rec);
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

// Every event of a reception as one line, with the polls written when a
// finish came.
class EventLog : public TimingListener {
public:
    explicit EventLog(const Line& line) : line_(line) {}
    void joinedCourse(const CourseEntry& e) override {
        events << QStringLiteral("course %1 %2").arg(e.bib).arg(e.competitor.nameKanji.trimmed());
    }
    void started(int bib, int run) override {
        events << QStringLiteral("started %1/%2").arg(bib).arg(run);
    }
    void finished(const Finish& f) override {
        events << QStringLiteral("finished %1 %2 order %3").arg(f.bib).arg(f.timeText).arg(f.order);
        pollsAtFinish = line_.polls();
    }
    void statusSet(int bib, int run, int status) override {
        events << QStringLiteral("status %1/%2 %3").arg(bib).arg(run).arg(status);
    }
    bool wantsRankingGrids() const override { return true; }
    void rankingChanged(const results::RankingGrids* grids) override {
        events << QStringLiteral("ranking %1").arg(grids ? grids->classRows[1].size() : -1);
    }
    void frameHandled(const DecodedFrame& frame, FrameOutcome outcome) override {
        events << QStringLiteral("handled %1 %2").arg(frame.bib).arg(static_cast<int>(outcome));
    }
    void frameDropped(const QByteArray& raw, FrameRejection) override {
        events << QStringLiteral("dropped ") + QString::fromLatin1(raw.mid(2, 1));
    }
    void frameAlarm(const FrameAlarm& alarm) override {
        events << QStringLiteral("alarm %1").arg(alarm.bib);
    }
    void linkConditionChanged(LinkCondition condition, const QString&) override {
        events << QStringLiteral("link %1").arg(static_cast<int>(condition));
    }

    QStringList events;
    int pollsAtFinish = -1;

private:
    const Line& line_;
};

// Two views of one reception, one while the frame is applied, one behind
// the poll: both hear every event of a race, in the order it happened; the
// one behind the poll only once the timer has been polled past the frame.
TEST_F(ReceptionTest, TwoListenersHearEveryEventOfARaceInOrder) {
    ginrei::test::enterCompetitor(session.folder, 7, QStringLiteral("1"),
                                  QStringLiteral("山田　花子"));
    EventLog inFrame(line), afterPoll(line);
    reception.subscribe(&inFrame);
    reception.subscribe(&afterPoll, Delivery::AfterPoll);
    const auto answer = [&](const QByteArray& bytes) {
        line.deliver(bytes);
        QCoreApplication::processEvents();
    };

    reception.start();
    answer(kEvent + QByteArray("T S0007 0000:00.00 \x03"));
    answer(kEvent + kFinish42);                              // a finish without its start
    answer(kEvent + QByteArray("T 10007 0001:2x.45 \x03"));  // an alarm
    answer(kEvent + QByteArray("T X0007 0000:00.00 \x03"));  // a channel not in use
    answer(kEvent + QByteArray("T D0007 0000:00.00 \x03"));
    reception.stop();
    answer(kIdle);
    ASSERT_FALSE(reception.isRunning());

    const QStringList race = {
        QStringLiteral("link 1"),       QStringLiteral("course 7 山田　花子"),
        QStringLiteral("started 7/1"),  QStringLiteral("ranking 2"),
        QStringLiteral("handled 7 0"),  QStringLiteral("finished 42 123.45 order 1"),
        QStringLiteral("ranking 2"),    QStringLiteral("handled 42 0"),
        QStringLiteral("alarm 7"),      QStringLiteral("dropped X"),
        QStringLiteral("status 7/1 2"),
        QStringLiteral("ranking 1"),  // a DF leaves the grid
        QStringLiteral("handled 7 0"),  QStringLiteral("link 0"),
    };
    EXPECT_EQ(inFrame.events, race);
    EXPECT_EQ(afterPoll.events, race);
    EXPECT_EQ(inFrame.pollsAtFinish, 2);    // before the frame was acknowledged
    EXPECT_EQ(afterPoll.pollsAtFinish, 3);  // once it was

    // Unsubscribed, a listener hears nothing more, not even what waits for
    // it behind the poll.
    reception.unsubscribe(&afterPoll);
    reception.start();
    answer(kIdle);
    EXPECT_EQ(afterPoll.events, race);
    EXPECT_EQ(inFrame.events.size(), race.size() + 1);
}

// Time sheets printed at every finish, two seconds a sheet: on a thread of
// their own they hold up no poll, and every sheet is printed, in order.
TEST_F(ReceptionTest, ASlowTimeSheetPrinterDelaysNoPoll) {
    ginrei::test::enterCompetitor(session.folder, 7, QStringLiteral("1"));
    struct SlowSheets : TimingListener {
        void finished(const Finish& f) override {
            QThread::msleep(2000);
            const std::lock_guard lock(mutex);
            printed.push_back(f.bib);
        }
        std::mutex mutex;
        std::vector<int> printed;
    } sheets;
    {
        ListenerThread printer(sheets);
        reception.subscribe(&printer);
        reception.start();
        for (const QByteArray& frame : {kFinish42, QByteArray("T 10007 0000:59.10 \x03")}) {
            const int polls = line.polls();
            QElapsedTimer clock;
            clock.start();
            line.deliver(kEvent + frame);
            EXPECT_EQ(line.polls(), polls + 1);
            EXPECT_LT(clock.elapsed(), 1000);  // the next poll did not wait for a sheet
        }
        EXPECT_GT(printer.pending(), 0);
        reception.unsubscribe(&printer);
    }  // waits for the sheets handed over
    EXPECT_EQ(sheets.printed, (std::vector<int>{42, 7}));
}

}  // namespace
}  // namespace ginrei::timing
