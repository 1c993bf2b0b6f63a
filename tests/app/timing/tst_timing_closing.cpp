// Closing while the timer link is busy: the timing screen closed while one
// of the boxes shown from the link is open, and the program's window closed
// during reception. Nothing may be used after it is gone (this program is
// also run under the address sanitizer), and a frame in flight is stored
// before the program ends.

#include "EventRecords.h"
#include "../FakeNavigator.h"
#include "../ScreenTest.h"
#include "../SimulatedTimer.h"
#include "RecordingMessenger.h"
#include "TempFolder.h"
#include "app/shell/MainWindow.h"
#include "app/timing/TimingScreen.h"
#include "core/store/SessionStore.h"
#include "core/timing/TimingEngine.h"
#include "UnlockedFolder.h"

#include <QTest>
#include <memory>
#include <optional>

using namespace ginrei;

namespace {

// Closes the screen (destroys it, as the program does when it leaves the
// screen) while "showing" the first box, and records every box.
class ClosingMessenger : public Messenger {
public:
    void inform(const QString& text) override {
        messages << text;
        screen.reset();
    }
    bool askYesNo(const QString& text) override {
        inform(text);
        return false;
    }

    QStringList messages;
    std::unique_ptr<app::TimingScreen> screen;
};

}  // namespace

class TimingClosingTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { test::keepSettingsIn(settingsDir.path()); }

    // Each box the timing screen shows from the link's callbacks, with the
    // screen closed while it is open. The engine has finished with the
    // frame before the box opens, so what it stores is stored all the same.
    void screenClosedWhileABoxFromTheLinkIsOpen_data() {
        QTest::addColumn<QByteArray>("script");
        QTest::addColumn<int>("menuMode");
        QTest::addColumn<bool>("pullOut");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QByteArray>("storedRace2");  // record of bib 2 afterwards

        const QByteArray untouched = QByteArray("059.00        0   0   ");
        QTest::newRow("start outside the start list")
            << QByteArray("S 9\n") << 2 << false << QStringLiteral("該当する選手はいません。")
            << untouched;
        QTest::newRow("did not finish outside the start list")
            << QByteArray("D 9\n") << 2 << false << QStringLiteral("該当する選手はいません。")
            << untouched;
        QTest::newRow("run-2 start of a competitor out in run 1")
            << QByteArray("S 1\n") << 5 << false << QStringLiteral("１本目で棄権しています。")
            << untouched;
        QTest::newRow("run-2 finish of a competitor out in run 1")
            << QByteArray("2 1 0:50.00\n") << 5 << false
            << QStringLiteral("１本目で棄権しています。") << untouched;
        QTest::newRow("finish with the finish order full")
            << QByteArray("1 2 0:58.30\n") << 2 << false << timing::finishOrderFullMessage(2)
            << QByteArray("058.30        0   0   ");
        QTest::newRow("adapter pulled out")
            << QByteArray("wait 60\n") << 2 << true << QString() << untouched;
    }
    void screenClosedWhileABoxFromTheLinkIsOpen() {
        QFETCH(QByteArray, script);
        QFETCH(int, menuMode);
        QFETCH(bool, pullOut);
        QFETCH(QString, box);
        QFETCH(QByteArray, storedRace2);

        test::TempFolder dir;
        Session session;
        ginrei::test::openEventFolder(session, dir.path());
        test::enterCompetitor(session.folder, 1, {}, {}, {});
        test::enterCompetitor(session.folder, 2, {}, {}, {});
        test::saveRace(session.folder, 1, "100.00 ", 1);  // DS in run 1
        test::saveRace(session.folder, 2, "059.00 ", 0);
        session.eventRuns = menuMode == 5 ? EventRuns::Two : EventRuns::One;
        session.menuMode = phaseFromNumber(menuMode).value();
        // A finish finds the finish order full.
        session.folder.file(store::EventFolder::FolderFile::FinishOrder1)
            .writeRange(1, QByteArray("3  1").repeated(store::EventFolder::MaxBib));

        dir.write(QStringLiteral("script.txt"), script);
        std::optional<test::SimulatedTimer> sim(std::in_place);
        QVERIFY(sim->start(dir.file(QStringLiteral("script.txt"))));
        const QString device = sim->device();
        ClosingMessenger messages;
        test::FakeNavigator navigator;
        app::AppContext context{session, messages, navigator, device};
        messages.screen = std::make_unique<app::TimingScreen>(context);
        messages.screen->open(test::receptionOn());
        messages.screen->show();
        QTRY_VERIFY(messages.screen && messages.screen->link().isRunning());

        if (pullOut)
            sim.reset();
        QTRY_VERIFY_WITH_TIMEOUT(!messages.screen, 20000);
        // Whatever the link or the engine would still do after the box
        // has its chance to run now.
        QTest::qWait(300);
        QCOMPARE(messages.messages.size(), 1);
        if (pullOut)
            QVERIFY(messages.messages.first().contains(device));
        else
            QCOMPARE(messages.messages.first(), box);
        QCOMPARE(dir.read(QStringLiteral("Racefile.dat")).mid(22, 22), storedRace2);
    }

    // Closing the program's window during reception asks first. No keeps
    // receiving; Yes lets the answer in flight be read and stored, and only
    // then does the window close.
    void closingTheWindowWhileReceiving_data() {
        QTest::addColumn<bool>("answer");
        QTest::newRow("no") << false;
        QTest::newRow("yes") << true;
    }
    void closingTheWindowWhileReceiving() {
        QFETCH(bool, answer);
        test::TempFolder dir;
        Session session;
        ginrei::test::openEventFolder(session, dir.path());
        test::enterCompetitor(session.folder, 1, {}, {}, {});
        session.eventRuns = EventRuns::One;
        session.menuMode = Phase::OneRun;

        // Every answer of the timer stops for 800 ms after its echo or
        // inside its frame, so the close comes in the middle of one.
        dir.write(QStringLiteral("race.txt"), "1 1 0:58.30\n");
        test::SimulatedTimer sim;
        QVERIFY(sim.start(dir.file(QStringLiteral("race.txt")),
                          {QStringLiteral("--pause"), QStringLiteral("800")}));
        test::RecordingMessenger messages;
        messages.answers = {answer};
        app::ScreenRegistry registry;
        app::registerTimingScreens(registry);
        auto window = std::make_unique<app::MainWindow>(session, messages, registry, sim.device());
        auto* screen = dynamic_cast<app::TimingScreen*>(
            window->show(app::ScreenId::Timing, test::receptionOn()));
        QVERIFY(screen);
        window->show();
        const auto midAnswer = [screen] {
            const auto s = screen->link().state();
            return s == timing::TimerLink::State::AwaitingStatus ||
                   s == timing::TimerLink::State::ReadingFrame;
        };
        QTRY_VERIFY_WITH_TIMEOUT(midAnswer(), 10000);

        QVERIFY(!window->close());
        QCOMPARE(messages.take(),
                 QStringList{QStringLiteral("データを受信中です。\n受信を停止して終了しますか？")});
        QVERIFY(window->isVisible());
        QVERIFY(screen->link().isRunning());
        if (!answer) {
            QVERIFY(screen->reception().isReceiving());
            QTRY_COMPARE_WITH_TIMEOUT(dir.read(QStringLiteral("Racefile.dat")).left(7),
                                      QByteArray("058.30 "), 10000);
            QVERIFY(window->isVisible());
            QVERIFY(screen->link().isRunning());
            return;
        }
        QVERIFY(!screen->reception().isReceiving());
        QTRY_VERIFY_WITH_TIMEOUT(!window->isVisible(), 10000);
        QVERIFY(!screen->link().isRunning());
        window.reset();  // the program ends
        QCOMPARE(dir.read(QStringLiteral("Racefile.dat")).left(7), QByteArray("058.30 "));
        QCOMPARE(dir.read(QStringLiteral("tyakujyun1")).left(3), QByteArray("1  "));
        QVERIFY(messages.messages.isEmpty());
    }

private:
    QTemporaryDir settingsDir;
};

QTEST_MAIN(TimingClosingTest)
#include "tst_timing_closing.moc"
