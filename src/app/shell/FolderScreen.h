#pragma once

#include "app/shell/AppContext.h"

#include <QWidget>

class QComboBox;
class QFileSystemModel;
class QLineEdit;
class QPushButton;
class QTimer;
class QTreeView;

namespace ginrei::app {

// ホルダー設定画面: the user picks the folder that holds the event. The
// drive list offers the file system roots and mounted volumes, the folder
// list is a folder tree, and the path box shows the folder picked. The last
// folder chosen is remembered in the user's settings (an older
// forudaname.dat in the working folder is still read when there is none).
class FolderScreen : public QWidget, public OpenableScreen {
    Q_OBJECT
public:
    explicit FolderScreen(AppContext& context, QWidget* parent = nullptr);

    // The folder list's path.
    QString folderPath() const { return folderPath_; }
    // Points the folder list at `path` (and the drive list at its volume);
    // false when there is no such folder.
    bool setFolderPath(const QString& path);

    // One Enter opens the folder shown: the screen comes up on 実　行.
    // (A focus proxy would make the screen itself a Tab stop that always
    // leads back to that button, so that Tab never reached the lists.)
    void activated() override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillDrives();
    void revealFolder();
    bool createFolder(const QString& path);
    void driveChanged(int index);
    void folderPicked();
    void pathTyped();
    void execute();

    AppContext& context_;
    QComboBox* drives_;
    QTreeView* folders_;
    QFileSystemModel* model_;
    QLineEdit* pathBox_;
    QPushButton* executeButton_ = nullptr;
    QString folderPath_;
    QTimer* revealTimer_ = nullptr;
    bool revealPending_ = true;  // keep the folder in view while the list fills
};

// Opens `folder` as the event this program writes: takes the folder's lock
// (asking before taking one held from another machine, refusing one held by
// a running program here, saying so when one left by a program that is
// gone is taken over), opens the folder files and remembers the folder for
// the next start. False, with the reason told through `messenger`, when the
// folder was not opened.
bool openEventForWriting(Session& session, Messenger& messenger, const QString& folder);

}  // namespace ginrei::app
