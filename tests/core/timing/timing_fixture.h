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

// Records what the engine shows on the timing screen.
class RecordingView : public TimingView {
public:
    void setTimeCell(int bib, int column, const QString& text) override {
        cells[{bib, column}] = text;
    }
    void showArrival(int bib, const QString& minute, const QString& seconds,
                     const QString& name) override {
        arrival = QStringLiteral("%1 %2 %3 %4").arg(bib).arg(minute, seconds, name);
    }
    void showRanking(const results::RankingGrids&) override { ++rankingShown; }
    void showLinkCondition(LinkCondition, const QString&) override {}

    std::map<std::pair<int, int>, QString> cells;
    QString arrival;
    int rankingShown = 0;
};

class RecordingDisplays : public TimeSheetPrinter, public StartDisplay, public FinishDisplay {
public:
    void printTimeSheet(int bib) override { printed.push_back(bib); }
    bool receptionTicked() const override { return ticked; }
    void showStarter(const StarterInfo& s) override { starters.push_back(s); }
    void appendUnannounced(int bib) override { unannounced.push_back(bib); }
    void showFinishCount(int count) override { finishCount = count; }

    bool ticked = false;
    std::vector<int> printed;
    std::vector<StarterInfo> starters;
    std::vector<int> unannounced;
    int finishCount = 0;
};

// An open event folder with competitors in the start list (registration
// number = bib), and an engine on it.
class TimingFixture : public ::testing::Test {
protected:
    void SetUp() override {
        store::openEventFolder(session, tmp.path());
        session.classes.classCount = 1;
        session.rankForPrint = 0;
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
    RecordingView view;
    TimingEngine engine{session, messenger, &view};
};

}  // namespace ginrei::timing::test
