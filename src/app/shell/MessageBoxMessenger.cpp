#include "app/shell/MessageBoxMessenger.h"

#include <QApplication>
#include <QMessageBox>

namespace ginrei::app {

namespace {
// The program's name heads every box, as the screens' captions vary.
QString boxTitle() {
    return QStringLiteral("計時処理システム");
}
}  // namespace

// The box belongs to the window the user works in: over a secondary window
// (the flash report, the passing table, the forerunner assistant) it keeps
// that window above the main window, and the focus returns to it once the
// box is closed, not to a button of the main window.
QWidget* MessageBoxMessenger::owner() const {
    QWidget* active = QApplication::activeWindow();
    if (active && active->isVisible() && !qobject_cast<QMessageBox*>(active))
        return active;
    return parent_;
}

void MessageBoxMessenger::inform(const QString& text) {
    QMessageBox box(QMessageBox::Information, boxTitle(), text, QMessageBox::Ok, owner());
    box.setDefaultButton(QMessageBox::Ok);
    box.exec();
}

bool MessageBoxMessenger::ask(const QString& text, bool yesByDefault) {
    QMessageBox box(QMessageBox::Question, boxTitle(), text, QMessageBox::Yes | QMessageBox::No,
                    owner());
    box.setDefaultButton(yesByDefault ? QMessageBox::Yes : QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

bool MessageBoxMessenger::askYesNo(const QString& text) {
    return ask(text, false);
}

bool MessageBoxMessenger::askToCreate(const QString& text) {
    return ask(text, true);
}

bool askToCreate(Messenger& messenger, const QString& text) {
    if (auto* boxes = dynamic_cast<MessageBoxMessenger*>(&messenger))
        return boxes->askToCreate(text);
    return messenger.askYesNo(text);
}

}  // namespace ginrei::app
