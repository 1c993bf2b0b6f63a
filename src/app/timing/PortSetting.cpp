/*
 * Passes each of the three timer-port calls straight on to shell::PcSettings, which does the work.
 */
#include "app/timing/PortSetting.h"

#include "core/shell/PcSettings.h"

namespace ginrei::app {

QString PortSetting::effectivePort(const QString& portOverride) {
    return shell::PcSettings::effectiveTimerPort(portOverride);
}

QString PortSetting::remembered() {
    return shell::PcSettings::timerPort();
}

void PortSetting::remember(const QString& port) {
    shell::PcSettings::rememberTimerPort(port);
}

}  // namespace ginrei::app
