// The alarms of the timing screen: frames from the timer that could not be
// trusted, and second finishes of one bib. Neither stops reception; each
// waits in a list until the operator takes it up with one key: F8 puts an
// alarm's bib and time into the correction boxes, F7 keeps the earlier of
// two finishes.

#include "app/timing/TimingScreen.h"

#include "core/results/TimeValues.h"
#include "core/store/StoreError.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace ginrei::app {

namespace {

QString reasonText(timing::FrameRejection reason) {
    switch (reason) {
        case timing::FrameRejection::NoEtx:
            return QStringLiteral("途中で途切れたデータ");
        case timing::FrameRejection::TooLong:
            return QStringLiteral("長すぎるデータ");
        case timing::FrameRejection::BadBib:
            return QStringLiteral("ゼッケン不良");
        case timing::FrameRejection::BadTime:
            return QStringLiteral("タイム不良");
        case timing::FrameRejection::LengthChanged:
            return QStringLiteral("長さ異常");
        case timing::FrameRejection::UnknownChannel:
            return QStringLiteral("種別不明");
        case timing::FrameRejection::None:
            break;
    }
    return {};
}

const QString kHandled = QStringLiteral("✔ ");

// F7 and F8 anywhere on the screen: a key no control of the screen uses
// travels up to the screen, where this filter takes it.
class AlarmKeys : public QObject {
public:
    AlarmKeys(QWidget* screen, QAbstractButton* f7, QAbstractButton* f8)
        : QObject(screen), f7_(f7), f8_(f8) {
        screen->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        const auto* key = static_cast<QKeyEvent*>(event);
        QAbstractButton* button = key->key() == Qt::Key_F7   ? f7_
                                  : key->key() == Qt::Key_F8 ? f8_
                                                             : nullptr;
        if (!button || key->modifiers() != Qt::NoModifier || !button->isEnabled())
            return QObject::eventFilter(watched, event);
        button->click();
        return true;
    }

private:
    QAbstractButton* f7_;
    QAbstractButton* f8_;
};

}  // namespace

QWidget* TimingScreen::buildAlarmFrame(QWidget* parent) {
    alarmFrame_ = new QGroupBox(QStringLiteral("受信アラーム"), parent);
    alarmFrame_->setObjectName(QStringLiteral("アラーム枠"));
    auto* layout = new QVBoxLayout(alarmFrame_);
    alarmList_ = new QListWidget(alarmFrame_);
    alarmList_->setObjectName(QStringLiteral("アラームリスト"));
    alarmList_->setMaximumHeight(90);
    layout->addWidget(alarmList_);
    auto* buttons = new QHBoxLayout;
    takeOverButton_ = new QPushButton(QStringLiteral("修正欄へ (F8)"), alarmFrame_);
    takeOverButton_->setObjectName(QStringLiteral("アラーム取込ボタン"));
    keepEarlierButton_ = new QPushButton(QStringLiteral("前のタイムに戻す (F7)"), alarmFrame_);
    keepEarlierButton_->setObjectName(QStringLiteral("前タイム採用ボタン"));
    buttons->addWidget(takeOverButton_);
    buttons->addWidget(keepEarlierButton_);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    connect(takeOverButton_, &QPushButton::clicked, this, &TimingScreen::takeOverAlarm);
    connect(keepEarlierButton_, &QPushButton::clicked, this, &TimingScreen::keepEarlierTime);
    new AlarmKeys(this, keepEarlierButton_, takeOverButton_);

    // The count of frames that could not be trusted, on the reception line.
    badFrameCount_ = new QLabel(frame6_);
    badFrameCount_->setObjectName(QStringLiteral("不良フレーム数"));
    frame6_->layout()->addWidget(badFrameCount_);
    updateAlarmCount();
    return alarmFrame_;
}

void TimingScreen::updateAlarmCount() {
    const auto n = std::count_if(alarmEntries_.begin(), alarmEntries_.end(),
                                 [](const AlarmEntry& e) { return !e.isSecondFinish; });
    badFrameCount_->setText(n == 0 ? QString() : QStringLiteral("不良データ %1件").arg(n));
    badFrameCount_->setStyleSheet(n == 0 ? QString() : QStringLiteral("QLabel { color: red; }"));
}

void TimingScreen::addAlarmEntry(AlarmEntry entry, const QString& text) {
    alarmEntries_.push_back(std::move(entry));
    alarmList_->addItem(text);
    alarmList_->setCurrentRow(alarmList_->count() - 1);
    alarmList_->scrollToBottom();
    alarmFrame_->setStyleSheet(QStringLiteral("QGroupBox { color: red; font-weight: bold; }"));
}

void TimingScreen::showFrameAlarm(const timing::FrameAlarm& alarm) {
    QString time;
    if (!alarm.seconds.isEmpty())
        time = QStringLiteral(" %1：%2").arg(alarm.minute, alarm.seconds);
    const QString text =
        QStringLiteral("%1 %2 ｾﾞｯｹﾝ%3%4 受信[%5]")
            .arg(alarm.timeOfDay.toString(QStringLiteral("HH:mm:ss")), reasonText(alarm.reason))
            .arg(alarm.bib)
            .arg(time, timing::escapedFrame(alarm.raw));
    AlarmEntry entry;
    entry.alarm = alarm;
    addAlarmEntry(std::move(entry), text);
    updateAlarmCount();
}

void TimingScreen::secondFinish(const timing::SecondFinish& finish) {
    const QString text =
        QStringLiteral("ｾﾞｯｹﾝ%1 ２回目のゴール: 前 %2 → 新 %3（新を採用）")
            .arg(finish.bib)
            .arg(results::showTimeText(finish.previousTime), results::showTimeText(finish.newTime));
    AlarmEntry entry;
    entry.isSecondFinish = true;
    entry.secondFinish = finish;
    addAlarmEntry(std::move(entry), text);
}

// The entry a key acts on: the selected one when it is of the kind wanted,
// else the latest of that kind not yet taken up; -1 when there is none.
int TimingScreen::alarmEntryFor(bool secondFinish) const {
    const int selected = alarmList_->currentRow();
    if (selected >= 0 && selected < static_cast<int>(alarmEntries_.size()) &&
        alarmEntries_[selected].isSecondFinish == secondFinish && !alarmEntries_[selected].handled)
        return selected;
    for (int i = static_cast<int>(alarmEntries_.size()) - 1; i >= 0; --i) {
        if (alarmEntries_[i].isSecondFinish == secondFinish && !alarmEntries_[i].handled)
            return i;
    }
    return -1;
}

void TimingScreen::markAlarmHandled(int index) {
    alarmEntries_[index].handled = true;
    QListWidgetItem* item = alarmList_->item(index);
    item->setText(kHandled + item->text());
    const bool open = std::any_of(alarmEntries_.begin(), alarmEntries_.end(),
                                  [](const AlarmEntry& e) { return !e.handled; });
    if (!open)
        alarmFrame_->setStyleSheet(QString());
}

// The bib and the time as read go into the correction boxes, to be checked
// and stored once reception is stopped.
void TimingScreen::takeOverAlarm() {
    const int index = alarmEntryFor(false);
    if (index < 0)
        return;
    const timing::FrameAlarm& a = alarmEntries_[index].alarm;
    if (a.bib > 0)
        correctionNo_->setText(QString::number(a.bib));  // looks the bib up
    minutesBox_->setText(a.minute);
    secondsBox_->setText(a.seconds);
    markAlarmHandled(index);
    if (secondsBox_->isEnabled())
        secondsBox_->setFocus();
}

void TimingScreen::keepEarlierTime() {
    const int index = alarmEntryFor(true);
    if (index < 0)
        return;
    try {
        engine().keepEarlierTime(alarmEntries_[index].secondFinish);
    } catch (const store::StoreError& e) {
        showStoreError(e.message());
        return;
    }
    markAlarmHandled(index);
    QListWidgetItem* item = alarmList_->item(index);
    item->setText(
        item->text().replace(QStringLiteral("（新を採用）"), QStringLiteral("（前を採用）")));
}

}  // namespace ginrei::app
