#pragma once

#include <QList>
#include <QString>

namespace ginrei::test {

// A word of `pdftotext -bbox`, in points from the top left of its page.
struct Word {
    int page;
    double xMin, yMin, xMax;
    QString text;
};

// The words of a PDF, with the words that touch on one line joined (the
// reader splits a run where the script changes), and ～ read back as 〜
// mapped to the form the reports print.
QList<Word> readWords(const QString& pdf);

// The word whose top left corner is at twips (x, y) of the report on
// `page`, after the PDF's margin of 18 points; nullptr when there is none.
const Word* wordAt(const QList<Word>& words, int page, int x, int y);

// The words whose top is at twips y on `page`, left to right.
QList<Word> wordsOnLine(const QList<Word>& words, int page, int y);

}  // namespace ginrei::test
