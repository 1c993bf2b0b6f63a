#pragma once

#include "core/Messenger.h"

#include <QString>
#include <QTimer>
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

// A screen whose typing is kept only when its save button is pressed:
// leaving it by 戻る or ending the program asks first while something typed
// is not stored, so no work is thrown away by one key.
class UnsavedTypingGuard : public QuitGuard {
public:
    QString quitQuestion() const override {
        if (quitting_ || !hasUnsavedTyping())
            return {};
        return QStringLiteral("入力した内容が登録されていません。\n登録せずに終了しますか？");
    }
    bool stopping() const override { return false; }
    void stopForQuit(std::function<void()> ready) override {
        quitting_ = true;
        QTimer::singleShot(0, std::move(ready));
    }

protected:
    // Whether the boxes hold anything that differs from what is stored.
    virtual bool hasUnsavedTyping() const = 0;
    // For 戻る: true when nothing typed is unstored or the user lets it go.
    bool mayLeave(Messenger& messenger) const {
        return !hasUnsavedTyping() ||
               messenger.askYesNo(
                   QStringLiteral("入力した内容が登録されていません。\n登録せずに戻りますか？"));
    }

private:
    bool quitting_ = false;
};

}  // namespace ginrei::app
