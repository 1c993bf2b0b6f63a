/*
 * Quick checks of the cp932 codec against the sjis helper and fixed bytes: encodeField pads to the
 * width, cuts at a character boundary and throws EncodingError for an emoji, and decode drops a
 * trailing lone lead byte.
 */
#include "store/Cp932.h"
#include "store/StoreError.h"
#include "FailOnMessage.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

using namespace ginrei;

TEST(Cp932Smoke, EncodesJapaneseAndCutsAtBoundary) {
    EXPECT_EQ(store::cp932::encodeField(QStringLiteral("山田"), 6), test::sjis("山田", 6));
    // 3 bytes for a 2-byte character pair: the second character does not fit.
    EXPECT_EQ(store::cp932::encodeField(QStringLiteral("山田"), 3), QByteArray("\x8E\x52 ", 3));
    EXPECT_EQ(store::cp932::encodeField(QStringLiteral("〜"), 2), QByteArray("\x81\x60", 2));
    EXPECT_THROW(store::cp932::encodeField(QStringLiteral("😀"), 4), store::EncodingError);
    EXPECT_EQ(store::cp932::decode(QByteArray("\x8E\x52\x8E", 3)), QStringLiteral("山"));
    EXPECT_EQ(store::cp932::decode(QByteArray("a\0b", 3)), QStringLiteral("a b"));
}
