/*
 * Keyboard and layout helpers shared by the screens. CommandButton clicks on Enter and can carry a
 * function key. Event filters turn a function key, Escape, or Up and Down into a click, a close or
 * a spin-box step. Each filter is parented to the object it serves, so it is destroyed with it.
 */
#include "app/shell/Widgets.h"

#include <QHBoxLayout>
#include <QAbstractSpinBox>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPainter>

namespace ginrei::app {

QString indexedName(const QString& name, int index) {
    return name + u'_' + QString::number(index);
}

CommandButton::CommandButton(const QString& caption, QWidget* parent)
    : QPushButton(caption, parent) {}

void CommandButton::keyPressEvent(QKeyEvent* event) {
    // Enter is accepted even while the button is disabled, so it never travels on to the parent.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (isEnabled())
            click();
        event->accept();
        return;
    }
    QPushButton::keyPressEvent(event);
}

namespace {

// A function key anywhere on a screen: a key no control of the screen uses
// travels up to the screen, where this filter takes it.
class FunctionKey : public QObject {
public:
    // Parented to the button but installed on the screen, the filter sees only keys that no child
    // took, and stops working when the button is destroyed.
    FunctionKey(QWidget* screen, Qt::Key key, QAbstractButton* button)
        : QObject(button), key_(key), button_(button) {
        screen->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        const auto* pressed = static_cast<QKeyEvent*>(event);
        // A key with any modifier, such as Shift+F5, passes on, and so does the key while the
        // button is disabled or hidden in its window.
        if (pressed->key() != key_ || pressed->modifiers() != Qt::NoModifier ||
            !button_->isEnabled() || !button_->isVisibleTo(button_->window()))
            return QObject::eventFilter(watched, event);
        button_->click();
        return true;
    }

private:
    Qt::Key key_;
    QAbstractButton* button_;
};

// Escape that no control of the window took closes the window.
class EscapeCloses : public QObject {
public:
    explicit EscapeCloses(QWidget* window) : QObject(window), window_(window) {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
            static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier) {
            window_->close();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* window_;
};

constexpr int KeyHintGap = 6;

}  // namespace

void CommandButton::setFunctionKey(QWidget* screen, Qt::Key key) {
    new FunctionKey(screen, key, this);
    // QKeySequence(Qt::Key_F5) gives "F5". sizeHint and paintEvent reserve room for this name and
    // draw it, and updateGeometry makes the layout ask again.
    keyName_ = QKeySequence(key).toString(QKeySequence::NativeText);
    updateGeometry();
    update();
}

// The key's name takes room of its own at the right, so a long caption
// is never drawn under it.
QSize CommandButton::sizeHint() const {
    QSize size = QPushButton::sizeHint();
    if (!keyName_.isEmpty())
        size.rwidth() += 2 * (fontMetrics().horizontalAdvance(keyName_) + KeyHintGap);
    return size;
}

QSize CommandButton::minimumSizeHint() const {
    QSize size = QPushButton::minimumSizeHint();
    if (!keyName_.isEmpty())
        size.rwidth() += 2 * (fontMetrics().horizontalAdvance(keyName_) + KeyHintGap);
    return size;
}

void CommandButton::paintEvent(QPaintEvent* event) {
    QPushButton::paintEvent(event);
    if (keyName_.isEmpty())
        return;
    QPainter painter(this);
    QFont small = font();
    // Drawn at 85 % of the button font, 6 pixels in from the right edge, in the disabled text
    // colour while the button is disabled.
    small.setPointSizeF(small.pointSizeF() * 0.85);
    painter.setFont(small);
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    painter.drawText(rect().adjusted(0, 0, -KeyHintGap, 0), Qt::AlignRight | Qt::AlignVCenter,
                     keyName_);
}

void closeOnEscape(QWidget* window) {
    new EscapeCloses(window);
}

void enterMovesOn(QLineEdit* edit) {
    QObject::connect(edit, &QLineEdit::returnPressed, edit, [edit] {
        // The next control in the Tab order that can take the focus.
        for (QWidget* w = edit->nextInFocusChain(); w && w != edit; w = w->nextInFocusChain()) {
            if (w->isVisibleTo(edit->window()) && w->isEnabled() &&
                (w->focusPolicy() & Qt::TabFocus)) {
                w->setFocus(Qt::TabFocusReason);
                return;
            }
        }
    });
}

namespace {
class ArrowKeyStepper : public QObject {
public:
    ArrowKeyStepper(QLineEdit* box, QAbstractSpinBox* spinner) : QObject(box), spinner_(spinner) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if ((key == Qt::Key_Up || key == Qt::Key_Down) && spinner_->isEnabled()) {
                spinner_->stepBy(key == Qt::Key_Up ? 1 : -1);
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QAbstractSpinBox* spinner_;
};
}  // namespace

void arrowKeysStep(QLineEdit* box, QAbstractSpinBox* spinner) {
    box->installEventFilter(new ArrowKeyStepper(box, spinner));
}

// Only StoreError is caught; any other exception leaves this function. Whatever the step did
// before throwing stays done.
bool runGuarded(Messenger& messenger, const std::function<void()>& step) {
    try {
        step();
        return true;
    } catch (const store::StoreError& e) {
        messenger.inform(e.message());
        return false;
    }
}

void focusBoxHolding(std::span<QLineEdit* const> boxes, char32_t codePoint) {
    // A code point above U+FFFF becomes a surrogate pair, matched as a substring. The first box in
    // span order that holds it gets the focus, and none does if no box holds it.
    const QString character = QString::fromUcs4(&codePoint, 1);
    for (QLineEdit* box : boxes) {
        if (box->text().contains(character)) {
            box->setFocus();
            return;
        }
    }
}

CommandRow commandRow(QWidget* screen, const QString& name, const QString& executeCaption,
                      const QString& backCaption) {
    CommandRow r;
    r.execute = new CommandButton(executeCaption, screen);
    r.execute->setObjectName(indexedName(name, 0));
    r.back = new CommandButton(backCaption, screen);
    r.back->setObjectName(indexedName(name, 1));
    // The row has no parent; the caller must add it to a layout of the screen.
    r.row = new QHBoxLayout;
    r.row->addStretch();
    for (QPushButton* b : {r.execute, r.back}) {
        b->setMinimumSize(140, 40);
        r.row->addWidget(b);
    }
    return r;
}

QWidget* firstFocusable(QWidget* screen) {
    QWidget* w = screen->nextInFocusChain();
    while (w && w != screen) {
        // isAncestorOf keeps the search inside the screen, since the focus chain runs on through
        // the rest of the window.
        if (screen->isAncestorOf(w) && w->isVisibleTo(screen) && w->isEnabled() &&
            (w->focusPolicy() & Qt::TabFocus)) {
            return w;
        }
        w = w->nextInFocusChain();
    }
    return nullptr;
}

}  // namespace ginrei::app
