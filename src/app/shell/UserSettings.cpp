/*
 * Reads and writes the last event folder and the timer port in a QSettings store named ginrei, for
 * both organisation and application. The port is trimmed when it is written and again when it is
 * read.
 */
#include "app/shell/UserSettings.h"

#include <QSettings>

namespace ginrei::app {

namespace {

const QString kFolderKey = QStringLiteral("data/lastFolder");
const QString kPortKey = QStringLiteral("timing/port");

QSettings settings() {
    return QSettings(QStringLiteral("ginrei"), QStringLiteral("ginrei"));
}

}  // namespace

QString UserSettings::lastFolder() {
    return settings().value(kFolderKey).toString();
}

void UserSettings::rememberFolder(const QString& folder) {
    QSettings s = settings();
    s.setValue(kFolderKey, folder);
}

QString UserSettings::port() {
    return settings().value(kPortKey).toString().trimmed();
}

void UserSettings::rememberPort(const QString& port) {
    QSettings s = settings();
    s.setValue(kPortKey, port.trimmed());
}

}  // namespace ginrei::app
