// 代替タイム計算書: laid out on one page and read back from its PDF.
#include "ReportFixture.h"
#include "core/reports/ReplacementSheet.h"
#include "print/PainterPage.h"

#include <QProcess>

namespace ginrei::test {
namespace {

class ReplacementSheetTest : public ReportFixture {};

TEST_F(ReplacementSheetTest, OnePageWithTheTenRowsTheSumAndTheSignatures) {
    enterField(14);
    // Bib 7 missed; neighbours 2..6 and 8..12 (bib 10 without a backup
    // time, so 13 is taken); every backup time 0.01 fast, bib 13's 0.05:
    // sum 0.14, correction 0.01, 1:01.00 + 0.01 = 1:01.01.
    std::vector<timing::StarterTimes> order;
    for (int bib = 1; bib <= 14; ++bib) {
        // Bib 7 gets no primary time; the others get 6000 + bib, printed as 1：00.0x.
        const int a = bib == 7 ? 0 : 6000 + bib;
        // The backup is one less, except bib 13 (five less), bib 10 (none) and missed bib 7 (6100,
        // the 1：01.00 it is corrected from).
        const int b = bib == 10 ? 0 : bib == 7 ? 6100 : a - (bib == 13 ? 5 : 1);
        order.push_back({bib, a, false, false, b});
    }
    timing::ReplacementCalculation calc = timing::calculateReplacement(order, 7);
    ASSERT_TRUE(calc.ok());
    calc.run = 1;
    const reports::ReplacementSheet sheet = reports::makeReplacementSheet(
        session, calc, timing::ReplacementSource::Backup, QStringLiteral("/races/B"));
    EXPECT_EQ(sheet.name, QStringLiteral("選手7"));

    const QString path = folder.file(QStringLiteral("sheet.pdf"));
    QString error;
    auto pdf = print::PainterPage::forPdf(path, reports::sheetTitle(), &error);
    ASSERT_TRUE(pdf) << error.toStdString();
    ASSERT_TRUE(reports::printReplacementSheet(*pdf, sheet)) << pdf->error().toStdString();

    QProcess text;
    // With -layout, pdftotext writes the PDF's text to standard output with columns kept on their
    // lines.
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(30000));
    const QString out = QString::fromUtf8(text.readAllStandardOutput());
    // pdftotext ends each page with a form feed, so one form feed means one page.
    EXPECT_EQ(out.count(u'\f'), 1) << "one page";
    QStringList lines;
    // simplified collapses the layout's padding to single spaces, which the wanted strings below
    // use.
    for (QString line : out.split(u'\n')) lines << line.simplified();
    auto has = [&](const QString& wanted) {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const QString& l) { return l.contains(wanted); });
    };
    for (const char* wanted :
         {"代替タイム計算書", "第５回ぎんれいカップ", "ゼッケン 7 選手7", "予備計時（Ｂ系統）",
          "/races/B", "1 2 2 選手2 1：00.02 1：00.01 +0.01", "6 8 8 選手8 1：00.08 1：00.07 +0.01",
          "10 13 13 選手13 1：00.13 1：00.08 +0.05", "差の合計 +0.14", "+0.01",
          "除外した競技者 10（代替タイムなし）", "代替タイム 1：01.00 ＋ (+0.01) ＝ 1：01.01",
          "計時委員長", "技術代表", "Page / 1"}) {
        EXPECT_TRUE(has(QString::fromUtf8(wanted))) << wanted << "\n" << out.toStdString();
    }
    // Bibs 1 and 14 are not neighbours.
    EXPECT_FALSE(has(QStringLiteral("選手14")));
    // The trailing space keeps 選手10 to 選手13 from matching.
    EXPECT_FALSE(has(QStringLiteral("選手1 ")));
}

}  // namespace
}  // namespace ginrei::test
