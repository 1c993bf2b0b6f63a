#pragma once

// An open temporary event folder with competitors, a recording messenger
// and a fake navigator, for the competitor and start list screen tests,
// and the screen under test made over them.

#include "../FakeNavigator.h"
#include "RecordingMessenger.h"
#include "../ScreenTest.h"
#include "TempFolder.h"
#include "app/shell/AppContext.h"
#include "core/store/SessionStore.h"
#include "UnlockedFolder.h"

#include <QString>
#include <memory>

namespace ginrei::test {

struct ScreenFixture {
    TempFolder dir;
    Session session;
    RecordingMessenger messenger;
    FakeNavigator navigator;
    app::AppContext context{session, messenger, navigator, {}};

    ScreenFixture() { test::openEventFolder(session, dir.path()); }

    // Competitor i gets the name "選手i" (or the given one) and the
    // affiliation "所属i"; points and flags "0" as a save stores them.
    void addCompetitors(int n) {
        for (int i = 0; i < n; ++i) addCompetitor(QString());
    }
    void addCompetitor(QString name, const QString& affiliation = QString()) {
        const int regNo = session.folder.countCompetitors() + 1;
        store::CompetitorRecord c;
        store::clearCompetitor(c);
        c.spareNo = QStringLiteral("0");
        c.classNo = QStringLiteral("0");
        c.nameKanji = name.isNull() ? QStringLiteral("選手%1").arg(regNo) : name;
        c.affiliation = affiliation.isNull() ? QStringLiteral("所属%1").arg(regNo) : affiliation;
        session.folder.saveCompetitor(regNo, c);
        store::countCompetitors(session);
    }
    QString nameOf(int regNo) { return session.folder.loadCompetitor(regNo).nameKanji.trimmed(); }
    QByteArray master() const { return dir.read(QStringLiteral("Master.dat")); }
    QByteArray record(int regNo) const { return master().mid((regNo - 1) * 285, 285); }
};

// One screen over a fixture, made as the program makes it: through the
// registry its subsystem fills. Controls are found by their names.
struct FixtureScreen {
    ScreenFixture& f;
    std::unique_ptr<QWidget> widget;

    FixtureScreen(ScreenFixture& fixture, void (*registerScreens)(app::ScreenRegistry&),
                  app::ScreenId id)
        : f(fixture) {
        app::ScreenRegistry registry;
        registerScreens(registry);
        create(registry, id);
    }
    // The screen made by a registry the test filled itself.
    FixtureScreen(ScreenFixture& fixture, const app::ScreenRegistry& registry, app::ScreenId id)
        : f(fixture) {
        create(registry, id);
    }
    void create(const app::ScreenRegistry& registry, app::ScreenId id) {
        widget.reset(registry.create(id, f.context));
        if (!widget)
            qFatal("the registry made no screen");
    }
    template <class T = QWidget>
    T* get(const QString& name) const {
        return child<T>(widget.get(), name);
    }
};

}  // namespace ginrei::test
