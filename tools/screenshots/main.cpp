/*
 * Command-line tool that opens the main window at 1366x738 over a scratch working folder and a
 * scratch event folder, steps through the shell's screens and saves a PNG of each with a painted
 * title bar. Screens are reached with show, push and pop, and with buttons clicked by object name.
 * Messages go to a collector instead of modal boxes and are printed at the end. The exit code is 1
 * when the output folder cannot be made, a scratch folder is not valid or a picture fails to save,
 * and 2 on a wrong argument count.
 */
#include "app/shell/MainWindow.h"
#include "core/shell/Shell.h"
#include "core/store/SessionStore.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QTabWidget>
#include <QDir>
#include <QEventLoop>
#include <QPainter>
#include <QPixmap>
#include <QRadioButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

namespace {

using namespace ginrei;
using namespace ginrei::app;

// Collects messages instead of stopping the run with a modal box.
class CollectingMessenger : public Messenger {
public:
    // Every question is answered with no, so no dialog waits for a user during the run.
    void inform(const QString& text) override { messages << text; }
    bool askYesNo(const QString& text) override {
        messages << text;
        return false;
    }
    QStringList messages;
};

// Runs a local event loop for `ms` milliseconds so that layouts, paints and queued signals finish
// before a grab; the single-shot timer, with the loop as its context, quits it.
void settle(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Shows every screen of the shell and the event setup over a scratch event
// folder and saves one PNG per screen into `outputFolder` (created when
// missing), for checking the screens' look and fit on a 1366x768 display.
int saveScreenshots(const QString& outputFolder) {
    QTextStream err(stderr);
    if (!QDir().mkpath(outputFolder)) {
        err << "cannot create " << outputFolder << Qt::endl;
        return 1;
    }
    QTemporaryDir work;
    QTemporaryDir event;
    if (!work.isValid() || !event.isValid()) {
        err << "cannot create a scratch folder" << Qt::endl;
        return 1;
    }

    Session session;
    session.workingFolder = work.path();
    CollectingMessenger messenger;
    ScreenRegistry registry;
    registerAllScreens(registry);
    MainWindow window(session, messenger, registry);
    // The whole screen of a 1366x768 laptop, less a title bar.
    window.resize(1366, 738);
    window.show();

    int failures = 0;
    // Each shot waits 250 ms, grabs the window, puts a 30-pixel bar with the window title above
    // it, and reports when the window's minimum size hint exceeds 1366x768. That size report is
    // not counted as a failure.
    auto shoot = [&](const QString& name) {
        settle(250);
        const QString file = QDir(outputFolder).filePath(name + QStringLiteral(".png"));
        // Xvfb has no window manager to draw the caption: a title bar is
        // drawn above the window's picture, in the window's own font.
        const QPixmap body = window.grab();
        const int barHeight = 30;
        QPixmap picture(body.width(), body.height() + barHeight);
        picture.fill(QColor(0x2b, 0x4a, 0x7a));
        {
            QPainter p(&picture);
            p.setPen(Qt::white);
            QFont f = window.font();
            f.setPointSizeF(f.pointSizeF() * 1.1);
            p.setFont(f);
            p.drawText(QRect(8, 0, body.width() - 16, barHeight), Qt::AlignVCenter | Qt::AlignLeft,
                       window.windowTitle());
            p.drawPixmap(0, barHeight, body);
        }
        if (!picture.save(file)) {
            err << "cannot save " << file << Qt::endl;
            ++failures;
        }
        const QSize need = window.minimumSizeHint();
        if (need.width() > 1366 || need.height() > 768) {
            err << name << ": needs " << need.width() << "x" << need.height() << Qt::endl;
        }
    };
    // A button that is not found is skipped without a message, so the following shot shows the
    // screen unchanged.
    auto click = [&](const QString& objectName) {
        if (auto* b = window.findChild<QAbstractButton*>(objectName))
            b->click();
    };

    window.show(ScreenId::Folder);
    shoot(QStringLiteral("01_folder"));

    // Opening the event folder needs the write access of a held lock, so the lock on the scratch
    // event folder is acquired first, with a label naming this tool.
    session.folderLock.acquire(event.path(), QStringLiteral("ginrei --screenshots"));
    store::openEventFolder(session, session.folderLock.writeAccess());
    window.show(ScreenId::Start);
    shoot(QStringLiteral("02_start"));
    click(QStringLiteral("helpc"));
    shoot(QStringLiteral("03_start_help"));

    window.push(ScreenId::FileInit);
    shoot(QStringLiteral("04_file_init"));
    window.pop();

    window.show(ScreenId::Settings);
    shoot(QStringLiteral("05_settings_points"));
    // Clicking ポイント_1 switches the settings screen to its other page for the score shot; ポイント_0
    // switches it back before moving on.
    click(QStringLiteral("ポイント_1"));
    shoot(QStringLiteral("06_settings_score"));
    click(QStringLiteral("ポイント_0"));
    window.push(ScreenId::NormalClasses);
    shoot(QStringLiteral("07_normal_classes"));
    window.pop();
    window.push(ScreenId::RangeClasses);
    shoot(QStringLiteral("08_range_classes"));
    window.pop();

    window.show(ScreenId::Menu1);
    shoot(QStringLiteral("09_menu_one_run"));
    window.show(ScreenId::Menu2);
    shoot(QStringLiteral("10_menu_two_runs"));
    window.show(ScreenId::PreRaceMenu);
    shoot(QStringLiteral("11_menu_pre_race"));
    window.show(ScreenId::CompetitionMenu);
    shoot(QStringLiteral("12_menu_competition"));
    window.show(ScreenId::Run1Menu);
    shoot(QStringLiteral("13_menu_run1"));
    window.show(ScreenId::Run2Menu);
    shoot(QStringLiteral("14_menu_run2"));

    // The event conditions screen of a two-run giant slalom, tab by tab,
    // with the prefecture list and the forerunner assistant open.
    session.eventRuns = EventRuns::Two;
    session.settings.disciplineOption = 3;  // giant slalom
    // Run count, discipline and menu mode are set on the session before the screens are shown, so
    // the conditions screen is built for this kind of event.
    session.menuMode = Phase::PreRaceTwoRuns;
    window.show(ScreenId::PreRaceMenu);
    window.push(ScreenId::EventConditions);
    if (auto* tabs = window.findChild<QTabWidget*>(QStringLiteral("タブ"))) {
        // One picture per tab, numbered from 1: 15_conditions_tab1, 15_conditions_tab2 and so on.
        for (int t = 0; t < tabs->count(); ++t) {
            tabs->setCurrentIndex(t);
            shoot(QStringLiteral("15_conditions_tab%1").arg(t + 1));
        }
        tabs->setCurrentIndex(0);
        if (auto* box = window.findChild<QWidget*>(QStringLiteral("NA_0"))) {
            box->setFocus();
            // F4 is sent to the focused NA_0 field to open the prefecture list for the next shot.
            QKeyEvent f4(QEvent::KeyPress, Qt::Key_F4, Qt::NoModifier);
            QApplication::sendEvent(box, &f4);
            shoot(QStringLiteral("16_conditions_prefectures"));
        }
        tabs->setCurrentIndex(2);
        click(QStringLiteral("設定補助"));
        // The assistant is its own dialog, so it is grabbed alone, without the painted title bar,
        // and then closed.
        if (auto* assistant = window.findChild<QDialog*>(QStringLiteral("前走者設定補助画面"))) {
            settle(250);
            const QString file =
                QDir(outputFolder).filePath(QStringLiteral("17_conditions_assistant.png"));
            if (!assistant->grab().save(file)) {
                err << "cannot save " << file << Qt::endl;
                ++failures;
            }
            assistant->close();
        }
    }

    window.show(ScreenId::Folder);
    // Called while the QTemporaryDir objects are still alive; they remove their folders when this
    // function returns.
    shell::leaveDataFolder(session);
    for (const QString& m : messenger.messages) err << "message: " << m << Qt::endl;
    return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    // Exactly one argument is expected, the output folder; anything else prints the usage and
    // exits with 2.
    if (args.size() != 2) {
        QTextStream(stderr) << "usage: ginrei-screenshots OUTPUT_FOLDER\n";
        return 2;
    }
    return saveScreenshots(args.at(1));
}
