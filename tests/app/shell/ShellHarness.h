#pragma once

// A whole program for screen tests: a session over a temporary working
// folder and event folder, the real main window and the screens of the
// shell and the setup, and stand-ins for the screens of the other
// subsystems that record how they were opened.

#include "RecordingMessenger.h"
#include "TempFolder.h"
#include "app/shell/AppContext.h"
#include "app/print/PrintChoices.h"
#include "app/shell/MainWindow.h"
#include "core/store/SessionStore.h"
#include "UnlockedFolder.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QMap>
#include <QSettings>
#include <QStringList>
#include <QTest>
#include <memory>

namespace ginrei::test {

// Stands in for a screen of another subsystem and logs how it was opened.
class StandInScreen : public QWidget, public app::OpenableScreen {
    Q_OBJECT
public:
    StandInScreen(QString name, QStringList& log) : name_(std::move(name)), log_(log) {
        setObjectName(name_);
        setWindowTitle(name_);
        kind_ = new QLabel(this);
        kind_->setObjectName(QStringLiteral("印刷種類"));
        log_ << QStringLiteral("show ") + name_;
    }
    void open(const app::OpenRequest& request) override {
        if (request.registrationChangeMode)
            log_ << name_ + QStringLiteral(".enterChangeMode");
        if (request.timingCorrectionOnly)
            log_ << name_ + QStringLiteral(".enterCorrectionMode");
        kind_->setText(app::reportHeading(request.report));
    }

private:
    QLabel* kind_;
    QString name_;
    QStringList& log_;
};

class ShellHarness {
public:
    explicit ShellHarness(bool withStandIns = true) {
        // What the program remembers for the user (the last folder, the
        // port) is kept in this harness's own folder, never the user's.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, userSettings.path());
        session.workingFolder = work.path();
        app::registerShellScreens(registry);
        app::registerSetupScreens(registry, printChoices);
        if (withStandIns) {
            const QMap<app::ScreenId, QString> others = {
                {app::ScreenId::Registration, QStringLiteral("選手登録画面")},
                {app::ScreenId::StartList, QStringLiteral("スタートリスト画面")},
                {app::ScreenId::TimingSettings, QStringLiteral("計時関連設定画面")},
                {app::ScreenId::Timing, QStringLiteral("計時処理画面2")},
                {app::ScreenId::EventConditions, QStringLiteral("開催条件登録画面")},
                {app::ScreenId::PrintOptions, QStringLiteral("クラス選択画面")},
                {app::ScreenId::SecondRunOrder, QStringLiteral("二本目スタート順設定画面")},
                {app::ScreenId::Penalty, QStringLiteral("ペナルティー設定画面")},
            };
            for (auto it = others.begin(); it != others.end(); ++it) {
                const QString name = it.value();
                registry.add(it.key(), [this, name](app::AppContext&) {
                    return new StandInScreen(name, log);
                });
            }
        }
        window = std::make_unique<app::MainWindow>(session, messenger, registry);
    }
    ~ShellHarness() {
        window.reset();
        flush();
        session.folder.closeFolderFiles();
    }

    // Opens the event folder as choosing it on the folder screen does.
    void openFolder() { test::openEventFolder(session, event.path()); }

    // Shows a screen and lets the screens that were replaced go.
    QWidget* show(app::ScreenId id) {
        QWidget* w = window->show(id);
        flush();
        return w;
    }

    static void flush() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    template <class T = QWidget>
    T* find(const QString& name) const {
        return window->findChild<T*>(name);
    }

    // Clicks a button of the screen shown; false when there is none.
    bool click(const QString& name) {
        auto* b = find<QAbstractButton>(name);
        if (!b || !b->isEnabled())
            return false;
        b->click();
        flush();
        return true;
    }

    QString currentName() const {
        QWidget* w = window->current();
        return w ? w->objectName() : QString();
    }

    // The whole content of the event folder, to show that nothing was written.
    QMap<QString, QByteArray> snapshot() const {
        QMap<QString, QByteArray> files;
        for (const QString& name : QDir(event.path()).entryList(QDir::Files)) {
            files.insert(name, event.read(name));
        }
        return files;
    }

    // sintyoku.dat record 1 as the flags it holds.
    void writeProgress(int cleared, int saved, int startList, int secondRun) {
        event.write(QStringLiteral("sintyoku.dat"),
                    le16(cleared) + le16(saved) + le16(startList) + le16(secondRun));
    }

    TempFolder userSettings;
    TempFolder work;
    TempFolder event;
    Session session;
    RecordingMessenger messenger;
    // The print choices the set-up screens hand to the print screens.
    std::shared_ptr<app::PrintChoices> printChoices = app::makePrintChoices();
    app::ScreenRegistry registry;
    QStringList log;  // what the stand-ins saw
    std::unique_ptr<app::MainWindow> window;
};

}  // namespace ginrei::test
