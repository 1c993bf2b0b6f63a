#include "core/store/Cp932.h"

#include "core/store/StoreError.h"

#include <QList>
#include <QStringDecoder>

#include <array>
#include <QStringEncoder>

namespace ginrei::store::cp932 {
namespace {

// ICU's "windows-31j" table decodes every double-byte code as Windows does.
// The converters are stateless so a cut character never leaks into the next
// field; each thread keeps its own pair.
QStringEncoder& encoder() {
    thread_local QStringEncoder e("windows-31j", QStringConverter::Flag::Stateless);
    return e;
}

QStringDecoder& decoder() {
    thread_local QStringDecoder d("windows-31j", QStringConverter::Flag::Stateless);
    return d;
}

// Unicode characters that cp932 holds under another code point. Japanese
// input methods on Linux type the left-hand ones; Windows stores the
// right-hand ones.
char32_t toCp932Form(char32_t c) {
    switch (c) {
        case 0x301C:
            return 0xFF5E;  // 〜 WAVE DASH -> ～ FULLWIDTH TILDE
        case 0x2212:
            return 0xFF0D;  // − MINUS SIGN -> － FULLWIDTH HYPHEN-MINUS
        case 0x00A5:
            return 0x005C;  // ¥ -> the byte 0x5C, shown as a yen sign
        case 0x2016:
            return 0x2225;  // ‖ DOUBLE VERTICAL LINE -> ∥ PARALLEL TO
        case 0x00AC:
            return 0xFFE2;  // ¬ -> ￢
        case 0x2014:
            return 0x2015;  // — EM DASH -> ― HORIZONTAL BAR
        case 0x00A2:
            return 0xFFE0;  // ¢ -> ￠
        case 0x00A3:
            return 0xFFE1;  // £ -> ￡
        default:
            return c;
    }
}

[[noreturn]] void throwUnencodable(char32_t c) {
    const QString ch = QString::fromUcs4(&c, 1);
    const QString hex =
        QString::number(static_cast<uint>(c), 16).toUpper().rightJustified(4, QLatin1Char('0'));
    throw EncodingError(
        QStringLiteral("「%1」(U+%2) はシフトJISにない文字のため保存できません。").arg(ch, hex), c);
}

// Appends the cp932 bytes of one character to `out`.
void encodeChar(char32_t c, QByteArray& out) {
    c = toCp932Form(c);
    if (c < 0x80) {
        out.append(static_cast<char>(c));
        return;
    }
    QStringEncoder& e = encoder();
    const QString one = QString::fromUcs4(&c, 1);
    const QByteArray bytes = e.encode(one);
    // ICU writes FC FC (not a cp932 character) for what it cannot map. The
    // error flag of Qt's converter survives resetState(), so after a failure
    // the converter is replaced; otherwise every later character would be
    // refused as well.
    if (e.hasError() || bytes.isEmpty() || bytes == QByteArrayView("\xFC\xFC")) {
        e = QStringEncoder("windows-31j", QStringConverter::Flag::Stateless);
        throwUnencodable(c);
    }
    out.append(bytes);
}

template <class Fn>
void forEachCodePoint(const QString& text, Fn&& fn) {
    const QChar* p = text.constData();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        char32_t c = p[i].unicode();
        if (p[i].isHighSurrogate() && i + 1 < n && p[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(p[i], p[i + 1]);
            ++i;
        }
        if (!fn(c))
            return;
    }
}

}  // namespace

QByteArray encodeField(const QString& text, int width) {
    QByteArray out;
    out.reserve(width);
    QByteArray one;
    bool full = false;
    forEachCodePoint(text, [&](char32_t c) {
        one.clear();
        encodeChar(c, one);
        if (!full && out.size() + one.size() <= width) {
            out.append(one);
        } else {
            // Everything past the width is cut, but an unencodable character
            // there is still reported: the user typed it and should know.
            full = true;
        }
        return true;
    });
    if (out.size() < width)
        out.append(width - out.size(), ' ');
    return out;
}

QByteArray encode(const QString& text) {
    QByteArray out;
    out.reserve(text.size() * 2);
    forEachCodePoint(text, [&](char32_t c) {
        encodeChar(c, out);
        return true;
    });
    return out;
}

int byteLength(const QString& text) {
    return static_cast<int>(encode(text).size());
}

namespace {

// The characters of every single byte from 0x80 and every lead/trail pair,
// taken once from ICU so that reading a field is a table look-up (the
// ranking decodes a thousand names at every timer event). 0 marks a code
// left to ICU itself.
const std::array<char16_t, 65536>& decodeTable() {
    static const std::array<char16_t, 65536> table = [] {
        std::array<char16_t, 65536> t{};
        QStringDecoder d("windows-31j", QStringConverter::Flag::Stateless);
        auto one = [&](const QByteArray& code) -> char16_t {
            d.resetState();
            const QString s = d.decode(code);
            d.resetState();
            if (s.size() != 1)
                return 0;
            // A double-byte code that no character uses comes out as U+FFFD,
            // which cp932 cannot store: a record holding one could then never
            // be saved again. It reads as ・, as Windows shows such codes, and
            // takes the same two bytes when stored.
            return s.at(0).unicode() == 0xFFFD ? char16_t(0x30FB) : s.at(0).unicode();
        };
        for (int c = 0x80; c < 0x100; ++c) {
            if (!isLeadByte(static_cast<unsigned char>(c)))
                t[c] = one(QByteArray(1, char(c)));
        }
        for (int lead = 0x81; lead <= 0xFC; ++lead) {
            if (!isLeadByte(static_cast<unsigned char>(lead)))
                continue;
            QByteArray pairs;
            QList<int> trails;
            for (int trail = 0x40; trail <= 0xFC; ++trail) {
                if (!isTrailByte(static_cast<unsigned char>(trail)))
                    continue;
                pairs.append(char(lead));
                pairs.append(char(trail));
                trails << trail;
            }
            d.resetState();
            const QString all = d.decode(pairs);
            d.resetState();
            if (all.size() == trails.size() && !all.contains(QChar(0xFFFD))) {
                for (qsizetype i = 0; i < trails.size(); ++i)
                    t[(lead << 8) | trails[i]] = all.at(i).unicode();
            } else {
                for (int trail : trails) {
                    t[(lead << 8) | trail] = one(QByteArray({char(lead), char(trail)}));
                }
            }
        }
        return t;
    }();
    return table;
}

}  // namespace

QString decode(QByteArrayView bytes) {
    const qsizetype n = bytes.size();
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    bool ascii = true;
    for (qsizetype i = 0; i < n && ascii; ++i) ascii = b[i] != 0 && b[i] < 0x80;
    if (ascii)
        return QString::fromLatin1(bytes.data(), n);

    // Single bytes below 0x80 are read here, not by ICU: its table swaps
    // the control codes 0x1A, 0x1C and 0x7F, so a text would not read back
    // as it was stored. Katakana and double-byte characters come from the
    // table taken from ICU; a code the table lacks goes to ICU itself.
    const auto& table = decodeTable();
    QString out;
    out.reserve(n);
    QByteArray run;
    auto flushRun = [&] {
        if (run.isEmpty())
            return;
        QStringDecoder& d = decoder();
        d.resetState();
        QString part = d.decode(run);
        d.resetState();
        part.replace(QChar(0xFFFD), QChar(0x30FB));
        out += part;
        run.clear();
    };
    auto put = [&](char16_t ch) {
        flushRun();
        out += QChar(ch);
    };
    for (qsizetype i = 0; i < n; ++i) {
        const unsigned char c = b[i];
        if (c < 0x80) {
            put(c == 0 ? u' ' : char16_t(c));  // NUL, left by older writers, reads blank
        } else if (isLeadByte(c)) {
            // A lead byte without its trail byte (half of a character cut by
            // an older writer) is dropped; the byte after it reads as itself.
            if (i + 1 < n && isTrailByte(b[i + 1])) {
                const char16_t ch = table[(c << 8) | b[i + 1]];
                if (ch != 0) {
                    put(ch);
                } else {
                    run.append(static_cast<char>(c));
                    run.append(static_cast<char>(b[i + 1]));
                }
                ++i;
            }
        } else if (table[c] != 0) {
            put(table[c]);
        } else {
            run.append(static_cast<char>(c));
        }
    }
    flushRun();
    return out;
}

}  // namespace ginrei::store::cp932
