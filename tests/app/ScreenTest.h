#pragma once

// Small helpers for the screen tests: finding a control by its name, clicking
// it as a user would, and keeping the settings the screens write away from
// the user's own.

#include "app/shell/AppContext.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QPoint>
#include <QRadioButton>
#include <QSettings>
#include <QString>
#include <QTest>
#include <QWidget>

namespace ginrei::test {

// The control `name` of `screen`; stops the test program at once when it is
// missing, since every later step would only fail for the same reason.
template <class W = QWidget>
W* child(const QWidget* screen, const QString& name) {
    W* w = screen->findChild<W*>(name);
    if (!w)
        qFatal("no control %s", qPrintable(name));
    return w;
}

// Option buttons and check boxes take a click on their box or caption
// only: click the box.
inline void click(QWidget* screen, const QString& name) {
    auto* button = child<QAbstractButton>(screen, name);
    const bool boxed = qobject_cast<QRadioButton*>(button) || qobject_cast<QCheckBox*>(button);
    QTest::mouseClick(button, Qt::LeftButton, {},
                      boxed ? QPoint(6, button->height() / 2) : button->rect().center());
}

// How the timing settings screen opens the timing screen with 受信開始
// ticked: polling at once.
inline app::OpenRequest receptionOn() {
    app::OpenRequest request;
    request.startReception = true;
    return request;
}

// Keeps the settings these tests write (the remembered port) in `folder`
// instead of the user's.
inline void keepSettingsIn(const QString& folder) {
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);
}

}  // namespace ginrei::test
