#pragma once

#include <QString>

namespace ginrei::app {

// What the program remembers for the user between starts: the last event
// folder and the timer's serial port. Both belong to the user on this PC,
// not to an event, so they live in the user's configuration folder (the
// ginrei settings of QSettings), never in the working folder, which may be
// read-only and whose old 60-byte record cuts long paths short.
class UserSettings {
public:
    // The last event folder opened, or an empty text.
    static QString lastFolder();
    static void rememberFolder(const QString& folder);

    // The serial port chosen on the timing settings screen, or an empty text.
    static QString port();
    static void rememberPort(const QString& port);
};

}  // namespace ginrei::app
