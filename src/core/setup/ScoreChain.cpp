#include "core/setup/ScoreChain.h"

#include "core/store/Numbers.h"

namespace ginrei::setup {

namespace {

double valueOf(const QString& text) {
    return store::leadingNumber(text);
}

void changed(ScoreTexts& t, int index);

// Puts a text into an input; like a typed change, a new text passes the
// change on down the chain, the same text does nothing.
void set(ScoreTexts& t, int index, const QString& text) {
    if (t[index] == text)
        return;
    t[index] = text;
    changed(t, index);
}

void changed(ScoreTexts& t, int index) {
    switch (index) {
        case 0:
            set(t, 1, scoreText(valueOf(t[0]) - 1));
            break;
        case 1:
            set(t, 2, scoreText(valueOf(t[1]) - 1));
            break;
        case 2:
            set(t, 3, scoreText(1));
            break;
        default:
            break;
    }
    const double difference = valueOf(t[3]);
    if (difference != 0)
        set(t, 4, scoreText(valueOf(t[2]) / difference + 2));
}

}  // namespace

QString scoreText(double value) {
    const QString text = store::numberText(value).trimmed();
    if (text.size() > 3)
        return QString();
    return text.rightJustified(3, u' ');
}

void scoreChanged(ScoreTexts& texts, int index) {
    if (index < 0 || index > 4)
        return;
    changed(texts, index);
}

QString normalisedScore(const QString& text) {
    return scoreText(valueOf(text));
}

}  // namespace ginrei::setup
