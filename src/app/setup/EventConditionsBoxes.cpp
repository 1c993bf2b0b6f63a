#include "app/setup/EventConditionsBoxes.h"

#include "app/shell/Widgets.h"
#include "core/store/Cp932.h"
#include "core/store/StoreError.h"

#include <QComboBox>
#include <QLineEdit>
#include <QShortcut>
#include <QTabBar>
#include <QTabWidget>
#include <QValidator>

namespace ginrei::app {

namespace {

// Refuses an edit that would make the text longer than the field. A
// character code page 932 cannot hold is let through here: saving names
// it and points at the box that holds it.
class ByteWidthValidator : public QValidator {
public:
    ByteWidthValidator(int width, QObject* parent) : QValidator(parent), width_(width) {}
    State validate(QString& input, int&) const override {
        try {
            return store::cp932::byteLength(input) <= width_ ? Acceptable : Invalid;
        } catch (const store::EncodingError&) {
            return Acceptable;
        }
    }

private:
    int width_;
};

}  // namespace

QLineEdit* fieldBox(QWidget* parent, const QString& objectName, int width) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(objectName);
    box->setValidator(new ByteWidthValidator(width, box));
    return box;
}

void limitToField(QComboBox* box, int width) {
    box->setValidator(new ByteWidthValidator(width, box));
}

void switchTabsByKeyboard(QTabWidget* tabs, QWidget* scope) {
    tabs->tabBar()->setFocusPolicy(Qt::NoFocus);
    auto step = [tabs](int by) {
        const int n = tabs->count();
        tabs->setCurrentIndex((tabs->currentIndex() + by + n) % n);
        if (QWidget* first = firstFocusable(tabs->currentWidget()))
            first->setFocus(Qt::TabFocusReason);
    };
    auto* next = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab), scope);
    next->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(next, &QShortcut::activated, tabs, [step] { step(1); });
    auto* previous = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), scope);
    previous->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(previous, &QShortcut::activated, tabs, [step] { step(-1); });
}

}  // namespace ginrei::app
