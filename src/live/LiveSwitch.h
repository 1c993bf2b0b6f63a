#pragma once

#include "live/LiveServer.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace ginrei::live {

// The program's one live results server, switched on and off from the
// timing settings screen or by --serve at start-up. Owned by main() and
// outliving every screen, so leaving the settings screen keeps it serving.
class LiveSwitch {
public:
    static constexpr quint16 DefaultPort = 8080;

    // The port the next start uses (--serve PORT, or what was typed last).
    quint16 port() const { return port_; }
    void setPort(quint16 port) { port_ = port; }
    // --serve: start as soon as an event folder is open.
    bool wanted() const { return wanted_; }
    void setWanted(bool wanted) { wanted_ = wanted; }

    // Serves `folderPath` on every address at port(); a running server on
    // another folder or port is stopped first. False with `error` set when
    // the port cannot be opened.
    bool start(const QString& folderPath, QString* error);
    void stop();
    bool isOn() const { return server_ != nullptr; }
    const QString& folder() const { return folder_; }

    // "http://address:port/" for each LAN address of this machine (the
    // loopback address when there is none); empty while off.
    QStringList addresses() const;

private:
    quint16 port_ = DefaultPort;
    bool wanted_ = false;
    QString folder_;
    std::unique_ptr<LiveServer> server_;
};

}  // namespace ginrei::live
