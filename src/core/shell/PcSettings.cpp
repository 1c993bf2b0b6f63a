/*
 * Keeps this PC's user values (last folder, timer port, time-sheet paper) in the per-user
 * QSettings store under "ginrei"/"ginrei". Every getter and setter opens its own handle, so the
 * calls need no order and share no state beyond the stored values.
 */
#include "core/shell/PcSettings.h"

#include "core/timing/TimerLink.h"

#include <QSettings>

namespace ginrei::shell {

namespace {

const QString kFolderKey = QStringLiteral("data/lastFolder");
const QString kPortKey = QStringLiteral("timing/port");
const QString kSheetPaperKey = QStringLiteral("timing/timeSheetPaper");

// Each call returns a fresh handle; setters hold it in a local so the value is written out when
// that handle is destroyed.
QSettings settings() {
    return QSettings(QStringLiteral("ginrei"), QStringLiteral("ginrei"));
}

}  // namespace

QString PcSettings::lastFolder() {
    return settings().value(kFolderKey).toString();
}

void PcSettings::rememberFolder(const QString& folder) {
    QSettings s = settings();
    s.setValue(kFolderKey, folder);
}

QString PcSettings::timerPort() {
    return settings().value(kPortKey).toString().trimmed();
}

void PcSettings::rememberTimerPort(const QString& port) {
    QSettings s = settings();
    s.setValue(kPortKey, port.trimmed());
}

// Example: an override of " COM3 " yields "COM3"; an all-blank override falls through to the
// remembered port, and then to the platform default.
QString PcSettings::effectiveTimerPort(const QString& portOverride) {
    if (!portOverride.trimmed().isEmpty())
        return portOverride.trimmed();
    const QString chosen = timerPort();
    return chosen.isEmpty() ? timing::TimerLink::defaultPortName() : chosen;
}

// Any stored text other than exactly "A4", including no value at all, reads as A5.
reports::PaperSize PcSettings::timeSheetPaper() {
    return settings().value(kSheetPaperKey).toString() == u"A4" ? reports::PaperSize::A4
                                                                : reports::PaperSize::A5;
}

void PcSettings::rememberTimeSheetPaper(reports::PaperSize paper) {
    QSettings s = settings();
    s.setValue(kSheetPaperKey,
               paper == reports::PaperSize::A4 ? QStringLiteral("A4") : QStringLiteral("A5"));
}

}  // namespace ginrei::shell
