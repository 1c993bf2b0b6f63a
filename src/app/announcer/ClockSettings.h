#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace ginrei {
class Messenger;
}

namespace ginrei::app {

// A program that opens the desktop's date and time settings.
struct ClockSettingsCommand {
    QString program;
    QStringList arguments;
};

// The date and time settings of the desktop the program runs on: the
// control panel item on Windows; on other desktops the first settings
// program found on the PATH (`findProgram` gives a program's full path, or
// empty when it is not installed). Nothing when there is none.
std::optional<ClockSettingsCommand> clockSettingsCommand(
    const std::function<QString(const QString&)>& findProgram);

// What to do where no settings can be opened.
QString setClockByHandMessage();

// 大会時間設定: opens the date and time settings so that the operator can
// set the PC clock to the race clock, or says how to set it.
void openClockSettings(Messenger& messenger);

}  // namespace ginrei::app
