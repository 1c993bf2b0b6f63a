#pragma once

#include "app/shell/FieldBoxes.h"

#include <QString>

class QComboBox;
class QLineEdit;
class QTabWidget;
class QWidget;

namespace ginrei::app {

// A text box named `objectName` for a field of `width` bytes. Boxes of
// counts, heights, times, dates and temperatures take full-width digits as
// the same digits (Narrow), so that they fit their narrow fields.
QLineEdit* namedFieldBox(QWidget* parent, const QString& objectName, int width,
                         FullWidthDigits digits = FullWidthDigits::Keep);
// Makes an editable combo box stop at a field of `width` bytes.
void limitComboToField(QComboBox* box, int width);

// Ctrl+Tab and Ctrl+Shift+Tab move to the next and the previous tab from
// any control of `scope`; the focus then goes to the first control of the
// new page. The tab strip itself takes no focus, so that Tab goes straight
// from the last control of a page to the command buttons.
void switchTabsByKeyboard(QTabWidget* tabs, QWidget* scope);

}  // namespace ginrei::app
