// The views that outlive the timing screen (the announcer windows, the time
// sheets of every finish): the main window keeps them, and each timing
// screen's reception reports to them while it exists.

#include "EventRecords.h"
#include "RecordingMessenger.h"
#include "../ScreenTest.h"
#include "TempFolder.h"
#include "app/shell/MainWindow.h"
#include "app/shell/TimingViews.h"
#include "app/timing/TimingScreen.h"
#include "core/store/SessionStore.h"
#include "UnlockedFolder.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTest>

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

}  // namespace

class TimingViewsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { test::keepSettingsIn(settingsDir.path()); }

    // A view kept by the main window hears each timing screen opened, behind
    // the poll, and stays when the screen goes; 表示 asks the main window
    // for the announcer windows, which say they are not available yet.
    void viewsOutliveTheTimingScreen() {
        test::TempFolder dir;
        Session session;
        ginrei::test::openEventFolder(session, dir.path());
        for (int bib = 1; bib <= 3; ++bib)
            test::enterCompetitor(session.folder, bib, QStringLiteral("0"));
        session.eventRuns = EventRuns::One;
        session.menuMode = Phase::OneRun;
        test::RecordingMessenger messages;
        app::ScreenRegistry registry;
        app::registerTimingScreens(registry);
        app::MainWindow window(session, messages, registry);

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
        QVERIFY(messages.take().isEmpty());
        emit first->announcerDisplaysRequested(true, false);
        QCOMPARE(messages.take(), QStringList{app::TimingViews::displaysNotAvailableMessage()});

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
        store::closeEventFolder(session);
    }

private:
    test::TempFolder settingsDir;
};

QTEST_MAIN(TimingViewsTest)
#include "tst_timing_views.moc"
