#include "app/shell/FolderScreen.h"

#include "core/shell/Shell.h"
#include "app/shell/Widgets.h"
#include "core/store/EventFolder.h"
#include "core/timing/TimingEngine.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStorageInfo>
#include <QTreeView>
#include <QVBoxLayout>

namespace ginrei::app {

namespace {

QString cleanFolder(const QString& path) {
    return QDir::cleanPath(QDir::fromNativeSeparators(path));
}

}  // namespace

FolderScreen::FolderScreen(AppContext& context, QWidget* parent)
    : QWidget(parent), context_(context) {
    setObjectName(QStringLiteral("ホルダー設定画面"));
    setWindowTitle(QStringLiteral("           カルネア計時処理システム"));

    auto* prompt =
        new QLabel(QStringLiteral("データーファイルの格納ホルダーを指定してください。"), this);
    QFont big = prompt->font();
    big.setPointSizeF(big.pointSizeF() * 1.3);
    prompt->setFont(big);

    drives_ = new QComboBox(this);
    drives_->setObjectName(QStringLiteral("Drive1"));
    drives_->setMinimumWidth(260);

    model_ = new QFileSystemModel(this);
    model_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    model_->setRootPath(QString());
    folders_ = new QTreeView(this);
    folders_->setObjectName(QStringLiteral("Dir1"));
    folders_->setModel(model_);
    for (int c = 1; c < model_->columnCount(); ++c) folders_->hideColumn(c);
    folders_->header()->hide();
    folders_->setMinimumHeight(320);

    pathBox_ = new QLineEdit(this);
    pathBox_->setObjectName(QStringLiteral("Text1"));

    const auto [execute, quit, buttons] = commandRow(
        this, QStringLiteral("選択ボタン"), QStringLiteral("実　行"), QStringLiteral("終了"));

    auto* driveRow = new QHBoxLayout;
    driveRow->addWidget(new QLabel(QStringLiteral("ドライブ"), this));
    driveRow->addWidget(drives_);
    driveRow->addStretch();
    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(new QLabel(QStringLiteral("ホルダー"), this));
    pathRow->addWidget(pathBox_, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(40, 24, 40, 24);
    layout->addWidget(prompt);
    layout->addLayout(driveRow);
    layout->addWidget(folders_, 1);
    layout->addLayout(pathRow);
    layout->addLayout(buttons);

    setTabOrder(drives_, folders_);
    setTabOrder(folders_, pathBox_);
    setTabOrder(pathBox_, execute);
    setTabOrder(execute, quit);

    fillDrives();
    connect(drives_, &QComboBox::activated, this, &FolderScreen::driveChanged);
    connect(folders_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &FolderScreen::folderPicked);
    connect(folders_, &QTreeView::clicked, this, &FolderScreen::folderPicked);
    connect(pathBox_, &QLineEdit::editingFinished, this, &FolderScreen::pathTyped);
    enterMovesOn(pathBox_);
    connect(execute, &QPushButton::clicked, this, &FolderScreen::execute);
    connect(quit, &QPushButton::clicked, this, [this] { context_.navigator.quit(); });

    // The remembered folder, or the working folder when there is none or it
    // no longer exists; no message either way.
    const QString last = store::loadLastFolder(context_.session.workingFolder);
    if (last.isEmpty() || !setFolderPath(last))
        setFolderPath(context_.session.workingFolder);
    // One Enter opens the folder shown.
    setFocusProxy(execute);
}

void FolderScreen::fillDrives() {
    QStringList roots;
    for (const QFileInfo& d : QDir::drives()) roots << cleanFolder(d.absoluteFilePath());
    for (const QStorageInfo& v : QStorageInfo::mountedVolumes()) {
        if (v.isValid() && v.isReady())
            roots << cleanFolder(v.rootPath());
    }
    roots.removeDuplicates();
    roots.sort();
    drives_->addItems(roots);
}

void FolderScreen::driveChanged(int index) {
    const QString drive = drives_->itemText(index);
    if (!drive.isEmpty())
        setFolderPath(drive);
}

bool FolderScreen::setFolderPath(const QString& path) {
    const QString folder = cleanFolder(path);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return false;

    // The volume holding the folder: the longest root that contains it.
    QString volume;
    for (int i = 0; i < drives_->count(); ++i) {
        const QString root = drives_->itemText(i);
        const QString prefix = root.endsWith(u'/') ? root : root + u'/';
        if ((folder == root || folder.startsWith(prefix)) && root.size() > volume.size()) {
            volume = root;
        }
    }
    if (!volume.isEmpty()) {
        drives_->setCurrentIndex(drives_->findText(volume));
        folders_->setRootIndex(model_->index(volume));
    }

    const QModelIndex index = model_->index(folder);
    if (index.isValid()) {
        folders_->setCurrentIndex(index);
        folders_->expand(index);
        folders_->scrollTo(index);
    }
    folderPath_ = folder;
    pathBox_->setText(QDir::toNativeSeparators(folder));
    return true;
}

void FolderScreen::folderPicked() {
    const QModelIndex index = folders_->currentIndex();
    if (!index.isValid())
        return;
    folderPath_ = cleanFolder(model_->filePath(index));
    pathBox_->setText(QDir::toNativeSeparators(folderPath_));
}

void FolderScreen::pathTyped() {
    const QString typed = cleanFolder(pathBox_->text().trimmed());
    if (!typed.isEmpty() && typed != folderPath_ && QFileInfo(typed).isDir())
        setFolderPath(typed);
}

void FolderScreen::execute() {
    const QString typed = pathBox_->text().trimmed();
    if (typed.isEmpty())
        return;
    // The path box and the folder list name the same folder; a typed path
    // that names no folder is not silently replaced by the list's.
    if (cleanFolder(typed) != folderPath_ && !setFolderPath(typed)) {
        context_.messenger.inform(
            QStringLiteral("%1: フォルダーがありません").arg(QDir::toNativeSeparators(typed)));
        return;
    }
    Session& session = context_.session;
    const QString folder = folderPath_;
    const bool opened = runGuarded(context_.messenger, [&] {
        shell::chooseDataFolder(session, folder, QDir::toNativeSeparators(folder));
    });
    if (opened) {
        // A time stored without its finish-order record (a program stopped
        // between the two writes) is told before anything else happens.
        runGuarded(context_.messenger,
                   [&] { timing::reportFinishesWithoutOrder(session, context_.messenger); });
        context_.navigator.show(ScreenId::Start);
    }
}

}  // namespace ginrei::app
