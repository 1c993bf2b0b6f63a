#pragma once

#include <QString>
#include <QStringList>

namespace ginrei::timing {

// The lock file a serial port is opened under on Unix-like systems
// (LCK..NAME in the system's lock folder): whoever opens the port writes
// its process number into it and removes it on closing. A program killed
// at the wrong moment leaves it behind, and one left empty (killed before
// it wrote its number) keeps the port closed to everyone for half a
// minute.
struct PortLock {
    enum class State {
        None,     // no lock file for the port
        Removed,  // a lock left behind (empty, or its process gone) was removed
        Held,     // a running process holds the port
        Stuck,    // a lock left behind that could not be removed
    };
    State state = State::None;
    QString path;    // the lock file
    qint64 pid = 0;  // the process it names, when it names one
    QString reason;  // why a lock left behind could not be removed

    // What the user should do when the port stays locked; empty otherwise.
    QString advice() const;
};

// Looks at the lock file of the port `portName` (/dev/ttyS0 or ttyS0) in
// `lockFolders` (the system's lock folders when empty) and removes it when
// it was left behind: empty for a second or more, or naming a process of
// this machine that is gone. Windows keeps no such files: State::None.
PortLock releaseStalePortLock(const QString& portName, const QStringList& lockFolders = {});

}  // namespace ginrei::timing
