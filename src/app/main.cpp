#include "app/shell/AppContext.h"
#include "app/shell/DirectTiming.h"
#include "app/shell/FolderScreen.h"
#include "app/shell/MainWindow.h"
#include "app/shell/MessageBoxMessenger.h"
#include "core/store/Platform.h"
#include "live/LiveSwitch.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QTextStream>

namespace {

// The program's command line.
struct Options {
    QCommandLineParser parser;
    QCommandLineOption help;
    QCommandLineOption port{QStringLiteral("port"),
                            QStringLiteral("Serial device of the race timer."),
                            QStringLiteral("DEVICE")};
    QCommandLineOption folder{QStringLiteral("folder"),
                              QStringLiteral("Open this event folder at once."),
                              QStringLiteral("PATH")};
    QCommandLineOption timing{
        QStringLiteral("timing"),
        QStringLiteral("With --folder: go straight to the timing screen of the first run, "
                       "with reception running.")};
    QCommandLineOption serve{
        QStringLiteral("serve"),
        QStringLiteral("Serve live results to browsers on the network at PORT once an event "
                       "folder is open."),
        QStringLiteral("PORT")};

    Options() : help(parser.addHelpOption()) {
        parser.setApplicationDescription(
            QStringLiteral("Timing and paperwork of an alpine ski race"));
        parser.addOptions({port, folder, timing, serve});
    }
};

}  // namespace

int main(int argc, char** argv) {
    // A write past the file-size limit fails and is reported instead of
    // ending the program.
    ginrei::store::platform::reportOverLimitWrites();
    {
        // Help and bad options are answered before the window system is
        // reached, so that `ginrei --help` works without a display. Options
        // this parser does not know (those of Qt itself) are left to the
        // full parse below.
        QCoreApplication core(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("ginrei"));
        Options early;
        if (early.parser.parse(QCoreApplication::arguments()) && early.parser.isSet(early.help))
            early.parser.showHelp(0);
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ginrei"));
    Options options;
    QCommandLineParser& parser = options.parser;
    parser.process(app);

    // The start-up values are set by the session's constructor.
    ginrei::Session session;
    session.workingFolder = QDir::currentPath();

    // The live results server outlives every screen; --serve asks for it
    // as soon as a folder is open.
    ginrei::live::LiveSwitch liveResults;
    if (parser.isSet(options.serve)) {
        bool ok = false;
        const uint servePort = parser.value(options.serve).toUInt(&ok);
        if (!ok || servePort < 1 || servePort > 65535) {
            QTextStream(stderr) << "ginrei: --serve needs a port from 1 to 65535\n";
            return 2;
        }
        liveResults.setPort(static_cast<quint16>(servePort));
        liveResults.setWanted(true);
    }

    ginrei::app::ScreenRegistry registry;
    ginrei::app::registerAllScreens(registry);
    ginrei::app::MessageBoxMessenger messenger;
    ginrei::app::MainWindow window(session, messenger, registry, parser.value(options.port));
    messenger.setParent(&window);
    window.context().liveResults = &liveResults;
    QObject::connect(&window, &ginrei::app::MainWindow::quitRequested, &app, &QApplication::quit,
                     Qt::QueuedConnection);

    window.show(ginrei::app::ScreenId::Folder);
    if (parser.isSet(options.folder)) {
        // Opened as the folder screen opens it: this program becomes the
        // folder's one writer, or it says who is.
        if (!ginrei::app::openEventForWriting(session, messenger, parser.value(options.folder)))
            return 1;
        if (liveResults.wanted()) {
            QString error;
            if (!liveResults.start(session.folder.path(), &error))
                messenger.inform(error);
        }
        window.show(ginrei::app::ScreenId::Start);
        if (parser.isSet(options.timing))
            ginrei::app::openTimingAtOnce(session, messenger, window);
    }
    window.show();
    return app.exec();
}
