#pragma once

#include "live/LiveData.h"

#include <QByteArray>
#include <QString>

namespace ginrei::live {

// The body of one answer of the live server.
struct LiveReply {
    int status = 200;
    QByteArray contentType;
    QByteArray body;
};

// What a browser or a scoreboard asks for. The server's routes name the
// view; `arg` is the path segment after it (a class, a run, "overall").
enum class LiveView {
    Front,            // /                  last finishers, on course, next
    Ranking,          // /ranking[/K]       overall or class K
    StartList,        // /startlist/R
    EventApi,         // /api/event
    ResultsApi,       // /api/results
    RankingApi,       // /api/ranking/K, /api/ranking/overall
    StartListApi,     // /api/startlist/R
    FinishesApi,      // /api/finishes/R
    AnnouncerStart,   // /announcer/start   the competitor who started last, the next starters
    AnnouncerFinish,  // /announcer/finish  the last finisher with the run-2 total, the next
                      // starters
};

struct LiveQuery {
    LiveView view = LiveView::Front;
    QString arg;            // empty when the path has none
    bool fragment = false;  // ?part=main: the main part of a page alone
};

// The answer to `query` from `event`. `version` counts the changes seen so
// far; the pages and the JSON carry it so that a reader can tell a stale
// copy. An argument that names no class or run gives 404. Never throws.
LiveReply renderLive(const LiveEvent& event, qint64 version, const LiveQuery& query);

// The 404 answer, for paths no view serves.
LiveReply notFoundReply();

}  // namespace ginrei::live
