#include "app/timing/PortSetting.h"

#include "core/timing/TimerLink.h"

#include <QSettings>

namespace ginrei::app {

namespace {
const QString kKey = QStringLiteral("timing/port");

QSettings settings() {
    return QSettings(QStringLiteral("ginrei"), QStringLiteral("ginrei"));
}
}  // namespace

QString PortSetting::effectivePort(const QString& portOverride) {
    if (!portOverride.trimmed().isEmpty())
        return portOverride.trimmed();
    const QString chosen = remembered();
    return chosen.isEmpty() ? timing::TimerLink::defaultPortName() : chosen;
}

QString PortSetting::remembered() {
    return settings().value(kKey).toString().trimmed();
}

void PortSetting::remember(const QString& port) {
    QSettings s = settings();
    s.setValue(kKey, port.trimmed());
}

}  // namespace ginrei::app
