// The ranking reads the data files straight from their bytes; it must read
// every field as the record decoder and timeTextSeconds read it, odd bytes
// included.
#include "ranking_fixture.h"

#include "core/results/Hundredths.h"
#include "core/results/RaceField.h"
#include "core/results/TimeValues.h"
#include "core/store/RecordCodec.h"
#include "UnlockedFolder.h"

namespace ginrei::results::test {
namespace {

using ginrei::test::sjis;

class RaceFieldTest : public RankingFixture {};

TEST_F(RaceFieldTest, ReadsFieldsAsTheRecordDecoderDoes) {
    // Race records as bytes: run1Time, run2Time (7 each), run1Status, gate,
    // run2Status, gate (2 each).
    const QByteArray races[] = {
        sjis("123.45 ") + sjis("059.99 ") + sjis("0 ") + sjis("") + sjis("2 ") + sjis(""),
        sjis("       ") + sjis("") + sjis("99") + sjis("  ") + sjis("  ") + sjis("  "),
        QByteArray(22, '\0'),  // never written
        sjis("1", 1) + QByteArray(6, '\0') + sjis("-1.5") + sjis("x") + sjis("1.9") + sjis(""),
        sjis("Ａ23.45") + sjis("１２３") + sjis("３") + sjis("") + sjis("+3") + sjis(""),
        sjis(".5     ") + sjis("9 9.9  ") + sjis(" 1") + sjis("") + sjis("-2") + sjis(""),
        sjis("105.125") + sjis("ｱ12.34 ") + sjis("\t3") + sjis("") + sjis("0") + sjis(""),
    };
    QByteArray file;
    for (const QByteArray& r : races) file += r.leftJustified(22, ' ', true);
    store::closeEventFolder(session);
    tmp.write(QStringLiteral("Racefile.dat"), file);
    ginrei::test::openEventFolder(session, tmp.path());
    const int count = static_cast<int>(std::size(races));
    for (int bib = 1; bib <= count; ++bib) enter(bib);

    const RaceField field(session.folder);
    for (int bib = 1; bib <= count; ++bib) {
        const auto r = store::decodeRecord<store::RaceRecord>(
            QByteArrayView(file.constData() + (bib - 1) * 22, 22));
        const RaceValues v = field.race(bib);
        EXPECT_EQ(v.h1, timeTextHundredths(r.run1Time)) << bib;
        EXPECT_EQ(v.h2, timeTextHundredths(r.run2Time)) << bib;
        EXPECT_EQ(v.s1, r.status1()) << bib;
        EXPECT_EQ(v.s2, r.status2()) << bib;
        EXPECT_EQ(field.regNo(bib), bib);
    }
    // A bib outside the start list is read on demand just the same.
    EXPECT_EQ(field.regNo(count + 1), 0);
    EXPECT_EQ(field.race(count + 1).h1, 0);
}

TEST_F(RaceFieldTest, CompetitorFieldsWithoutTrailingBlanks) {
    store::CompetitorRecord c;
    // A full-width blank is part of the name; only the padding goes.
    c.nameKanji = QStringLiteral("山田　太郎　");
    c.affiliation = QStringLiteral("野沢温泉ＳＣ");
    c.classNo = QStringLiteral(" 7");
    session.folder.saveCompetitor(4, c);
    session.folder.saveStartSlot(9, QStringLiteral("4"));
    session.folder.saveStartSlot(10, QStringLiteral("12"));  // beyond the master
    RaceField field(session.folder);
    field.readCompetitors(session.folder);
    EXPECT_EQ(field.regNo(9), 4);
    EXPECT_EQ(field.nameKanji(4), QStringLiteral("山田　太郎　"));
    EXPECT_EQ(store::cp932::decode(field.affiliationBytes(4)), QStringLiteral("野沢温泉ＳＣ"));
    EXPECT_EQ(field.classNumber(4), 7);
    EXPECT_EQ(field.classNumber(12), 0);
    EXPECT_EQ(field.nameKanji(12), QString());
}

}  // namespace
}  // namespace ginrei::results::test
