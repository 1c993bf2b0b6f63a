#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

namespace ginrei::timersim {

// One line of a simulator script: an impulse to hand out, or a pause.
struct ScriptItem {
    enum class Kind { Impulse, Wait, Raw };
    Kind kind = Kind::Impulse;
    char channel = 'S';  // 'S', '1', '2', 'D'
    int bib = 0;
    int hundredths = 0;      // run time of a finish, in 1/100 s
    double waitSeconds = 0;  // for Wait
    QByteArray raw;          // for Raw: the frame sent as it is

    static ScriptItem impulse(char channel, int bib, int hundredths = 0) {
        ScriptItem i;
        i.channel = channel;
        i.bib = bib;
        i.hundredths = hundredths;
        return i;
    }
    static ScriptItem wait(double seconds) {
        ScriptItem i;
        i.kind = Kind::Wait;
        i.waitSeconds = seconds;
        return i;
    }
    static ScriptItem rawFrame(const QByteArray& frame) {
        ScriptItem i;
        i.kind = Kind::Raw;
        i.raw = frame;
        return i;
    }
    friend bool operator==(const ScriptItem&, const ScriptItem&) = default;
};

// Parses one script line: "S 12", "1 12 1:23.45", "2 12 0:59.50", "D 12",
// "wait 2.5", or "raw " and a frame sent exactly as written after it, with
// \xHH for any byte ("raw T 10042 0001:23.45 \x03"). Blank lines and lines starting with '#' give
// an empty item with `error` left empty; a line that fits no form gives an empty item and an error
// text.
std::optional<ScriptItem> parseScriptLine(const QString& line, QString* error);

// A run time "M:SS.hh", "MM:SS.hh" or "SS.hh" in hundredths; -1 when the
// text is not a time.
int parseRunTime(const QString& text);

// The text of an impulse as a script line ("1 12 1:23.45").
QString scriptLine(const ScriptItem& item);

// The frame for an impulse, laid out as the timing program reads it:
//   1-2 "T ", 3 channel, 4 '0', 5-7 bib, 8 ' ', 9-10 hours, 11-12 minutes,
//   13 ':', 14-15 seconds, 16 '.', 17-18 hundredths, 19 ' ', 20 ETX.
// Finishes carry the run time, starts and DF the time of day (`hundredths`
// since midnight), which the program does not read.
QByteArray encodeFrame(char channel, int bib, int hundredths);

// A plausible race: `starters` bibs from `firstBib` start every
// `intervalSeconds`; each finishes after a run time drawn around
// `meanRunSeconds` (finish channel `finishChannel`), or, with probability
// `dfRate`, gets a "D" some way down the course. Returns the impulses in
// time order with Wait items between them.
struct RaceOptions {
    int starters = 10;
    int firstBib = 1;
    double intervalSeconds = 8.0;
    double meanRunSeconds = 60.0;
    double dfRate = 0.05;
    char finishChannel = '1';
    uint32_t seed = 1;
};
QList<ScriptItem> generateRace(const RaceOptions& options);

}  // namespace ginrei::timersim
