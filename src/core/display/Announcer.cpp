/*
 * Works out what the announcer windows show from an event folder's records: the countdown to the
 * next fixed-interval start, the starter and finisher panels, the finish order with its announced
 * flags, and the start-order grids. markAnnounced searches the order that readFinishOrder decodes
 * to find the record it rewrites, the only write here. buildStartGrid picks one of three orders:
 * the first run's order kept for run 2, an order previewed from the stored cut limits, or the
 * first run's start list.
 */
#include "core/display/Announcer.h"

#include "core/results/ResultList.h"
#include "core/results/TimeValues.h"
#include "core/startorder/RunTwoOrder.h"
#include "core/store/RaceRecords.h"

#include <algorithm>

namespace ginrei::display {

using Folder = store::EventFolder::FolderFile;

// The countdown is the interval minus the remainder of the shifted second. Even, interval 30,
// second 125: remainder 5, so 25; at second 120 the remainder is 0 and the result is the full 30.
// For Odd, adding 60 - interval is the same as adding 60 modulo the interval.
int secondsToNextStart(int secondsOfDay, int interval, StartMinute minute) {
    if (interval < 1)
        return 0;
    const int shifted = minute == StartMinute::Even ? secondsOfDay : secondsOfDay + 60 - interval;
    // C++ % keeps the sign of a negative left side, hence the second modulo. Odd, interval 120,
    // second 10: shifted is -50, which gives 70, so 50 seconds remain to the start at second 60.
    const int r = ((shifted % interval) + interval) % interval;
    return interval - r;
}

std::optional<int> typedInterval(const QString& text) {
    QString digits = text.trimmed();
    // Full-width digits are numbers as much as half-width ones.
    for (QChar& c : digits) {
        // Each full-width digit maps by its offset, so U+FF13 becomes '3'.
        if (c.unicode() >= 0xFF10 && c.unicode() <= 0xFF19)
            c = QChar(u'0' + (c.unicode() - 0xFF10));
    }
    bool ok = false;
    const int seconds = digits.toInt(&ok);
    // Unparsable text, 0, negatives and anything above 3600 fail; "3600" itself passes.
    if (!ok || seconds < 1 || seconds > 3600)
        return std::nullopt;
    return seconds;
}

namespace {

// The text is cut before it is trimmed, so leading blanks count toward the width.
QString firstTrimmed(const QString& text, int characters) {
    return text.left(characters).trimmed();
}

// A blank text never counts as a time.
bool isTime(const QString& timeText) {
    return !timeText.trimmed().isEmpty() && results::isRunTimeText(timeText);
}

}  // namespace

StarterPanel starterPanel(int bib, const store::CompetitorRecord& competitor) {
    StarterPanel p;
    p.bib = bib;
    p.name = firstTrimmed(competitor.nameKanji, 14);
    p.kana = firstTrimmed(competitor.nameKana, 14);
    p.prefecture = competitor.prefecture;
    p.affiliation = competitor.affiliation.left(15);
    p.affiliationKana = competitor.affiliationKana;
    return p;
}

// Both texts are summed in seconds and formatted; a run holding anything but a time gives an empty
// total.
QString twoRunTotal(const QString& run1Time, const QString& run2Time) {
    if (!isTime(run1Time) || !isTime(run2Time))
        return {};
    return results::formatSeconds(results::timeTextSeconds(run1Time) +
                                  results::timeTextSeconds(run2Time));
}

// The competitor is found through the slot's registration number and the race record by bib; any
// run other than 2 shows run 1's time and no total.
std::optional<FinisherPanel> finisherPanel(const store::EventFolder& folder, int run, int bib) {
    if (bib < 1 || bib > store::EventFolder::MaxBib)
        return std::nullopt;
    const store::StartSlotRecord slot = folder.loadStartSlot(bib);
    if (slot.isEmpty())
        return std::nullopt;
    const store::CompetitorRecord c = folder.loadCompetitor(slot.regNumber());
    const store::RaceRecord race = folder.loadRace(bib);
    FinisherPanel p;
    p.bib = bib;
    p.name = firstTrimmed(c.nameKanji, 14);
    p.kana = firstTrimmed(c.nameKana, 14);
    p.affiliation = firstTrimmed(c.affiliation, 24);
    p.affiliationKana = firstTrimmed(c.affiliationKana, 15);
    if (run == 2) {
        p.time = results::showTimeText(race.run2Time);
        p.total = twoRunTotal(race.run1Time, race.run2Time);
    } else {
        p.time = results::showTimeText(race.run1Time);
    }
    return p;
}

std::vector<FinishOrderEntry> readFinishOrder(const store::EventFolder& folder, int run) {
    const int count = folder.countFinishers(run);
    const QByteArray all =
        folder.readRecords(run == 2 ? Folder::FinishOrder2 : Folder::FinishOrder1, 1, count);
    std::vector<FinishOrderEntry> order;
    for (int n = 0; n < count; ++n) {
        const auto record = store::decodeRecord<store::FinishOrderRecord>(
            all.mid(n * store::FinishOrderRecord::Size, store::FinishOrderRecord::Size));
        FinishOrderEntry entry;
        entry.bib = record.bib();
        // Only a field that trims to exactly "1" counts as announced.
        entry.announced = record.announced.trimmed() == QLatin1String("1");
        order.push_back(entry);
    }
    return order;
}

bool markAnnounced(store::EventFolder& folder, int run, int bib) {
    if (bib < 1)
        return false;
    const std::vector<FinishOrderEntry> order = readFinishOrder(folder, run);
    const auto it = std::find_if(order.begin(), order.end(),
                                 [bib](const FinishOrderEntry& e) { return e.bib == bib; });
    if (it == order.end())
        return false;
    store::FinishOrderRecord record;
    record.arrivalBib = QString::number(bib);
    record.announced = QStringLiteral("1");
    // Records count from 1, so the first matching bib at index 2 rewrites record 3.
    folder.saveFinishOrder(run, static_cast<int>(it - order.begin()) + 1, record);
    return true;
}

namespace {

GridRow gridRow(const results::Entrant& e, bool sameOrder) {
    GridRow row;
    row.bib = e.bib;
    row.name = firstTrimmed(e.competitor.nameKanji, 14);
    row.prefecture = e.competitor.prefecture.trimmed();
    row.affiliation =
        sameOrder ? e.competitor.affiliation.trimmed() : firstTrimmed(e.competitor.affiliation, 24);
    return row;
}

// Whether a competitor may still start the second run: no DS, DF or DQ in
// the first (a cut competitor keeps his place in a grid made again).
bool startsRunTwo(const results::Entrant& e) {
    const int s = e.values.s1;
    return s == store::StatusNone || s == store::StatusNotAdmitted;
}

}  // namespace

StartGrid buildStartGrid(const store::EventFolder& folder, const GridRequest& request) {
    const std::vector<results::Entrant> field = results::readEntrants(folder);
    // Classes split the field only when they are in use and the whole field was not asked for.
    const bool split = request.classesInUse && !request.wholeField;
    const auto inScope = [&](const results::Entrant& e) {
        return !split || e.classNo() == request.classNo;
    };
    const SecondRunState state = secondRunStateOf(folder.loadProgress());
    const store::CutParameters limits =
        split ? folder.loadCutParameters(request.classNo) : folder.loadCutParametersTotal();

    StartGrid grid;
    // A build in the first run's order is the only one that stores a limit
    // of 0 (any other refuses it).
    grid.sameOrder =
        isTwoRunPhase(request.phase) && state == SecondRunState::Made && limits.startLimit == 0;
    // Same-order rows keep the field's own order, filtered to the scope and to those who may still
    // start run 2.
    if (grid.sameOrder) {
        for (const results::Entrant& e : field) {
            if (inScope(e) && startsRunTwo(e))
                grid.rows.push_back(gridRow(e, true));
        }
        return grid;
    }

    const bool runTwo = runOf(request.phase) == 2;
    if (runTwo && state == SecondRunState::Made) {
        startorder::RunTwoRequest build;
        build.scope = split ? startorder::RunTwoScope::ofClass(request.classNo)
                            : startorder::RunTwoScope::wholeField();
        build.startLimit = limits.startLimit;
        build.reverseCount = limits.reverseCount;
        const startorder::RunTwoBuild order = startorder::previewRunTwoOrder(
            folder, {request.classesInUse, request.classCount}, build);
        if (!order.refused()) {
            for (const startorder::RunTwoStarter& s : order.runTwoSequence) {
                // Starters whose bib is not in the field, or who lie outside the scope, are
                // skipped; a refused preview falls through to the list below.
                const auto e = std::find_if(field.begin(), field.end(),
                                            [&](const auto& x) { return x.bib == s.bib; });
                if (e != field.end() && inScope(*e) && startsRunTwo(*e))
                    grid.rows.push_back(gridRow(*e, false));
            }
            return grid;
        }
    }
    // The first run's start list; in the second run without an order to
    // show (opened for the broadcast monitor without a build, or a first
    // run not yet complete) those who may still start it, in that order.
    for (const results::Entrant& e : field) {
        if (inScope(e) && (!runTwo || startsRunTwo(e)))
            grid.rows.push_back(gridRow(e, false));
    }
    return grid;
}

}  // namespace ginrei::display
