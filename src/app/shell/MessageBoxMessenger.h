#pragma once

#include "core/Messenger.h"

class QWidget;

namespace ginrei::app {

// Messages as modal boxes over the main window: OK for information, Yes/No
// for questions (No is the default, so that Enter never confirms by
// accident).
class MessageBoxMessenger : public Messenger {
public:
    explicit MessageBoxMessenger(QWidget* parent = nullptr) : parent_(parent) {}
    void setParent(QWidget* parent) { parent_ = parent; }
    void inform(const QString& text) override;
    bool askYesNo(const QString& text) override;

private:
    QWidget* parent_;
};

}  // namespace ginrei::app
