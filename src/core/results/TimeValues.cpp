#include "core/results/TimeValues.h"

#include "core/store/Numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace ginrei::results {

namespace {
constexpr float NoTimeKey = 888888.0f;
}

QStringView minutesField(QStringView timeText) {
    return timeText.left(1);
}

QStringView secondsField(QStringView timeText) {
    return timeText.size() > 1 ? timeText.mid(1, 5) : QStringView();
}

double timeTextSeconds(QStringView timeText) {
    const double minutes = store::leadingNumber(minutesField(timeText));
    const double seconds = store::leadingNumber(secondsField(timeText));
    return minutes * 60 + seconds;
}

QString showTimeText(QStringView timeText) {
    // A field shorter than its width (trimmed by a caller, or past the end
    // of the file) shows as if blank-padded.
    QString shown(7, u' ');
    QChar* out = shown.data();
    if (!timeText.isEmpty())
        out[0] = timeText[0];
    out[1] = u'：';
    for (qsizetype i = 1; i < 6 && i < timeText.size(); ++i) out[i + 1] = timeText[i];
    return shown;
}

QString formatSeconds(double v) {
    if (v == 0 || v >= NoTimeKey || std::isnan(v))
        return QString();
    // A negative value (a time below the leader's in a difference column)
    // is shown with its sign; the minute arithmetic below would otherwise
    // turn -61.13 into 0：58.87.
    if (v < 0) {
        const QString magnitude = formatSeconds(-v);
        return magnitude.isEmpty() ? magnitude : QStringLiteral("-") + magnitude;
    }
    double m = std::floor(v / 60);
    // The 4-decimal rounding takes away the noise of float sums; it is done
    // in double and the result kept as a float, like the times themselves.
    float s = static_cast<float>(std::floor((v - m * 60) * 10000 + 0.5) / 10000);
    if (s >= 60) {
        // A value a hair below a whole minute (119.99999 from float arithmetic)
        // rounds up to 60 seconds: carry it into the minutes instead of
        // showing 1：60.00.
        m += 1;
        s -= 60;
    }
    // Built in a byte buffer and turned into text once: the timing screen's
    // run-2 grid formats a total for every row at each refresh.
    char buf[64];
    char* p = buf;
    if (m > 0) {
        p = std::to_chars(p, buf + 24, static_cast<long long>(m)).ptr;
    } else {
        *p++ = '0';
    }
    const qsizetype minutesLength = p - buf;

    // t: the shortest text that reads back as the float s (as
    // store::numberText writes it), empty for 0.
    char t[32];
    qsizetype tLength = 0;
    if (s != 0)
        tLength = std::to_chars(t, t + sizeof t, s, std::chars_format::fixed).ptr - t;
    char* q = p;
    if (s != std::floor(s)) {
        const auto point = static_cast<qsizetype>(std::find(t, t + tLength, '.') - t);
        if (point == 1)
            *q++ = '0';
        q = std::copy(t, t + tLength, q);
        for (qsizetype decimals = tLength - point - 1; decimals < 2; ++decimals) *q++ = '0';
    } else if (tLength == 0) {
        q = std::copy_n("00.00", 5, q);
    } else {
        if (tLength == 1)
            *q++ = '0';
        q = std::copy(t, t + tLength, q);
        if (tLength <= 2)
            q = std::copy_n(".00", 3, q);
    }

    QString shown;
    shown.reserve(q - buf + 1);
    shown.append(QLatin1StringView(buf, minutesLength));
    shown.append(u'：');
    shown.append(QLatin1StringView(p, q - p));
    return shown;
}

float runTotal(QStringView run1Time, QStringView run2Time) {
    const float t1 = static_cast<float>(timeTextSeconds(run1Time));
    const float t2 = static_cast<float>(timeTextSeconds(run2Time));
    return t1 + t2;
}

float nearestHundredth(double seconds) {
    return static_cast<float>(std::floor(seconds * 100 + 0.5) / 100);
}

TypedTime normaliseTypedTime(const QString& minutesBox, const QString& secondsBox) {
    TypedTime r;
    r.minutes = minutesBox.trimmed();
    if (r.minutes.isEmpty())
        r.minutes = QStringLiteral("0");
    r.seconds = secondsBox.trimmed();
    if (r.seconds.isEmpty()) {
        r.seconds = QStringLiteral("00");
    } else {
        const qsizetype point = r.seconds.left(5).indexOf(u'.');
        if (point == 0) {
            r.seconds.prepend(QStringLiteral("00"));
        } else if (point == 1) {
            r.seconds.prepend(u'0');
        }
    }
    r.timeText = (r.minutes + r.seconds).leftJustified(7, u' ');
    return r;
}

namespace {

// isRunTimeText over characters of either width (the ranking reads the
// stored bytes, the screens typed text).
template <class Char>
bool runTimeChars(const Char* text, qsizetype n) {
    const auto code = [&](qsizetype i) { return static_cast<char16_t>(text[i]); };
    // Blanks pad the field; NUL bytes stand where a record was never written.
    while (n > 0 && (code(n - 1) == u' ' || code(n - 1) == 0)) --n;
    if (n == 0)
        return true;
    const auto digit = [&](qsizetype i) { return code(i) >= u'0' && code(i) <= u'9'; };
    if (!digit(0))
        return false;
    // The seconds: S or SS, then an optional point and up to two decimals.
    qsizetype i = 1;
    int whole = 0;
    for (; i < n && digit(i); ++i) whole = whole * 10 + (code(i) - u'0');
    if (i == 1 || i > 3 || whole >= 60)
        return false;
    if (i == n)
        return true;
    if (code(i) != u'.' || n - i - 1 > 2)
        return false;
    for (++i; i < n; ++i) {
        if (!digit(i))
            return false;
    }
    return true;
}

template <class Char>
bool timeCharsOnly(const Char* text, qsizetype n) {
    for (qsizetype i = 0; i < n; ++i) {
        const auto c = static_cast<char16_t>(text[i]);
        if ((c < u'0' || c > u'9') && c != u'.' && c != u' ' && c != 0)
            return false;
    }
    return true;
}

}  // namespace

bool isReadableTimeText(QStringView timeText) {
    return timeCharsOnly(timeText.utf16(), timeText.size());
}

bool isReadableTimeText(QLatin1StringView timeText) {
    return timeCharsOnly(timeText.data(), timeText.size());
}

bool isRunTimeText(QStringView timeText) {
    return runTimeChars(timeText.utf16(), timeText.size());
}

bool isRunTimeText(QLatin1StringView timeText) {
    return runTimeChars(reinterpret_cast<const unsigned char*>(timeText.data()), timeText.size());
}

QString statusMark(int statusCode, const QString& previous) {
    switch (statusCode) {
        case 1:
            return QStringLiteral("DS");
        case 2:
            return QStringLiteral("DF");
        case 3:
            return QStringLiteral("DQ");
        default:
            return previous;
    }
}

}  // namespace ginrei::results
