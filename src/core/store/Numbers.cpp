/*
 * Converts numbers to and from text and to and from the little-endian bytes of records. numberText
 * writes plain decimal text. leadingNumber reads the number at the start of a text, and
 * typedNumber first turns full-width digits, signs, points and spaces into ASCII. The int16 and
 * float32 readers and writers put the low byte first, whatever the machine's own byte order.
 */
#include "core/store/Numbers.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace ginrei::store {

namespace {
template <class T>
QString shortestFixed(T value) {
    // Zero and non-finite values both come out as "0", so the text never shows a sign, "inf" or
    // "nan".
    if (value == 0)
        return QStringLiteral("0");  // also turns -0 into "0"
    if (!std::isfinite(value))
        return QStringLiteral("0");
    char buf[400];  // the largest double in fixed notation has 309 digits
    // With no precision given, to_chars writes the shortest fixed text that reads back as the same
    // value: 0.1 gives "0.1" and 1e20 gives "100000000000000000000".
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    if (res.ec != std::errc())
        return QStringLiteral("0");
    return QString::fromLatin1(buf, res.ptr - buf);
}
}  // namespace

QString numberText(double value) {
    return shortestFixed(value);
}
QString numberText(float value) {
    return shortestFixed(value);
}
QString numberText(int value) {
    return QString::number(value);
}

// Skips spaces and tabs, then takes a sign, digits and at most one point followed by digits, and
// ignores the rest: "  -12.5kg" gives -12.5, while "abc", "-" or "." give 0.
double leadingNumber(QStringView text) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && (text[i] == u' ' || text[i] == u'\t')) ++i;
    QByteArray digits;
    if (i < n && (text[i] == u'-' || text[i] == u'+')) {
        if (text[i] == u'-')
            digits.append('-');
        ++i;
    }
    bool any = false;
    while (i < n && text[i] >= u'0' && text[i] <= u'9') {
        digits.append(static_cast<char>(text[i].unicode()));
        any = true;
        ++i;
    }
    if (i < n && text[i] == u'.') {
        digits.append('.');
        ++i;
        while (i < n && text[i] >= u'0' && text[i] <= u'9') {
            digits.append(static_cast<char>(text[i].unicode()));
            any = true;
            ++i;
        }
    }
    if (!any)
        return 0.0;
    // If from_chars reports the value out of range, it leaves v unchanged, so such a text reads as
    // 0.
    double v = 0;
    const char* b = digits.constData();
    if (*b == '-') {
        std::from_chars(b + 1, b + digits.size(), v);
        return -v;
    }
    std::from_chars(b, b + digits.size(), v);
    return v;
}

QString narrowNumberText(QStringView text) {
    QString out = text.toString();
    for (QChar& c : out) {
        const char16_t u = c.unicode();
        // Each replacement is one character for one, so the text keeps its length.
        if (u >= u'０' && u <= u'９')
            c = QChar(u'0' + (u - u'０'));
        else if (u == u'＋')
            c = QLatin1Char('+');
        else if (u == u'－' || u == u'\u2212')
            c = QLatin1Char('-');
        else if (u == u'．')
            c = QLatin1Char('.');
        else if (u == u'\u3000')
            c = QLatin1Char(' ');
    }
    return out;
}

double typedNumber(QStringView text) {
    return leadingNumber(narrowNumberText(text));
}

int16_t roundToInt16(double value) {
    if (!std::isfinite(value))
        return 0;
    // Halves go to even, so 2.5 gives 2 and 3.5 gives 4. Results beyond the int16 range are
    // clamped to 32767 or -32768.
    const double r = std::nearbyint(value);  // default rounding: halves to even
    if (r > std::numeric_limits<int16_t>::max())
        return std::numeric_limits<int16_t>::max();
    if (r < std::numeric_limits<int16_t>::min())
        return std::numeric_limits<int16_t>::min();
    return static_cast<int16_t>(r);
}

int16_t readInt16(const char* p) {
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    // The bytes 0x34 0x12 give 0x1234, and 0xFF 0xFF gives -1.
    return static_cast<int16_t>(static_cast<uint16_t>(b[0] | (b[1] << 8)));
}

void writeInt16(char* p, int16_t v) {
    const auto u = static_cast<uint16_t>(v);
    p[0] = static_cast<char>(u & 0xFF);
    p[1] = static_cast<char>(u >> 8);
}

float readFloat32(const char* p) {
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    const uint32_t u =
        uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}

void writeFloat32(char* p, float v) {
    uint32_t u;
    std::memcpy(&u, &v, 4);
    for (int i = 0; i < 4; ++i) p[i] = static_cast<char>((u >> (8 * i)) & 0xFF);
}

}  // namespace ginrei::store
