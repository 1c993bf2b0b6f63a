// The views that outlive the timing screen (the announcer windows, the time
// sheets of every finish): the main window keeps them, and each timing
// screen's reception reports to them while it exists.

#include "EventRecords.h"
#include "RecordingMessenger.h"
#include "../ScreenTest.h"
#include "TempFolder.h"
#include "app/shell/MainWindow.h"
#include "app/shell/TimingViews.h"
#include "app/announcer/FinishAnnouncerWindow.h"
#include "app/announcer/StartAnnouncerWindow.h"
#include "app/timing/TimingScreen.h"
#include "core/store/SessionStore.h"
#include "UnlockedFolder.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTest>
#include <memory>

using namespace ginrei;

namespace {

// Hears the starts, as the start announcer window will.
class StartView : public timing::TimingListener {
public:
    void joinedCourse(const timing::CourseEntry& e) override { bibs << e.bib; }
    QList<int> bibs;
};

timing::DecodedFrame start(int bib) {
    timing::DecodedFrame f;
    f.channel = u'S';
    f.code = u'0';
    f.bib = bib;
    return f;
}

// A one-run event of three competitors in its competition, and the main
// window over it with the timing screens.
struct OneRunTiming {
    OneRunTiming() {
        ginrei::test::openEventFolder(session, dir.path());
        for (int bib = 1; bib <= 3; ++bib)
            test::enterCompetitor(session.folder, bib, QStringLiteral("0"));
        session.eventRuns = EventRuns::One;
        session.menuMode = Phase::OneRun;
        app::registerTimingScreens(registry);
        window = std::make_unique<app::MainWindow>(session, messages, registry);
    }
    ~OneRunTiming() {
        window.reset();
        store::closeEventFolder(session);
    }
    test::TempFolder dir;
    Session session;
    test::RecordingMessenger messages;
    app::ScreenRegistry registry;
    std::unique_ptr<app::MainWindow> window;
};

timing::DecodedFrame finish(int bib) {
    timing::DecodedFrame f;
    f.channel = u'1';
    f.code = u'0';
    f.bib = bib;
    f.minute = QStringLiteral("1");
    f.seconds = QStringLiteral("23.45");
    return f;
}

}  // namespace

class TimingViewsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { test::keepSettingsIn(settingsDir.path()); }

    // A view kept by the main window hears each timing screen opened, behind
    // the poll, and stays when the screen goes; 表示 asks the main window
    // for the announcer windows.
    void viewsOutliveTheTimingScreen() {
        OneRunTiming timing;
        app::MainWindow& window = *timing.window;
        test::RecordingMessenger& messages = timing.messages;

        StartView view;
        window.timingViews().add(&view, timing::Delivery::AfterPoll);
        app::OpenRequest corrections;
        corrections.timingCorrectionOnly = true;  // no port needed
        QPointer<app::TimingScreen> first =
            qobject_cast<app::TimingScreen*>(window.show(app::ScreenId::Timing, corrections));
        QVERIFY(first);
        QVERIFY(first->reception().isSubscribed(&view));
        first->engine().handleFrame(start(1));
        QVERIFY(view.bibs.isEmpty());  // behind the poll, not inside the frame
        QTRY_COMPARE(view.bibs, QList<int>{1});

        emit first->announcerDisplaysRequested(false, false);
        QVERIFY(!window.timingViews().existingFinishWindow());
        // The first start made the start window, hidden.
        QVERIFY(window.timingViews().existingStartWindow());
        QVERIFY(window.timingViews().existingStartWindow()->isHidden());
        emit first->announcerDisplaysRequested(true, true);
        QVERIFY(window.timingViews().existingStartWindow()->isVisible());
        QVERIFY(window.timingViews().existingFinishWindow()->isVisible());
        QVERIFY(messages.take().isEmpty());

        // The screen is left and opened again: the view has kept what it
        // heard and hears the new reception.
        QPointer<app::TimingScreen> second =
            qobject_cast<app::TimingScreen*>(window.show(app::ScreenId::Timing, corrections));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!first);
        QVERIFY(second && second->reception().isSubscribed(&view));
        second->engine().handleFrame(start(2));
        QTRY_COMPARE(view.bibs, (QList<int>{1, 2}));

        window.timingViews().remove(&view);
        QVERIFY(!second->reception().isSubscribed(&view));
        QVERIFY(messages.take().isEmpty());
    }

    // The finish window hears the finishes behind the poll, never inside
    // the frame: while the frame is applied it does not even exist yet. It
    // outlives the timing screen; 戻る discards it with its queue, and the
    // next finish makes it again.
    void finishWindowBehindThePoll() {
        OneRunTiming timing;
        app::MainWindow& window = *timing.window;
        test::RecordingMessenger& messages = timing.messages;
        app::OpenRequest corrections;
        corrections.timingCorrectionOnly = true;
        auto* screen =
            qobject_cast<app::TimingScreen*>(window.show(app::ScreenId::Timing, corrections));
        QVERIFY(screen);
        app::TimingViews& views = window.timingViews();

        screen->engine().handleFrame(finish(1));
        QVERIFY(!views.existingFinishWindow());
        QTRY_VERIFY(views.existingFinishWindow());
        QPointer<app::FinishAnnouncerWindow> shown = views.existingFinishWindow();
        QCOMPARE(shown->shownBib(), 1);
        QVERIFY(shown->isHidden());

        window.show(app::ScreenId::Timing, corrections);  // the screen is made again
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(shown);
        shown->show();
        test::click(shown, QStringLiteral("Command1"));  // 戻る
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!shown);
        qobject_cast<app::TimingScreen*>(window.current())->engine().handleFrame(finish(2));
        QTRY_VERIFY(views.existingFinishWindow());
        QCOMPARE(views.existingFinishWindow()->shownBib(), 2);
        QVERIFY(messages.take().isEmpty());
    }

private:
    test::TempFolder settingsDir;
};

QTEST_MAIN(TimingViewsTest)
#include "tst_timing_views.moc"
