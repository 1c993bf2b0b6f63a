#include "core/results/Hundredths.h"

#include "core/results/TimeValues.h"

#include <algorithm>

namespace ginrei::results {

namespace {

bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// The leading decimal number of a field of a few characters in hundredths:
// blanks skipped, an optional sign, digits, an optional point and digits.
// Rounds half up (towards the larger value) past the second decimal, as
// taking the integer part of value × 100 + 0.5 does.
std::int64_t leadingHundredths(QStringView text) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && (text[i] == u' ' || text[i] == u'\t')) ++i;
    bool negative = false;
    if (i < n && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    std::int64_t magnitude = 0;  // in hundredths
    while (i < n && isDigit(text[i])) {
        magnitude = magnitude * 10 + (text[i].unicode() - u'0');
        ++i;
    }
    magnitude *= 100;
    bool roundUp = false;     // the rest is at least half a hundredth
    bool beyondHalf = false;  // ... and more than exactly half
    if (i < n && text[i] == u'.') {
        ++i;
        int place = 0;
        for (; i < n && isDigit(text[i]); ++i, ++place) {
            const int d = text[i].unicode() - u'0';
            if (place == 0) {
                magnitude += d * 10;
            } else if (place == 1) {
                magnitude += d;
            } else if (place == 2) {
                roundUp = d >= 5;
                beyondHalf = d > 5;
            } else if (d != 0) {
                beyondHalf = beyondHalf || roundUp;
            }
        }
    }
    // Half up: +x.xx5 goes up, -x.xx5 goes up too (towards zero).
    if (negative)
        return -(magnitude + (beyondHalf ? 1 : 0));
    return magnitude + (roundUp ? 1 : 0);
}

}  // namespace

int timeTextHundredths(QStringView timeText) {
    if (!isReadableTimeText(timeText.left(7)))
        return 0;
    const std::int64_t minutes = leadingHundredths(minutesField(timeText));
    const std::int64_t seconds = leadingHundredths(secondsField(timeText));
    return static_cast<int>(minutes * 60 + seconds);
}

QString decimalText(std::int64_t value, int decimals) {
    decimals = std::clamp(decimals, 0, 18);
    // The magnitude as unsigned, so that the most negative value has one.
    const std::uint64_t magnitude = value < 0 ? std::uint64_t(0) - static_cast<std::uint64_t>(value)
                                              : static_cast<std::uint64_t>(value);
    QString digits = QString::number(magnitude);
    if (digits.size() <= decimals)
        digits.prepend(QString(decimals + 1 - digits.size(), u'0'));
    QString fraction = digits.right(decimals);
    while (fraction.endsWith(u'0')) fraction.chop(1);
    QString text = digits.left(digits.size() - decimals);
    if (!fraction.isEmpty())
        text += u'.' + fraction;
    if (value < 0)
        text.prepend(u'-');
    return text;
}

}  // namespace ginrei::results
