/*
 * Settings screen shown before the timing screen: it sets automatic or manual time sheet printing,
 * whether reception starts on opening, the serial port and the live results server, then opens the
 * timing screen or returns to the menu. The sheet option writes straight into the TimeSheetChoices
 * shared with the timing screen, so it counts without pressing 実行. The live results controls act
 * on context_.liveResults at once. execute saves the port only when none was given at start-up and
 * passes the reception tick on through an OpenRequest.
 */
#include "app/timing/TimingSettingsScreen.h"

#include "app/shell/Widgets.h"
#include "app/timing/PortSetting.h"
#include "core/timing/TimerLink.h"
#include "live/LiveSwitch.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace ginrei::app {

TimingSettingsScreen::TimingSettingsScreen(AppContext& context,
                                           std::shared_ptr<TimeSheetChoices> sheets,
                                           QWidget* parent)
    : QWidget(parent), context_(context), sheets_(std::move(sheets)) {
    setObjectName(QStringLiteral("計時関連設定画面"));
    setWindowTitle(QStringLiteral("計時関連"));
    Session& session = context_.session;

    auto* sheetFrame = new QGroupBox(QStringLiteral("個票印刷"), this);
    auto* sheetLayout = new QHBoxLayout(sheetFrame);
    auto* sheetGroup = new QButtonGroup(this);
    const QString sheetCaptions[2] = {QStringLiteral("自動"), QStringLiteral("手動")};
    for (int i = 0; i < 2; ++i) {
        sheetOption_[i] = new QRadioButton(sheetCaptions[i], sheetFrame);
        sheetOption_[i]->setObjectName(QStringLiteral("個票オプション_%1").arg(i));
        sheetGroup->addButton(sheetOption_[i], i);
        sheetLayout->addWidget(sheetOption_[i]);
        // The mode changes as soon as an option is clicked, like every
        // option that selects a process-wide mode.
        connect(sheetOption_[i], &QRadioButton::clicked, this,
                [this, i] { sheets_->automatic = i == 0; });
    }
    // The shared choices outlive this screen, so reopening it shows the mode last clicked rather
    // than a fixed default.
    sheetOption_[sheets_->automatic ? 0 : 1]->setChecked(true);

    auto* receptionFrame = new QGroupBox(QStringLiteral("受信設定"), this);
    auto* receptionLayout = new QVBoxLayout(receptionFrame);
    receptionCheck_ = new QCheckBox(QStringLiteral("受信開始"), receptionFrame);
    receptionCheck_->setObjectName(QStringLiteral("受信チェック"));
    // Reception is usually started with the timing screen: ticked.
    receptionCheck_->setChecked(true);
    receptionLayout->addWidget(receptionCheck_);

    auto* portRow = new QHBoxLayout;
    auto* portLabel = new QLabel(QStringLiteral("通信ポート"), receptionFrame);
    portBox_ = new QComboBox(receptionFrame);
    portBox_->setObjectName(QStringLiteral("ポート選択"));
    portBox_->setEditable(true);  // pseudo-terminals and unlisted devices by path
    portBox_->setMinimumWidth(220);
    portLabel->setBuddy(portBox_);
    portRow->addWidget(portLabel);
    portRow->addWidget(portBox_, 1);
    receptionLayout->addLayout(portRow);
    portNote_ = new QLabel(receptionFrame);
    portNote_->setObjectName(QStringLiteral("ポート注記"));
    receptionLayout->addWidget(portNote_);
    // fillPorts writes portNote_ and may disable portBox_, so it runs only after both widgets
    // exist.
    fillPorts();

    auto* liveFrame = new QGroupBox(QStringLiteral("速報配信（会場ネットワーク）"), this);
    auto* liveLayout = new QVBoxLayout(liveFrame);
    auto* liveRow = new QHBoxLayout;
    liveCheck_ = new QCheckBox(QStringLiteral("速報を配信する"), liveFrame);
    liveCheck_->setObjectName(QStringLiteral("速報配信チェック"));
    auto* livePortLabel = new QLabel(QStringLiteral("ポート"), liveFrame);
    livePort_ = new QSpinBox(liveFrame);
    livePort_->setObjectName(QStringLiteral("速報ポート"));
    livePort_->setRange(1, 65535);
    livePortLabel->setBuddy(livePort_);
    liveRow->addWidget(liveCheck_);
    liveRow->addStretch(1);
    liveRow->addWidget(livePortLabel);
    liveRow->addWidget(livePort_);
    liveLayout->addLayout(liveRow);
    liveAddress_ = new QLabel(liveFrame);
    liveAddress_->setObjectName(QStringLiteral("速報アドレス"));
    liveAddress_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    liveLayout->addWidget(liveAddress_);
    // With no live switch the frame is disabled and switchLiveResults is never connected, since
    // that method uses the switch without a null check; showLiveResults still runs and shows the
    // frame unticked.
    if (live::LiveSwitch* live = context_.liveResults) {
        livePort_->setValue(live->port());
        // --serve asked for the server; it starts here when no folder was
        // open at start-up.
        if (live->wanted() && !live->isOn() && session.folder.isOpen()) {
            QString error;
            if (!live->start(session.folder.path(), &error))
                context_.messenger.inform(error);
        }
        connect(liveCheck_, &QCheckBox::clicked, this, &TimingSettingsScreen::switchLiveResults);
    } else {
        liveFrame->setEnabled(false);
    }
    showLiveResults();

    auto* buttons = new QHBoxLayout;
    const QString buttonCaptions[2] = {QStringLiteral("実行"), QStringLiteral("戻る")};
    for (int i = 0; i < 2; ++i) {
        auto* b = new CommandButton(buttonCaptions[i], this);  // Enter presses it too
        b->setObjectName(QStringLiteral("設定ボタン_%1").arg(i));
        buttons->addWidget(b);
        if (i == 0) {
            connect(b, &QPushButton::clicked, this, &TimingSettingsScreen::execute);
        } else {
            connect(b, &QPushButton::clicked, this, &TimingSettingsScreen::back);
        }
    }

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(sheetFrame);
    layout->addWidget(receptionFrame);
    layout->addWidget(liveFrame);
    layout->addLayout(buttons);
    layout->addStretch(1);
}

void TimingSettingsScreen::fillPorts() {
    for (const QSerialPortInfo& info : timing::TimerLink::availablePorts()) {
#ifdef Q_OS_WIN
        const QString name = info.portName();
#else
        const QString name = info.systemLocation();
#endif
        portBox_->addItem(name);
        const QString description = info.description().trimmed();
        if (!description.isEmpty()) {
            // The description goes in the item's tooltip, not its text, so the text stays the
            // exact name the port is opened by.
            portBox_->setItemData(portBox_->count() - 1, description, Qt::ToolTipRole);
        }
    }
    const QString& override = context_.portOverride;
    // On an editable box this puts the name in the edit field even when it is not among the listed
    // ports.
    portBox_->setCurrentText(PortSetting::effectivePort(override));
    // A port given at start-up wins: the box shows it but is locked, and execute then does not
    // store the box's text.
    if (!override.trimmed().isEmpty()) {
        portBox_->setEnabled(false);
        portNote_->setText(QStringLiteral("起動時に指定されたポートを使います。"));
    } else {
        portNote_->setText(QStringLiteral("一覧にない装置はパスを入力できます。"));
    }
}

void TimingSettingsScreen::switchLiveResults(bool on) {
    live::LiveSwitch* live = context_.liveResults;
    if (on) {
        // The port is set before start, so the server listens on the spin box's number; the box is
        // disabled again once the server runs.
        live->setPort(static_cast<quint16>(livePort_->value()));
        QString error;
        if (!live->start(context_.session.folder.path(), &error))
            context_.messenger.inform(error);
        // wanted follows the outcome: after a failed start the server is not wanted, so the
        // constructor does not try it again on the next opening.
        live->setWanted(live->isOn());
    } else {
        live->stop();
        live->setWanted(false);
    }
    showLiveResults();
}

void TimingSettingsScreen::showLiveResults() {
    const live::LiveSwitch* live = context_.liveResults;
    // live can be null here; on is then false and the port box is disabled as well.
    const bool on = live && live->isOn();
    liveCheck_->setChecked(on);
    livePort_->setEnabled(live && !on);  // a running server keeps its port
    if (on) {
        liveAddress_->setText(QStringLiteral("ブラウザーで開くアドレス: ") +
                              live->addresses().join(QStringLiteral("  ")));
    } else {
        liveAddress_->setText(QStringLiteral("配信していません。"));
    }
}

void TimingSettingsScreen::execute() {
    // A blank entry never replaces the remembered port, and nothing is stored while a start-up
    // port is in force.
    if (context_.portOverride.trimmed().isEmpty() && !portBox_->currentText().trimmed().isEmpty()) {
        PortSetting::remember(portBox_->currentText());
    }
    // The timing screen starts polling itself when it opens with
    // reception on; showing it unloads this screen.
    OpenRequest request;
    // TimingScreen::open opens the port either way and starts reception only when this is set;
    // otherwise the timing screen shows reception stopped.
    request.startReception = receptionCheck_->isChecked();
    context_.navigator.show(ScreenId::Timing, request);
}

void TimingSettingsScreen::back() {
    // Going back stores nothing: the port typed here is kept only by execute.
    context_.navigator.show(menuScreen(returnMenu(context_.session.menuMode)));
}

}  // namespace ginrei::app
