/*
 * Converts between the numbers the data files store for event modes and the enums the rest of the
 * code uses. Each mode has a reading function and, for most, a writing one. Readers map an unknown
 * number either to nothing (runs, discipline) or to a fallback mode (prefecture column, class
 * option, points or score, second-run state). Writers return a number that the reader maps back to
 * the same mode. Two helpers derive a competitor's home text and the column heading from the
 * prefecture mode.
 */
#include "core/EventModes.h"

#include "core/reports/ReportText.h"

namespace ginrei {

// Any number but 0 or 1, e.g. 2 or -1, gives nothing, so callers see a damaged value instead of
// reading it as a one-run event.
std::optional<EventRuns> eventRunsFromOption(int runsOption) {
    switch (runsOption) {
        case 0:
            return EventRuns::One;
        case 1:
            return EventRuns::Two;
        default:
            return std::nullopt;
    }
}

int runsOptionOf(EventRuns runs) {
    return runs == EventRuns::Two ? 1 : 0;
}

int runCount(EventRuns runs) {
    return runs == EventRuns::Two ? 2 : 1;
}

// Any number but 0 or 1 reads as None. Since None is written back as 2, an odd stored value such
// as 7 becomes 2 the next time it is saved.
PrefectureColumn prefectureColumnFromOption(int prefectureOption) {
    switch (prefectureOption) {
        case 0:
            return PrefectureColumn::Prefecture;
        case 1:
            return PrefectureColumn::Region;
        default:
            return PrefectureColumn::None;
    }
}

int prefectureOptionOf(PrefectureColumn column) {
    switch (column) {
        case PrefectureColumn::Prefecture:
            return 0;
        case PrefectureColumn::Region:
            return 1;
        case PrefectureColumn::None:
            break;
    }
    // None, and any value outside the enum, is stored as 2.
    return 2;
}

QString prefectureColumnText(PrefectureColumn column, const store::CompetitorRecord& competitor) {
    switch (column) {
        case PrefectureColumn::Prefecture:
            // The prefecture is cut to 4 characters and the region to 8, the widths the lists
            // print at.
            return reports::leftPart(competitor.prefecture, 4);
        case PrefectureColumn::Region:
            return reports::leftPart(competitor.region, 8);
        case PrefectureColumn::None:
            break;
    }
    return {};
}

QString prefectureColumnHeading(PrefectureColumn column) {
    switch (column) {
        case PrefectureColumn::Prefecture:
            // The prefecture heading has a full-width space between its characters.
            return QStringLiteral("県　名");
        case PrefectureColumn::Region:
            return QStringLiteral("地域名");
        case PrefectureColumn::None:
            break;
    }
    return {};
}

// Only 0 and 2 are special; 1 and any other number, e.g. 5, read as Normal, which
// storedClassOption writes back as 1.
ClassOption classOptionFromStored(int classOption) {
    switch (classOption) {
        case 0:
            return ClassOption::None;
        case 2:
            return ClassOption::ByBib;
        default:
            return ClassOption::Normal;
    }
}

int storedClassOption(ClassOption option) {
    switch (option) {
        case ClassOption::None:
            return 0;
        case ClassOption::Normal:
            return 1;
        case ClassOption::ByBib:
            break;
    }
    return 2;
}

// Any number but 0 or 1 values with neither; Neither is written back as 2.
PointsOrScore pointsOrScoreFromStored(int stored) {
    switch (stored) {
        case 0:
            return PointsOrScore::RacePoints;
        case 1:
            return PointsOrScore::Score;
        default:
            return PointsOrScore::Neither;
    }
}

int storedPointsOrScore(PointsOrScore value) {
    switch (value) {
        case PointsOrScore::RacePoints:
            return 0;
        case PointsOrScore::Score:
            return 1;
        case PointsOrScore::Neither:
            break;
    }
    return 2;
}

// Only 0 to 4 name a discipline; anything else gives nothing instead of a default.
std::optional<Discipline> disciplineOf(const store::EventSettings& settings) {
    switch (settings.disciplineOption) {
        case 0:
            return Discipline::Downhill;
        case 1:
            return Discipline::SuperG;
        case 2:
            return Discipline::Slalom;
        case 3:
            return Discipline::GiantSlalom;
        case 4:
            return Discipline::Training;
        default:
            return std::nullopt;
    }
}

// Any number other than 0 or 1, e.g. 3 or -1, reads as Forced, and setSecondRunState writes Forced
// back as 2.
SecondRunState secondRunStateOf(const store::ProgressRecord& progress) {
    switch (progress.secondRunState) {
        case 0:
            return SecondRunState::None;
        case 1:
            return SecondRunState::Made;
        default:
            return SecondRunState::Forced;
    }
}

void setSecondRunState(store::ProgressRecord& progress, SecondRunState state) {
    switch (state) {
        case SecondRunState::None:
            progress.secondRunState = 0;
            return;
        case SecondRunState::Made:
            progress.secondRunState = 1;
            return;
        case SecondRunState::Forced:
            progress.secondRunState = 2;
            return;
    }
}

// Only exactly 1 counts as set, so a stored 2 or -1 reads as not set. progressFlag writes only 1
// or 0.
bool isProgressFlagSet(int16_t flag) {
    return flag == 1;
}

int16_t progressFlag(bool set) {
    return set ? 1 : 0;
}

}  // namespace ginrei
