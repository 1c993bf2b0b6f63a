/*
 * Keeps at most one live server running, restarts it when the folder or port changes, and turns
 * its bound port into URLs a browser can open.
 */
#include "live/LiveSwitch.h"

namespace ginrei::live {

bool LiveSwitch::start(const QString& folderPath, QString* error) {
    // Already serving this folder on the port asked for: leave it running.
    if (server_ && folder_ == folderPath && server_->port() == port_)
        return true;
    // Frees the old server's port before the new one binds it; if the new start fails, the switch
    // stays off.
    stop();
    auto server = std::make_unique<LiveServer>(folderPath);
    if (!server->start(QHostAddress::Any, port_, error))
        return false;
    server_ = std::move(server);
    folder_ = folderPath;
    return true;
}

void LiveSwitch::stop() {
    server_.reset();
    folder_.clear();
}

QStringList LiveSwitch::addresses() const {
    if (!server_)
        return {};
    QStringList hosts = lanAddresses();
    // With no LAN address, the loopback address still gives one URL for this machine.
    if (hosts.isEmpty())
        hosts << QStringLiteral("127.0.0.1");
    QStringList urls;
    for (const QString& host : hosts)
        urls << QStringLiteral("http://%1:%2/").arg(host).arg(server_->port());
    return urls;
}

}  // namespace ginrei::live
