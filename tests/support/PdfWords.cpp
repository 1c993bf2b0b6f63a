/*
 * Parses the bounding-box output of pdftotext into words and finds words by report position in
 * twips. readWords runs the tool and merges pieces split on one line. wordAt and wordsOnLine
 * convert twips to points, add the 18-point margin and match within one point.
 */
#include "PdfWords.h"

#include "ProgramRun.h"

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace ginrei::test {

QList<Word> readWords(const QString& pdf) {
    const ProgramRun r = runProgram(QStringLiteral("pdftotext"),
                                    {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    QList<Word> words;
    int page = 0;
    static const QRegularExpression word(QStringLiteral(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="[\d.]+">([^<]*)</word>)re"));
    for (const QString& line : r.out.split(u'\n')) {
        // Each page element starts a new page, so the first page is numbered 1.
        if (line.contains(QStringLiteral("<page ")))
            ++page;
        const QRegularExpressionMatch m = word.match(line);
        if (!m.hasMatch())
            continue;
        Word w{page, m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
               m.captured(4).replace(QChar(0x301C), QChar(0xFF5E))};
        if (!words.isEmpty()) {
            Word& last = words.last();
            // Pieces merge when they share a page, their tops differ by under half a point and the
            // previous right edge meets this left edge.
            if (last.page == w.page && std::abs(last.yMin - w.yMin) < 0.5 &&
                std::abs(last.xMax - w.xMin) < 0.5) {
                last.text += w.text;
                last.xMax = w.xMax;
                continue;
            }
        }
        words << w;
    }
    return words;
}

const Word* wordAt(const QList<Word>& words, int page, int x, int y) {
    for (const Word& w : words)
        if (w.page == page && std::abs(w.xMin - (x / 20.0 + 18)) <= 1 &&
            std::abs(w.yMin - (y / 20.0 + 18)) <= 1)
            return &w;
    return nullptr;
}

QList<Word> wordsOnLine(const QList<Word>& words, int page, int y) {
    QList<Word> line;
    for (const Word& w : words)
        if (w.page == page && std::abs(w.yMin - (y / 20.0 + 18)) <= 1)
            line << w;
    std::sort(line.begin(), line.end(),
              [](const Word& a, const Word& b) { return a.xMin < b.xMin; });
    return line;
}

}  // namespace ginrei::test
