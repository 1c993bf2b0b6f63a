#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QChar>
#include <QString>
#include <QTime>

namespace ginrei::timing {

// The characters of the exchange with the timer.
inline constexpr unsigned char PollChar = 0xC1;      // poll, echoed by the timer
inline constexpr unsigned char EventWaiting = 0x40;  // status bit: a frame follows
inline constexpr unsigned char Etx = 0x03;           // last character of a frame
// A frame has at most this many positions, ETX included.
inline constexpr int MaxFramePositions = 23;

// One event as the timer reports it.
struct DecodedFrame {
    QChar channel;    // 'S' start, '1' finish run 1, '2' finish run 2, 'D' did not finish
    QChar code;       // position 4, kept but not used
    int bib = 0;      // positions 5 to 7
    QString minute;   // position 12 (finish frames only, else empty); a blank reads "0"
    QString seconds;  // positions 14, 15, '.', 17, 18 (finish frames only, else empty)
    // The characters as received, ETX included, for the timing journal;
    // empty for a frame made up in the program. Not part of the event:
    // equal events compare equal whatever their bytes.
    QByteArray raw;

    bool isFinish() const { return channel == u'1' || channel == u'2'; }
    friend bool operator==(const DecodedFrame& a, const DecodedFrame& b) {
        return a.channel == b.channel && a.code == b.code && a.bib == b.bib &&
               a.minute == b.minute && a.seconds == b.seconds;
    }
};

// Why a frame was not turned into an event.
enum class FrameRejection {
    None,            // decoded
    NoEtx,           // no ETX came: the frame was given up after a silence
    TooLong,         // more than MaxFramePositions positions before the ETX
    UnknownChannel,  // position 3 is not S, 1, 2 or D (dropped silently)
    BadBib,          // positions 5 to 7 hold no number
    BadTime,         // a time position is not a digit (nor, for the minute, a blank)
    LengthChanged,   // not as long as the frames this timer sends (judged by the link)
};

struct FrameDecodeResult {
    FrameRejection rejection = FrameRejection::None;
    DecodedFrame frame;  // valid when rejection is None

    bool ok() const { return rejection == FrameRejection::None; }
};

// Decodes the characters of one frame: position 1 first (the character
// after the status character), ETX last. Pure: no state, no I/O.
//
// Only the positions that carry the event are read; whatever the timer puts
// in the others (8 to 11, 13, 16, 19 on) is ignored. The bib is a number of
// up to three digits anywhere in positions 5 to 7 with blanks around it
// ("042", " 42", "42 "); a finish needs digits at positions 14, 15, 17 and 18
// and a digit or a blank (0 minutes) at position 12. A frame that fails is
// BadBib or BadTime: it cannot be trusted and changes nothing.
FrameDecodeResult decodeFrame(QByteArrayView frame);

// The text used for a frame in logs and on the command line: "S", "1", "2"
// or "D", the bib, and for a finish the time as M:SS.hh.
QString describeFrame(const DecodedFrame& frame);

// A frame that arrived but cannot be trusted: what was received and what
// the read positions hold, for the operator to judge and, if it was a
// finish, to enter the time by hand.
struct FrameAlarm {
    FrameRejection reason = FrameRejection::None;
    QByteArray raw;   // the characters received, ETX included when it came
    QString channel;  // position 3 as read (empty when missing)
    int bib = 0;      // the number in positions 5 to 7, 0 when there is none
    QString minute;   // position 12 as read, a blank as "0"
    QString seconds;  // positions 14, 15, '.', 17, 18 as read
    QTime timeOfDay;  // when the frame was given up or read
};

// The alarm for `frame`, its positions read as far as they go; characters
// that cannot be shown read as '?'.
FrameAlarm frameAlarm(QByteArrayView frame, FrameRejection reason, QTime timeOfDay);

// The received characters as printable text: bytes outside 0x20..0x7E as
// \xHH (ETX is \x03).
QString escapedFrame(QByteArrayView frame);

// The alarm on one line for the command line: time of day, reason, the
// bib and time as read, the raw frame.
QString describeAlarm(const FrameAlarm& alarm);

}  // namespace ginrei::timing
