#pragma once

#include <QString>
#include <QStringView>
#include <map>
#include <optional>

namespace ginrei::timing {

// Hand timing: the timekeepers at start and finish write down each
// competitor's times of day with their own watches. Those sheets are kept
// in the event folder as text anybody can read and correct with an editor,
// one file per run:
//
//   handtimes/run1.txt, handtimes/run2.txt
//
// UTF-8, one competitor per line: bib, start time of day, finish time of
// day, separated by tabs (commas or blanks are read too). A time of day is
// H:MM:SS.hh (hours 0 to 23; tenths or whole seconds are taken as written);
// "-" or nothing is a time not taken. Lines starting with '#' are comments.

constexpr int HundredthsPerDay = 24 * 60 * 60 * 100;

// A time of day as hundredths of a second since midnight, or nothing when
// the text is not one. Full-width digits, colons and points (typed with a
// Japanese input method) are taken as narrow ones.
std::optional<int> parseTimeOfDay(QStringView text);

// H:MM:SS.hh (hours without a leading zero: 9:05:07.30).
QString timeOfDayText(int hundredths);

// One competitor's line of the sheet; -1 is a time not taken.
struct HandTime {
    int start = -1;
    int finish = -1;

    // The net time in hundredths: finish minus start, across midnight when
    // the finish is earlier on the clock than the start (a run does not last
    // a day). 0 when a time was not taken or both are the same.
    int net() const;
    friend bool operator==(const HandTime&, const HandTime&) = default;
};

// The sheet of one run: bib -> times. Bibs without any time are not kept.
using HandTimes = std::map<int, HandTime>;

// The sheet of `run` in an event folder.
QString handTimesPath(const QString& folderPath, int run);

// Reads a sheet. A missing file is an empty sheet. A line that cannot be
// read (a bib outside 1 to 999, a time that is not a time of day, a bib
// given twice) puts "file:line: reason" into `error` and gives nothing: a
// sheet that was typed wrong is not half-trusted.
HandTimes readHandTimes(const QString& path, QString* error);

// Writes the sheet of `run` whole: beside the old file, flushed, then
// renamed over it, so a failure leaves the old sheet as it was. Creates the
// handtimes folder. Throws store::StoreError naming the file.
void writeHandTimes(const QString& path, int run, const HandTimes& times);

}  // namespace ginrei::timing
