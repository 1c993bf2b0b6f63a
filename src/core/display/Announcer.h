#pragma once

#include "core/EventModes.h"
#include "core/Phase.h"
#include "core/store/CompetitorRecords.h"
#include "core/store/EventFolder.h"
#include "core/store/ShellRecords.h"

#include <QString>
#include <optional>
#include <vector>

namespace ginrei::display {

// What the two announcer windows show, worked out from the files the
// timing step has written. Nothing here writes, except the announcer's
// confirmation of a finisher (markAnnounced).

// --- the countdown to the next start -----------------------------------------

// Where the starts of a fixed interval fall in the day: "偶数" puts them on
// the seconds of the day that are multiples of the interval (second 0 of
// every even minute for an interval dividing 120), "奇数" shifts them by a
// minute (second 0 of every odd minute).
enum class StartMinute { Even, Odd };

// The seconds to the next start at `secondsOfDay`: the interval itself at
// the second of a start, down to 1; never 0. 0 when the interval is below 1.
int secondsToNextStart(int secondsOfDay, int interval, StartMinute minute);

// The interval as typed: a whole number of seconds from 1 to 3600 (half- or
// full-width digits); nothing for anything else, 0 and negatives included.
std::optional<int> typedInterval(const QString& text);

// --- the competitor panels ---------------------------------------------------

// The competitor who started, as the start window shows him.
struct StarterPanel {
    int bib = 0;
    QString name;             // first 14 characters, trimmed
    QString kana;             // first 14 characters, trimmed
    QString prefecture;       // as stored
    QString affiliation;      // first 15 characters
    QString affiliationKana;  // as stored
};
StarterPanel starterPanel(int bib, const store::CompetitorRecord& competitor);

// A finisher as the finish window shows him in the run of the phase.
struct FinisherPanel {
    int bib = 0;
    QString name;             // first 14 characters, trimmed
    QString kana;             // first 14 characters, trimmed
    QString affiliation;      // first 24 characters, trimmed
    QString affiliationKana;  // first 15 characters, trimmed
    QString time;             // the run's time, M：SS.hh as stored
    QString total;            // run 2: both runs; empty unless both are times
};

// The panel of `bib` in `run` (1 or 2); nothing when the bib's start slot
// names no competitor. Throws store::StoreError.
std::optional<FinisherPanel> finisherPanel(const store::EventFolder& folder, int run, int bib);

// The sum of two stored run times as the total shows it; empty unless
// both texts are times.
QString twoRunTotal(const QString& run1Time, const QString& run2Time);

// --- the finish order --------------------------------------------------------

struct FinishOrderEntry {
    int bib = 0;
    bool announced = false;
};

// The run's finish order (tyakujyun1 or tyakujyun2) up to its last
// finisher. Throws store::StoreError.
std::vector<FinishOrderEntry> readFinishOrder(const store::EventFolder& folder, int run);

// The announcer has read `bib` out: the first record of the run's finish
// order that holds it is rewritten with the bib and "1". False, and nothing
// written, when the bib is not in the order. Throws store::StoreError.
bool markAnnounced(store::EventFolder& folder, int run, int bib);

// Browsing the finish order with 前/次のﾚｺｰﾄﾞ: a record number between 1 and
// the run's finisher count (0 while there is none).
struct FinishOrderCursor {
    int position = 0;
    int limit = 0;

    void previous() { position = position < 2 ? (limit > 0 ? 1 : 0) : position - 1; }
    void next() { position = position < limit ? position + 1 : limit; }
};

// --- the start-order grids ---------------------------------------------------

struct GridRequest {
    Phase phase = Phase::OneRun;
    bool classesInUse = false;  // the event ranks by class and classes are active
    int classCount = 0;
    bool wholeField = false;  // 一括 / "クラス分けをしない。" ticked
    int classNo = 1;          // the class picked, 1..classCount
};

struct GridRow {
    int bib = 0;
    QString name;         // first 14 characters, trimmed
    QString prefecture;   // as stored (the same-order grid)
    QString affiliation;  // first 24 characters (the whole 28 in the same-order grid)
};

struct StartGrid {
    // The second run starts in the first run's order: the grid lists the
    // prefecture too.
    bool sameOrder = false;
    std::vector<GridRow> rows;
};

// The start order of the class picked (or of the whole field): the first
// run's start list; in the second run the order the order screen built,
// made again from the stored first run and limits without writing
// anything; the first run's order when the second run was opened without a
// build, or when it cannot be made. Throws store::StoreError.
StartGrid buildStartGrid(const store::EventFolder& folder, const GridRequest& request);

}  // namespace ginrei::display
