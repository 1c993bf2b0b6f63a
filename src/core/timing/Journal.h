#pragma once

#include "core/Phase.h"
#include "core/store/RaceRecords.h"
#include "core/timing/FrameDecoder.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QString>
#include <QTime>
#include <memory>
#include <vector>

namespace ginrei::store {
class DeferredFlush;
}

namespace ginrei::timing {

// The timing journal of an event folder: every frame received from the
// timer and every change made by hand to a time, status or gate, in the
// order they happened, kept so that a race can be rebuilt from it and a
// protest answered from the raw record.
//
// Files: `journal/YYYY-MM-DD.txt` in the event folder, one per day of the
// PC's clock, UTF-8 text, one entry per line, fields separated by one tab.
// Lines starting with '#' are comments (each file starts with a header
// describing the format). Every entry starts with the same four fields:
//
//   time of day   HH:MM:SS.zzz, when the entry was made
//   kind          F a frame applied, X a frame not trusted or not known
//                 (an alarm, an unknown channel), C a change made by hand
//   run           1 or 2, the run being timed
//   phase         the timing phase: 2 a one-run event, 4 run 1, 5 run 2
//
// then, by kind:
//
//   F  bib  "raw"                    the characters of the frame as received,
//                                    from the one after the status character
//                                    to the ETX
//   X  bib  reason  "raw"            reason: no-etx, too-long, unknown-channel,
//                                    bad-bib, bad-time, length-changed
//   C  bib  field  "old"  "new"      field: time, status or gate; the values
//                                    as stored in the race record
//   R  bib  source  "origin"  own  correction  time  neighbours
//                                    a replacement time for a competitor the
//                                    timer missed, written just before the
//                                    C entries that store it. source: backup
//                                    (a second timer's event folder, the
//                                    origin) or hand (the hand-time file);
//                                    own: his backup or hand net time;
//                                    neighbours: bib:A:replacement of each
//                                    of the ten, separated by commas. Times
//                                    are seconds with two decimals.
//
// Quoted values escape the bytes a reader could not see or that would cut
// the line as \xHH (control characters, '"', '\', and, in raw frames, every
// byte outside 0x20..0x7E); the quotes keep the blanks of a time text
// visible.
//
// Each entry is written to the file at once; sync() flushes it to the disk.
// The engine writes a frame's entry before it applies the frame and flushes
// it together with the stored time and its finish order, before the timer
// is polled again: a time kept by the disk is kept by the journal too.
struct JournalReplacement;

class Journal {
public:
    enum class Kind { Frame, Rejected, Correction, Replacement };

    explicit Journal(QString folderPath);
    ~Journal();
    Journal(const Journal&) = delete;
    Journal& operator=(const Journal&) = delete;

    // The journal folder of an event folder, and the file of one day.
    static QString directory(const QString& folderPath);
    static QString fileFor(const QString& folderPath, QDate date);

    // Append one entry to the file of the day of `when`. Throw
    // store::StoreError naming the file when it cannot be written.
    void appendFrame(const QDateTime& when, Phase phase, int bib, QByteArrayView raw);
    void appendRejected(const QDateTime& when, Phase phase, int bib, const QString& reason,
                        QByteArrayView raw);
    void appendCorrection(const QDateTime& when, Phase phase, int bib, const QString& field,
                          const QString& oldValue, const QString& newValue);
    void appendReplacement(const QDateTime& when, Phase phase, int bib,
                           const JournalReplacement& replacement);

    // Flushes what was appended since the last flush to the disk (nothing
    // to do when nothing was). Throws store::StoreError. With `deferred`
    // the flush is handed to that flush thread instead, ahead of the stored
    // time's flush, so a slow disk does not hold the screen.
    void sync(store::DeferredFlush* deferred = nullptr);
    bool hasUnsyncedEntries() const { return dirty_; }
    // For a caller that flushes the journal together with other files
    // (EventFolder::syncTogether): the path of the file to flush, taken as
    // flushed from now on; empty when nothing waits to be flushed.
    QString takeUnsyncedPath();

private:
    void appendLine(const QDateTime& when, const QByteArray& line);
    QFile& fileOfDay(QDate date);

    QString folderPath_;
    QDate openDate_;
    std::unique_ptr<QFile> file_;
    bool dirty_ = false;
};

// Where a replacement time came from and how it was reached (entry R).
// Times in hundredths of a second.
struct JournalReplacement {
    struct Neighbour {
        int bib = 0;
        int aTime = 0;
        int replacement = 0;
        friend bool operator==(const Neighbour&, const Neighbour&) = default;
    };
    QString source;  // backup or hand
    QString origin;  // the backup folder or the hand-time file
    int ownTime = 0;
    int correction = 0;
    int time = 0;
    std::vector<Neighbour> neighbours;
    friend bool operator==(const JournalReplacement&, const JournalReplacement&) = default;
};

// One entry read back from a journal file.
struct JournalEntry {
    Journal::Kind kind = Journal::Kind::Frame;
    QDate date;  // from the file name
    QTime time;
    int run = 1;
    Phase phase = Phase::OneRun;
    int bib = 0;
    QByteArray raw;  // F and X
    QString reason;  // X
    QString field;   // C: time, status or gate
    QString oldValue;
    QString newValue;
    JournalReplacement replacement;  // R
    int lineNumber = 0;
};

// Reads one journal file. A line that cannot be read is reported in
// `error` (file and line number) and ends the reading: a journal that is
// damaged is not half-trusted.
std::vector<JournalEntry> readJournalFile(const QString& path, QString* error);

// The journal files of an event folder, oldest day first.
QStringList journalFiles(const QString& folderPath);

// Every entry of an event folder's journal, oldest first.
std::vector<JournalEntry> readJournal(const QString& folderPath, QString* error);

// The bibs whose time in `run` stands as it was last typed by hand: the
// last thing that set the time was a correction, not the timer. For the
// documents that mark hand-corrected times. Bibs in ascending order. A
// journal damaged part way gives the bibs of what could be read, and says
// where in `error`.
std::vector<int> handCorrectedTimes(const QString& folderPath, int run, QString* error = nullptr);

// The name a journal gives the reason a frame was not applied.
QString rejectionName(FrameRejection reason);

// Journals the hand changes of the time, status and gate of the run of
// `phase` between two versions of bib `bib`'s race record, one entry per
// field that changed (blanks at the end do not count as a change).
void journalHandChanges(Journal& journal, const QDateTime& when, Phase phase, int bib,
                        const store::RaceRecord& before, const store::RaceRecord& after);

// Puts a journalled hand change into a race record: `field` (time, status
// or gate) of `run` takes `value`.
void applyHandChange(store::RaceRecord& race, int run, const QString& field, const QString& value);

// The text of a raw frame or a value as it stands in a journal line,
// and back. `rawBytes` escapes every byte outside 0x20..0x7E.
QByteArray journalEscape(QByteArrayView bytes, bool rawBytes);
QByteArray journalUnescape(QByteArrayView text, bool* ok);

}  // namespace ginrei::timing
