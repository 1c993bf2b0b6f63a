#pragma once

#include <QString>
#include <cstdint>
#include <optional>

namespace ginrei::results {

// Race points of a finisher: P = (T − T0) / T0 × F, where T is the
// finisher's time and T0 the winner's, both in whole hundredths of a second
// (timeTextHundredths; a two-run time is the sum of both runs), and F the
// F value of the event's discipline. The result is in hundredths of a
// point, computed exactly in integers and rounded half up (1:01.23 against
// 1:00.00 at F 730 is exactly 14.965 points and gives 1497). The winner, and
// everyone tied with the winner, gets 0.
//
// There are no points without two times: when T0 or T is not above 0 the
// result is empty and nothing is divided. The results list then leaves the
// points blank and the penalty calculation reports that the best time is
// missing.
//
// Exact for every time a time text or a two-run total can hold and every
// 16-bit F value.
std::optional<std::int64_t> racePoints(int time, int winnerTime, int fValue);

// Race points as the lists and the penalty sheet print them: the shortest
// decimal text of the value in hundredths (500 prints "5", 780 "7.8",
// 1497 "14.97"). Sums of race points are added in hundredths and printed
// the same way.
QString racePointsText(std::int64_t hundredths);

// Race points with both decimals, as the results list prints them in their
// column: 0 prints "0.00", 2990 "29.90".
QString racePointsTwoDecimals(std::int64_t hundredths);

}  // namespace ginrei::results
