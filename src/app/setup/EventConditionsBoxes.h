#pragma once

#include <QString>

class QComboBox;
class QTabWidget;
class QLineEdit;
class QWidget;

namespace ginrei::app {

// The text boxes of the event conditions screen and its assistant stop at
// the byte width (code page 932) of the field they are stored in, so that
// nothing typed is cut off unseen when it is stored.

// A text box named `objectName` for a field of `width` bytes.
QLineEdit* fieldBox(QWidget* parent, const QString& objectName, int width);
// Makes an editable combo box stop at a field of `width` bytes.
void limitToField(QComboBox* box, int width);

// Ctrl+Tab and Ctrl+Shift+Tab move to the next and the previous tab from
// any control of `scope`; the focus then goes to the first control of the
// new page. The tab strip itself takes no focus, so that Tab goes straight
// from the last control of a page to the command buttons.
void switchTabsByKeyboard(QTabWidget* tabs, QWidget* scope);

}  // namespace ginrei::app
