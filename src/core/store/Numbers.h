#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <cstdint>

namespace ginrei::store {

// Numbers held in text fields and in binary fields of the data files.

// The shortest decimal text of a value: 0 as "0", 12 as "12", 35.48 as
// "35.48", no exponent, no trailing zeros. The float overload gives the
// shortest text that reads back as the same 32-bit float (120.00000762939453
// as a float is "120.00001").
QString numberText(double value);
QString numberText(float value);
QString numberText(int value);

// The leading decimal number of a text: leading blanks skipped, an optional
// sign, digits, an optional point and digits. Blank or non-numeric text
// reads as 0.
double leadingNumber(QStringView text);

// Numbers typed by the user. Japanese input methods type digits, signs,
// the point and the blank in their full-width forms (０-９, ＋, －, ．, the
// ideographic space; the minus also as U+2212); they are the same numbers as
// the ASCII ones and must never read as 0.
//
// The text with those characters turned into their ASCII forms; every other
// character is left as it is.
QString narrowNumberText(QStringView text);

// The leading decimal number of a typed text, full-width forms included
// (leadingNumber of narrowNumberText).
double typedNumber(QStringView text);

// Rounds to the nearest integer, halves to the even neighbour, and keeps the
// result within the 16-bit range that the files hold.
int16_t roundToInt16(double value);

// Little-endian 16-bit integers and 32-bit IEEE floats.
int16_t readInt16(const char* p);
void writeInt16(char* p, int16_t v);
float readFloat32(const char* p);
void writeFloat32(char* p, float v);

}  // namespace ginrei::store
