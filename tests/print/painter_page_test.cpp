/*
 * Tests PainterPage, which draws to PDF files and printers. It checks the mapping from report font
 * names to installed families. It draws to a PDF and reads words back with pdftotext and the sheet
 * size with pdfinfo, confirming that twips become points at 20 per point plus an 18-point margin.
 * It also checks that each paper format has the same printable area as RecordingPage, that an
 * unfinished document leaves no file, that failures name their target, and how the copies box text
 * is read.
 */
#include "TempFolder.h"
#include "print/PainterPage.h"
#include "print/PrintTarget.h"
#include "print/RecordingPage.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace ginrei::print {
namespace {

// Waits up to 30 seconds and returns only standard output, decoded as UTF-8.
QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The spellings with a half-width space and a full-width space map to the same family. A name
// absent from the mapping, such as DejaVu Sans, passes through unchanged.
TEST(PainterPage, ReportFontNamesDrawInTheIpaFonts) {
    const struct {
        QString name, family;
    } cases[] = {
        {QStringLiteral("ＭＳ 明朝"), QStringLiteral("IPAMincho")},
        {QStringLiteral("ＭＳ　明朝"), QStringLiteral("IPAMincho")},  // the start-up value
        {QStringLiteral("ＭＳ ゴシック"), QStringLiteral("IPAGothic")},
        {QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("IPAPGothic")},
        {QStringLiteral("DejaVu Sans"), QStringLiteral("DejaVu Sans")},
    };
    for (const auto& c : cases) EXPECT_EQ(fontFamilyFor(c.name), c.family) << c.name.toStdString();
}

TEST(PainterPage, PdfTextTopsAndColumnsLandAtTheirTwips) {
    test::TempFolder dir;
    const QString path = dir.file(QStringLiteral("page.pdf"));
    QString error;
    // On failure, forPdf returns null and writes the reason into error.
    auto page = PainterPage::forPdf(path, QStringLiteral("test"), &error);
    ASSERT_TRUE(page) << error.toStdString();
    // A4 is 595 by 842 points; the margin is taken off both sides.
    EXPECT_EQ(page->pageWidth(), 595 * 20 - 2 * kPdfMargin);
    EXPECT_EQ(page->pageHeight(), 842 * 20 - 2 * kPdfMargin);
    page->setFont({QStringLiteral("ＭＳ ゴシック"), 10, false});
    page->text(2200, 3000, QStringLiteral("ぎんれい"));
    // "123" is right-aligned in a 2000-twip column starting at 4000, so it ends at 6000 twips,
    // which is 300 + 18 = 318 points.
    page->textIn(4000, 4000, 2000, reports::Align::Right, QStringLiteral("123"));
    // A text measured in the font it is drawn in: 10 point full-width
    // characters are 200 twips each.
    EXPECT_NEAR(page->textWidth(QStringLiteral("ぎんれい")), 800, 8);
    page->newPage();
    EXPECT_EQ(page->pageNumber(), 2);
    page->text(100, 13750, QStringLiteral("Page"));
    ASSERT_TRUE(page->endDocument()) << page->error().toStdString();

    // Each word's box in points: (page, xMin, yMin, xMax, text).
    const QString bbox =
        run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    // Captures xMin, yMin, xMax and the word text. yMax is matched but not kept.
    static const QRegularExpression word(QStringLiteral(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="[\d.]+">([^<]*)</word>)re"));
    struct Word {
        int page;
        double xMin, yMin, xMax;
        QString text;
    };
    QList<Word> words;
    int pageNo = 0;
    for (const QString& line : bbox.split(u'\n')) {
        // Each "<page " line advances the count, so words carry 1-based page numbers.
        pageNo += line.contains(QStringLiteral("<page "));
        const QRegularExpressionMatch m = word.match(line);
        if (m.hasMatch())
            words << Word{pageNo, m.captured(1).toDouble(), m.captured(2).toDouble(),
                          m.captured(3).toDouble(), m.captured(4)};
    }
    // Exactly three words are expected: the two texts on page 1 and "Page" on page 2.
    ASSERT_EQ(words.size(), 3) << bbox.toStdString();
    // Twips / 20 plus the margin of 18 points; the top of a text at its y.
    EXPECT_EQ(words[0].text, QStringLiteral("ぎんれい"));
    // Example: 2200 / 20 = 110, and adding the margin gives 128 points.
    EXPECT_NEAR(words[0].xMin, 2200 / 20.0 + 18, 0.01);
    EXPECT_NEAR(words[0].yMin, 3000 / 20.0 + 18, 0.01);
    // Right-aligned: the text ends where the column does, at 6000.
    EXPECT_EQ(words[1].text, QStringLiteral("123"));
    EXPECT_NEAR(words[1].xMax, 6000 / 20.0 + 18, 0.5);
    EXPECT_NEAR(words[1].yMin, 4000 / 20.0 + 18, 0.01);
    EXPECT_EQ(words[2].page, 2);
    EXPECT_NEAR(words[2].xMin, 100 / 20.0 + 18, 0.01);
    EXPECT_NEAR(words[2].yMin, 13750 / 20.0 + 18, 0.01);
}

TEST(PainterPage, EachFormatPrintsOnItsSheetWithTheSamePrintableAreaAsTheRecordingPage) {
    using reports::Orientation;
    using reports::PaperSize;
    // Example for A5 portrait: 420 × 20 = 8400 and 595 × 20 = 11900 twips, each less 720 for the
    // margins, give 7680 by 11180.
    const struct {
        reports::PageFormat format;
        const char* sheet;  // pdfinfo's page size in points
        int width, height;  // printable twips
    } cases[] = {
        {{PaperSize::A4, Orientation::Portrait}, "595 x 842", 11180, 16120},
        {{PaperSize::A4, Orientation::Landscape}, "842 x 595", 16120, 11180},
        {{PaperSize::A5, Orientation::Portrait}, "420 x 595", 7680, 11180},
        {{PaperSize::A5, Orientation::Landscape}, "595 x 420", 11180, 7680},
    };
    test::TempFolder dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sheet);
        const QString path = dir.file(QStringLiteral("sheet.pdf"));
        QString error;
        auto page = PainterPage::forPdf(path, {}, &error, c.format);
        ASSERT_TRUE(page) << error.toStdString();
        EXPECT_EQ(page->format(), c.format);
        EXPECT_EQ(page->pageWidth(), c.width);
        EXPECT_EQ(page->pageHeight(), c.height);
        page->text(0, 0, QStringLiteral("x"));
        ASSERT_TRUE(page->endDocument()) << page->error().toStdString();
        const QString info = run(QStringLiteral("pdfinfo"), {path});
        static const QRegularExpression size(QStringLiteral(R"(Page size:\s+([\d.]+) x ([\d.]+))"));
        const QRegularExpressionMatch m = size.match(info);
        ASSERT_TRUE(m.hasMatch()) << info.toStdString();
        const QStringList sheet = QString::fromLatin1(c.sheet).split(QStringLiteral(" x "));
        // The sheet size reported by pdfinfo must lie within 1 point of the expected size.
        EXPECT_NEAR(m.captured(1).toDouble(), sheet[0].toDouble(), 1);
        EXPECT_NEAR(m.captured(2).toDouble(), sheet[1].toDouble(), 1);
        // A RecordingPage built with the same format must report the same printable twips, so
        // layouts checked on recordings also fit the real sheet.
        const RecordingPage recording(c.format);
        EXPECT_EQ(recording.pageWidth(), c.width);
        EXPECT_EQ(recording.pageHeight(), c.height);
    }
}

// Destroying the page without calling endDocument must leave nothing at the path, even after text
// and a second page were drawn.
TEST(PainterPage, ADocumentGivenUpBeforeItsEndLeavesNoFile) {
    test::TempFolder dir;
    const QString path = dir.file(QStringLiteral("half.pdf"));
    QString error;
    auto page = PainterPage::forPdf(path, {}, &error);
    ASSERT_TRUE(page);
    page->text(100, 100, QStringLiteral("途中"));
    page->newPage();
    page.reset();  // as when reading the event failed half-way
    EXPECT_FALSE(QFile::exists(path));
}

// Both constructors return null and put the failing path or printer name into the error.
TEST(PainterPage, UnwritablePdfAndMissingPrinterAreRefusedWithTheirNames) {
    QString error;
    EXPECT_FALSE(PainterPage::forPdf(QStringLiteral("/nonexistent-folder/x.pdf"), {}, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("/nonexistent-folder/x.pdf"))) << error.toStdString();
    error.clear();
    EXPECT_FALSE(PainterPage::forPrinter(QStringLiteral("ないプリンター"), 1, {}, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("ないプリンター"))) << error.toStdString();
}

// Empty text, non-numbers, zero and negatives all give 1. The full-width digit "２" reads as 2, and
// surrounding spaces are ignored.
TEST(Copies, TheCopiesBoxGivesAtLeastOneCopy) {
    const struct {
        QString text;
        int copies;
    } cases[] = {
        {QStringLiteral("3"), 3},   {QStringLiteral("0"), 1},  {QStringLiteral(""), 1},
        {QStringLiteral("abc"), 1}, {QStringLiteral("-2"), 1}, {QStringLiteral("２"), 2},
        {QStringLiteral(" 4 "), 4},
    };
    for (const auto& c : cases) EXPECT_EQ(copiesFromText(c.text), c.copies) << c.text.toStdString();
}

}  // namespace
}  // namespace ginrei::print
