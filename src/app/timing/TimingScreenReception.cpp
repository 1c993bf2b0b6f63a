// The reception side of the timing screen: the port, the reception button,
// the state frame and its lamp, the frames handed to the engine, closing.

#include "app/timing/TimingScreen.h"

#include "app/timing/PortSetting.h"
#include "app/timing/TimingSettingsScreen.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <utility>

namespace ginrei::app {

namespace {

void setFrameCaption(QGroupBox* frame, const QString& text, const QString& rgb) {
    frame->setTitle(text);
    frame->setStyleSheet(QStringLiteral("QGroupBox { color: %1; font-weight: bold; }").arg(rgb));
}

const QString kBlue = QStringLiteral("rgb(0,0,255)");
const QString kRed = QStringLiteral("rgb(255,0,0)");
const QString kAmber = QStringLiteral("rgb(204,102,0)");

}  // namespace

void TimingScreen::open(const OpenRequest& request) {
    if (request.timingCorrectionOnly) {
        enterCorrectionMode();
        return;
    }
    // The port belongs to timing and is opened whether reception starts
    // now or later; the correction-only mode never receives, so it leaves
    // the port alone (and free for a backup recorder).
    showOpenAlarms();
    openPort();
    if (request.startReception) {
        applyReceivingLook();
        startLink();
    }
}

bool TimingScreen::openPort() {
    timing::TimerLink& link = reception_.link();
    // A port that has failed (a USB adapter pulled out) stays dead even
    // when the adapter comes back: it is closed and opened afresh, so that
    // 受信開始 after plugging it in again reaches the timer.
    if (link.hasDevice() && link.condition() != timing::LinkCondition::PortError)
        return true;
    if (link.isRunning())
        return false;  // still ending the exchange on the failed port
    portName_ = PortSetting::effectivePort(context_.portOverride);
    QString error;
    if (reception_.openPort(portName_, &error)) {
        linkDetail_->setText(QStringLiteral("ポート: %1").arg(portName_));
        return true;
    }
    if (error.isEmpty())
        error = QStringLiteral("%1 を開けません。").arg(portName_);
    linkDetail_->setText(error);
    context_.messenger.inform(error);
    return false;
}

void TimingScreen::applyReceivingLook() {
    receptionButton_->setText(QStringLiteral("受信停止"));
    setFrameCaption(frame6_, QStringLiteral("データを受信中です。"), kBlue);
    setReceptionControls(true);
}

void TimingScreen::applyStoppedLook() {
    receptionButton_->setText(QStringLiteral("受信開始"));
    setFrameCaption(frame6_, QStringLiteral("受信を中止しています。"), kRed);
    setReceptionControls(false);
}

// While frames are applied no correction, status or close control may be
// used, so that nothing is corrected in the middle of a frame; the
// announcer controls are only of use while receiving.
void TimingScreen::setReceptionControls(bool receiving) {
    frame5_->setEnabled(!receiving);
    frame2_->setEnabled(!receiving);
    frame7_->setEnabled(receiving);
    for (QWidget* w :
         {static_cast<QWidget*>(startDisplayCheck_), static_cast<QWidget*>(finishDisplayCheck_),
          static_cast<QWidget*>(displayButton_)}) {
        w->setEnabled(receiving);
    }
    for (int i = 0; i <= 2; ++i) selectButtons_[i]->setEnabled(!receiving);
    for (QRadioButton* o : statusOptions_) o->setEnabled(!receiving);
}

void TimingScreen::receptionClicked() {
    if (reception_.isReceiving()) {
        applyStoppedLook();
        reception_.stop();
        return;
    }
    // A port that could not be opened at loading is tried again; while it
    // stays closed, reception stays off rather than claiming to run.
    if (!openPort())
        return;
    applyReceivingLook();
    startLink();
}

void TimingScreen::startLink() {
    if (!reception_.link().hasDevice()) {
        // Opened with reception on, but the port is not there: show the
        // screen stopped, usable for corrections.
        applyStoppedLook();
        return;
    }
    reception_.start();
}

void TimingScreen::blink() {
    if (!reception_.isReceiving()) {
        image1_[0]->show();
        image1_[1]->hide();
        selectButtons_[2]->setEnabled(true);
    } else if (reception_.link().condition() == timing::LinkCondition::NotAnswering) {
        // The lamp shows the timer's state: no green while it does not
        // answer, only the steady grey one.
        selectButtons_[2]->setEnabled(false);
        image1_[0]->show();
        image1_[1]->hide();
    } else {
        selectButtons_[2]->setEnabled(false);
        image1_[0]->hide();
        image1_[1]->setVisible(image1_[1]->isHidden());
    }
}

// Reception stopped by a failure (the messenger says which): the timer
// keeps its further events until the operator has seen to the folder or
// the port and starts again.
void TimingScreen::receptionStopped(timing::StopCause cause) {
    (void)cause;
    applyStoppedLook();
}

void TimingScreen::waitingForDisk(bool waiting) {
    if (waiting) {
        storeSlowTimer_->start();
        return;
    }
    storeSlowTimer_->stop();
    if (!std::exchange(storeSlowShown_, false))
        return;
    const timing::LinkCondition condition = reception_.link().condition();
    if (reception_.isReceiving() && condition != timing::LinkCondition::PortError) {
        showLinkCondition(condition == timing::LinkCondition::NotAnswering
                              ? timing::LinkCondition::NotAnswering
                              : timing::LinkCondition::Receiving,
                          {});
    } else if (!reception_.isReceiving()) {
        setFrameCaption(frame6_, QStringLiteral("受信を中止しています。"), kRed);
        linkDetail_->setText(QStringLiteral("ポート: %1").arg(portName_));
    }
}

// A flush is taking long (a slow or failing disk): the operator sees that
// the program waits for the disk, not for the timer.
void TimingScreen::showStoreSlow() {
    store::DeferredFlush* flush = reception_.deferredFlush();
    if (!flush || !flush->pending())
        return;
    storeSlowShown_ = true;
    setFrameCaption(frame6_, QStringLiteral("保存に時間がかかっています。"), kAmber);
    linkDetail_->setText(
        QStringLiteral("ディスクへの書き出しを待っています。計時器は次のデータを保持しています。"));
}

void TimingScreen::linkConditionChanged(timing::LinkCondition condition, const QString& detail) {
    showLinkCondition(condition, detail);
}

void TimingScreen::showLinkCondition(timing::LinkCondition condition, const QString& detail) {
    switch (condition) {
        case timing::LinkCondition::Receiving:
            setFrameCaption(frame6_, QStringLiteral("データを受信中です。"), kBlue);
            linkDetail_->setText(QStringLiteral("ポート: %1").arg(portName_));
            break;
        case timing::LinkCondition::NotAnswering:
            setFrameCaption(frame6_, QStringLiteral("計時器が応答しません。"), kAmber);
            linkDetail_->setText(
                QStringLiteral("ポート: %1（接続と電源を確認してください）").arg(portName_));
            break;
        case timing::LinkCondition::Stopped:
            if (!reception_.isReceiving())
                setFrameCaption(frame6_, QStringLiteral("受信を中止しています。"), kRed);
            break;
        case timing::LinkCondition::PortError:
            // Reception stops by itself when it was on (receptionStopped).
            linkDetail_->setText(detail);
            break;
    }
}

QString TimingScreen::quitQuestion() const {
    // Reception already stopped: the link only finishes the answer in
    // flight, and the program waits for it without asking.
    if (!reception_.isReceiving())
        return {};
    return QStringLiteral("データを受信中です。\n受信を停止して終了しますか？");
}

bool TimingScreen::stopping() const {
    return reception_.isRunning();
}

void TimingScreen::stopForQuit(std::function<void()> ready) {
    if (reception_.isReceiving() && !closing_)
        applyStoppedLook();
    if (!reception_.isRunning()) {
        QTimer::singleShot(0, std::move(ready));
        return;
    }
    quitWhenStopped_ = std::move(ready);
    reception_.stop();
}

void TimingScreen::showAnnouncerDisplays() {
    startDisplayTicked_ = startDisplayCheck_->isChecked();
    finishDisplayTicked_ = finishDisplayCheck_->isChecked();
    if (!reception_.isReceiving())
        return;
    emit announcerDisplaysRequested(startDisplayTicked_, finishDisplayTicked_);
}

void TimingScreen::closeScreen() {
    if (closing_)
        return;
    // An alarm still open is kept in the journal and listed again at the
    // next opening; the operator leaves it knowingly.
    const int open = openAlarmCount();
    if (open > 0 &&
        !context_.messenger.askYesNo(
            QStringLiteral("処理していない受信アラームが%1件あります。\n戻りますか？").arg(open)))
        return;
    closing_ = true;
    reception_.stop();
    reception_.closePort();
    timer1_->stop();
    context_.navigator.show(menuScreen(returnMenu(session_.menuMode)));
}

void TimingScreen::enterCorrectionMode() {
    // The DS/DF/DQ marks are corrected in this mode from every menu.
    frame5_->setEnabled(true);
    frame1_->setEnabled(true);
    frame2_->setEnabled(true);
    for (QRadioButton* o : statusOptions_) o->setEnabled(true);
    for (QWidget* w : {static_cast<QWidget*>(frame6_), static_cast<QWidget*>(frame8_),
                       static_cast<QWidget*>(receptionButton_), static_cast<QWidget*>(frame7_),
                       static_cast<QWidget*>(sheetCheck_), static_cast<QWidget*>(frame3_),
                       static_cast<QWidget*>(alarmFrame_)}) {
        w->hide();
    }
    // Nothing arrives in this mode, and there is no reception to stop.
    for (const char16_t* name : {u"到着表示", u"戻る注意"}) {
        if (auto* w = findChild<QWidget*>(QString::fromUtf16(name)))
            w->hide();
    }
    reception_.stop();
    rereadTimeGrid();
    selectButtons_[0]->setEnabled(true);
    selectButtons_[1]->setEnabled(true);
    selectButtons_[2]->setEnabled(true);
}

}  // namespace ginrei::app
