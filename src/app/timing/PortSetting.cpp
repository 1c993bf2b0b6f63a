#include "app/timing/PortSetting.h"

#include "app/shell/UserSettings.h"
#include "core/timing/TimerLink.h"

namespace ginrei::app {

QString PortSetting::effectivePort(const QString& portOverride) {
    if (!portOverride.trimmed().isEmpty())
        return portOverride.trimmed();
    const QString chosen = remembered();
    return chosen.isEmpty() ? timing::TimerLink::defaultPortName() : chosen;
}

QString PortSetting::remembered() {
    return UserSettings::port();
}

void PortSetting::remember(const QString& port) {
    UserSettings::rememberPort(port);
}

}  // namespace ginrei::app
