#pragma once

#include <QString>
#include <array>

namespace ginrei::setup {

// The score-by-rank parameters as the settings screen edits them:
// (0) winner, (1) rank 2, (2) rank 3, (3) difference from rank 3 on,
// (4) last rank that scores.
using ScoreTexts = std::array<QString, 5>;

// A number right-aligned in three characters, blanks in front; empty when
// its text is longer than three characters (a fraction, or four digits).
QString scoreText(double value);

// Runs the chain after the user changed input `index` to the text now in
// `texts`: a new winner's score proposes rank 2 one below it, a new rank 2
// proposes rank 3 one below, a new rank 3 resets the difference to 1, and
// while the difference is not 0 the last scoring rank is rank 3 divided by
// the difference plus 2 (empty when that is not a short whole number). An
// input whose text does not change passes nothing on, so a value the user
// set further down the chain is only replaced when its source changes.
void scoreChanged(ScoreTexts& texts, int index);

// The text an input 0 to 3 takes when the user leaves it: its value in
// scoreText form.
QString normalisedScore(const QString& text);

}  // namespace ginrei::setup
