#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace ginrei::store {

// Code page 932 (Shift_JIS as Windows writes it) for the fixed-width text
// fields of the data files.
namespace cp932 {

// True for the bytes that open a double-byte character.
constexpr bool isLeadByte(unsigned char b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// True for the bytes that may close a double-byte character.
constexpr bool isTrailByte(unsigned char b) {
    return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC);
}

// Encodes `text` as exactly `width` bytes: left-aligned, padded with blanks,
// cut to the width at a character boundary (a double-byte character that
// does not fit whole is left out and its first byte becomes a blank).
// Characters that Linux input methods type under another code point than
// the one cp932 maps (〜 U+301C, − U+2212, ¥, ‖, ¬, ...) are stored as their
// cp932 forms. Throws EncodingError naming a character cp932 cannot hold.
QByteArray encodeField(const QString& text, int width);

// Encodes `text` without a width (sequential text files).
QByteArray encode(const QString& text);

// Decodes stored bytes as they are, trailing blanks included. NUL bytes
// (left by older writers and by gaps in a file) read as blanks, and a lone
// lead byte (at the end: half of a cut character) is dropped. A single byte
// that no cp932 character uses reads as U+001A, an unused double-byte code
// as ・ (U+30FB); either can be stored again.
QString decode(QByteArrayView bytes);

// The number of bytes `text` takes in cp932 (after the same mapping as
// encodeField); throws EncodingError like encodeField.
int byteLength(const QString& text);

}  // namespace cp932
}  // namespace ginrei::store
