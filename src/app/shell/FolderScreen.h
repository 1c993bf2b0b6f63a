#pragma once

#include "app/shell/AppContext.h"

#include <QWidget>

class QComboBox;
class QFileSystemModel;
class QLineEdit;
class QTreeView;

namespace ginrei::app {

// ホルダー設定画面: the user picks the folder that holds the event. The
// drive list offers the file system roots and mounted volumes, the folder
// list is a folder tree, and the path box shows the folder picked. The last
// folder chosen is remembered in forudaname.dat in the working folder.
class FolderScreen : public QWidget {
    Q_OBJECT
public:
    explicit FolderScreen(AppContext& context, QWidget* parent = nullptr);

    // The folder list's path.
    QString folderPath() const { return folderPath_; }
    // Points the folder list at `path` (and the drive list at its volume);
    // false when there is no such folder.
    bool setFolderPath(const QString& path);

private:
    void fillDrives();
    void driveChanged(int index);
    void folderPicked();
    void pathTyped();
    void execute();

    AppContext& context_;
    QComboBox* drives_;
    QTreeView* folders_;
    QFileSystemModel* model_;
    QLineEdit* pathBox_;
    QString folderPath_;
};

}  // namespace ginrei::app
