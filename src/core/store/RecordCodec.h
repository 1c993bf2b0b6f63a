#pragma once

#include "core/store/Cp932.h"
#include "core/store/Numbers.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <cstdint>

namespace ginrei::store {

// Every record type lists its fields once, in a `visit` member template:
//
//   template <class V> void visit(V& v) {
//       v.text({"nameKanji"}, 72, 20, nameKanji);
//       v.int16({"firstRegNo"}, 24, firstRegNo);
//   }
//
// The same list decodes, encodes and prints the record, so the byte layout
// is written down in exactly one place per record.

// A field name as the data files' documentation spells it; array fields
// carry their index as the documentation counts it ("juryName" 3 prints as
// juryName3, "scoreParameters" 0 as scoreParameters0).
struct FieldName {
    const char* base;
    int index = -1;  // -1: not an array field
    QString toString() const {
        QString s = QString::fromLatin1(base);
        if (index >= 0)
            s += QString::number(index);
        return s;
    }
};

// Reads fields out of one record's bytes. Bytes missing at the end (a
// record past the end of its file) read as zero: blank text, zero numbers.
class FieldReader {
public:
    FieldReader(QByteArrayView bytes, int size) : bytes_(bytes.toByteArray()) {
        if (bytes_.size() < size)
            bytes_.append(size - bytes_.size(), '\0');
    }
    void text(FieldName, int offset, int width, QString& value) const {
        value = cp932::decode(QByteArrayView(bytes_.constData() + offset, width));
    }
    void int16(FieldName, int offset, int16_t& value) const {
        value = readInt16(bytes_.constData() + offset);
    }
    void float32(FieldName, int offset, float& value) const {
        value = readFloat32(bytes_.constData() + offset);
    }

private:
    QByteArray bytes_;
};

// Writes fields into a record of `size` bytes (initially blanks).
class FieldWriter {
public:
    explicit FieldWriter(int size) : bytes_(size, ' ') {}
    void text(FieldName, int offset, int width, const QString& value) {
        const QByteArray b = cp932::encodeField(value, width);
        std::copy(b.begin(), b.end(), bytes_.begin() + offset);
    }
    void int16(FieldName, int offset, const int16_t& value) {
        writeInt16(bytes_.data() + offset, value);
    }
    void float32(FieldName, int offset, const float& value) {
        writeFloat32(bytes_.data() + offset, value);
    }
    const QByteArray& bytes() const { return bytes_; }

private:
    QByteArray bytes_;
};

// Collects the field names of a record type in layout order.
class FieldNameLister {
public:
    void text(FieldName n, int, int, const QString&) { names_ << n.toString(); }
    void int16(FieldName n, int, const int16_t&) { names_ << n.toString(); }
    void float32(FieldName n, int, const float&) { names_ << n.toString(); }
    const QStringList& names() const { return names_; }

private:
    QStringList names_;
};

template <class R>
QStringList fieldNames() {
    R r;
    FieldNameLister lister;
    r.visit(lister);
    return lister.names();
}

// Decodes one record; `bytes` may be shorter than the record (the missing
// end reads as zero bytes) or longer (the rest is ignored).
template <class R>
R decodeRecord(QByteArrayView bytes) {
    R r;
    FieldReader reader(bytes, R::Size);
    r.visit(reader);
    return r;
}

// Throws EncodingError when a text holds a character cp932 cannot hold.
template <class R>
QByteArray encodeRecord(const R& record) {
    FieldWriter writer(R::Size);
    const_cast<R&>(record).visit(writer);  // visit only reads through a writer
    return writer.bytes();
}

}  // namespace ginrei::store
