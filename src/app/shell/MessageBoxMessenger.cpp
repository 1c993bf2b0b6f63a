#include "app/shell/MessageBoxMessenger.h"

#include <QMessageBox>

namespace ginrei::app {

namespace {
// The program's name heads every box, as the screens' captions vary.
QString boxTitle() {
    return QStringLiteral("計時処理システム");
}
}  // namespace

void MessageBoxMessenger::inform(const QString& text) {
    QMessageBox box(QMessageBox::Information, boxTitle(), text, QMessageBox::Ok, parent_);
    box.setDefaultButton(QMessageBox::Ok);
    box.exec();
}

bool MessageBoxMessenger::askYesNo(const QString& text) {
    QMessageBox box(QMessageBox::Question, boxTitle(), text, QMessageBox::Yes | QMessageBox::No,
                    parent_);
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

}  // namespace ginrei::app
