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

// Answers a GET of `target` (path and query as the request line has it)
// from `event`. `version` counts the changes seen so far; the pages and the
// JSON carry it so that a reader can tell a stale copy. Unknown paths give
// 404. Never throws.
LiveReply renderLive(const LiveEvent& event, qint64 version, const QByteArray& target);

}  // namespace ginrei::live
