/*
 * Test scaffolding for the timing engine: RecordingListener keeps every callback the engine makes,
 * and TimingFixture builds an open event folder with one class count, a recording messenger and an
 * engine that reports to that listener. Tests write competitors and races into the folder through
 * the fixture's helpers. They then feed hand-built DecodedFrames to the engine and check the
 * listener's cells, its ordered event strings, or stored record bytes. SetUp opens the folder
 * before any helper writes to it, and TearDown closes it after each test.
 */
#pragma once

#include "EventRecords.h"
#include "RecordingMessenger.h"
#include "core/Session.h"
#include "TempFolder.h"
#include "core/store/SessionStore.h"
#include "core/timing/TimingEngine.h"

#include <gtest/gtest.h>
#include <map>
#include <utility>
#include <vector>

namespace ginrei::timing::test {

// Records the engine's events: the last one for each bib and run in
// `cells` (a start, a refusal, a stored time text, a status), and every
// event in order in `events`.
class RecordingListener : public TimingListener {
public:
    // Course entries are kept whole in `entries` and logged in `events`, but leave `cells`
    // untouched.
    void joinedCourse(const CourseEntry& e) override {
        entries.push_back(e);
        events << QStringLiteral("course %1/%2").arg(e.bib).arg(e.run);
    }
    void started(int bib, int run) override {
        note(bib, run, QStringLiteral("start"), QStringLiteral("started %1/%2").arg(bib).arg(run));
    }
    // The outcome is dropped, so a refusal shows only as the word "refused" in the cell.
    void refused(int bib, int run, FrameOutcome) override {
        note(bib, run, QStringLiteral("refused"),
             QStringLiteral("refused %1/%2").arg(bib).arg(run));
    }
    // The cell takes the stored time text, while the event line also carries the hundredths and
    // the name for checks on the raw value.
    void finished(const Finish& f) override {
        finishes.push_back(f);
        note(f.bib, f.run, f.timeText,
             QStringLiteral("finished %1/%2 %3 %4")
                 .arg(f.bib)
                 .arg(f.run)
                 .arg(f.hundredths)
                 .arg(f.name));
    }
    void statusSet(int bib, int run, int status) override {
        note(bib, run, QStringLiteral("status %1").arg(status),
             QStringLiteral("status %1/%2 %3").arg(bib).arg(run).arg(status));
    }
    void timeSet(int bib, int run, const QString& timeText) override {
        note(bib, run, timeText, QStringLiteral("time %1/%2 %3").arg(bib).arg(run).arg(timeText));
    }
    void secondFinish(const SecondFinish& f) override {
        seconds.push_back(f);
        events << QStringLiteral("second %1/%2").arg(f.bib).arg(f.run);
    }
    bool wantsRankingGrids() const override { return wantsGrids; }
    // A null grid still logs "ranking" but is not counted, so `rankingShown` counts only the
    // refreshes that came with grids.
    void rankingChanged(const results::RankingGrids* grids) override {
        if (grids)
            ++rankingShown;
        events << QStringLiteral("ranking");
    }

    // Keyed by (bib, run), and a later event for the same pair overwrites it: a start and then a
    // finish for 5/1 leave only the finish's time text.
    std::map<std::pair<int, int>, QString> cells;
    QStringList events;
    std::vector<CourseEntry> entries;
    std::vector<Finish> finishes;
    std::vector<SecondFinish> seconds;
    int rankingShown = 0;    // rankings refreshed with their grids
    bool wantsGrids = true;  // a view that shows the ranking grids

private:
    void note(int bib, int run, const QString& cell, const QString& event) {
        cells[{bib, run}] = cell;
        events << event;
    }
};

// An open event folder with competitors in the start list (registration
// number = bib), and an engine on it.
class TimingFixture : public ::testing::Test {
protected:
    // Opens the temporary folder as the session's event folder and sets a class count of one,
    // matching the default class number of enter().
    void SetUp() override {
        store::openEventFolder(session, tmp.path());
        session.classes.classCount = 1;
    }
    void TearDown() override { store::closeEventFolder(session); }

    void enter(int bib, int classNo = 1, const QString& name = {}) {
        ginrei::test::enterCompetitor(session.folder, bib, QString::number(classNo), name);
    }
    void race(int bib, const char* run1, int s1, const char* run2 = "", int s2 = 0) {
        ginrei::test::saveRace(session.folder, bib, run1, s1, run2, s2);
    }
    // The bytes of record n of a folder file, as stored.
    QByteArray record(const char* file, int n, int size) const {
        return tmp.read(QString::fromLatin1(file)).mid((n - 1) * size, size);
    }
    // A frame with code 'x' and its minute and seconds as text, while event() builds one with code
    // '0' and no time.
    static DecodedFrame finish(char channel, int bib, const char* minute, const char* seconds) {
        DecodedFrame f;
        f.channel = QChar::fromLatin1(channel);
        f.code = u'x';
        f.bib = bib;
        f.minute = QString::fromLatin1(minute);
        f.seconds = QString::fromLatin1(seconds);
        return f;
    }
    static DecodedFrame event(char channel, int bib) {
        DecodedFrame f;
        f.channel = QChar::fromLatin1(channel);
        f.code = u'0';
        f.bib = bib;
        return f;
    }
    QStringList course() const { return engine.courseList().stringList(); }

    ginrei::test::TempFolder tmp;
    Session session;
    ginrei::test::RecordingMessenger messenger;
    RecordingListener view;
    // Declared last, so it is built after the session, messenger and view it is handed, and
    // destroyed before them.
    TimingEngine engine{session, messenger, &view};
};

}  // namespace ginrei::timing::test
