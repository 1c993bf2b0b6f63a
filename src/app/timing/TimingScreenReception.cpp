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
#include <QPointer>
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

bool TimingScreen::openPort() {
    // A port that has failed (a USB adapter pulled out) stays dead even
    // when the adapter comes back: it is closed and opened afresh, so that
    // 受信開始 after plugging it in again reaches the timer.
    if (link_.hasDevice() && link_.condition() != timing::LinkCondition::PortError)
        return true;
    if (link_.isRunning())
        return false;  // still ending the exchange on the failed port
    portName_ = PortSetting::effectivePort(context_.portOverride);
    QString error;
    if (link_.openPort(portName_, &error)) {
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
    if (session_.receptionSwitch == -1) {
        // A port that could not be opened at loading is tried again; while
        // it stays closed, reception stays off rather than claiming to run.
        if (!openPort())
            return;
        applyReceivingLook();
        session_.stopReception = 0;
        session_.receptionOff = 0;
        session_.receptionSwitch = 0;
        startLink();
    } else {
        applyStoppedLook();
        session_.stopReception = 1;
        session_.receptionOff = 1;
        session_.receptionSwitch = -1;
        link_.stop();
    }
}

void TimingScreen::startLink() {
    if (!link_.hasDevice()) {
        // Opened with reception on, but the port is not there: show the
        // screen stopped, usable for corrections.
        session_.stopReception = 1;
        session_.receptionOff = 1;
        session_.receptionSwitch = -1;
        applyStoppedLook();
        return;
    }
    link_.start();
}

void TimingScreen::blink() {
    if (session_.stopReception == 1) {
        image1_[0]->show();
        image1_[1]->hide();
        selectButtons_[2]->setEnabled(true);
    } else if (link_.condition() == timing::LinkCondition::NotAnswering) {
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

void TimingScreen::FrameMessages::inform(const QString& text) {
    if (holding_)
        held_ << text;
    else
        target_.inform(text);
}

QStringList TimingScreen::FrameMessages::release() {
    holding_ = false;
    return std::exchange(held_, {});
}

void TimingScreen::applyFrame(const timing::DecodedFrame& frame) {
    // The engine finishes with the frame first; its messages are shown
    // afterwards, one box at a time, while the link waits. The screen may
    // be closed while a box is open: then nothing of it (nor of the engine
    // and the link it owns) is touched again.
    frameMessages_.hold();
    const bool stored = engine_.applyFrame(frame);
    const QStringList messages = frameMessages_.release();
    const QPointer<TimingScreen> alive(this);
    Messenger& messenger = context_.messenger;  // outlives the screen
    for (const QString& text : messages) {
        messenger.inform(text);
        if (!alive)
            return;
    }
    if (!stored) {
        // The frame could not be stored (the engine has said so).
        stopAfterStoreFailure();
        return;
    }
    // The time and its finish-order record are written; their flush runs
    // on the flush thread. The timer is polled again only once it has
    // ended, and the screen stays live meanwhile.
    if (flush_.pending()) {
        link_.holdPoll();
        storeSlowTimer_->start();
    }
}

void TimingScreen::journalRejectedFrame(const QByteArray& raw, timing::FrameRejection reason) {
    frameMessages_.hold();
    const bool journalled = engine_.journalRejectedFrame(raw, reason);
    const QStringList messages = frameMessages_.release();
    const QPointer<TimingScreen> alive(this);
    Messenger& messenger = context_.messenger;  // outlives the screen
    for (const QString& text : messages) {
        messenger.inform(text);
        if (!alive)
            return;
    }
    if (!journalled) {
        stopAfterStoreFailure();
        return;
    }
    if (flush_.pending()) {
        link_.holdPoll();
        storeSlowTimer_->start();
    }
}

// Reception stops, so that the timer keeps its further events until the
// operator has seen to the folder and starts again.
void TimingScreen::stopAfterStoreFailure() {
    if (session_.stopReception == 0 && !closing_) {
        applyStoppedLook();
        session_.stopReception = 1;
        session_.receptionOff = 1;
        session_.receptionSwitch = -1;
        link_.stop();
    }
}

// A flush is taking long (a slow or failing disk): the operator sees that
// the program waits for the disk, not for the timer.
void TimingScreen::showStoreSlow() {
    if (!flush_.pending())
        return;
    storeSlowShown_ = true;
    setFrameCaption(frame6_, QStringLiteral("保存に時間がかかっています。"), kAmber);
    linkDetail_->setText(
        QStringLiteral("ディスクへの書き出しを待っています。計時器は次のデータを保持しています。"));
}

void TimingScreen::flushesEnded(const QStringList& failures) {
    storeSlowTimer_->stop();
    if (storeSlowShown_) {
        storeSlowShown_ = false;
        if (session_.stopReception == 0 && link_.condition() != timing::LinkCondition::PortError) {
            showLinkCondition(link_.condition() == timing::LinkCondition::NotAnswering
                                  ? timing::LinkCondition::NotAnswering
                                  : timing::LinkCondition::Receiving,
                              {});
        } else if (session_.stopReception == 1) {
            setFrameCaption(frame6_, QStringLiteral("受信を中止しています。"), kRed);
            linkDetail_->setText(QStringLiteral("ポート: %1").arg(portName_));
        }
    }
    // A time that may not be on the disk is never acknowledged by the next
    // poll: the stop comes before the release.
    if (!failures.isEmpty())
        stopAfterStoreFailure();
    link_.releasePoll();
    if (!failures.isEmpty())
        context_.messenger.inform(failures.join(u'\n'));  // the last thing done here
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
            if (session_.stopReception == 1) {
                setFrameCaption(frame6_, QStringLiteral("受信を中止しています。"), kRed);
            }
            break;
        case timing::LinkCondition::PortError:
            linkDetail_->setText(detail);
            if (link_.isRunning() && !closing_) {
                // The port failed while receiving (an adapter pulled out):
                // reception is off now, and the operator must know it.
                applyStoppedLook();
                session_.stopReception = 1;
                session_.receptionOff = 1;
                session_.receptionSwitch = -1;
                link_.stop();
                // The last thing done here: the screen may be closed while
                // the box is open.
                if (!detail.isEmpty())
                    context_.messenger.inform(detail);
            }
            break;
    }
}

QString TimingScreen::quitQuestion() const {
    // Reception already stopped: the link only finishes the answer in
    // flight, and the program waits for it without asking.
    if (session_.stopReception != 0 || !link_.isRunning())
        return {};
    return QStringLiteral("データを受信中です。\n受信を停止して終了しますか？");
}

bool TimingScreen::stopping() const {
    return link_.isRunning();
}

void TimingScreen::stopForQuit(std::function<void()> ready) {
    if (session_.stopReception == 0 && !closing_) {
        applyStoppedLook();
        session_.stopReception = 1;
        session_.receptionOff = 1;
        session_.receptionSwitch = -1;
    }
    if (!link_.isRunning()) {
        QTimer::singleShot(0, std::move(ready));
        return;
    }
    quitWhenStopped_ = std::move(ready);
    link_.stop();
}

void TimingScreen::showAnnouncerDisplays() {
    startDisplayTicked_ = startDisplayCheck_->isChecked();
    finishDisplayTicked_ = finishDisplayCheck_->isChecked();
    if (session_.receptionOff != 0)
        return;
    emit announcerDisplaysRequested(startDisplayTicked_, finishDisplayTicked_);
}

void TimingScreen::closeScreen() {
    if (closing_)
        return;
    closing_ = true;
    session_.stopReception = 1;
    link_.stop();
    link_.closePort();
    timer1_->stop();
    context_.navigator.show(menuScreen(returnMenu(session_.menuMode)));
}

void TimingScreen::enterCorrectionMode(bool enableFrame2) {
    session_.timingScreenMode = 1;
    frame5_->setEnabled(true);
    frame1_->setEnabled(true);
    if (enableFrame2)
        frame2_->setEnabled(true);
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
    session_.receptionOff = 1;
    session_.stopReception = 1;
    link_.stop();
    rereadTimeGrid();
    selectButtons_[0]->setEnabled(true);
    selectButtons_[1]->setEnabled(true);
    selectButtons_[2]->setEnabled(true);
}

}  // namespace ginrei::app
