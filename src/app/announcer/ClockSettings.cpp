/*
 * Finds and starts the desktop's date and time settings, and falls back to telling the operator to
 * set the PC clock by hand. clockSettingsCommand takes the program lookup as a parameter, so its
 * search can run without a real PATH. openClockSettings passes QStandardPaths::findExecutable to
 * it and reports any failure through the Messenger.
 */
#include "app/announcer/ClockSettings.h"

#include "core/Messenger.h"

#include <QProcess>
#include <QStandardPaths>

namespace ginrei::app {

std::optional<ClockSettingsCommand> clockSettingsCommand(
    const std::function<QString(const QString&)>& findProgram) {
#ifdef Q_OS_WIN
    (void)findProgram;
    return ClockSettingsCommand{QStringLiteral("control.exe"), {QStringLiteral("timedate.cpl")}};
#else
    // The settings of the common desktops, each opened on its date and
    // time page.
    const ClockSettingsCommand candidates[] = {
        {QStringLiteral("gnome-control-center"), {QStringLiteral("datetime")}},
        {QStringLiteral("systemsettings"), {QStringLiteral("kcm_clock")}},
        {QStringLiteral("xfce4-datetime-settings"), {}},
        {QStringLiteral("time-admin"), {}},
    };
    // The candidates are tried in the order listed, and the first one found wins. Its full path
    // replaces the bare name, while its arguments are kept.
    for (const ClockSettingsCommand& c : candidates) {
        const QString path = findProgram(c.program);
        if (!path.isEmpty())
            return ClockSettingsCommand{path, c.arguments};
    }
    return std::nullopt;
#endif
}

QString setClockByHandMessage() {
    return QStringLiteral(
        "このPCでは日付と時刻の設定を開けませんでした。\n"
        "OSの日付と時刻の設定（管理者の権限が要ることがあります）で、"
        "PCの時計を大会の時計に合わせてください。");
}

void openClockSettings(Messenger& messenger) {
    const auto command = clockSettingsCommand(
        [](const QString& name) { return QStandardPaths::findExecutable(name); });
    // A missing program and a program that fails to start both lead to the same hand-setting
    // message. startDetached means this window never waits for the settings program.
    if (!command || !QProcess::startDetached(command->program, command->arguments))
        messenger.inform(setClockByHandMessage());
}

}  // namespace ginrei::app
