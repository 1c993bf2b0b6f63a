/*
 * Gives tests a temporary folder with helpers to read, write and check files by name. It also
 * builds byte fields for event files: padded Shift-JIS text, little-endian 16-bit integers and
 * 32-bit floats.
 */
#include "TempFolder.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <cstring>
#include <stdexcept>

namespace ginrei::test {

TempFolder::TempFolder() {
    // Throws so that no test runs against a folder that was never created.
    if (!dir_.isValid())
        throw std::runtime_error("cannot create a temporary folder");
}

QString TempFolder::file(const QString& name) const {
    return QDir(path()).filePath(name);
}

QByteArray TempFolder::read(const QString& name) const {
    QFile f(file(name));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

void TempFolder::write(const QString& name, const QByteArray& bytes) const {
    QFile f(file(name));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("cannot write");
    f.write(bytes);
}

bool TempFolder::exists(const QString& name) const {
    return QFile::exists(file(name));
}

QStringList eventFolderFiles() {
    return {QStringLiteral("Master.dat"),
            QStringLiteral("kurasu.dat"),
            QStringLiteral("Startlist.dat"),
            QStringLiteral("Racefile.dat"),
            QStringLiteral("Soppou.dat"),
            QStringLiteral("total.dat"),
            QStringLiteral("buwake1jyuni.dat"),
            QStringLiteral("sintyoku.dat"),
            QStringLiteral("tyakujyun1"),
            QStringLiteral("tyakujyun2"),
            QStringLiteral("jikan"),
            QStringLiteral("jikan2")};
}

QByteArray sjis(const char* utf8, int width) {
    QStringEncoder enc("windows-31j");
    QByteArray b = enc.encode(QString::fromUtf8(utf8));
    // A negative width keeps the encoded length; otherwise the text is cut or space-padded, e.g. 6
    // bytes at width 8 gain 2 spaces.
    if (width >= 0) {
        if (b.size() > width)
            b.truncate(width);
        b.append(width - b.size(), ' ');
    }
    return b;
}

QByteArray le16(int value) {
    QByteArray b(2, '\0');
    // Low byte first: 300 gives 0x2C then 0x01.
    b[0] = static_cast<char>(value & 0xFF);
    b[1] = static_cast<char>((value >> 8) & 0xFF);
    return b;
}

QByteArray lef32(float value) {
    quint32 u;
    // Copies the float's bits into an integer so they can be emitted low byte first on any host.
    std::memcpy(&u, &value, 4);
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i) b[i] = static_cast<char>((u >> (8 * i)) & 0xFF);
    return b;
}

}  // namespace ginrei::test
