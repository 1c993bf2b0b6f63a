#pragma once

// For GoogleTest programs only: a messenger that turns every message the
// core reports into a test failure, so no error passes unnoticed.

#include "core/Messenger.h"

#include <gtest/gtest.h>

namespace ginrei::test {

class FailOnMessage : public Messenger {
public:
    void inform(const QString& text) override {
        ADD_FAILURE() << "unexpected message: " << text.toStdString();
    }
    bool askYesNo(const QString& text) override {
        ADD_FAILURE() << "unexpected question: " << text.toStdString();
        return false;
    }
};

}  // namespace ginrei::test

// Prints QStrings readably in GoogleTest failure messages.
#include <QString>
#include <ostream>
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
