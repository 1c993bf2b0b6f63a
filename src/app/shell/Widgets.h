#pragma once

#include "core/Messenger.h"
#include "core/store/StoreError.h"

#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <functional>
#include <span>

class QAbstractSpinBox;
class QHBoxLayout;

namespace ginrei::app {

// The object name of an indexed control: the name and its index after an
// underscore (JOBボタン_7), so that every control of an array is found by
// the name the screens' descriptions give it.
QString indexedName(const QString& name, int index);

// A command button that also answers Enter and Return when it has the
// focus, as buttons do in dialogs; screens are plain widgets, where Qt
// would otherwise ignore Enter on a button.
class CommandButton : public QPushButton {
    Q_OBJECT
public:
    explicit CommandButton(const QString& caption, QWidget* parent = nullptr);

    // Function key `key` presses this button wherever the focus is on
    // `screen` (while the button is enabled); the key's name is shown at the
    // button's right edge, beside the caption, which stays as it is.
    void setFunctionKey(QWidget* screen, Qt::Key key);
    const QString& functionKeyName() const { return keyName_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QString keyName_;
};

// A screen's two command buttons, the one that carries out its work and the
// one that leaves it, at the right of a row of their own. They are named
// `name`_0 and `name`_1 and created in that order, which is their Tab order.
struct CommandRow {
    QPushButton* execute;
    QPushButton* back;
    QHBoxLayout* row;
};
CommandRow commandRow(QWidget* screen, const QString& name, const QString& executeCaption,
                      const QString& backCaption);

// Escape anywhere in `window` (a secondary window: the flash report, the
// passing table) closes it, as it closes a dialog.
void closeOnEscape(QWidget* window);

// Enter in a text box moves the focus on to the next control, as the
// people at a finish line fill a form from top to bottom.
void enterMovesOn(QLineEdit* edit);

// Up and Down pressed in `box` step `spinner`, which then need not take
// the focus itself.
void arrowKeysStep(QLineEdit* box, QAbstractSpinBox* spinner);

// Runs `step`; a store failure (a file that cannot be opened or written, a
// character code page 932 cannot hold) is shown through the messenger
// instead. Returns whether the step ran through.
bool runGuarded(Messenger& messenger, const std::function<void()>& step);

// After a save refused for a character that code page 932 cannot hold: the
// focus goes to the first box that holds it, so the user sees what to fix.
void focusBoxHolding(std::span<QLineEdit* const> boxes, char32_t codePoint);

// The screen's first control that takes the focus by Tab, or nullptr.
QWidget* firstFocusable(QWidget* screen);

}  // namespace ginrei::app
