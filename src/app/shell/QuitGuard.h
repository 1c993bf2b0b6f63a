#pragma once

#include <QString>
#include <functional>

namespace ginrei::app {

// A screen that must reach a safe point before the program ends: the
// timing screen while it receives, where a frame half read or not yet
// stored would be lost. The main window asks the user first, lets the
// screen stop, and ends the program once the screen says it may.
class QuitGuard {
public:
    virtual ~QuitGuard() = default;
    // The Yes/No question to ask before ending, or empty when the screen
    // need not ask.
    virtual QString quitQuestion() const = 0;
    // Whether the screen is still on its way to its safe point.
    virtual bool stopping() const = 0;
    // Starts the way to the safe point; `ready` is called from the event
    // loop once the screen may be destroyed.
    virtual void stopForQuit(std::function<void()> ready) = 0;
};

}  // namespace ginrei::app
