#pragma once

#include <QString>

namespace ginrei {

// The one way the system speaks to the user: a modal box in the program,
// stderr in the command-line tool, a recorder in the tests. Core code calls
// it where a message belongs to the behaviour; it never opens a window.
class Messenger {
public:
    virtual ~Messenger() = default;
    // A message with an OK button; returns when the user has read it.
    virtual void inform(const QString& text) = 0;
    // A Yes/No question; true for Yes.
    virtual bool askYesNo(const QString& text) = 0;
};

}  // namespace ginrei
