#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace ginrei::test {

// A fresh, empty folder for one test, removed afterwards.
class TempFolder {
public:
    TempFolder();
    QString path() const { return dir_.path(); }
    QString file(const QString& name) const;
    // Whole content of a file in the folder (empty when missing).
    QByteArray read(const QString& name) const;
    // Writes a file in the folder whole.
    void write(const QString& name, const QByteArray& bytes) const;
    bool exists(const QString& name) const;

private:
    QTemporaryDir dir_;
};

// The twelve files an event folder is made of, each created empty when a
// folder is first opened (the optional lists ken.dat and tiiki.dat apart).
QStringList eventFolderFiles();

// Bytes of a cp932 text padded with blanks to `width` (for hand-written
// fixtures; the test states the bytes, not the code under test).
QByteArray sjis(const char* utf8, int width = -1);
// Little-endian 16-bit integer bytes.
QByteArray le16(int value);
// Little-endian float32 bytes.
QByteArray lef32(float value);

}  // namespace ginrei::test
