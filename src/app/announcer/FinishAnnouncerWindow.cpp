/*
 * Runs the finish announcer window. It has two finisher panels (one for a single or first run, one
 * with second-run and total times), a queue of bibs not yet shown, controls for confirming and for
 * switching between manual and automatic advance, the start-order grid, and clock, countdown and
 * finish-count frames. Finishes arrive through finished and are queued. In automatic mode each one
 * is shown as soon as the finisher on screen has been ticked as announced, and ticking writes the
 * mark through display::markAnnounced. Which run's files are read follows session_.menuMode
 * through run(). Store errors in any step are caught by guarded and shown through the Messenger.
 */
#include "app/announcer/FinishAnnouncerWindow.h"

#include "app/announcer/ClassGridPanel.h"
#include "app/announcer/ClockSettings.h"
#include "core/Messenger.h"
#include "core/Session.h"
#include "core/store/StoreError.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTime>
#include <QTimer>
#include <QVBoxLayout>

namespace ginrei::app {

// showFinisher colours a finisher already announced with AnnouncedColour and one not yet announced
// with NewColour.
const QColor FinishAnnouncerWindow::AnnouncedColour = QColor(255, 255, 0);
const QColor FinishAnnouncerWindow::NewColour = QColor(0, 0, 0);

namespace {

QLabel* label(QWidget* parent, const QString& name, const QString& text = {}) {
    auto* l = new QLabel(text, parent);
    if (!name.isEmpty())
        l->setObjectName(name);
    return l;
}

// Builds the name_index object names, for example ("枠", 1) gives "枠_1".
QString indexed(const char16_t* name, int index) {
    return QStringLiteral("%1_%2").arg(QString::fromUtf16(name)).arg(index);
}

}  // namespace

// Only the second panel has a total label, so the first panel gives six labels and the second
// gives seven. The list drives both font scaling and recolouring.
QList<QLabel*> FinishAnnouncerWindow::Panel::values() const {
    QList<QLabel*> l{bib, kana, name, affiliation, affiliationKana, time};
    if (total)
        l << total;
    return l;
}

FinishAnnouncerWindow::FinishAnnouncerWindow(Session& session, Messenger& messenger,
                                             QWidget* parent)
    : AnnouncerWindow(parent),
      session_(session),
      messenger_(messenger),
      queueList_(new QListWidget(this)),
      confirmCheck_(new QCheckBox(QStringLiteral("読んだらﾁｪｯｸしてね。"), this)),
      modeButton_(new QPushButton(QStringLiteral("手動"), this)),
      modeLabel_(label(this, QStringLiteral("表示"))),
      doneButton_(new QPushButton(QStringLiteral("放送完"), this)),
      grid_(new ClassGridPanel(session,
                               {QStringLiteral("クラス選択ボタンg"), QStringLiteral("一括"),
                                QStringLiteral("グリッドスタート順ゴール")},
                               this)),
      clockTimer_(new QTimer(this)) {
    setObjectName(QStringLiteral("放送ゴール画面"));
    setWindowTitle(QString(10, QChar(0x3000)) + QStringLiteral("ゴール選手表示"));
    // Left 7305, Top 975 twips: beside the start window, at 96 dots an inch.
    setGeometry(487, 65, 460, 720);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 0, 6, 6);
    makeMenu();
    // makeMenu parents its bar to this window, and findChild finds it here because it is the only
    // QMenuBar child made so far.
    layout->setMenuBar(findChild<QMenuBar*>());

    for (int i = 0; i < 2; ++i) {
        panels_[i] = makePanel(i);
        // Both panels are laid out, but openInPhase shows only one of them at a time.
        layout->addWidget(panels_[i].frame, 3);
    }
    // With AnnouncerWindow's rule, at 460×720 the text size is min(720×0.045, 460/16) = min(32.4,
    // 28.75), giving 28 px. It never goes below 14 px.
    scaleWithWindow(panels_[0].values() + panels_[1].values(), 0.045);

    // The queue and the controls of the confirmation.
    auto* middle = new QHBoxLayout;
    auto* queueColumn = new QVBoxLayout;
    queueColumn->addWidget(
        label(this, QStringLiteral("Label7"), QStringLiteral("未処理ｾﾞｯｹﾝ番号")));
    queueList_->setObjectName(QStringLiteral("未放送リスト"));
    queueList_->setFocusPolicy(Qt::NoFocus);  // shown, never typed into
    queueColumn->addWidget(queueList_);
    middle->addLayout(queueColumn, 1);
    auto* controls = new QGridLayout;
    confirmCheck_->setObjectName(QStringLiteral("読み完了チェック"));
    modeButton_->setObjectName(QStringLiteral("データ制御ボタン"));
    doneButton_->setObjectName(QStringLiteral("実行ボタン"));
    controls->addWidget(confirmCheck_, 0, 0, 1, 2);
    controls->addWidget(modeButton_, 1, 0);
    controls->addWidget(doneButton_, 1, 1);
    controls->addWidget(modeLabel_, 2, 0, 1, 2);
    const QString browseText[2] = {QStringLiteral("前のﾚｺｰﾄﾞ"), QStringLiteral("次のﾚｺｰﾄﾞ")};
    for (int i = 0; i < 2; ++i) {
        browseButtons_[i] = new QPushButton(browseText[i], this);
        browseButtons_[i]->setObjectName(indexed(u"移動ボタン", i));
        controls->addWidget(browseButtons_[i], 3, i);
        // i is captured by value, so button 0 steps back and button 1 steps forward.
        connect(browseButtons_[i], &QPushButton::clicked, this, [this, i] { browse(i == 1); });
    }
    middle->addLayout(controls, 2);
    layout->addLayout(middle, 2);
    layout->addWidget(grid_, 4);
    layout->addWidget(makeClockFrames());

    auto* back = new QPushButton(QStringLiteral("戻る"), this);
    back->setObjectName(QStringLiteral("Command1"));
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(back);
    layout->addLayout(bottom);

    connect(confirmCheck_, &QCheckBox::toggled, this, &FinishAnnouncerWindow::confirmationTicked);
    connect(modeButton_, &QPushButton::clicked, this, &FinishAnnouncerWindow::switchMode);
    connect(doneButton_, &QPushButton::clicked, this, &FinishAnnouncerWindow::showQueued);
    connect(back, &QPushButton::clicked, this, &QWidget::close);
    // Rebuilds started by the grid's own buttons report their errors here. The rebuild in
    // openInPhase reports its own error from the value it returns.
    connect(grid_, &ClassGridPanel::gridChanged, this, [this](const QString& error) {
        if (!error.isEmpty())
            messenger_.inform(error);
    });
    // The clock shows whole seconds; a few ticks a second keep it on time.
    clockTimer_->setInterval(200);
    connect(clockTimer_, &QTimer::timeout, this, [this] { showTime(QTime::currentTime()); });
    clockTimer_->start();

    // Automatic advance from the start: the box is ticked so that the first
    // finisher queued is shown at once.
    {
        // The blocker keeps confirmationTicked from running before any finisher is shown. The
        // ticked box is what lets advanceAutomatically show the first queued finisher at once.
        const QSignalBlocker block(confirmCheck_);
        confirmCheck_->setChecked(true);
    }
    modeLabel_->setText(QStringLiteral("表示切替は自動で行っています"));
    openInPhase();
    showTime(QTime::currentTime());
}

// Each panel has headed rows for bib, name and affiliation in column 1, with the reading (kana)
// rows 1 and 4 left without headings. Row 5 holds the time, and only panel 1 adds the total in row
// 6.
FinishAnnouncerWindow::Panel FinishAnnouncerWindow::makePanel(int index) {
    Panel p;
    p.frame = new QGroupBox(this);
    p.frame->setObjectName(indexed(u"枠", index));
    // Yellow and black both stand out on the panel's grey.
    p.frame->setAutoFillBackground(true);
    QPalette back = p.frame->palette();
    back.setColor(QPalette::Window, QColor(112, 112, 112));
    p.frame->setPalette(back);
    auto* g = new QGridLayout(p.frame);
    const auto value = [&](const char16_t* name, int row) {
        QLabel* l = label(p.frame, indexed(name, index));
        g->addWidget(l, row, 1);
        return l;
    };
    const auto heading = [&](const QString& name, const QString& text, int row) {
        QLabel* l = label(p.frame, name, text);
        g->addWidget(l, row, 0, Qt::AlignTop);
        return l;
    };
    heading(indexed(u"Label1", index), QStringLiteral("ｾﾞｯｹﾝＮ０"), 0);
    p.bib = value(u"zno", 0);
    p.kana = value(u"カナ", 1);
    heading(indexed(u"Label2", index), QStringLiteral("氏　　名"), 2);
    p.name = value(u"氏名", 2);
    heading(indexed(u"Label3", index), QStringLiteral("所　　属"), 3);
    p.affiliation = value(u"所属", 3);
    p.affiliationKana = value(u"所属読", 4);
    if (index == 0) {
        // openInPhase replaces this heading during the first run.
        p.timeHeading = heading(indexed(u"Label4", 0), QStringLiteral("タ イ ム"), 5);
        p.time = value(u"タイム1", 5);
    } else {
        p.timeHeading = heading(indexed(u"Label5", 1), QStringLiteral("２ 本 目"), 5);
        p.time = value(u"タイム2", 5);
        heading(indexed(u"Label6", 1), QStringLiteral("合計タイム"), 6);
        p.total = value(u"合計", 6);
    }
    g->setColumnStretch(1, 1);
    return p;
}

// Only the clock frame starts visible. The interval entry and the countdown swap places: ｾｯﾄ in
// the countdown opens the entry, and セット in the entry applies the value and brings the countdown
// back. The menu shows or hides the countdown and the finish count.
QWidget* FinishAnnouncerWindow::makeClockFrames() {
    auto* box = new QWidget(this);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);

    auto* clockFrame = new QGroupBox(QStringLiteral("大会時刻"), box);
    clockFrame->setObjectName(QStringLiteral("Frame1"));
    auto* clockRow = new QHBoxLayout(clockFrame);
    const QString units[3] = {QStringLiteral("時"), QStringLiteral("分"), QStringLiteral("秒")};
    for (int i = 0; i < 3; ++i) {
        clock_[i] = label(clockFrame, indexed(u"時間", i));
        clock_[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        clockRow->addWidget(clock_[i]);
        clockRow->addWidget(new QLabel(units[i], clockFrame));
    }
    row->addWidget(clockFrame);

    intervalFrame_ = new QGroupBox(box);
    intervalFrame_->setObjectName(QStringLiteral("Frame2"));
    auto* ig = new QGridLayout(intervalFrame_);
    ig->addWidget(label(intervalFrame_, QStringLiteral("Label8"), QStringLiteral("ｲﾝﾀｰﾊﾞﾙ　＝")), 0,
                  0);
    // The box starts at 40, but interval_ takes a value only when セット is pressed.
    intervalBox_ = new QLineEdit(QStringLiteral("40"), intervalFrame_);
    intervalBox_->setObjectName(QStringLiteral("Text1"));
    // Four characters are enough for the largest interval accepted, 3600 seconds.
    intervalBox_->setMaxLength(4);
    ig->addWidget(intervalBox_, 0, 1);
    ig->addWidget(label(intervalFrame_, QStringLiteral("Label13"), QStringLiteral("秒")), 0, 2);
    auto* minutes = new QGroupBox(QStringLiteral("開始時間(分）"), intervalFrame_);
    minutes->setObjectName(QStringLiteral("Frame5"));
    auto* mr = new QHBoxLayout(minutes);
    const QString minuteText[2] = {QStringLiteral("偶数"), QStringLiteral("奇数")};
    for (int i = 0; i < 2; ++i) {
        minuteOptions_[i] = new QRadioButton(minuteText[i], minutes);
        minuteOptions_[i]->setObjectName(indexed(u"開始時間オプ", i));
        mr->addWidget(minuteOptions_[i]);
    }
    // Starts on even minutes. showTime reads this option on every tick.
    minuteOptions_[0]->setChecked(true);
    ig->addWidget(minutes, 1, 0, 1, 3);
    auto* set = new QPushButton(QStringLiteral("セット"), intervalFrame_);
    set->setObjectName(QStringLiteral("Command2"));
    ig->addWidget(set, 2, 0, 1, 3);
    connect(set, &QPushButton::clicked, this, &FinishAnnouncerWindow::setIntervalTyped);
    intervalFrame_->hide();
    row->addWidget(intervalFrame_);

    countdownFrame_ = new QGroupBox(box);
    countdownFrame_->setObjectName(QStringLiteral("Frame3"));
    auto* cg = new QGridLayout(countdownFrame_);
    cg->addWidget(
        label(countdownFrame_, QStringLiteral("Label14"), QStringLiteral("次のｽﾀｰﾄまでの時間")), 0,
        0, 1, 2);
    countdown_ = label(countdownFrame_, QStringLiteral("タイミング"));
    countdown_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont big = countdown_->font();
    // The countdown is drawn at twice the label's point size so it can be read from a distance.
    big.setPointSize(big.pointSize() * 2);
    countdown_->setFont(big);
    cg->addWidget(countdown_, 1, 0);
    cg->addWidget(label(countdownFrame_, QStringLiteral("Label15"), QStringLiteral("秒")), 1, 1);
    auto* change = new QPushButton(QStringLiteral("ｾｯﾄ"), countdownFrame_);
    change->setObjectName(QStringLiteral("Command3"));
    cg->addWidget(change, 2, 0, 1, 2);
    connect(change, &QPushButton::clicked, this, [this] {
        intervalFrame_->show();
        countdownFrame_->hide();
        intervalBox_->setFocus();
    });
    countdownFrame_->hide();
    row->addWidget(countdownFrame_);

    countFrame_ = new QGroupBox(box);
    countFrame_->setObjectName(QStringLiteral("Frame4"));
    auto* fg = new QVBoxLayout(countFrame_);
    // A click on the heading counts again; a flat button so that the
    // keyboard reaches it too.
    auto* recount = new QPushButton(QStringLiteral("ゴールした人数"), countFrame_);
    recount->setObjectName(QStringLiteral("Label9"));
    recount->setFlat(true);
    fg->addWidget(recount);
    finishCount_ = label(countFrame_, QStringLiteral("ゴール数"));
    finishCount_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    fg->addWidget(finishCount_);
    connect(recount, &QPushButton::clicked, this, &FinishAnnouncerWindow::showFinishCount);
    countFrame_->hide();
    row->addWidget(countFrame_);
    row->addStretch();
    return box;
}

// Each menu entry maps onto a frame or action of the window. Showing the finish count recounts it
// before the frame appears.
void FinishAnnouncerWindow::makeMenu() {
    auto* bar = new QMenuBar(this);
    QMenu* menu = bar->addMenu(QStringLiteral("処理(&P)"));
    menu->setObjectName(QStringLiteral("処理"));
    QAction* clock = menu->addAction(QStringLiteral("大会時間設定"));
    clock->setObjectName(QStringLiteral("タイム"));
    connect(clock, &QAction::triggered, this, [this] { openClockSettings(messenger_); });
    QMenu* interval = menu->addMenu(QStringLiteral("スタート 間 隔"));
    interval->setObjectName(QStringLiteral("セット"));
    QAction* showInterval = interval->addAction(QStringLiteral("表   示"));
    showInterval->setObjectName(QStringLiteral("set2"));
    connect(showInterval, &QAction::triggered, this, [this] { countdownFrame_->show(); });
    QAction* hideInterval = interval->addAction(QStringLiteral("非表示"));
    hideInterval->setObjectName(QStringLiteral("set"));
    connect(hideInterval, &QAction::triggered, this, [this] { countdownFrame_->hide(); });
    QMenu* count = menu->addMenu(QStringLiteral("ゴール数表示"));
    count->setObjectName(QStringLiteral("kazu"));
    QAction* showCount = count->addAction(QStringLiteral("表   示"));
    showCount->setObjectName(QStringLiteral("hyouji"));
    connect(showCount, &QAction::triggered, this, [this] {
        showFinishCount();
        countFrame_->show();
    });
    QAction* hideCount = count->addAction(QStringLiteral("非表示"));
    hideCount->setObjectName(QStringLiteral("hihyouji"));
    connect(hideCount, &QAction::triggered, this, [this] { countFrame_->hide(); });
    menu->addSeparator()->setObjectName(QStringLiteral("kugiru"));
    QAction* back = menu->addAction(QStringLiteral("戻る"));
    back->setObjectName(QStringLiteral("バック"));
    connect(back, &QAction::triggered, this, &QWidget::close);
}

// Empty outside a timing phase, which makes every step that reads finish files skip.
std::optional<int> FinishAnnouncerWindow::run() const {
    if (!isTimingPhase(session_.menuMode))
        return std::nullopt;
    return runOf(session_.menuMode);
}

// Only StoreError is caught; any other exception passes through.
void FinishAnnouncerWindow::guarded(const std::function<void()>& step) {
    try {
        step();
    } catch (const store::StoreError& e) {
        messenger_.inform(e.message());
    }
}

// r != 2 also holds when r is empty, so outside a timing phase panel 0 is shown. Run 2 shows panel
// 1 instead.
void FinishAnnouncerWindow::openInPhase() {
    const std::optional<int> r = run();
    panels_[0].frame->setVisible(r != 2);
    panels_[1].frame->setVisible(r == 2);
    panels_[0].timeHeading->setText(session_.menuMode == Phase::Run1 ? QStringLiteral("１ 本 目")
                                                                     : QStringLiteral("タ イ ム"));
    const QString error = grid_->rebuild();
    if (!error.isEmpty())
        messenger_.inform(error);
    // The browse buttons start from the last finisher.
    if (r && session_.folder.isOpen()) {
        guarded([&] {
            cursor_.limit = session_.folder.countFinishers(*r);
            cursor_.position = cursor_.limit;
        });
    }
}

// Every finish is queued whatever its run. The cursor limit and the count change only when the
// finish belongs to this window's run, using the finisher count the finish carries.
void FinishAnnouncerWindow::finished(const timing::Finish& finish) {
    queue_.push_back(finish.bib);
    queueList_->addItem(QString::number(finish.bib));
    if (run() == finish.run) {
        cursor_.limit = finish.finishers;
        finishCount_->setText(QString::number(finish.finishers));
    }
    advanceAutomatically();
}

// In automatic mode a ticked box means the finisher on screen has been read, so the next queued
// one may replace it.
void FinishAnnouncerWindow::advanceAutomatically() {
    if (!manualMode_ && confirmCheck_->isChecked() && !queue_.empty())
        showQueued();
}

// The deque and the list widget are kept in step: the front of queue_ is always item 0 of
// queueList_.
void FinishAnnouncerWindow::showQueued() {
    if (queue_.empty())
        return;
    shownBib_ = queue_.front();
    queue_.pop_front();
    delete queueList_->takeItem(0);
    // A finisher taken from the queue is new, so its panel starts in NewColour with the box
    // unticked.
    shownAnnounced_ = false;
    showFinisher();
}

void FinishAnnouncerWindow::showFinisher() {
    const std::optional<int> r = run();
    {
        // The box mirrors whether the shown finisher is announced. The blocker stops that from
        // writing a mark. In automatic mode it also means the operator has to tick again for each
        // new finisher.
        const QSignalBlocker block(confirmCheck_);
        confirmCheck_->setChecked(shownAnnounced_);
    }
    // The box is set even when nothing can be shown, for example outside a timing phase or with no
    // bib chosen.
    if (!r || shownBib_ == 0 || !session_.folder.isOpen())
        return;
    std::optional<display::FinisherPanel> shown;
    guarded([&] { shown = display::finisherPanel(session_.folder, *r, shownBib_); });
    // If reading fails, shown stays empty and the panel keeps its previous text.
    if (!shown)
        return;
    // Run 2 fills panel 1; every other run fills panel 0.
    const Panel& p = panels_[*r == 2 ? 1 : 0];
    p.bib->setText(QString::number(shown->bib));
    p.kana->setText(shown->kana);
    p.name->setText(shown->name);
    p.affiliation->setText(shown->affiliation);
    p.affiliationKana->setText(shown->affiliationKana);
    p.time->setText(shown->time);
    if (p.total)
        p.total->setText(shown->total);
    for (QLabel* l : p.values()) setTextColour(l, shownAnnounced_ ? AnnouncedColour : NewColour);
}

void FinishAnnouncerWindow::confirmationTicked(bool ticked) {
    const std::optional<int> r = run();
    // Unticking does nothing, so an announced mark once written is never undone here.
    if (!ticked || !r)
        return;
    // If the folder is read-only or the mark is not made, the finisher stays uncoloured, but the
    // queue still advances below.
    if (shownBib_ != 0 && session_.folder.isWritable()) {
        bool marked = false;
        guarded([&] { marked = display::markAnnounced(session_.folder, *r, shownBib_); });
        if (marked) {
            shownAnnounced_ = true;
            showFinisher();
        }
    }
    advanceAutomatically();
}

// Switching back to automatic while the box is ticked shows the next queued finisher straight
// away.
void FinishAnnouncerWindow::switchMode() {
    manualMode_ = !manualMode_;
    // The caption names the mode a click switches to.
    modeButton_->setText(manualMode_ ? QStringLiteral("自動") : QStringLiteral("手動"));
    modeLabel_->setText(manualMode_ ? QStringLiteral("表示切替は手動で行ってください")
                                    : QStringLiteral("表示切替は自動で行っています"));
    doneButton_->setVisible(manualMode_);
    advanceAutomatically();
}

void FinishAnnouncerWindow::browse(bool forward) {
    // The cursor moves before the checks, so a move made while nothing can be read still changes
    // its position.
    if (forward)
        cursor_.next();
    else
        cursor_.previous();
    const std::optional<int> r = run();
    // Position 0 stands for no entry, before the first finisher.
    if (cursor_.position == 0 || !r || !session_.folder.isOpen())
        return;
    guarded([&] {
        const std::vector<display::FinishOrderEntry> order =
            display::readFinishOrder(session_.folder, *r);
        // This return leaves only the lambda. With the position past the order read, showFinisher
        // redraws the finisher already shown.
        if (cursor_.position > static_cast<int>(order.size()))
            return;
        const display::FinishOrderEntry& e = order[cursor_.position - 1];
        shownBib_ = e.bib;
        shownAnnounced_ = e.announced;
    });
    showFinisher();
}

// An invalid entry keeps the old interval and gives focus back to the box with its text selected
// for retyping.
void FinishAnnouncerWindow::setIntervalTyped() {
    const std::optional<int> typed = display::typedInterval(intervalBox_->text());
    if (!typed) {
        messenger_.inform(QStringLiteral("インターバルは1から3600までの秒数を入力してください。"));
        intervalBox_->setFocus();
        intervalBox_->selectAll();
        return;
    }
    interval_ = *typed;
    // The box is rewritten from interval_, so it shows exactly the value in use.
    intervalBox_->setText(QString::number(interval_));
    showTime(QTime::currentTime());
    countdownFrame_->show();
    intervalFrame_->hide();
}

// Counting again also resets the limit that browse stops at.
void FinishAnnouncerWindow::showFinishCount() {
    const std::optional<int> r = run();
    if (!r || !session_.folder.isOpen())
        return;
    guarded([&] {
        const int count = session_.folder.countFinishers(*r);
        cursor_.limit = count;
        finishCount_->setText(QString::number(count));
    });
}

void FinishAnnouncerWindow::showTime(const QTime& time) {
    clock_[0]->setText(QString::number(time.hour()));
    clock_[1]->setText(QString::number(time.minute()));
    clock_[2]->setText(QString::number(time.second()));
    // Seconds since midnight; for example, 10:15:30 gives 36000 + 900 + 30 = 36930.
    const int seconds = time.hour() * 3600 + time.minute() * 60 + time.second();
    const auto minute =
        minuteOptions_[1]->isChecked() ? display::StartMinute::Odd : display::StartMinute::Even;
    // The countdown depends on the clock, interval_ and the even/odd minute option, all read anew
    // on each 200 ms tick.
    countdown_->setText(QString::number(display::secondsToNextStart(seconds, interval_, minute)));
}

}  // namespace ginrei::app
