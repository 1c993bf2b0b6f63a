#pragma once

#include <QString>
#include <QStringView>
#include <cstdint>

namespace ginrei::results {

// Times and points as whole hundredths. Results that decide who starts,
// who is ranked ahead and how many points a finisher gets are computed on
// these integers: single-precision seconds round the wrong way now and
// then (61.23 / 60.00 is not exactly representable), integers never do.

// A stored time text as whole hundredths of a second: the value of
// character 1 times 6000 plus the value of characters 2 to 6 times 100,
// each value read as its leading decimal number (blanks read 0), the way
// the stored time is read as seconds. Digits past the second decimal round
// half up ("12.345" is 1235). A blank text gives 0: no time; so does a
// text with a character no time holds (isReadableTimeText), which is
// never ranked as a time.
int timeTextHundredths(QStringView timeText);

// A fixed-point value as its shortest decimal text: `value` divided by ten
// to the power `decimals` (0 to 18), without trailing zeros or a trailing
// point. With 2 decimals 500 is "5", 780 is "7.8", 1497 is "14.97" and -5
// is "-0.05".
QString decimalText(std::int64_t value, int decimals);

}  // namespace ginrei::results
