#pragma once

#include <QString>

namespace ginrei::app {

// Which serial port the timer is on. The choice made on the timing
// settings screen is remembered in the user's settings (it belongs to the
// PC, not to the event folder); without one the platform's first serial
// port is used. A port given on the command line (--port) wins over both.
class PortSetting {
public:
    // The port the timing screen opens.
    static QString effectivePort(const QString& portOverride);
    // The remembered choice, or an empty text.
    static QString remembered();
    static void remember(const QString& port);
};

}  // namespace ginrei::app
