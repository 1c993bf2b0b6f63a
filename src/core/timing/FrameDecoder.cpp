/*
 * Turns the characters of one timer frame into a DecodedFrame or into the reason it was refused,
 * and builds the alarm and log texts for frames of either kind. decodeFrame checks length, then
 * ETX, then channel, then bib, then (for finishes only) the time, and stops at the first failure.
 * Positions are read 1-based through at(), which gives 0 past the end, so a short frame fails a
 * check instead of reading out of range. frameAlarm reads the same positions leniently whatever
 * the frame's fault, and describeAlarm with escapedFrame renders the result for the command line.
 */
#include "core/timing/FrameDecoder.h"

namespace ginrei::timing {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Character at 1-based position `pos`, or 0 past the end.
char at(QByteArrayView frame, int pos) {
    return pos >= 1 && pos <= frame.size() ? frame[pos - 1] : '\0';
}

// Positions 5 to 7: up to three digits with blanks before or after them
// ("042", " 42", "42 ", " 4 "). A blank between digits, or anything else,
// is no bib.
bool readBib(QByteArrayView frame, int* bib) {
    // Blanks are skipped, digits taken, blanks skipped again, and the field is a bib only when
    // this walks past position 7: " 4 " gives 4, while "4 2" stops at position 7 on the '2' after
    // the blank and is refused, and "   " has no digit.
    int pos = 5;
    while (pos <= 7 && at(frame, pos) == ' ') ++pos;
    int value = 0;
    bool seenDigit = false;
    while (pos <= 7 && isDigit(at(frame, pos))) {
        value = value * 10 + (at(frame, pos) - '0');
        seenDigit = true;
        ++pos;
    }
    while (pos <= 7 && at(frame, pos) == ' ') ++pos;
    if (pos <= 7 || !seenDigit)
        return false;
    *bib = value;
    return true;
}

// The leading number of positions 5 to 7, for an alarm.
int bibAsRead(QByteArrayView frame) {
    // Unlike readBib this stops at the first non-digit and never fails: "4x2" gives 4 and a blank
    // field gives 0, so the alarm shows whatever number led the field.
    int value = 0;
    int pos = 5;
    while (pos <= 7 && at(frame, pos) == ' ') ++pos;
    while (pos <= 7 && isDigit(at(frame, pos))) value = value * 10 + (at(frame, pos++) - '0');
    return value;
}

// Bytes outside printable ASCII become '?', so an alarm built from a corrupt frame stays
// printable.
QChar shown(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u >= 0x20 && u < 0x7F ? QChar::fromLatin1(c) : QChar(u'?');
}

bool timeReadable(QByteArrayView body) {
    const char minute = at(body, 12);
    if (!isDigit(minute) && minute != ' ')
        return false;
    // Positions 13 and 16, around the seconds, are not checked; a frame too short to reach
    // position 18 fails because at() gives 0 there.
    for (int pos : {14, 15, 17, 18}) {
        if (!isDigit(at(body, pos)))
            return false;
    }
    return true;
}

// The content of a frame: everything before its ETX (the whole frame when
// none came).
QByteArrayView bodyOf(QByteArrayView frame) {
    if (!frame.isEmpty() && static_cast<unsigned char>(frame.back()) == Etx)
        return frame.first(frame.size() - 1);
    return frame;
}

QString minuteAsRead(QByteArrayView body) {
    const char c = at(body, 12);
    if (c == '\0')
        return {};
    return c == ' ' ? QStringLiteral("0") : QString(shown(c));
}

QString secondsAsRead(QByteArrayView body) {
    if (body.size() < 14)
        return {};
    QString s;
    for (int pos : {14, 15}) s += pos <= body.size() ? shown(at(body, pos)) : QChar(u'?');
    s += u'.';
    for (int pos : {17, 18}) s += pos <= body.size() ? shown(at(body, pos)) : QChar(u'?');
    return s;
}

}  // namespace

FrameDecodeResult decodeFrame(QByteArrayView frame) {
    FrameDecodeResult result;
    // Length is checked before the ETX, so an overlong frame reports TooLong whether or not it
    // ended in ETX.
    if (frame.size() > MaxFramePositions) {
        result.rejection = FrameRejection::TooLong;
        return result;
    }
    if (frame.isEmpty() || static_cast<unsigned char>(frame.back()) != Etx) {
        result.rejection = FrameRejection::NoEtx;
        return result;
    }
    // The ETX itself is not content: a position holding it was never sent.
    const QByteArrayView body = frame.first(frame.size() - 1);

    const char channel = at(body, 3);
    if (channel != 'S' && channel != '1' && channel != '2' && channel != 'D') {
        result.rejection = FrameRejection::UnknownChannel;
        return result;
    }
    DecodedFrame& f = result.frame;
    f.channel = QChar::fromLatin1(channel);
    f.code = QChar::fromLatin1(at(body, 4));
    if (!readBib(body, &f.bib)) {
        result.rejection = FrameRejection::BadBib;
        return result;
    }
    if (f.isFinish()) {
        if (!timeReadable(body)) {
            result.rejection = FrameRejection::BadTime;
            return result;
        }
        // A timer that blanks a leading zero sends a blank minute: 0 minutes.
        f.minute = minuteAsRead(body);
        f.seconds = secondsAsRead(body);
    }
    // raw is taken from frame, not body, so it keeps the ETX.
    f.raw = frame.toByteArray();
    return result;
}

QString describeFrame(const DecodedFrame& frame) {
    QString text = QString(frame.channel) + u'\t' + QString::number(frame.bib);
    if (frame.isFinish())
        text += u'\t' + frame.minute + u':' + frame.seconds;
    return text;
}

FrameAlarm frameAlarm(QByteArrayView frame, FrameRejection reason, QTime timeOfDay) {
    FrameAlarm a;
    a.reason = reason;
    a.raw = frame.toByteArray();
    a.timeOfDay = timeOfDay;
    const QByteArrayView body = bodyOf(frame);
    // The channel is set only when position 3 was received, which lets describeAlarm show "-" in
    // its place.
    if (body.size() >= 3)
        a.channel = QString(shown(at(body, 3)));
    a.bib = bibAsRead(body);
    a.minute = minuteAsRead(body);
    a.seconds = secondsAsRead(body);
    return a;
}

QString escapedFrame(QByteArrayView frame) {
    QString text;
    for (char c : frame) {
        const auto u = static_cast<unsigned char>(c);
        // The backslash itself is escaped as well, so a frame holding a literal "\x03" cannot be
        // mistaken for one holding the ETX byte.
        if (u >= 0x20 && u < 0x7F && c != '\\')
            text += QChar::fromLatin1(c);
        else
            text += QStringLiteral("\\x%1").arg(u, 2, 16, QChar(u'0'));
    }
    return text;
}

QString describeAlarm(const FrameAlarm& a) {
    const char* why = "";
    switch (a.reason) {
        case FrameRejection::NoEtx:
            why = "frame incomplete";
            break;
        case FrameRejection::TooLong:
            why = "frame too long";
            break;
        case FrameRejection::BadBib:
            why = "bib unreadable";
            break;
        case FrameRejection::BadTime:
            why = "time unreadable";
            break;
        case FrameRejection::LengthChanged:
            why = "frame length differs from this timer's frames";
            break;
        case FrameRejection::UnknownChannel:
            why = "channel unknown";
            break;
        case FrameRejection::None:
            why = "frame";
            break;
    }
    QString text =
        QStringLiteral("alarm %1 %2: channel %3 bib %4")
            .arg(a.timeOfDay.toString(QStringLiteral("HH:mm:ss")), QString::fromLatin1(why),
                 a.channel.isEmpty() ? QStringLiteral("-") : a.channel)
            .arg(a.bib);
    if (!a.seconds.isEmpty())
        text += QStringLiteral(" time %1:%2").arg(a.minute, a.seconds);
    text += QStringLiteral(" frame \"%1\"").arg(escapedFrame(a.raw));
    return text;
}

}  // namespace ginrei::timing
