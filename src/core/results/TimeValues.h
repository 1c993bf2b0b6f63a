#pragma once

#include <QString>
#include <QStringView>

namespace ginrei::results {

// Run times. A stored run time is a 7-character time text: the minutes
// digit, the seconds as SS.hh, a blank ("123.45 " is 1 minute 23.45 s).
// In memory times are seconds; 0 means "no time".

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

// The mark of a status code: 1 "DS", 2 "DF", 3 "DQ". Any other code gives
// `previous` back unchanged.
QString statusMark(int statusCode, const QString& previous = QString());

}  // namespace ginrei::results
