#pragma once

#include "core/Messenger.h"

class QWidget;

namespace ginrei::app {

// Messages as modal boxes over the window the user works in: OK for
// information, Yes/No for questions (No is the default, so that Enter never
// confirms by accident, except where Yes makes what the user asked for).
class MessageBoxMessenger : public Messenger {
public:
    explicit MessageBoxMessenger(QWidget* parent = nullptr) : parent_(parent) {}
    void setParent(QWidget* parent) { parent_ = parent; }
    void inform(const QString& text) override;
    bool askYesNo(const QString& text) override;
    // A question whose Yes makes what the user asked for: Yes is the
    // button Enter presses.
    bool askToCreate(const QString& text);

private:
    QWidget* owner() const;
    bool ask(const QString& text, bool yesByDefault);

    QWidget* parent_;
};

// A Yes/No question whose Yes makes what the user asked for (a missing
// folder, a PDF instead of a print): a message box offers Yes to Enter,
// where every other question offers No. Any other messenger asks as usual.
bool askToCreate(Messenger& messenger, const QString& text);

}  // namespace ginrei::app
