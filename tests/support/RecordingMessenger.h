#pragma once

#include "core/Messenger.h"

#include <QString>
#include <QStringList>
#include <deque>

namespace ginrei::test {

// Records every message instead of showing it. Yes/No questions take their
// answers from a queue (Yes when it is empty).
class RecordingMessenger : public Messenger {
public:
    void inform(const QString& text) override { messages << text; }
    bool askYesNo(const QString& text) override {
        messages << text;
        if (answers.empty())
            return true;
        const bool a = answers.front();
        answers.pop_front();
        return a;
    }
    // Returns the recorded messages and forgets them.
    QStringList take() {
        QStringList m = messages;
        messages.clear();
        return m;
    }

    QStringList messages;
    std::deque<bool> answers;
};

}  // namespace ginrei::test
