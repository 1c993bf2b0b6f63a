#pragma once

#include <QString>
#include <array>
#include <vector>

namespace ginrei::live {

// What the live pages show of an event folder at one moment. It is read
// from the files the timing step stored, through read-only handles: reading
// never creates, locks or changes a file of the folder.

// One competitor of the start list.
struct LiveCompetitor {
    int bib = 0;
    int regNo = 0;
    int classNo = 1;
    QString name;
    QString affiliation;
    int h1 = 0;  // run times in whole hundredths, 0 for none
    int h2 = 0;
    int s1 = 0;  // status codes (1 DS, 2 DF, 3 DQ, 99 not admitted to run 2)
    int s2 = 0;
};

// One row of a live ranking.
struct LiveRankRow {
    int rank = 0;
    int bib = 0;
    int total = 0;  // hundredths: run 1, or both runs once run 2 is ranked
    int gap = 0;    // hundredths behind the leader
};

// A class ranking (or the overall one) with the sections of those not
// ranked, each a list of bibs.
struct LiveRanking {
    int classNo = 0;  // 0 for the overall ranking
    QString name;
    std::vector<LiveRankRow> ranked;
    std::vector<int> waiting;  // run 1 done, run 2 not yet (second run only)
    std::vector<int> dns;
    std::vector<int> dnf;
    std::vector<int> dq;
};

// One record of a finish-order file.
struct LiveFinish {
    int run = 1;
    int order = 0;  // 1 for the first finisher of the run
    int bib = 0;
};

struct LiveEvent {
    QString eventName;
    QString venue;
    QString eventDate;
    bool twoRuns = false;
    int currentRun = 1;                       // 2 once run 2 has a finisher or a result
    std::vector<LiveCompetitor> competitors;  // start list order (bib order)
    std::vector<LiveRanking> classes;
    LiveRanking overall;
    std::array<std::vector<LiveFinish>, 2> finishes;  // run 1, run 2
    // The second-run start order as the order screen built it (bibs,
    // position 1 first); empty until it was built.
    std::vector<int> runTwoOrder;
    bool runTwoOrderBuilt = false;
    // Started in the current run (a start frame in today's timing journal)
    // and neither finished nor ruled out, in the order they started.
    std::vector<int> onCourse;
    // The next few of the current run's start order after the last one who
    // started or finished, with no result and not on course.
    std::vector<int> nextToStart;
    // The last to start in the current run (a start frame in today's
    // journal), finished or not; 0 when nobody has started it.
    int lastStarted = 0;

    // The competitor of `bib`, or null when the bib is not in the start list.
    const LiveCompetitor* find(int bib) const;
    // The start list of run 1 (bib order) or run 2 (the built second-run
    // order; empty before it was built).
    std::vector<const LiveCompetitor*> startList(int run) const;
    // The last `count` finishers of the current run, newest first.
    std::vector<LiveFinish> lastFinishers(int count) const;
};

// Reads the event from `folderPath`. Throws store::StoreError when a file
// exists but cannot be read; missing files read as empty.
LiveEvent readLiveEvent(const QString& folderPath);

// Hundredths as M:SS.hh (or SS.hh under a minute); empty for 0.
QString hundredthsText(int hundredths);

}  // namespace ginrei::live
