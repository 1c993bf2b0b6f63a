// The windows opened over the main window (the flash report, the passing
// table): a message shown while one is in use belongs to it, so that it
// stays above the main window and takes the focus back once the box is
// closed; Escape closes it.

#include "EventRecords.h"
#include "../FakeNavigator.h"
#include "RecordingMessenger.h"
#include "../ScreenTest.h"
#include "TempFolder.h"
#include "UnlockedFolder.h"
#include "app/print/FlashReportScreen.h"
#include "app/print/PassingTableScreen.h"
#include "app/print/PrintChoices.h"
#include "app/shell/MessageBoxMessenger.h"
#include "core/store/SessionStore.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

using namespace ginrei;

namespace {

struct Windows {
    Windows() {
        test::openEventFolder(session, dir.path());
        for (int i = 1; i <= 3; ++i) test::enterCompetitor(session.folder, i, QStringLiteral("0"));
        session.eventRuns = EventRuns::One;
        session.menuMode = Phase::OneRun;
        main.resize(800, 600);
        main.show();
    }
    // Opens one of the secondary windows over the main window.
    QWidget* open(int which) {
        QWidget* w = nullptr;
        if (which == 0)
            w = new app::FlashReportScreen(context, &main, reports::ListFont{});
        else
            w = new app::PassingTableScreen(context, std::make_shared<app::PrintChoices>(), &main);
        w->show();
        QApplication::setActiveWindow(w);
        if (!QTest::qWaitForWindowActive(w))
            qWarning("the window did not become active");
        return w;
    }

    test::TempFolder dir;
    Session session;
    test::RecordingMessenger messages;
    test::FakeNavigator navigator;
    app::AppContext context{session, messages, navigator, QString()};
    QWidget main;
};

}  // namespace

class SecondaryWindowsTest : public QObject {
    Q_OBJECT
private slots:
    void messageBoxBelongsToTheWindowInUse_data() {
        QTest::addColumn<int>("which");
        QTest::newRow("速報印刷") << 0;
        QTest::newRow("通過記録表作成") << 1;
    }

    void messageBoxBelongsToTheWindowInUse() {
        QFETCH(int, which);
        Windows w;
        QWidget* secondary = w.open(which);
        app::MessageBoxMessenger boxes(&w.main);
        QWidget* boxParent = nullptr;
        QTimer::singleShot(0, &w.main, [&] {
            QWidget* box = QApplication::activeModalWidget();
            boxParent = box ? box->parentWidget() : nullptr;
            if (box)
                QTest::keyClick(box, Qt::Key_Return);
        });
        boxes.inform(QStringLiteral("プリンターがありません。"));
        // Owned by the secondary window, the box gives the focus back to it
        // when it closes (the offscreen platform does not activate windows
        // again, so that part is left to the window system).
        QCOMPARE(boxParent, secondary);
    }

    void escapeClosesTheWindow_data() { messageBoxBelongsToTheWindowInUse_data(); }

    void escapeClosesTheWindow() {
        QFETCH(int, which);
        Windows w;
        QPointer<QWidget> secondary = w.open(which);
        QWidget* focus = QApplication::focusWidget();
        QVERIFY(focus && secondary->isAncestorOf(focus));
        QTest::keyClick(focus, Qt::Key_Escape);
        QTRY_VERIFY(!secondary || !secondary->isVisible());
    }
};

QTEST_MAIN(SecondaryWindowsTest)
#include "tst_secondary_windows.moc"
