#pragma once

#include <QString>
#include <QLatin1StringView>
#include <QStringView>

namespace ginrei::results {

// Run times. A stored run time is a 7-character time text: the minutes
// digit, the seconds as SS.hh, a blank ("123.45 " is 1 minute 23.45 s).
// In memory times are seconds; 0 means "no time".

// The two fields of a stored time text, read by their fixed places: the
// minutes digit (character 1) and the seconds SS.hh (characters 2 to 6). A
// text shorter than the field gives what it has. Every reader of a time
// text slices it here.
QStringView minutesField(QStringView timeText);
QStringView secondsField(QStringView timeText);

// Seconds of a time text: the value of character 1 times 60 plus the value
// of characters 2 to 6 (each its leading decimal number, blanks read 0).
// The first character is always taken as minutes, whatever the text holds.
double timeTextSeconds(QStringView timeText);

// The display form of a stored time text: character 1, a full-width colon,
// characters 2 to 6. A blank text shows as a blank, the colon, five blanks.
QString showTimeText(QStringView timeText);

// A computed time in seconds as M：SS.hh (10 minutes as 10：). Empty for 0
// and for every value from the 888888 "no time" key on; a negative value as
// "-" and the form of its magnitude.
QString formatSeconds(double seconds);

// Run 1 plus run 2 of two time texts, each taken as a 32-bit float and
// summed in single precision (83.45 + 90.12 is the float 173.57).
float runTotal(QStringView run1Time, QStringView run2Time);

// A time brought to the nearest hundredth, as a 32-bit float.
float nearestHundredth(double seconds);

// The two boxes of a manual correction after normalising, and the time text
// they give.
struct TypedTime {
    QString minutes;   // what the minutes box shows afterwards
    QString seconds;   // what the seconds box shows afterwards
    QString timeText;  // minutes then seconds, blank-padded to 7 characters
};

// Empty minutes become "0", empty seconds "00"; a seconds text with its point
// at position 1 gets "00" in front, at position 2 "0" (".45" -> "00.45",
// "3.45" -> "03.45"). Longer input is kept as typed (the field cuts it).
TypedTime normaliseTypedTime(const QString& minutesBox, const QString& secondsBox);

// Whether a time text is a run time the store may hold: blank (no time),
// or the minutes digit followed by the seconds as one or two digits with
// up to two decimals, below 60, and nothing but blanks after them
// ("058.3", "000.5", "123.45 "). A text with any other character in it
// ("10X.11", "1203.45", "199.00") is no time: stored, it would be read by
// its fixed positions as a time nobody took.
bool isRunTimeText(QStringView timeText);
bool isRunTimeText(QLatin1StringView timeText);

// Whether a stored time text is read as a time at all: it holds nothing but
// digits, points and blanks (NUL bytes of a record never written count as
// blanks). Texts stored by hand before every store was checked ("001.235",
// "1203.45") are read by their fixed positions as they always were; a
// damaged character ("10X.11") makes the text no time, never a time nobody
// took.
bool isReadableTimeText(QStringView timeText);
bool isReadableTimeText(QLatin1StringView timeText);

// The mark of a status code: 1 "DS", 2 "DF", 3 "DQ". Any other code gives
// `previous` back unchanged.
QString statusMark(int statusCode, const QString& previous = QString());

}  // namespace ginrei::results
