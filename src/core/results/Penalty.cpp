/*
 * Computes a class's penalty in whole hundredths of a point from SAJ points and race points.
 * classPenalty builds the class's result list and takes its first ten finishers. chooseFive flags
 * up to five point holders among them for sums A and C, and bestAtStart picks up to five starters
 * for sum B. From these sums come the total, the calculated penalty and the adopted one.
 * penaltyRules reads the phase, discipline, F value and minimum from the folder's settings on
 * every call. A training event, or a class whose first finisher has no positive time, is refused
 * with an empty topTen.
 */
#include "core/results/Penalty.h"

#include "core/Session.h"
#include "core/setup/Settings.h"
#include "core/store/Numbers.h"
#include "core/store/RaceRecords.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace ginrei::results {

namespace {

// kTopCount limits the finishers taken; kFiveCount limits both sum A and sum B.
constexpr std::size_t kTopCount = 10;
constexpr std::size_t kFiveCount = 5;

// The greatest integer not above a / b, for b > 0.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    // C++ division truncates towards zero, so an inexact negative quotient steps down one:
    // floorDiv(-15, 10) is -2, not -1.
    std::int64_t q = a / b;
    if (a % b != 0 && a < 0)
        --q;
    return q;
}

// Statuses other than DS, DF and DQ give no outcome, so such a starter may have neither a position
// nor an outcome.
std::optional<Outcome> outcomeOfStatus(int status) {
    switch (status) {
        case store::StatusDS:
            return Outcome::DidNotStart;
        case store::StatusDF:
            return Outcome::DidNotFinish;
        case store::StatusDQ:
            return Outcome::Disqualified;
        default:
            return std::nullopt;
    }
}

// Sum A and C: the five of the ten best with the lowest points, among
// those who hold points; at equal points the slower one (the higher race
// points), as the points rules take him.
void chooseFive(std::vector<PenaltyFinisher>& topTen, ClassPenalty& p) {
    // Pointers into topTen let the chosen entries be flagged in place, so topTen must not grow or
    // shrink while they are held.
    std::vector<PenaltyFinisher*> holders;
    for (PenaltyFinisher& f : topTen)
        if (f.points)
            holders.push_back(&f);
    // stable_sort keeps rank order among entries with equal points and equal times. Example: two
    // holders at 3500 with times 6012 and 5987; the 6012 one comes first.
    std::stable_sort(holders.begin(), holders.end(),
                     [](const PenaltyFinisher* a, const PenaltyFinisher* b) {
                         if (*a->points != *b->points)
                             return *a->points < *b->points;
                         return a->finisher.time > b->finisher.time;
                     });
    if (holders.size() > kFiveCount)
        holders.resize(kFiveCount);
    // Example: holders with 1000, 2000, 3000, 4000 and 5000 give sumA 15000. A counted finisher
    // without race points adds 0 to sumC.
    for (PenaltyFinisher* f : holders) {
        f->counted = true;
        p.sumA += *f->points;
        p.sumC += f->finisher.racePoints.value_or(0);
    }
}

// The five best at the start: the competitors of the class who hold a bib
// (their lowest) and did not miss the start of run 1, by points, those
// without points last, equal points in registration order.
std::vector<PenaltyStarter> bestAtStart(std::span<const Entrant> field, const PenaltyRules& rules,
                                        int classNo, const ResultList& list) {
    std::vector<PenaltyStarter> starters;
    std::set<int> seen;
    for (const Entrant& e : field) {  // in bib order: a second slot of a competitor is passed over
        // seen is keyed on the registration number, so a competitor with several slots counts
        // once, by the first slot in field order.
        if (e.competitor.isEmptySlot() || !seen.insert(e.regNo).second)
            continue;
        if (rules.byClass && e.classNo() != classNo)
            continue;
        // Only a DS in run 1 excludes a competitor; those with DF or DQ still count towards sum B.
        if (e.values.s1 == store::StatusDS)
            continue;
        PenaltyStarter s;
        s.entrant = e;
        s.points = sajPoints(e.competitor, rules.discipline);
        starters.push_back(std::move(s));
    }
    std::stable_sort(starters.begin(), starters.end(),
                     [](const PenaltyStarter& a, const PenaltyStarter& b) {
                         // Holders come before non-holders; equal points, or no points on both
                         // sides, fall back to registration number.
                         if (a.points.has_value() != b.points.has_value())
                             return a.points.has_value();
                         if (a.points && *a.points != *b.points)
                             return *a.points < *b.points;
                         return a.entrant.regNo < b.entrant.regNo;
                     });
    if (starters.size() > kFiveCount)
        starters.resize(kFiveCount);

    const bool runTwo = runOf(rules.phase) == 2;
    for (PenaltyStarter& s : starters) {
        // This scans every finisher by bib. A starter missing from the list takes the run-2 status
        // in the run-2 phase and the run-1 status otherwise.
        for (const Finisher& f : list.finishers())
            if (f.entrant.bib == s.entrant.bib)
                s.position = f.position;
        if (!s.position)
            s.outcome = outcomeOfStatus(runTwo ? s.entrant.values.s2 : s.entrant.values.s1);
    }
    return starters;
}

}  // namespace

std::optional<std::int64_t> sajPoints(const store::CompetitorRecord& c, int discipline) {
    const QString* text = nullptr;
    switch (discipline) {
        case 0:
            text = &c.sajPointsDH;
            break;
        case 1:
            text = &c.sajPointsSG;
            break;
        case 2:
            text = &c.sajPointsSL;
            break;
        case 3:
            text = &c.sajPointsGS;
            break;
        default:
            return std::nullopt;
    }
    // The field is read as a number and rounded to the nearest integer; a result of zero or less
    // counts as no points.
    const std::int64_t v = std::llround(store::leadingNumber(*text));
    if (v <= 0)
        return std::nullopt;
    return v;
}

bool ranksByClass(const Session& session) {
    return classesInUse(session);
}

bool usesRacePoints(int pointsOrScore) {
    return pointsOrScoreFromStored(pointsOrScore) == PointsOrScore::RacePoints;
}

PenaltyRules penaltyRules(const Session& session) {
    const store::EventSettings settings = session.folder.loadEventSettings();
    PenaltyRules rules;
    rules.phase = session.menuMode;
    rules.discipline = settings.disciplineOption;
    rules.fValue = setup::fValueInForce(settings);
    // The stored single-precision value to the hundredth it was typed as.
    rules.minimumPenalty = std::llround(static_cast<double>(settings.minPenalty) * 100.0);
    rules.byClass = ranksByClass(session);
    return rules;
}

PenaltyResult classPenalty(std::span<const Entrant> field, const PenaltyRules& rules, int classNo) {
    PenaltyResult result;
    ClassPenalty& p = result.penalty;
    // Without classes the result is filed as class 1, whatever classNo was passed.
    p.classNo = rules.byClass ? classNo : 1;
    p.minimum = rules.minimumPenalty;
    // The check for training comes before any list is built, so a refused result has an empty
    // topTen.
    if (rules.training()) {
        result.refusal = PenaltyRefusal::Training;
        return result;
    }

    ResultRules listRules;
    listRules.phase = rules.phase;
    listRules.lastColumn = LastColumn::RacePoints;
    listRules.fValue = rules.fValue;
    const ResultList list(
        field, listRules,
        rules.byClass ? ResultScope::ofClass(classNo) : ResultScope::wholeField());

    for (const Finisher& f : list.finishers()) {
        if (p.topTen.size() == kTopCount)
            break;
        PenaltyFinisher t;
        t.finisher = f;
        t.points = sajPoints(f.entrant.competitor, rules.discipline);
        p.topTen.push_back(std::move(t));
    }
    // A first finisher with a time of zero or less counts as no winner, and topTen is emptied.
    if (p.topTen.empty() || p.topTen.front().finisher.time <= 0) {
        result.refusal = PenaltyRefusal::NoWinner;
        p.topTen.clear();
        return result;
    }

    chooseFive(p.topTen, p);
    p.bestAtStart = bestAtStart(field, rules, classNo, list);
    // A starter without points adds 0 to sum B.
    for (const PenaltyStarter& s : p.bestAtStart) p.sumB += s.points.value_or(0);

    p.total = p.sumA + p.sumB - p.sumC;
    // Example: a total of 12345 gives floorDiv(12350, 10) = 1235; a total of -15 gives
    // floorDiv(-10, 10) = -1.
    p.calculated = floorDiv(p.total + 5, 10);  // a tenth, half up to the hundredth
    p.adopted = p.calculated > p.minimum ? p.calculated : p.minimum;
    return result;
}

PenaltyResult classPenalty(const Session& session, int classNo) {
    // Every call reads all entrants of the folder and then the settings; either read can throw.
    const std::vector<Entrant> field = readEntrants(session.folder);
    return classPenalty(field, penaltyRules(session), classNo);
}

}  // namespace ginrei::results
