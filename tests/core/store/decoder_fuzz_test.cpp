// Random bytes of random lengths into every decoder of the store, with a
// fixed seed so a failure repeats. Run once more under AddressSanitizer by
// scripts/test: nothing may crash or read outside its bytes.

#include "core/store/CompetitorRecords.h"
#include "core/store/RaceRecords.h"
#include "core/store/SettingsRecords.h"
#include "core/store/ShellRecords.h"
#include "core/store/StoreError.h"
#include "FailOnMessage.h"

#include <gtest/gtest.h>

#include <random>

using namespace ginrei::store;

namespace {

constexpr int kRounds = 3000;

class Bytes {
public:
    explicit Bytes(unsigned seed) : rng_(seed) {}
    // Mostly short inputs, sometimes longer than any record; biased toward
    // the bytes that matter to cp932 (lead bytes, NUL, blanks).
    QByteArray next(int maxLength) {
        const int n = std::uniform_int_distribution<int>(0, maxLength)(rng_);
        QByteArray b(n, '\0');
        for (int i = 0; i < n; ++i) {
            switch (std::uniform_int_distribution<int>(0, 5)(rng_)) {
                case 0:
                    b[i] = static_cast<char>(std::uniform_int_distribution<int>(0x81, 0x9F)(rng_));
                    break;
                case 1:
                    b[i] = static_cast<char>(std::uniform_int_distribution<int>(0xE0, 0xFC)(rng_));
                    break;
                case 2:
                    b[i] = "\0 0123456789.-+"[std::uniform_int_distribution<int>(0, 14)(rng_)];
                    break;
                default:
                    b[i] = static_cast<char>(std::uniform_int_distribution<int>(0, 255)(rng_));
                    break;
            }
        }
        return b;
    }

private:
    std::mt19937 rng_;
};

// Whatever a record decodes to can be stored again: same size, no error.
template <class R>
void decodeAndStoreAgain(const QByteArray& bytes) {
    const R r = decodeRecord<R>(bytes);
    const QByteArray again = encodeRecord(r);
    ASSERT_EQ(again.size(), R::Size);
}

}  // namespace

TEST(DecoderFuzz, RandomBytesIntoEveryRecordDecoder) {
    Bytes bytes(20250209);
    for (int round = 0; round < kRounds; ++round) {
        const QByteArray b = bytes.next(700);
        SCOPED_TRACE(b.toHex().toStdString());
        decodeAndStoreAgain<FolderRecord>(b);
        decodeAndStoreAgain<ProgressRecord>(b);
        decodeAndStoreAgain<CompetitorRecord>(b);
        decodeAndStoreAgain<ClassRecord>(b);
        decodeAndStoreAgain<BibClassRecord>(b);
        decodeAndStoreAgain<NameListRecord>(b);
        decodeAndStoreAgain<StartSlotRecord>(b);
        decodeAndStoreAgain<CutParameters>(b);
        decodeAndStoreAgain<RaceRecord>(b);
        decodeAndStoreAgain<RankEntryRecord>(b);
        decodeAndStoreAgain<FinishOrderRecord>(b);
        decodeAndStoreAgain<ClassConditionsRecord>(b);
        decodeAndStoreAgain<EventSettings>(b);
        decodeAndStoreAgain<PointsOrScoreRecord>(b);
        decodeAndStoreAgain<ScoreParametersRecord>(b);
        decodeAndStoreAgain<CourseRecord>(b);
        decodeAndStoreAgain<WeatherRecord>(b);
        decodeAndStoreAgain<OfficialsRecord>(b);
        decodeAndStoreAgain<PersonNameRecord>(b);
        if (HasFatalFailure())
            return;
    }
}

TEST(DecoderFuzz, RandomBytesIntoTheTextAndNumberReaders) {
    Bytes bytes(31);
    for (int round = 0; round < kRounds; ++round) {
        const QByteArray b = bytes.next(64);
        SCOPED_TRACE(b.toHex().toStdString());
        const QString text = cp932::decode(b);
        // Never more characters than bytes, and stored again it takes no
        // more bytes than it came from and reads back the same.
        ASSERT_LE(text.size(), b.size());
        const QByteArray stored = cp932::encodeField(text, static_cast<int>(b.size()));
        QString back = cp932::decode(stored);
        QString trimmed = text;
        while (back.endsWith(u' ')) back.chop(1);
        while (trimmed.endsWith(u' ')) trimmed.chop(1);
        ASSERT_EQ(back, trimmed);

        const double fromText = leadingNumber(text);
        const double fromLatin1 = leadingNumber(QString::fromLatin1(b));
        ASSERT_FALSE(std::isnan(fromText));
        ASSERT_FALSE(std::isnan(fromLatin1));
        (void)numberText(fromLatin1);
        if (b.size() >= 4) {
            (void)numberText(readFloat32(b.constData()));
            (void)readInt16(b.constData() + 2);
        }
    }
}
