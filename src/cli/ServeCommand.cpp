/*
 * Implements `serve`: it checks the folder, the port and the optional bind address, then starts a
 * live results server on the folder. It prints one URL per host the server can be reached at and
 * then runs the Qt event loop, whose return value becomes the exit code. No folder lock is taken
 * anywhere on this path.
 */
#include "cli/Arguments.h"
#include "cli/Commands.h"
#include "cli/Output.h"

#include "live/LiveServer.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHostAddress>
#include <cstdio>

namespace ginrei::cli {
namespace {

const char kServeUsage[] =
    "usage: ginrei-cli serve FOLDER --port PORT [--bind ADDRESS]\n"
    "\n"
    "Serves the live results of the event in FOLDER to browsers on the local\n"
    "network until stopped (Ctrl+C). Read-only: the folder is never written\n"
    "and takes no lock, so it runs beside the program that does the timing.\n"
    "  --port PORT     the TCP port to listen on (1-65535)\n"
    "  --bind ADDRESS  listen on this address only (default: every address)\n";

// Returns 2 for every argument problem; a server that fails to start returns 1 instead.
int usage(const QString& why) {
    put(stderr, QStringLiteral("ginrei-cli serve: %1 (see ginrei-cli serve --help)\n").arg(why));
    return 2;
}

}  // namespace

int runServe(const QStringList& args) {
    const QCommandLineOption portOption(QStringLiteral("port"), QString(), QStringLiteral("PORT"));
    const QCommandLineOption bindOption(QStringLiteral("bind"), QString(),
                                        QStringLiteral("ADDRESS"));
    CommandArguments arguments(QStringLiteral("ginrei-cli serve"), {portOption, bindOption});
    switch (arguments.parse(args, 1)) {
        case CommandArguments::Outcome::Parsed:
            break;
        case CommandArguments::Outcome::Help:
            std::fputs(kServeUsage, stdout);
            return 0;
        case CommandArguments::Outcome::UnknownArgument:
            return usage(
                QStringLiteral("unexpected argument '%1'").arg(arguments.unknownArgument()));
        case CommandArguments::Outcome::MissingValue:
            return usage(QStringLiteral("%1 needs a value").arg(arguments.optionWithoutValue()));
    }
    const QString folder = arguments.positional(0);
    const QString portText = arguments.value(portOption);
    const QString bindText = arguments.value(bindOption);
    if (folder.isEmpty())
        return usage(QStringLiteral("expected FOLDER"));
    if (portText.isEmpty())
        return usage(QStringLiteral("expected --port PORT"));
    bool ok = false;
    // ok is false for text that is not an unsigned number, and the range check rules out 0 and
    // anything above 16 bits, so the cast below cannot wrap: 70000 is refused here rather than
    // becoming port 4464.
    const uint port = portText.toUInt(&ok);
    if (!ok || port < 1 || port > 65535)
        return usage(QStringLiteral("port '%1' is not a number from 1 to 65535").arg(portText));
    // Listens on every address unless --bind is given; setAddress accepts only a numeric IP
    // address, so a host name is refused.
    QHostAddress address(QHostAddress::Any);
    if (!bindText.isEmpty() && !address.setAddress(bindText))
        return usage(QStringLiteral("'%1' is not an IP address").arg(bindText));
    if (!QFileInfo(folder).isDir()) {
        put(stderr, QStringLiteral("ginrei-cli serve: no such folder: %1\n").arg(folder));
        return 2;
    }

    live::LiveServer server(folder);
    QString error;
    if (!server.start(address, static_cast<quint16>(port), &error)) {
        put(stderr, QStringLiteral("ginrei-cli serve: %1\n").arg(error));
        return 1;
    }
    QStringList hosts = bindText.isEmpty() ? live::lanAddresses() : QStringList{bindText};
    if (hosts.isEmpty())
        hosts << QStringLiteral("127.0.0.1");
    for (const QString& host : hosts)
        put(stdout, QStringLiteral("http://%1:%2/\n").arg(host).arg(server.port()));
    // Blocks until the application quits; this relies on a QCoreApplication object already
    // existing.
    return QCoreApplication::exec();
}

}  // namespace ginrei::cli
