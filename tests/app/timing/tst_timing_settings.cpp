// The timing settings screen: the reception and time-sheet choices, where
// its buttons lead, and the remembered port.

#include "../FakeNavigator.h"
#include "RecordingMessenger.h"
#include "../ScreenTest.h"
#include "app/timing/PortSetting.h"
#include "core/timing/TimerLink.h"
#include "app/timing/TimingSettingsScreen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace ginrei;
using test::child;
using test::click;

namespace {

struct Fixture {
    explicit Fixture(QString portOverride = {})
        : context{session, messages, navigator, portOverride} {}
    Session session;
    test::RecordingMessenger messages;
    test::FakeNavigator navigator;
    app::AppContext context;
};

}  // namespace

class TimingSettingsTest : public QObject {
    Q_OBJECT
private slots:
    // Before every test function, settings go to the temporary folder and are cleared, so a port
    // remembered by one test cannot reach the next.
    void init() {
        test::keepSettingsIn(settingsDir.path());
        QSettings(QStringLiteral("ginrei"), QStringLiteral("ginrei")).clear();
    }

    // Each row runs the test once: with reception left ticked, and with it unticked.
    void executeOpensTheTimingScreenWithTheReceptionChosen_data() {
        QTest::addColumn<bool>("ticked");
        QTest::newRow("受信開始") << true;
        QTest::newRow("受信しない") << false;
    }
    void executeOpensTheTimingScreenWithTheReceptionChosen() {
        QFETCH(bool, ticked);
        Fixture f;
        auto sheets = std::make_shared<app::TimeSheetChoices>();
        app::TimingSettingsScreen screen(f.context, sheets);
        screen.show();
        auto* check = child<QCheckBox>(&screen, QStringLiteral("受信チェック"));
        // The box starts ticked, so one click unticks it for the row that wants no reception.
        QVERIFY(check->isChecked());
        if (!ticked)
            click(&screen, QStringLiteral("受信チェック"));
        click(&screen, QStringLiteral("個票オプション_0"));
        QVERIFY(sheets->automatic);  // at once, before 実行
        click(&screen, QStringLiteral("設定ボタン_0"));
        QCOMPARE(f.navigator.lastShown(), app::ScreenId::Timing);
        // The open request carries the box's state as it was when 設定ボタン_0 was clicked; this path
        // never asks for corrections only.
        QCOMPARE(f.navigator.requests.last().startReception, ticked);
        QVERIFY(!f.navigator.requests.last().timingCorrectionOnly);
    }

    // 設定ボタン_1 leads to the menu of the session's menu mode: 2, 4 and 5 give the competition,
    // first-run and second-run menus.
    void backReturnsToTheMenuOfThePhase() {
        const struct {
            int menuMode;
            app::ScreenId menu;
        } cases[] = {{2, app::ScreenId::CompetitionMenu},
                     {4, app::ScreenId::Run1Menu},
                     {5, app::ScreenId::Run2Menu}};
        for (const auto& c : cases) {
            // A fresh fixture for each case, so the navigator's last screen comes from this click
            // alone.
            Fixture f;
            f.session.menuMode = phaseFromNumber(c.menuMode).value();
            app::TimingSettingsScreen screen(f.context);
            click(&screen, QStringLiteral("設定ボタン_1"));
            QCOMPARE(f.navigator.lastShown(), c.menu);
        }
    }

    // Three stages share the settings folder: a typed port is stored, a new screen shows it, and a
    // command-line port overrides it without being stored.
    void portChoiceIsRememberedAndCommandLineWins() {
        {
            Fixture f;
            app::TimingSettingsScreen screen(f.context);
            auto* port = child<QComboBox>(&screen, QStringLiteral("ポート選択"));
            QCOMPARE(port->currentText(), timing::TimerLink::defaultPortName());
            port->setCurrentText(QStringLiteral("/dev/pts/7"));  // a path that is not listed
            // Clicking 設定ボタン_0 is what stores the chosen port; choosing it in the box alone is not
            // enough here.
            click(&screen, QStringLiteral("設定ボタン_0"));
        }
        // With no port given on the command line, the effective port is the remembered one.
        QCOMPARE(app::PortSetting::effectivePort(QString()), QStringLiteral("/dev/pts/7"));
        {
            Fixture f;
            app::TimingSettingsScreen screen(f.context);
            QCOMPARE(child<QComboBox>(&screen, QStringLiteral("ポート選択"))->currentText(),
                     QStringLiteral("/dev/pts/7"));
        }
        // The fixture's argument plays the port given on the command line.
        Fixture f(QStringLiteral("/dev/ttyUSB3"));
        app::TimingSettingsScreen screen(f.context);
        auto* port = child<QComboBox>(&screen, QStringLiteral("ポート選択"));
        QCOMPARE(port->currentText(), QStringLiteral("/dev/ttyUSB3"));
        // The box is disabled while a command-line port is in force.
        QVERIFY(!port->isEnabled());
        click(&screen, QStringLiteral("設定ボタン_0"));
        // --port is for this run only: the remembered choice stays.
        QCOMPARE(app::PortSetting::remembered(), QStringLiteral("/dev/pts/7"));
    }

private:
    // One folder serves every test function; init clears what it holds.
    QTemporaryDir settingsDir;
};

QTEST_MAIN(TimingSettingsTest)
#include "tst_timing_settings.moc"
