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

// Positions 5 to 7: three digits, leading blanks allowed ("042", " 42").
bool readBib(QByteArrayView frame, int* bib) {
    int value = 0;
    bool seenDigit = false;
    for (int pos = 5; pos <= 7; ++pos) {
        const char c = at(frame, pos);
        if (isDigit(c)) {
            value = value * 10 + (c - '0');
            seenDigit = true;
        } else if (c != ' ' || seenDigit) {
            return false;
        }
    }
    *bib = value;
    return seenDigit;
}

}  // namespace

FrameDecodeResult decodeFrame(QByteArrayView frame) {
    FrameDecodeResult result;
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
        result.rejection = FrameRejection::Malformed;
        return result;
    }
    if (f.isFinish()) {
        for (int pos : {12, 14, 15, 17, 18}) {
            if (!isDigit(at(body, pos))) {
                result.rejection = FrameRejection::Malformed;
                return result;
            }
        }
        // The separators: a digit here means a character was lost before
        // it and the digits have moved up.
        for (int pos : {13, 16}) {
            if (pos > body.size() || isDigit(at(body, pos))) {
                result.rejection = FrameRejection::Malformed;
                return result;
            }
        }
        f.minute = QString(QChar::fromLatin1(at(body, 12)));
        const char seconds[] = {at(body, 14), at(body, 15), '.', at(body, 17), at(body, 18)};
        f.seconds = QString::fromLatin1(seconds, 5);
    }
    return result;
}

QString describeFrame(const DecodedFrame& frame) {
    QString text = QString(frame.channel) + u'\t' + QString::number(frame.bib);
    if (frame.isFinish())
        text += u'\t' + frame.minute + u':' + frame.seconds;
    return text;
}

}  // namespace ginrei::timing
