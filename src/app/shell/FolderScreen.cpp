#include "app/shell/FolderScreen.h"

#include "app/shell/MessageBoxMessenger.h"
#include "core/shell/PcSettings.h"
#include "app/shell/Widgets.h"
#include "core/shell/Shell.h"
#include "core/store/EventFolder.h"
#include "core/store/StoreError.h"
#include "core/timing/Reconcile.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QEvent>
#include <QStorageInfo>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

namespace ginrei::app {

namespace {

QString cleanFolder(const QString& path) {
    return QDir::cleanPath(QDir::fromNativeSeparators(path));
}

QString holderText(const store::LockHolder& h) {
    const QString program = h.program.isEmpty() ? QStringLiteral("ginrei") : h.program;
    return QStringLiteral("%1（%2 のプロセス %3、%4 から）")
        .arg(program, h.host)
        .arg(h.pid)
        .arg(h.since.toLocalTime().toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")));
}

// Takes the folder's lock for the program, talking to the user where the
// lock is held; false when the folder must not be opened.
bool lockForWriting(Session& session, Messenger& messenger, const QString& folder) {
    using store::FolderLock;
    const QString shown = QDir::toNativeSeparators(folder);
    const QString program = QStringLiteral("ginrei");
    FolderLock::Result r = shell::lockDataFolder(session, folder, program);
    if (r.outcome == FolderLock::Outcome::HeldElsewhere) {
        const QString question =
            r.holder.readable ? QStringLiteral(
                                    "%1\nこのフォルダーは別のコンピューターの %2 が使用中です。\n"
                                    "そのコンピューターで使っていないことを確かめてください。"
                                    "使用を引き継ぎますか？")
                                    .arg(shown, holderText(r.holder))
                              : QStringLiteral(
                                    "%1\nこのフォルダーのロックファイル %2 が読めないため、"
                                    "使用中かどうか分かりません。使用を引き継ぎますか？")
                                    .arg(shown, FolderLock::fileName());
        if (!messenger.askYesNo(question))
            return false;
        r = shell::lockDataFolder(session, folder, program, true);
    }
    switch (r.outcome) {
        case FolderLock::Outcome::HeldHere:
        case FolderLock::Outcome::HeldElsewhere:
            // Two writers would overwrite each other's finish order.
            messenger.inform(QStringLiteral("%1\nこのフォルダーは %2 が使用中のため開けません。")
                                 .arg(shown, holderText(r.holder)));
            return false;
        case FolderLock::Outcome::TookOverStale:
            messenger.inform(QStringLiteral("%1\n%2 は終了しているため、使用を引き継ぎました。")
                                 .arg(shown, holderText(r.holder)));
            return true;
        case FolderLock::Outcome::Acquired:
        case FolderLock::Outcome::TookOverConfirmed:
            return true;
    }
    return false;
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
    QString last = shell::PcSettings::lastFolder();
    if (last.isEmpty())
        last = store::loadLastFolder(context_.session.workingFolder);
    if (last.isEmpty() || !setFolderPath(last))
        setFolderPath(context_.session.workingFolder);
    // The folder list fills itself in the background, and the rows that
    // arrive (sorted a moment later) push the folder shown out of view: it
    // is brought into view again after each change, until the user moves
    // in the list.
    revealTimer_ = new QTimer(this);
    revealTimer_->setSingleShot(true);
    revealTimer_->setInterval(30);
    connect(revealTimer_, &QTimer::timeout, this, &FolderScreen::revealFolder);
    auto again = [this] {
        if (revealPending_)
            revealTimer_->start();
    };
    connect(model_, &QFileSystemModel::directoryLoaded, this, again);
    connect(model_, &QAbstractItemModel::rowsInserted, this, again);
    connect(model_, &QAbstractItemModel::layoutChanged, this, again);
    folders_->installEventFilter(this);
    folders_->viewport()->installEventFilter(this);
    executeButton_ = execute;
}

void FolderScreen::activated() {
    executeButton_->setFocus(Qt::OtherFocusReason);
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
    }
    folderPath_ = folder;
    pathBox_->setText(QDir::toNativeSeparators(folder));
    revealFolder();
    return true;
}

void FolderScreen::revealFolder() {
    const QModelIndex index = model_->index(folderPath_);
    if (index.isValid())
        folders_->scrollTo(index, QAbstractItemView::PositionAtCenter);
}

bool FolderScreen::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::Wheel:
        case QEvent::KeyPress:
            revealPending_ = false;  // the user moves in the list now
            break;
        default:
            break;
    }
    return QWidget::eventFilter(watched, event);
}

void FolderScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    revealFolder();
}

bool FolderScreen::createFolder(const QString& typed) {
    const QString shown = QDir::toNativeSeparators(cleanFolder(typed));
    if (QFileInfo::exists(cleanFolder(typed))) {
        context_.messenger.inform(QStringLiteral("%1 はフォルダーではありません。").arg(shown));
        return false;
    }
    if (!askToCreate(context_.messenger,
                     QStringLiteral("%1 はありません。フォルダーを作成しますか？").arg(shown))) {
        return false;
    }
    if (!QDir().mkpath(cleanFolder(typed))) {
        context_.messenger.inform(QStringLiteral("%1 を作成できません。").arg(shown));
        return false;
    }
    return setFolderPath(typed);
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
    // that names no folder is not silently replaced by the list's: it is
    // made, when the user wants a new event there.
    if (cleanFolder(typed) != folderPath_ && !setFolderPath(typed) && !createFolder(typed))
        return;
    if (openEventForWriting(context_.session, context_.messenger, folderPath_))
        context_.navigator.show(ScreenId::Start);
}

bool openEventForWriting(Session& session, Messenger& messenger, const QString& folder) {
    bool locked = false;
    // A folder where the lock file cannot be made (read-only, missing) is
    // reported like any file that cannot be written.
    if (!runGuarded(messenger, [&] { locked = lockForWriting(session, messenger, folder); }) ||
        !locked)
        return false;
    const bool opened = runGuarded(
        messenger, [&] { shell::chooseDataFolder(session, session.folderLock.writeAccess()); });
    if (!opened) {
        session.folderLock.release();
        return false;
    }
    // Remembered only once it opened; a path of any length or character
    // is remembered whole.
    shell::PcSettings::rememberFolder(session.folder.path());
    // A frame journalled but not stored, or stored without its finish-order
    // record (a program stopped between the writes), is completed and told
    // before anything else happens.
    runGuarded(messenger, [&] { timing::reconcileWithJournal(session, messenger); });
    return true;
}

}  // namespace ginrei::app
