// Text and number codecs of the data files, against bytes written by hand.

#include "core/store/Cp932.h"
#include "core/store/Numbers.h"
#include "core/store/StoreError.h"
#include "FailOnMessage.h"

#include <gtest/gtest.h>

#include <QStringDecoder>

#include <cmath>

using namespace ginrei::store;

namespace {
QByteArray bytes(std::initializer_list<int> b) {
    QByteArray out;
    for (int c : b) out.append(static_cast<char>(c));
    return out;
}
QString ucs4(char32_t c) {
    return QString::fromUcs4(&c, 1);
}
}  // namespace

TEST(Cp932Encode, FixedWidthFields) {
    struct Case {
        QString text;
        int width;
        QByteArray expected;
    } cases[] = {
        {QStringLiteral("山田"), 6, bytes({0x8E, 0x52, 0x93, 0x63, ' ', ' '})},
        {QStringLiteral("abc"), 3, "abc"},
        {QStringLiteral("abcd"), 3, "abc"},
        {QString(), 4, "    "},
        // Cut at a character boundary: the half that does not fit becomes a blank.
        {QStringLiteral("山田"), 3, bytes({0x8E, 0x52, ' '})},
        {QStringLiteral("a山田"), 4, bytes({'a', 0x8E, 0x52, ' '})},
        {QStringLiteral("ab山"), 3, bytes({'a', 'b', ' '})},
        // Nothing after the cut comes back, not even a character that would fit.
        {QStringLiteral("山a"), 1, " "},
        // Half-width katakana take one byte each.
        {QStringLiteral("ｶﾀｶﾅ"), 4, bytes({0xB6, 0xC0, 0xB6, 0xC5})},
        {QStringLiteral("　"), 2, bytes({0x81, 0x40})},
        // The characters Linux input methods type, stored in their cp932 forms.
        {ucs4(0x301C), 2, bytes({0x81, 0x60})},  // 〜 wave dash
        {ucs4(0xFF5E), 2, bytes({0x81, 0x60})},  // ～ as Windows types it
        {ucs4(0x2212), 2, bytes({0x81, 0x7C})},  // − minus sign
        {ucs4(0x00A5), 1, bytes({0x5C})},        // ¥
        {ucs4(0x2016), 2, bytes({0x81, 0x61})},  // ‖
        {ucs4(0x00AC), 2, bytes({0x81, 0xCA})},  // ¬
        // The IBM extension characters take their FAxx-FCxx codes.
        {QStringLiteral("髙"), 2, bytes({0xFB, 0xFC})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString() + " in " + std::to_string(c.width));
        EXPECT_EQ(cp932::encodeField(c.text, c.width), c.expected);
    }
}

TEST(Cp932Encode, UnencodableCharacterIsReportedByName) {
    struct Case {
        QString text;
        char32_t codePoint;
        const char* named;
    } cases[] = {
        {QStringLiteral("Café"), 0xE9, "U+00E9"},
        {QStringLiteral("a") + ucs4(0x1F600), 0x1F600, "U+1F600"},
        // Past the width it would be cut anyway, but the user typed it.
        {QStringLiteral("abcdefgh") + ucs4(0xF8), 0xF8, "U+00F8"},
        {QString(QChar(0xD800)), 0xD800, "U+D800"},  // a lone surrogate
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.named);
        try {
            cp932::encodeField(c.text, 4);
            ADD_FAILURE() << "no error";
        } catch (const EncodingError& e) {
            EXPECT_EQ(e.codePoint(), c.codePoint);
            EXPECT_TRUE(e.message().contains(QString::fromLatin1(c.named)))
                << e.message().toStdString();
            if (c.codePoint != 0xD800) {
                EXPECT_TRUE(e.message().contains(ucs4(c.codePoint)));
            }
        }
        // A refused character must not spoil the next, valid, text.
        EXPECT_EQ(cp932::encodeField(QStringLiteral("あ"), 2), bytes({0x82, 0xA0}));
        EXPECT_EQ(cp932::encode(QStringLiteral("日本")), bytes({0x93, 0xFA, 0x96, 0x7B}));
    }
    EXPECT_THROW(cp932::byteLength(QStringLiteral("ø")), EncodingError);
    EXPECT_EQ(cp932::byteLength(QStringLiteral("山田a")), 5);
}

TEST(Cp932Decode, ToleratesWhatOlderWritersLeft) {
    struct Case {
        QByteArray stored;
        QString expected;
    } cases[] = {
        {bytes({0x8E, 0x52, 0x93, 0x63, ' ', ' '}), QStringLiteral("山田  ")},
        {QByteArray("a\0b", 3), QStringLiteral("a b")},
        {QByteArray(4, '\0'), QStringLiteral("    ")},
        {bytes({0x8E, 0x52, 0, 0}), QStringLiteral("山  ")},
        // A lone lead byte at the end (half of a cut character) is dropped.
        {bytes({0x8E, 0x52, 0x8E}), QStringLiteral("山")},
        {bytes({0x82}), QString()},
        // A lead byte without its trail byte elsewhere does not eat the next byte.
        {bytes({0x82, ' ', 'x'}), QStringLiteral(" x")},
        {bytes({0x82, 0, 'x'}), QStringLiteral(" x")},
        {bytes({0x81, 0x60}), ucs4(0xFF5E)},
        {bytes({0x5C}), QStringLiteral("\\")},
        {bytes({0xB1, 0xDE}), QStringLiteral("ｱﾞ")},
        // Both codes of an IBM extension character read as the same character.
        {bytes({0xFA, 0x40}), ucs4(0x2170)},
        {bytes({0xEE, 0xEF}), ucs4(0x2170)},
        // Codes no character uses still read as something that can be stored.
        {bytes({0x81, 0xAD, 'a'}), QStringLiteral("・a")},
        {bytes({0x80, 0x82, 0xA0}), QString(QChar(0x1A)) + QStringLiteral("あ")},
        // Control bytes read as themselves beside Japanese text too.
        {bytes({0x82, 0xA0, 0x1A, 0x1C, 0x7F}),
         QStringLiteral("あ") + QChar(0x1A) + QChar(0x1C) + QChar(0x7F)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.toHex().toStdString());
        EXPECT_EQ(cp932::decode(c.stored), c.expected);
    }
}

// Fields are read through a table taken from ICU; every single byte and
// every lead/trail pair must read exactly as ICU itself reads it (unused
// codes as ・).
TEST(Cp932Decode, EveryCodeReadsAsTheConverterReadsIt) {
    QStringDecoder icu("windows-31j", QStringConverter::Flag::Stateless);
    auto viaIcu = [&](const QByteArray& code) {
        icu.resetState();
        QString s = icu.decode(code);
        icu.resetState();
        return s.replace(QChar(0xFFFD), QChar(0x30FB));
    };
    int checked = 0;
    for (int c = 0x80; c < 0x100; ++c) {
        if (cp932::isLeadByte(static_cast<unsigned char>(c))) {
            for (int t = 0x40; t <= 0xFC; ++t) {
                if (!cp932::isTrailByte(static_cast<unsigned char>(t)))
                    continue;
                const QByteArray pair({char(c), char(t)});
                ASSERT_EQ(cp932::decode(pair), viaIcu(pair)) << std::hex << c << ' ' << t;
                ++checked;
            }
        } else {
            const QByteArray one(1, char(c));
            ASSERT_EQ(cp932::decode(one), viaIcu(one)) << std::hex << c;
        }
    }
    EXPECT_GT(checked, 11000);
    // Mixed with ASCII and katakana in one field.
    EXPECT_EQ(cp932::decode(QByteArray("A\x8E\x52\xB6\xC5 ")), QStringLiteral("A山ｶﾅ "));
}

TEST(Numbers, ShortestDecimalText) {
    EXPECT_EQ(numberText(0), QStringLiteral("0"));
    EXPECT_EQ(numberText(12), QStringLiteral("12"));
    EXPECT_EQ(numberText(-7), QStringLiteral("-7"));
    EXPECT_EQ(numberText(35.48), QStringLiteral("35.48"));
    EXPECT_EQ(numberText(-0.0), QStringLiteral("0"));
    EXPECT_EQ(numberText(35.48f), QStringLiteral("35.48"));
    EXPECT_EQ(numberText(0.1f), QStringLiteral("0.1"));
    EXPECT_EQ(numberText(120.00001f), QStringLiteral("120.00001"));
    EXPECT_EQ(numberText(1e20), QStringLiteral("100000000000000000000"));
    EXPECT_EQ(numberText(1e300).size(), 301);  // no exponent, and not cut to "0"
}

TEST(Numbers, LeadingDecimalNumber) {
    struct Case {
        const char* text;
        double value;
    } cases[] = {
        {"12 ", 12}, {" 12", 12},         {"", 0},        {"   ", 0},    {"abc", 0},     {"99", 99},
        {"2 ", 2},   {"0 ", 0},           {"1234", 1234}, {"3.5x", 3.5}, {"-2", -2},     {"+4", 4},
        {".5", 0.5}, {"123.45 ", 123.45}, {"12a3", 12},   {"-", 0},      {"1.2.3", 1.2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_DOUBLE_EQ(leadingNumber(QString::fromLatin1(c.text)), c.value);
    }
    EXPECT_EQ(leadingNumber(QStringLiteral("１２")), 0);  // full-width digits are not read
}

TEST(Numbers, LittleEndianFields) {
    char b[4];
    writeInt16(b, -2);
    EXPECT_EQ(QByteArray(b, 2), bytes({0xFE, 0xFF}));
    writeInt16(b, 1330);
    EXPECT_EQ(QByteArray(b, 2), bytes({0x32, 0x05}));
    EXPECT_EQ(readInt16(bytes({0x00, 0x80}).constData()), -32768);
    writeFloat32(b, 1.5f);
    EXPECT_EQ(QByteArray(b, 4), bytes({0x00, 0x00, 0xC0, 0x3F}));
    EXPECT_EQ(readFloat32(bytes({0x00, 0x00, 0x87, 0x43}).constData()), 270.0f);
    EXPECT_EQ(roundToInt16(2.5), 2);
    EXPECT_EQ(roundToInt16(3.5), 4);
    EXPECT_EQ(roundToInt16(40000), 32767);
    EXPECT_EQ(roundToInt16(std::nan("")), 0);
}
