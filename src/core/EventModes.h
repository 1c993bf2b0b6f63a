#pragma once

#include "core/store/CompetitorRecords.h"
#include "core/store/SettingsRecords.h"
#include "core/store/ShellRecords.h"

#include <QString>
#include <optional>

namespace ginrei {

// The modes of an event as the program works with them. The data files keep
// each as a number; the functions below are the one place where a stored
// number becomes a mode and a mode a stored number, so no other code
// compares a mode with a number.

// How many runs the event has (本数). Stored as runsOption 0 or 1.
enum class EventRuns { One, Two };

// The runs a stored runsOption names; nothing for a damaged number.
std::optional<EventRuns> eventRunsFromOption(int runsOption);
int runsOptionOf(EventRuns runs);
// 1 or 2, as the messages and the runs of a phase count them.
int runCount(EventRuns runs);

// Which home field the lists print beside a competitor's name (県名,
// 地域名) or none (印刷しない). Stored as prefectureOption 0, 1 or 2; any
// other number prints none.
enum class PrefectureColumn { Prefecture, Region, None };

PrefectureColumn prefectureColumnFromOption(int prefectureOption);
int prefectureOptionOf(PrefectureColumn column);
// The competitor's text for the column, cut to the width it prints at
// (four characters of the prefecture, eight of the region); empty for None.
QString prefectureColumnText(PrefectureColumn column, const store::CompetitorRecord& competitor);
// The column's heading ("県　名", "地域名"); empty for None.
QString prefectureColumnHeading(PrefectureColumn column);

// How the field is divided into classes (クラス): not at all (なし), by each
// competitor's class number (通常) or by ranges of bibs (ｾﾞｯｹﾝ指定). Stored
// as classOption 0, 1 or 2; any other number divides as 通常 does.
enum class ClassOption { None, Normal, ByBib };

ClassOption classOptionFromStored(int classOption);
int storedClassOption(ClassOption option);
inline ClassOption classOptionOf(const store::EventSettings& settings) {
    return classOptionFromStored(settings.classOption);
}

// What the official results value a finisher with: race points, a score by
// rank, or neither. Stored in insatusutairu.dat as 0, 1 or 2; any other
// number values with neither.
enum class PointsOrScore { RacePoints, Score, Neither };

PointsOrScore pointsOrScoreFromStored(int stored);
int storedPointsOrScore(PointsOrScore value);

// The discipline of the event. Stored as disciplineOption 0 to 4.
enum class Discipline { Downhill, SuperG, Slalom, GiantSlalom, Training };

// Nothing for a number that names no discipline.
std::optional<Discipline> disciplineOf(const store::EventSettings& settings);

// Where the second run stands (sintyoku.dat): no order yet, the order made
// by the second-run order screen, or the run opened without it for the
// broadcast monitor. Any other number than 0 or 1 reads as forced: the run
// is open, but not on an order that screen made.
enum class SecondRunState { None, Made, Forced };

SecondRunState secondRunStateOf(const store::ProgressRecord& progress);
void setSecondRunState(store::ProgressRecord& progress, SecondRunState state);

// The other progress flags are set only when they hold exactly 1.
bool isProgressFlagSet(int16_t flag);
int16_t progressFlag(bool set);

}  // namespace ginrei
