#include "app/shell/AppContext.h"
#include "app/shell/FolderScreen.h"
#include "app/shell/MainWindow.h"
#include "app/shell/MessageBoxMessenger.h"
#include "app/shell/Screenshots.h"
#include "core/store/Platform.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QTextStream>

int main(int argc, char** argv) {
    // A write past the file-size limit fails and is reported instead of
    // ending the program.
    ginrei::store::platform::reportOverLimitWrites();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ginrei"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Timing and paperwork of an alpine ski race"));
    parser.addHelpOption();
    const QCommandLineOption port(QStringLiteral("port"),
                                  QStringLiteral("Serial device of the race timer."),
                                  QStringLiteral("DEVICE"));
    const QCommandLineOption folder(QStringLiteral("folder"),
                                    QStringLiteral("Open this event folder at once."),
                                    QStringLiteral("PATH"));
    const QCommandLineOption screenshots(
        QStringLiteral("screenshots"),
        QStringLiteral("Save a picture of every shell and setup screen into DIR and exit."),
        QStringLiteral("DIR"));
    parser.addOptions({port, folder, screenshots});
    parser.process(app);

    if (parser.isSet(screenshots))
        return ginrei::app::saveScreenshots(parser.value(screenshots));

    // The start-up values are set by the session's constructor.
    ginrei::Session session;
    session.workingFolder = QDir::currentPath();

    ginrei::app::ScreenRegistry registry;
    ginrei::app::registerAllScreens(registry);
    ginrei::app::MessageBoxMessenger messenger;
    ginrei::app::MainWindow window(session, messenger, registry, parser.value(port));
    messenger.setParent(&window);
    QObject::connect(&window, &ginrei::app::MainWindow::quitRequested, &app, &QApplication::quit,
                     Qt::QueuedConnection);

    window.show(ginrei::app::ScreenId::Folder);
    if (parser.isSet(folder)) {
        // Opened as the folder screen opens it: this program becomes the
        // folder's one writer, or it says who is.
        if (!ginrei::app::openEventForWriting(session, messenger, parser.value(folder)))
            return 1;
        window.show(ginrei::app::ScreenId::Start);
    }
    window.show();
    return app.exec();
}
