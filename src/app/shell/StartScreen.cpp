/*
 * Builds the start screen, which opens the event's working areas once a data folder is chosen, and
 * the file initialisation screen reached from it. Every button of the start screen but 戻る first
 * checks that the folder is still on disk; if it is gone, the screen leaves it for the folder
 * screen. Session values are loaded once at construction, and activated() refreshes the
 * competition button and the folder label from the session. The initialisation screen is pushed
 * over the start screen and pops back to it.
 */
#include "app/shell/StartScreen.h"

#include "core/shell/Shell.h"
#include "app/shell/Widgets.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace ginrei::app {

StartScreen::StartScreen(AppContext& context, QWidget* parent)
    : QWidget(parent), context_(context) {
    setObjectName(QStringLiteral("スタート画面"));
    setWindowTitle(QStringLiteral("   カルネア計時処理システム   Ver 2.22"));

    // The picture of the screen: the system's name on a snow-blue field.
    auto* picture = new QLabel(QStringLiteral("カルネア計時処理システム"), this);
    picture->setObjectName(QStringLiteral("ピクチャー"));
    picture->setAlignment(Qt::AlignCenter);
    picture->setMinimumHeight(120);
    QFont titleFont = picture->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 2.4);
    titleFont.setBold(true);
    picture->setFont(titleFont);
    picture->setStyleSheet(QStringLiteral(
        "QLabel { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #dcebf7, "
        "stop:1 #ffffff); color: #1d3f73; border: 1px solid #9bb7d4; }"));

    folderLabel_ = new QLabel(this);
    folderLabel_->setObjectName(QStringLiteral("ホルダー"));
    folderLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    // The button numbers 0, 1, 2, 7 and 9 go only into the object names; the grid places the
    // buttons by position.
    auto makeButton = [this](int index, const QString& caption) {
        auto* b = new CommandButton(caption, this);
        b->setObjectName(indexedName(QStringLiteral("JOBボタン"), index));
        b->setMinimumSize(220, 52);
        QFont f = b->font();
        f.setPointSizeF(f.pointSizeF() * 1.25);
        b->setFont(f);
        return b;
    };
    QPushButton* settings = makeButton(0, QStringLiteral("基本設定"));
    QPushButton* registration = makeButton(1, QStringLiteral("選手登録"));
    QPushButton* init = makeButton(2, QStringLiteral("初期化"));
    competition_ = makeButton(7, QStringLiteral("競技処理"));
    QPushButton* back = makeButton(9, QStringLiteral("戻る"));

    helpCheck_ = new QCheckBox(QStringLiteral("問合せ先表示"), this);
    helpCheck_->setObjectName(QStringLiteral("helpc"));
    help_ = new QGroupBox(QStringLiteral("問合せ先"), this);
    help_->setObjectName(QStringLiteral("ヘルプ"));
    auto* helpText = new QLabel(QStringLiteral("計時処理システムについてのお問い合わせは、\n"
                                               "大会本部の計時担当までお申し出ください。\n"
                                               "計時機器の接続: シリアルポート 9600bps, N, 8, 2"),
                                help_);
    (new QVBoxLayout(help_))->addWidget(helpText);
    // Hidden at first to match the check box, which starts unticked; toggling the box then shows
    // or hides the group.
    help_->hide();
    connect(helpCheck_, &QCheckBox::toggled, help_, &QWidget::setVisible);

    // Two columns: 戻る sits alone under 競技処理 in the right column.
    auto* buttons = new QGridLayout;
    buttons->setSpacing(16);
    buttons->addWidget(settings, 0, 0);
    buttons->addWidget(registration, 0, 1);
    buttons->addWidget(init, 1, 0);
    buttons->addWidget(competition_, 1, 1);
    buttons->addWidget(back, 2, 1);

    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(new QLabel(QStringLiteral("データホルダー:"), this));
    folderRow->addWidget(folderLabel_, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(48, 24, 48, 24);
    layout->addWidget(picture);
    layout->addLayout(folderRow);
    layout->addSpacing(12);
    layout->addLayout(buttons);
    layout->addStretch();
    layout->addWidget(helpCheck_);
    layout->addWidget(help_);

    setTabOrder(settings, registration);
    setTabOrder(registration, init);
    setTabOrder(init, competition_);
    setTabOrder(competition_, back);
    setTabOrder(back, helpCheck_);

    connect(settings, &QPushButton::clicked, this, [this] {
        if (folderStillThere())
            context_.navigator.show(ScreenId::Settings);
    });
    connect(registration, &QPushButton::clicked, this, [this] {
        if (!folderStillThere())
            return;
        // menuMode is set before the screen opens so that the screen can read it. When show
        // returns null, the previous mode is put back.
        const Phase previous = context_.session.menuMode;
        context_.session.menuMode = Phase::Registration;
        if (!context_.navigator.show(ScreenId::Registration))
            context_.session.menuMode = previous;
    });
    connect(init, &QPushButton::clicked, this, [this] {
        if (folderStillThere())
            context_.navigator.push(ScreenId::FileInit);
    });
    connect(competition_, &QPushButton::clicked, this, &StartScreen::enterCompetition);
    connect(back, &QPushButton::clicked, this, &StartScreen::leaveFolder);

    // Start values are loaded first. activated() then sets the competition button and the folder
    // label from the session, as it does on each later call.
    runGuarded(context_.messenger, [this] { shell::loadStartValues(context_.session); });
    activated();
    // Focus given to the screen goes to 基本設定.
    setFocusProxy(settings);
}

void StartScreen::activated() {
    // available stays false if the check fails, so 競技処理 is disabled.
    bool available = false;
    runGuarded(context_.messenger,
               [&] { available = shell::competitionAvailable(context_.session); });
    competition_->setEnabled(available);
    folderLabel_->setText(context_.session.DataFolderPath);
}

void StartScreen::enterCompetition() {
    if (!folderStillThere())
        return;
    Session& session = context_.session;
    // entry starts as Stay, so a failed call or a Stay result opens no menu. Only the single-run
    // and two-run results navigate.
    shell::CompetitionEntry entry = shell::CompetitionEntry::Stay;
    runGuarded(context_.messenger,
               [&] { entry = shell::enterCompetition(session, context_.messenger); });
    if (entry == shell::CompetitionEntry::SingleRunMenu)
        context_.navigator.show(ScreenId::Menu1);
    if (entry == shell::CompetitionEntry::TwoRunMenu)
        context_.navigator.show(ScreenId::Menu2);
}

// A folder removed (or a drive taken away) while it is open: its open
// files may still read, but nothing new can be made in it, so a screen
// opened now would be half filled. The user is told and chooses again.
bool StartScreen::folderStillThere() {
    const QString path = context_.session.folder.path();
    // isDir is false both for a missing path and for one that is now a plain file.
    if (QFileInfo(path).isDir())
        return true;
    context_.messenger.inform(
        QStringLiteral("データホルダー「%1」が見つかりません。削除されたか、接続が切れています。"
                       "ホルダーを選び直してください。")
            .arg(QDir::toNativeSeparators(path)));
    // Leaving the folder takes the user to the folder screen, so callers return false and navigate
    // no further.
    leaveFolder();
    return false;
}

void StartScreen::leaveFolder() {
    // The session leaves the folder before the folder screen is shown.
    shell::leaveDataFolder(context_.session);
    context_.navigator.show(ScreenId::Folder);
}

FileInitScreen::FileInitScreen(AppContext& context, QWidget* parent)
    : QWidget(parent), context_(context) {
    setObjectName(QStringLiteral("ファイル初期化画面"));
    setWindowTitle(QStringLiteral("　　　　ファイル初期化"));

    auto* prompt = new QLabel(QStringLiteral("削除ファイルを選択してください。"), this);
    auto* note = new QLabel(
        QStringLiteral("最初の競技の場合、ﾀｲﾑﾃﾞｰﾀｰの初期化だけは必ず選択してください。"), this);
    note->setStyleSheet(QStringLiteral("color: #b00000;"));
    // Both boxes start unticked, and the user chooses which data to delete.
    times_ = new QCheckBox(QStringLiteral("ﾀｲﾑﾃﾞｰﾀｰ"), this);
    times_->setObjectName(indexedName(QStringLiteral("チェックボックス"), 0));
    finishOrder_ = new QCheckBox(QStringLiteral("着　　　順"), this);
    finishOrder_->setObjectName(indexedName(QStringLiteral("チェックボックス"), 1));

    const auto [execute, back, buttons] = commandRow(
        this, QStringLiteral("実行ボタン"), QStringLiteral("実　行"), QStringLiteral("戻る"));

    auto* boxes = new QGroupBox(this);
    auto* boxLayout = new QVBoxLayout(boxes);
    boxLayout->addWidget(times_);
    boxLayout->addWidget(finishOrder_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(60, 40, 60, 40);
    layout->addWidget(prompt);
    layout->addWidget(boxes);
    layout->addWidget(note);
    layout->addStretch();
    layout->addLayout(buttons);

    setTabOrder(times_, finishOrder_);
    setTabOrder(finishOrder_, execute);
    setTabOrder(execute, back);

    connect(execute, &QPushButton::clicked, this, &FileInitScreen::execute);
    // 戻る pops without deleting anything.
    connect(back, &QPushButton::clicked, this, [this] { context_.navigator.pop(); });
    setFocusProxy(times_);
}

void FileInitScreen::execute() {
    // The ticked states go straight to initialiseFiles as its two flags, time data first and
    // finish order second.
    const bool done = runGuarded(context_.messenger, [this] {
        shell::initialiseFiles(context_.session, times_->isChecked(), finishOrder_->isChecked());
    });
    // A failure stays on the screen, so that the user sees what was not done.
    if (done)
        context_.navigator.pop();
}

}  // namespace ginrei::app
