#include "core/results/RacePoints.h"

#include "core/results/Hundredths.h"

namespace ginrei::results {

namespace {

// The greatest integer not above a / b, for b > 0.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if (a % b != 0 && a < 0)
        --q;
    return q;
}

}  // namespace

std::optional<std::int64_t> racePoints(int time, int winnerTime, int fValue) {
    if (winnerTime <= 0 || time <= 0)
        return std::nullopt;
    // P in hundredths of a point is (T − T0) × F × 100 / T0. Rounding half
    // up is the floor of that plus one half: floor((2n + d) / 2d).
    const std::int64_t n = (std::int64_t{time} - winnerTime) * fValue * 100;
    const std::int64_t d = winnerTime;
    return floorDiv(2 * n + d, 2 * d);
}

QString racePointsText(std::int64_t hundredths) {
    return decimalText(hundredths, 2);
}

QString racePointsTwoDecimals(std::int64_t hundredths) {
    const QString sign = hundredths < 0 ? QStringLiteral("-") : QString();
    const std::int64_t v = hundredths < 0 ? -hundredths : hundredths;
    return sign + QStringLiteral("%1.%2").arg(v / 100).arg(v % 100, 2, 10, QLatin1Char('0'));
}

}  // namespace ginrei::results
