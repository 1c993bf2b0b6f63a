#pragma once

// For screen tests that build one screen alone: records where the screen
// asked to go instead of going there. Screens created through a registry
// can be checked with lastShown / lastPushed.

#include "app/shell/AppContext.h"

#include <QList>

namespace ginrei::test {

class FakeNavigator : public app::Navigator {
public:
    QWidget* show(app::ScreenId id, const app::OpenRequest& request = {}) override {
        shown << id;
        requests << request;
        return nullptr;
    }
    QWidget* push(app::ScreenId id, const app::OpenRequest& request = {}) override {
        pushed << id;
        requests << request;
        return nullptr;
    }
    void pop() override { ++pops; }
    QWidget* current() const override { return nullptr; }
    void quit() override { quitCalled = true; }

    app::ScreenId lastShown() const {
        return shown.isEmpty() ? app::ScreenId::Folder : shown.last();
    }

    QList<app::ScreenId> shown;
    QList<app::ScreenId> pushed;
    QList<app::OpenRequest> requests;  // of every show and push, in order
    int pops = 0;
    bool quitCalled = false;
};

}  // namespace ginrei::test
