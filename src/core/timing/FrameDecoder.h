#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QChar>
#include <QString>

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
    QString minute;   // position 12 (finish frames only, else empty)
    QString seconds;  // positions 14, 15, '.', 17, 18 (finish frames only, else empty)

    bool isFinish() const { return channel == u'1' || channel == u'2'; }
    friend bool operator==(const DecodedFrame&, const DecodedFrame&) = default;
};

// Why a frame was not turned into an event.
enum class FrameRejection {
    None,            // decoded
    NoEtx,           // the frame does not end with ETX
    TooLong,         // more than MaxFramePositions positions
    UnknownChannel,  // position 3 is not S, 1, 2 or D (dropped silently)
    Malformed,       // a position that is read does not hold what it must
};

struct FrameDecodeResult {
    FrameRejection rejection = FrameRejection::None;
    DecodedFrame frame;  // valid when rejection is None

    bool ok() const { return rejection == FrameRejection::None; }
};

// Decodes the characters of one frame: position 1 first (the character
// after the status character), ETX last. Pure: no state, no I/O.
//
// Only the positions that carry the event are read. Because a character
// lost on the line moves every later character up one position, the read
// positions are checked before anything is believed: the bib must be three
// digits (leading blanks allowed), and a finish frame must hold digits at
// positions 12, 14, 15, 17 and 18 and separators (non-digits) at 13 and
// 16. A frame that fails is Malformed and changes nothing.
FrameDecodeResult decodeFrame(QByteArrayView frame);

// The text used for a frame in logs and on the command line: "S", "1", "2"
// or "D", the bib, and for a finish the time as M:SS.hh.
QString describeFrame(const DecodedFrame& frame);

}  // namespace ginrei::timing
