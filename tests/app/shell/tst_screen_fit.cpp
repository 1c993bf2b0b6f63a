// Every screen of the program on a laptop: in the main window at the size a
// maximised window has on a 1366x768 and on a 1024x768 display, every
// enabled control lies wholly inside the visible area. A screen that needs
// more room than that grows the window past the display, or leaves a
// button where the user cannot reach it.

#include "EventRecords.h"
#include "RecordingMessenger.h"
#include "../ScreenTest.h"
#include "TempFolder.h"
#include "UnlockedFolder.h"
#include "app/shell/AppContext.h"
#include "app/shell/MainWindow.h"
#include "core/store/SessionStore.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>

using namespace ginrei;
using app::ScreenId;

namespace {

// A two-run event with ten classes (the most the timing screen shows
// buttons for) and long class names, 30 competitors.
void makeEvent(Session& session, const QString& folder) {
    test::openEventFolder(session, folder);
    store::EventSettings settings;
    settings.eventName = QStringLiteral("第５０回ぎんれい杯ジュニアアルペンスキー大会");
    settings.runsOption = 1;
    settings.classOption = 1;
    settings.disciplineOption = 3;
    session.folder.saveEventSettings(settings);
    for (int k = 1; k <= 10; ++k) {
        store::ClassRecord c;
        c.className = QStringLiteral("中学男子%1組").arg(QChar(u'Ａ' + k - 1));
        session.folder.saveClass(k, c);
    }
    for (int bib = 1; bib <= 30; ++bib)
        test::enterCompetitor(session.folder, bib, QString::number(1 + bib % 10));
    session.settings = settings;
    session.eventRuns = EventRuns::Two;
    session.activeClassMode = ClassOption::Normal;
    store::buildClassTable(session);
}

// The controls a user works with: buttons, boxes, lists and grids.
bool isControl(const QWidget* w) {
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLineEdit*>(w) ||
           qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
           qobject_cast<const QAbstractItemView*>(w) || qobject_cast<const QTabBar*>(w);
}

// The part of `w` that can be seen: its rectangle cut by every widget it
// lies in, up to the window, in the window's coordinates.
QRect seenPart(const QWidget* w, const QWidget* window) {
    QRect seen(w->mapTo(window, QPoint(0, 0)), w->size());
    for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
        seen &= QRect(p->mapTo(window, QPoint(0, 0)), p->size());
    return seen & window->rect();
}

// Names of the enabled, shown controls of `window` that are cut off.
QStringList cutOff(const QWidget* window) {
    QStringList cut;
    for (const QWidget* w : window->findChildren<QWidget*>()) {
        if (!isControl(w) || !w->isVisible() || !w->isEnabled() || w->size().isEmpty())
            continue;
        const QRect whole(w->mapTo(window, QPoint(0, 0)), w->size());
        if (seenPart(w, window) != whole) {
            cut << QStringLiteral("%1 (%2) at %3,%4 %5x%6")
                       .arg(w->objectName(), QString::fromLatin1(w->metaObject()->className()))
                       .arg(whole.x())
                       .arg(whole.y())
                       .arg(whole.width())
                       .arg(whole.height());
        }
    }
    return cut;
}

}  // namespace

class ScreenFitTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { test::keepSettingsIn(settingsDir.path()); }

    void everyScreenFitsALaptop_data() {
        QTest::addColumn<QSize>("client");
        // A maximised window's inside: the display less a panel and the
        // title bar.
        QTest::newRow("1366x768") << QSize(1366, 768 - 70);
        QTest::newRow("1024x768") << QSize(1024, 768 - 70);
    }

    void everyScreenFitsALaptop() {
        QFETCH(QSize, client);
        test::TempFolder work, event;
        Session session;
        session.workingFolder = work.path();
        makeEvent(session, event.path());
        test::RecordingMessenger messages;
        app::ScreenRegistry registry;
        app::registerAllScreens(registry);
        app::MainWindow window(session, messages, registry,
                               QStringLiteral("/nonexistent/ttyTIMER"));
        window.resize(client);
        window.show();
        const struct {
            ScreenId id;
            Phase phase;
        } screens[] = {
            {ScreenId::Folder, Phase::PreRaceTwoRuns},
            {ScreenId::Start, Phase::PreRaceTwoRuns},
            {ScreenId::FileInit, Phase::PreRaceTwoRuns},
            {ScreenId::Settings, Phase::PreRaceTwoRuns},
            {ScreenId::NormalClasses, Phase::PreRaceTwoRuns},
            {ScreenId::RangeClasses, Phase::PreRaceTwoRuns},
            {ScreenId::Menu1, Phase::PreRaceTwoRuns},
            {ScreenId::Menu2, Phase::PreRaceTwoRuns},
            {ScreenId::PreRaceMenu, Phase::PreRaceTwoRuns},
            {ScreenId::CompetitionMenu, Phase::OneRun},
            {ScreenId::Run1Menu, Phase::Run1},
            {ScreenId::Run2Menu, Phase::Run2},
            {ScreenId::Registration, Phase::PreRaceTwoRuns},
            {ScreenId::Import, Phase::PreRaceTwoRuns},
            {ScreenId::StartList, Phase::PreRaceTwoRuns},
            {ScreenId::TimingSettings, Phase::Run2},
            {ScreenId::Timing, Phase::Run2},
            {ScreenId::EventConditions, Phase::PreRaceTwoRuns},
            {ScreenId::PrintOptions, Phase::Run2},
            {ScreenId::SecondRunOrder, Phase::Run1},
            {ScreenId::Penalty, Phase::Run2},
        };
        for (const auto& s : screens) {
            if (!registry.has(s.id))
                continue;
            session.menuMode = s.phase;
            window.show(s.id);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
            const QString name = window.current() ? window.current()->objectName() : QString();
            QVERIFY2(window.size() == client, qPrintable(QStringLiteral("%1 makes the window %2x%3")
                                                             .arg(name)
                                                             .arg(window.width())
                                                             .arg(window.height())));
            const QStringList cut = cutOff(&window);
            QVERIFY2(cut.isEmpty(),
                     qPrintable(name + QStringLiteral(": ") + cut.join(QStringLiteral("; "))));
        }
        window.show(ScreenId::Folder);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

private:
    QTemporaryDir settingsDir;
};

// The offscreen platform's screen is 800x600 unless told otherwise: a
// larger one, so that the window is never made smaller than the sizes
// tried.
int main(int argc, char** argv) {
    const QString config = QDir::temp().filePath(QStringLiteral("ginrei_screen_fit.json"));
    QFile file(config);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        file.write(R"({"screens": [{"name": "laptop", "x": 0, "y": 0, "width": 1920,
                       "height": 1080, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
        file.close();
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toLocal8Bit());
    }
    QApplication app(argc, argv);
    ScreenFitTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_screen_fit.moc"
