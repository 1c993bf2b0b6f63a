#include "app/announcer/AnnouncerWindow.h"

#include <QKeyEvent>
#include <QLabel>
#include <algorithm>

namespace ginrei::app {

AnnouncerWindow::AnnouncerWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    // The program ends with its main window, whether or not the announcer
    // windows are open.
    setAttribute(Qt::WA_QuitOnClose, false);
}

void AnnouncerWindow::scaleWithWindow(const QList<QLabel*>& labels, double heightShare) {
    scaled_ = labels;
    heightShare_ = heightShare;
}

void AnnouncerWindow::setTextColour(QLabel* label, const QColor& colour) {
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, colour);
    label->setPalette(p);
}

void AnnouncerWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F11) {
        if (isFullScreen())
            showNormal();
        else
            showFullScreen();
        return;
    }
    QWidget::keyPressEvent(event);
}

void AnnouncerWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A name of 14 characters still fits across the window.
    const int pixels =
        std::max(14, static_cast<int>(std::min(height() * heightShare_, width() / 16.0)));
    for (QLabel* label : scaled_) {
        QFont f = label->font();
        f.setPixelSize(pixels);
        label->setFont(f);
    }
}

}  // namespace ginrei::app
