/*
 * Provides small helpers shared by the event conditions screens: named text boxes tied to a byte
 * width, the same width limit for editable combo boxes, and keyboard tab switching within a
 * widget.
 */
#include "app/setup/EventConditionsBoxes.h"

#include "app/shell/Widgets.h"

#include <QComboBox>
#include <QLineEdit>
#include <QShortcut>
#include <QTabBar>
#include <QTabWidget>

namespace ginrei::app {

QLineEdit* namedFieldBox(QWidget* parent, const QString& objectName, int width,
                         FullWidthDigits digits) {
    QLineEdit* box = fieldBox(parent, width);
    box->setObjectName(objectName);
    // With Keep, the box stays as fieldBox made it. Any other mode also gets limitToField with the
    // width and the digit mode.
    if (digits != FullWidthDigits::Keep)
        limitToField(box, width, digits);
    return box;
}

void limitComboToField(QComboBox* box, int width) {
    box->setValidator(new FieldWidthValidator(width, box));
}

void switchTabsByKeyboard(QTabWidget* tabs, QWidget* scope) {
    tabs->tabBar()->setFocusPolicy(Qt::NoFocus);
    auto step = [tabs](int by) {
        const int n = tabs->count();
        // Adding n before % keeps the index non-negative and wraps around: with four tabs,
        // stepping back from tab 0 gives (0 - 1 + 4) % 4 = 3.
        tabs->setCurrentIndex((tabs->currentIndex() + by + n) % n);
        if (QWidget* first = firstFocusable(tabs->currentWidget()))
            first->setFocus(Qt::TabFocusReason);
    };
    auto* next = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab), scope);
    // Each shortcut fires only while the focus is inside `scope`.
    next->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(next, &QShortcut::activated, tabs, [step] { step(1); });
    auto* previous = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), scope);
    previous->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(previous, &QShortcut::activated, tabs, [step] { step(-1); });
}

}  // namespace ginrei::app
