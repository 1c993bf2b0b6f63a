#include "app/shell/AppContext.h"
#include "app/shell/DirectTiming.h"
#include "app/shell/FolderScreen.h"
#include "app/shell/MainWindow.h"
#include "app/announcer/FinishAnnouncerWindow.h"
#include "app/announcer/StartAnnouncerWindow.h"
#include "app/shell/MessageBoxMessenger.h"
#include "core/store/Platform.h"
#include "live/LiveSwitch.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QScreen>
#include <QTextStream>
#include <QTranslator>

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
    QCommandLineOption announcers{
        QStringLiteral("announcers"),
        QStringLiteral("With --timing: show the start and finish announcer windows too.")};
    QCommandLineOption serve{
        QStringLiteral("serve"),
        QStringLiteral("Serve live results to browsers on the network at PORT once an event "
                       "folder is open."),
        QStringLiteral("PORT")};

    Options() : help(parser.addHelpOption()) {
        parser.setApplicationDescription(
            QStringLiteral("Timing and paperwork of an alpine ski race"));
        parser.addOptions({port, folder, timing, serve, announcers});
    }
};

// The two announcer windows over the timing screen, moved to the right of
// the main window where the desktop reaches that far (a second screen).
void showAnnouncersBeside(ginrei::app::MainWindow& window) {
    ginrei::app::TimingViews& views = window.timingViews();
    views.showAnnouncerDisplays(true, true);
    const QRect desktop = window.screen()->virtualGeometry();
    int x = window.frameGeometry().right() + 1;
    for (QWidget* w : {static_cast<QWidget*>(views.existingStartWindow()),
                       static_cast<QWidget*>(views.existingFinishWindow())}) {
        if (x + w->frameGeometry().width() > desktop.right() + 1)
            break;
        w->move(x, window.y());
        x += w->frameGeometry().width();
    }
}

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
    // Qt's own texts (the Yes/No/OK/Cancel of the message boxes, the file
    // dialogs) in Japanese, like every text of the program.
    QTranslator qtTexts;
    if (qtTexts.load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"),
                     QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTexts);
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
    if (parser.isSet(options.announcers) &&
        window.currentId() == static_cast<int>(ginrei::app::ScreenId::Timing))
        showAnnouncersBeside(window);
    return app.exec();
}
