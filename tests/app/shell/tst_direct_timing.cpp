// Straight from the event folder to the timing screen with reception
// running, as the demo opens: a newcomer sees finishes arrive without
// finding the menus, and the menus' gates still hold.

#include "../FakeNavigator.h"
#include "../ScreenTest.h"
#include "../SimulatedTimer.h"
#include "EventRecords.h"
#include "RecordingMessenger.h"
#include "TempFolder.h"
#include "app/shell/DirectTiming.h"
#include "app/shell/MainWindow.h"
#include "core/store/SessionStore.h"
#include "UnlockedFolder.h"

#include <QGroupBox>
#include <QLabel>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace ginrei;

namespace {

// A one-run event of three competitors on bibs 1 to 3, set up and, when
// `startListRegistered`, with its start list registered.
struct ReadyEvent {
    explicit ReadyEvent(bool startListRegistered) {
        ginrei::test::openEventFolder(session, dir.path());
        for (int i = 1; i <= 3; ++i) test::enterCompetitor(session.folder, i, QStringLiteral("0"));
        session.folder.clearTimeData();
        session.folder.saveEventSettings(store::EventSettings{});  // one run, no classes
        store::ProgressRecord progress;
        progress.timeDataCleared = 1;
        progress.settingsSaved = 1;
        progress.startListRegistered = startListRegistered ? 1 : 0;
        session.folder.saveProgress(progress);
    }
    test::TempFolder dir;
    Session session;
    test::RecordingMessenger messages;
};

}  // namespace

class DirectTimingTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { test::keepSettingsIn(settingsDir.path()); }

    void finishesArriveOnTheTimingScreen() {
        ReadyEvent e(true);
        e.dir.write(QStringLiteral("race.txt"), "S 2\n1 2 0:58.30\nwait 60\n");
        test::SimulatedTimer sim;
        QVERIFY(sim.start(e.dir.file(QStringLiteral("race.txt"))));
        app::ScreenRegistry registry;
        app::registerAllScreens(registry);
        app::MainWindow window(e.session, e.messages, registry, sim.device());
        window.show(app::ScreenId::Start);
        QVERIFY(app::openTimingAtOnce(e.session, e.messages, window));
        QCOMPARE(window.currentId(), int(app::ScreenId::Timing));
        QCOMPARE(e.session.menuMode, Phase::OneRun);
        QWidget* screen = window.current();
        QTRY_COMPARE(test::child<QGroupBox>(screen, QStringLiteral("Frame6"))->title(),
                     QStringLiteral("データを受信中です。"));
        QTRY_COMPARE_WITH_TIMEOUT(test::child<QLabel>(screen, QStringLiteral("ゼッケン"))->text(),
                                  QStringLiteral("2"), 15000);
        QCOMPARE(e.session.folder.loadRace(2).run1Time, QStringLiteral("058.30 "));
        QVERIFY(e.messages.messages.isEmpty());
    }

    void withoutARegisteredStartListNothingOpens() {
        ReadyEvent e(false);
        test::FakeNavigator navigator;
        QVERIFY(!app::openTimingAtOnce(e.session, e.messages, navigator));
        QCOMPARE(e.messages.messages.size(), 1);  // the menus' refusal
        QVERIFY(navigator.shown.isEmpty());
        QVERIFY(navigator.requests.isEmpty());
    }

private:
    QTemporaryDir settingsDir;
};

QTEST_MAIN(DirectTimingTest)
#include "tst_direct_timing.moc"
