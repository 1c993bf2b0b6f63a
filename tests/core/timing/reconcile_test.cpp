// Opening a folder after a program was stopped between the writes of a
// frame: the race file and the finish order are brought level with the
// journal, and each thing done is said once.
#include "core/timing/Reconcile.h"

#include "core/timing/Journal.h"
#include "timing_fixture.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <functional>

namespace ginrei::timing::test {
namespace {

class ReconcileTest : public TimingFixture {
protected:
    void SetUp() override {
        TimingFixture::SetUp();
        session.menuMode = Phase::OneRun;
        session.eventRuns = EventRuns::One;
        for (int bib : {1, 2, 3}) enter(bib);
        // Bib 2 started and finished before; bib 1 started.
        for (const DecodedFrame& f : {event('S', 2), finish('1', 2, "1", "01.00"), event('S', 1)})
            ASSERT_TRUE(engine.applyFrame(f));
    }
    // Journals `frame` as the engine does before it stores it, and stores
    // nothing: the program stopped right after the journal line.
    void journalOnly(const DecodedFrame& frame) {
        Journal journal(tmp.path());
        journal.appendFrame(QDateTime::currentDateTime(), Phase::OneRun, frame.bib,
                            journalledFrameBytes(frame));
        journal.sync();
    }
    QList<int> finishOrder() const {
        QList<int> bibs;
        for (int n = 1; n <= session.folder.countFinishers(1); ++n)
            bibs << session.folder.loadFinishOrder(1, n).bib();
        return bibs;
    }
    // Reconciles twice: what the first said, and that the second says nothing.
    QString reconcileTwice() {
        messenger.take();
        reconcileWithJournal(session, messenger);
        const QStringList first = messenger.take();
        reconcileWithJournal(session, messenger);
        EXPECT_TRUE(messenger.take().isEmpty()) << "said once";
        EXPECT_LE(first.size(), 1);
        return first.join(u'\n');
    }
};

TEST_F(ReconcileTest, AFinishJournalledButNotStoredIsStoredWithItsOrder) {
    journalOnly(finish('1', 1, "0", "58.12"));
    const QString said = reconcileTwice();
    EXPECT_TRUE(said.contains(QStringLiteral("ゼッケン1 0：58.12"))) << said.toStdString();
    const store::RaceRecord r = session.folder.loadRace(1);
    EXPECT_EQ(r.run1Time.trimmed(), QStringLiteral("058.12"));
    EXPECT_EQ(r.status1(), 0);
    EXPECT_EQ(finishOrder(), (QList<int>{2, 1}));
    EXPECT_EQ(session.folder.countFinishers(1), 2);
}

TEST_F(ReconcileTest, ATimeStoredWithoutItsOrderRecordGetsIt) {
    ASSERT_TRUE(engine.applyFrame(finish('1', 1, "0", "58.12")));
    session.folder.saveFinishOrder(1, 2, {QStringLiteral(""), QStringLiteral("")});
    const QString said = reconcileTwice();
    EXPECT_TRUE(said.contains(QStringLiteral("着順"))) << said.toStdString();
    EXPECT_EQ(finishOrder(), (QList<int>{2, 1}));
}

// A second finish of bib 2 journalled, its write lost: the stored time
// stands, the official is told, and the journal says the stored time
// stands (so a replay gives it too).
TEST_F(ReconcileTest, AJournalledFinishThatConflictsIsListedAndChangesNothing) {
    journalOnly(finish('1', 2, "0", "59.99"));
    const QString said = reconcileTwice();
    EXPECT_TRUE(said.contains(QStringLiteral("0：59.99"))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("1：01.00")));
    EXPECT_EQ(session.folder.loadRace(2).run1Time.trimmed(), QStringLiteral("101.00"));
    EXPECT_EQ(finishOrder(), QList<int>{2});
    const std::vector<JournalEntry> entries = readJournal(tmp.path(), nullptr);
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries.back().kind, Journal::Kind::Correction);
    EXPECT_EQ(entries.back().newValue.trimmed(), QStringLiteral("101.00"));
}

TEST_F(ReconcileTest, ADfJournalledButNotStoredIsStored) {
    journalOnly(event('D', 1));
    const QString said = reconcileTwice();
    EXPECT_TRUE(said.contains(QStringLiteral("途中棄権"))) << said.toStdString();
    EXPECT_EQ(session.folder.loadRace(1).status1(), store::StatusDF);
    EXPECT_EQ(finishOrder(), QList<int>{2});
}

// Nothing to do: the last entry stored whole, a frame that stored nothing
// when it came, or race data written after the journal (the time data
// initialised since).
TEST_F(ReconcileTest, NothingIsDoneWhenTheFilesAgreeOrWereWrittenSince) {
    const std::function<void()> cases[] = {
        [] {},
        [&] { journalOnly(finish('1', 9, "0", "58.12")); },  // not in the start list
        [&] { journalOnly(event('S', 3)); },
        [&] {
            journalOnly(finish('1', 1, "0", "58.12"));
            QFile race(QDir(tmp.path()).filePath(QStringLiteral("Racefile.dat")));
            ASSERT_TRUE(race.open(QIODevice::ReadWrite));
            ASSERT_TRUE(race.setFileTime(QDateTime::currentDateTime().addSecs(60),
                                         QFileDevice::FileModificationTime));
        },
    };
    int n = 0;
    for (const auto& prepare : cases) {
        prepare();
        EXPECT_TRUE(reconcileTwice().isEmpty()) << n;
        EXPECT_TRUE(session.folder.loadRace(1).run1Time.trimmed().isEmpty()) << n;
        EXPECT_EQ(finishOrder(), QList<int>{2}) << n;
        ++n;
    }
}

}  // namespace
}  // namespace ginrei::timing::test
