#pragma once

#include "core/reports/Page.h"

#include <QString>

namespace ginrei::shell {

// What this PC remembers for its user between starts: the last event
// folder and the serial port of the race timer. Both belong to the user on
// this PC, not to an event, so they live in the user's configuration folder
// (QSettings "ginrei"/"ginrei"; on Linux $XDG_CONFIG_HOME/ginrei/ginrei.conf),
// never in the working folder, which may be read-only and whose old 60-byte
// record cuts long paths short. The program and ginrei-cli read the same
// settings.
class PcSettings {
public:
    // The last event folder opened, or an empty text.
    static QString lastFolder();
    static void rememberFolder(const QString& folder);

    // The timer's port chosen on the timing settings screen, or an empty
    // text.
    static QString timerPort();
    static void rememberTimerPort(const QString& port);

    // The port reception opens: `portOverride` (--port) when one is given,
    // else the remembered one, else the platform's first serial port.
    static QString effectiveTimerPort(const QString& portOverride);

    // The paper of the time sheets chosen on the timing screen (個票サイズ),
    // A5 until one is chosen; `ginrei-cli print timesheet` prints on it
    // unless told otherwise.
    static reports::PaperSize timeSheetPaper();
    static void rememberTimeSheetPaper(reports::PaperSize paper);
};

}  // namespace ginrei::shell
