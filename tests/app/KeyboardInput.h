#pragma once

// Typing any text as key presses. QTest::keyClicks only sends Latin-1
// characters; what a Japanese input method commits (full-width digits,
// kana, kanji) is sent here as key events carrying that text, one
// character at a time, as the box receives it from the input method.

#include <QApplication>
#include <QKeyEvent>
#include <QString>
#include <QWidget>

namespace ginrei::test {

inline void typeText(QWidget* widget, const QString& text) {
    for (char32_t c : text.toUcs4()) {
        const QString one = QString::fromUcs4(&c, 1);
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, one);
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, one);
        QApplication::sendEvent(widget, &release);
    }
}

}  // namespace ginrei::test
