// The live results switch on the timing settings screen: it starts and
// stops the server, shows the address to open, and reports a port that
// cannot be opened.

#include "../../app/FakeNavigator.h"
#include "../../app/ScreenTest.h"
#include "../LiveClient.h"
#include "../LiveFixture.h"
#include "RecordingMessenger.h"
#include "app/timing/TimingSettingsScreen.h"
#include "live/LiveSwitch.h"
#include "UnlockedFolder.h"

#include <QCheckBox>
#include <QLabel>
#include <QSpinBox>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

using namespace ginrei;
using test::child;

namespace {

// Listening on port 0 lets the system pick a free port, which is read back. The probe closes when
// it goes out of scope, so the port is free only as of that moment.
quint16 freePort() {
    QTcpServer probe;
    probe.listen(QHostAddress::Any, 0);
    return probe.serverPort();
}

// Builds a temporary event folder holding a one-run race and a LiveSwitch on a fresh port, then
// points the context at that switch so the screen and the test drive the same server. The members
// the context refers to are declared before it, so they already exist when its initialiser runs.
struct Fixture {
    Fixture() : context{session, messages, navigator, {}} {
        session.folder = store::EventFolder(dir.path());
        ginrei::test::openFolderFiles(session.folder);
        test::writeOneRunRace(session.folder);
        live.setPort(freePort());
        context.liveResults = &live;
    }
    test::TempFolder dir;
    Session session;
    test::RecordingMessenger messages;
    test::FakeNavigator navigator;
    live::LiveSwitch live;
    app::AppContext context;
};

}  // namespace

class LiveSwitchTest : public QObject {
    Q_OBJECT
private slots:
    // Runs before every test slot, so each test reads and writes its settings in this object's
    // temporary folder.
    void init() { test::keepSettingsIn(settingsDir.path()); }

    // The first screen lives in an inner block, so the test can check that the server outlives it.
    void switchStartsAndStopsTheServerAndShowsTheAddress() {
        Fixture f;
        const quint16 port = f.live.port();
        {
            app::TimingSettingsScreen screen(f.context);
            screen.show();
            auto* check = child<QCheckBox>(&screen, QStringLiteral("速報配信チェック"));
            auto* address = child<QLabel>(&screen, QStringLiteral("速報アドレス"));
            QVERIFY(!check->isChecked());
            QCOMPARE(child<QSpinBox>(&screen, QStringLiteral("速報ポート"))->value(), int(port));

            // One click starts the server. While it runs, the address label ends in ":port/" and
            // the port box is disabled. The fixture's race answers on /api/ranking/2.
            check->click();
            QVERIFY(f.live.isOn());
            QVERIFY(check->isChecked());
            QVERIFY2(address->text().contains(QStringLiteral(":%1/").arg(port)),
                     qPrintable(address->text()));
            QVERIFY(!child<QSpinBox>(&screen, QStringLiteral("速報ポート"))->isEnabled());
            QCOMPARE(test::get(port, "/api/ranking/2").status(), 200);
        }
        // Leaving the screen keeps the server; the next visit shows it on.
        QCOMPARE(test::get(port, "/").status(), 200);
        app::TimingSettingsScreen again(f.context);
        auto* check = child<QCheckBox>(&again, QStringLiteral("速報配信チェック"));
        QVERIFY(check->isChecked());
        check->click();
        QVERIFY(!f.live.isOn());
        // Status 0 stands for no answer at all, as opposed to an HTTP error.
        QCOMPARE(test::get(port, "/").status(), 0);  // nobody listens any more
        QVERIFY(f.messages.messages.isEmpty());
    }

    // The occupier holds the port first, so starting fails. The switch and the check box both stay
    // off, and exactly one message naming the port reaches the messenger.
    void aPortInUseIsReportedAndTheSwitchStaysOff() {
        Fixture f;
        QTcpServer occupier;
        QVERIFY(occupier.listen(QHostAddress::Any, 0));
        f.live.setPort(occupier.serverPort());
        app::TimingSettingsScreen screen(f.context);
        auto* check = child<QCheckBox>(&screen, QStringLiteral("速報配信チェック"));
        check->click();
        QVERIFY(!f.live.isOn());
        QVERIFY(!check->isChecked());
        QCOMPARE(f.messages.messages.size(), 1);
        QVERIFY(f.messages.messages[0].contains(QString::number(occupier.serverPort())));
    }

    // Marking the switch as wanted before the screen exists makes the screen's constructor start
    // the server on the session's folder.
    void serveAskedAtStartUpStartsOnTheOpenFolder() {
        Fixture f;
        f.live.setWanted(true);
        app::TimingSettingsScreen screen(f.context);
        QVERIFY(f.live.isOn());
        QCOMPARE(f.live.folder(), f.dir.path());
        QVERIFY(child<QCheckBox>(&screen, QStringLiteral("速報配信チェック"))->isChecked());
    }

private:
    QTemporaryDir settingsDir;
};

QTEST_MAIN(LiveSwitchTest)
#include "tst_live_switch.moc"
