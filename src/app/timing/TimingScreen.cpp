/*
 * Builds the timing screen: a tab bar over a stack holding the 999-row time grid and ten class
 * ranking grids, and beside it the reception controls, the last-arrival panel, the course list,
 * the correction and status boxes, and the time-sheet and announcer frames. The constructor builds
 * the menu and both sides, wires the timers and the link's stopped signal, then calls load, which
 * reads the class table and time grid from the session into the models. The size buttons and the
 * automatic check write straight into the shared TimeSheetChoices. This screen listens to
 * reception from construction until the destructor unsubscribes it.
 */
#include "app/timing/TimingScreen.h"

#include "core/shell/PcSettings.h"
#include "core/store/SessionStore.h"
#include "core/store/StoreError.h"
#include "core/timing/Correction.h"
#include "app/shell/FieldBoxes.h"
#include "app/shell/Widgets.h"
#include "app/timing/TextGridModel.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <utility>

namespace ginrei::app {

namespace {

// Column widths are given in twips; the screen shows them at 96 dpi.
int twips(int t) {
    // With 1440 twips to the inch and 96 pixels to the inch there are 15 twips to a pixel; integer
    // division drops the rest, so 840 twips gives 56 pixels.
    return t / 15;
}

// Builds a read-only view that selects one whole row, hides the row numbers and gives each row 20
// pixels; the model passed in keeps its own parent.
QTableView* makeGrid(QWidget* parent, TextGridModel* model, const QString& name) {
    auto* grid = new QTableView(parent);
    grid->setObjectName(name);
    grid->setModel(model);
    grid->verticalHeader()->setVisible(false);
    grid->verticalHeader()->setDefaultSectionSize(20);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // One Tab stop: Tab goes on to the controls beside it, the arrow keys
    // move within the grid.
    grid->setTabKeyNavigation(false);
    grid->setWordWrap(false);
    // Every row has the same height, so the view never measures 999 rows.
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    return grid;
}

QLabel* makeLamp(QWidget* parent, const QString& name, const QString& colour) {
    // The lamp is a text disc coloured by its style sheet, so one helper makes both the grey and
    // the green lamp.
    auto* lamp = new QLabel(QStringLiteral("●"), parent);
    lamp->setObjectName(name);
    lamp->setStyleSheet(QStringLiteral("QLabel { color: %1; font-size: 20px; }").arg(colour));
    // A blinking lamp keeps its place: nothing around it moves while it is
    // dark.
    lamp->setFixedSize(24, 24);
    lamp->setAlignment(Qt::AlignCenter);
    QSizePolicy policy = lamp->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    lamp->setSizePolicy(policy);
    return lamp;
}

// The sheet size of each size button, in the buttons' order.
constexpr std::array<SheetSize, 2> kSheetSizes = {SheetSize::A4Landscape, SheetSize::A5Landscape};

// Any size other than A5 landscape is shown as A4横.
QString sheetSizeText(SheetSize size) {
    return size == SheetSize::A5Landscape ? QStringLiteral("A5横") : QStringLiteral("A4横");
}

}  // namespace

TimingScreen::TimingScreen(AppContext& context, std::shared_ptr<TimeSheetChoices> sheets,
                           QWidget* parent, std::shared_ptr<const PrintChoices> printChoices)
    : QWidget(parent),
      context_(context),
      session_(context.session),
      sheets_(std::move(sheets)),
      printChoices_(std::move(printChoices)),
      reception_(context.session, context.messenger, timing::Reception::Flushing::Deferred) {
    // Subscribed before load, so this screen is a listener for the whole time the screen exists.
    reception_.subscribe(this);
    setObjectName(QStringLiteral("計時処理画面2"));

    auto* layout = new QVBoxLayout(this);
    buildMenu();
    auto* menuBar = new QMenuBar(this);
    menuBar->addMenu(menu_);
    layout->setMenuBar(menuBar);
    auto* body = new QHBoxLayout;
    body->addWidget(buildGridSide(), 2);
    body->addWidget(buildControlSide(), 3);
    layout->addLayout(body);

    // Timer1 fires every 800 ms and calls blink; it is started only after load has filled the
    // screen.
    timer1_ = new QTimer(this);
    timer1_->setObjectName(QStringLiteral("Timer1"));
    timer1_->setInterval(800);
    connect(timer1_, &QTimer::timeout, this, &TimingScreen::blink);
    // Single-shot: showStoreSlow runs once, 250 ms after the timer is started, unless it is
    // stopped first.
    storeSlowTimer_ = new QTimer(this);
    storeSlowTimer_->setSingleShot(true);
    storeSlowTimer_->setInterval(250);
    connect(storeSlowTimer_, &QTimer::timeout, this, &TimingScreen::showStoreSlow);

    connect(&link(), &timing::TimerLink::stopped, this, [this] {
        // Acts only when a quit has been asked for; std::exchange empties quitWhenStopped_ before
        // posting it, so a second stopped signal finds nothing left to post.
        if (!quitWhenStopped_)
            return;
        // Called from the event loop, not from inside the link: the program
        // may end and destroy the link at once.
        QTimer::singleShot(0, std::exchange(quitWhenStopped_, {}));
    });

    load();
    timer1_->start();
}

TimingScreen::~TimingScreen() {
    // Reception is closed without telling this screen, which is half gone.
    disconnect(&link(), nullptr, this, nullptr);
    reception_.unsubscribe(this);
}

void TimingScreen::buildMenu() {
    menu_ = new QMenu(QStringLiteral("メニュー"), this);
    menu_->setObjectName(QStringLiteral("m"));
    // Each entry gives the action's object name, its caption and the slot it triggers; a null slot
    // marks サイズ, which opens the size frame instead.
    struct Item {
        const char16_t* name;
        const char16_t* caption;
        void (TimingScreen::*action)();
    };
    const Item items[] = {
        {u"yomi", u"読込", &TimingScreen::rereadTimeGrid},
        {u"narabikae", u"ソート", &TimingScreen::refreshRanking},
        {u"saizu", u"サイズ", nullptr},
        {u"end", u"終了", &TimingScreen::closeScreen},
    };
    for (const Item& item : items) {
        QAction* a = menu_->addAction(QString::fromUtf16(item.caption));
        a->setObjectName(QString::fromUtf16(item.name));
        // Member-function pointers connect directly; only サイズ needs a lambda, to pass true to
        // showSizeFrame.
        if (item.action) {
            connect(a, &QAction::triggered, this, item.action);
        } else {
            connect(a, &QAction::triggered, this, [this] { showSizeFrame(true); });
        }
    }
}

QWidget* TimingScreen::buildGridSide() {
    auto* side = new QWidget(this);
    auto* layout = new QVBoxLayout(side);
    layout->setContentsMargins(0, 0, 0, 0);

    tabs_ = new QTabBar(side);
    tabs_->setObjectName(QStringLiteral("タブ"));
    pages_ = new QStackedWidget(side);
    layout->addWidget(tabs_);
    layout->addWidget(pages_, 1);

    // Page 0 holds the time grid, page k the ranking grid of class k.
    auto* page0 = new QWidget(pages_);
    page0->setObjectName(QStringLiteral("絵_0"));
    auto* page0Layout = new QVBoxLayout(page0);
    page0Layout->setContentsMargins(0, 0, 0, 0);
    timeModel_ = new TextGridModel(this);
    timeGrid_ = makeGrid(page0, timeModel_, QStringLiteral("グリッドタイム"));
    page0Layout->addWidget(timeGrid_);
    pages_->addWidget(page0);
    connect(timeGrid_, &QTableView::clicked, this, &TimingScreen::gridClicked);

    // All ten ranking pages are built whatever the class count; load adds tabs and visible buttons
    // only for the classes in use.
    for (int k = 1; k <= 10; ++k) {
        auto* page = new QWidget(pages_);
        page->setObjectName(QStringLiteral("絵_%1").arg(k));
        auto* pageLayout = new QVBoxLayout(page);
        pageLayout->setContentsMargins(9, 9, 9, 9);
        rankModels_[k] = new TextGridModel(this);
        rankGrids_[k] = makeGrid(page, rankModels_[k], QStringLiteral("グリッド順位_%1").arg(k));
        // Ranking rows cannot be selected; only the time grid reacts to clicks, through
        // gridClicked.
        rankGrids_[k]->setSelectionMode(QAbstractItemView::NoSelection);
        pageLayout->addWidget(rankGrids_[k]);
        pages_->addWidget(page);
    }
    // Tab k and page k match, so switching tabs shows the matching page; -1, meaning no tab, is
    // ignored.
    connect(tabs_, &QTabBar::currentChanged, this, [this](int tab) {
        if (tab >= 0)
            pages_->setCurrentIndex(tab);
    });

    auto* classRow = new QGridLayout;
    for (int i = 0; i < 10; ++i) {
        // Buttons start hidden and blank; load names and shows one for each class in use.
        classButtons_[i] = new CommandButton(QString(), side);
        classButtons_[i]->setObjectName(QStringLiteral("クラス選択ボタン_%1").arg(i));
        classButtons_[i]->hide();
        // Three to a row: ten long class names still fit a 1024-pixel screen.
        classRow->addWidget(classButtons_[i], i / 3, i % 3);
        // Button i shows page i+1, the ranking of class i+1; button 7, for example, sits in row 2,
        // column 1 and shows page 8.
        connect(classButtons_[i], &QPushButton::clicked, this, [this, i] { showPage(i + 1); });
    }
    layout->addLayout(classRow);
    return side;
}

QWidget* TimingScreen::buildControlSide() {
    auto* side = new QWidget(this);
    auto* layout = new QVBoxLayout(side);
    layout->setContentsMargins(0, 0, 0, 0);

    // Reception: button, state frame, blinking lamp.
    frame6_ = new QGroupBox(side);
    frame6_->setObjectName(QStringLiteral("Frame6"));
    auto* f6 = new QHBoxLayout(frame6_);
    auto* receptionButton = new CommandButton(QString(), side);
    // F2 presses the reception button just as a click does.
    receptionButton->setFunctionKey(this, Qt::Key_F2);
    receptionButton_ = receptionButton;
    receptionButton_->setObjectName(QStringLiteral("受信ボタン"));
    receptionButton_->setMinimumHeight(40);
    connect(receptionButton_, &QPushButton::clicked, this, &TimingScreen::receptionClicked);
    // The two lamps share a place in the frame: the grey one shows and the green one is hidden at
    // the start.
    image1_[0] = makeLamp(frame6_, QStringLiteral("Image1_0"), QStringLiteral("#808080"));
    image1_[1] = makeLamp(frame6_, QStringLiteral("Image1_1"), QStringLiteral("#00b000"));
    image1_[1]->hide();
    linkDetail_ = new QLabel(frame6_);
    linkDetail_->setObjectName(QStringLiteral("受信状態詳細"));
    linkDetail_->setWordWrap(true);
    // Two lines, whatever the state says, so the frame keeps its height.
    linkDetail_->setFixedHeight(2 * linkDetail_->fontMetrics().lineSpacing() + 4);
    linkDetail_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    f6->addWidget(image1_[0]);
    f6->addWidget(image1_[1]);
    f6->addWidget(linkDetail_, 1);
    // The state caption changes with the state; the frame does not.
    frame6_->setMinimumWidth(
        frame6_->fontMetrics().horizontalAdvance(QStringLiteral("計時器が応答しません。")) + 40);
    frame6_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* receptionRow = new QHBoxLayout;
    receptionRow->addWidget(receptionButton_);
    receptionRow->addWidget(frame6_, 1);
    layout->addLayout(receptionRow);

    // The last arrival: bib, then the time read as one text (minute, colon,
    // seconds side by side), the name below. The panel has a fixed height
    // and the parts fixed widths, so an arrival never moves the screen.
    runLabel_ = new QLabel(side);
    runLabel_->setObjectName(QStringLiteral("本数表示"));
    layout->addWidget(runLabel_);
    auto* arrivalPanel = new QWidget(side);
    arrivalPanel->setObjectName(QStringLiteral("到着表示"));
    auto* arrival = new QGridLayout(arrivalPanel);
    arrival->setContentsMargins(0, 0, 0, 0);
    arrival->setHorizontalSpacing(0);
    arrivalBib_ = new QLabel(arrivalPanel);
    arrivalBib_->setObjectName(QStringLiteral("ゼッケン"));
    arrivalTime_[0] = new QLabel(arrivalPanel);
    arrivalTime_[0]->setObjectName(QStringLiteral("タイム_0"));
    arrivalTime_[1] = new QLabel(arrivalPanel);
    arrivalTime_[1]->setObjectName(QStringLiteral("タイム_1"));
    arrivalName_ = new QLabel(arrivalPanel);
    arrivalName_->setObjectName(QStringLiteral("選手名"));
    auto* colon = new QLabel(QStringLiteral("："), arrivalPanel);
    const QString big = QStringLiteral("QLabel { font-size: 22px; font-weight: bold; }");
    for (QLabel* l : {arrivalBib_, arrivalTime_[0], colon, arrivalTime_[1], arrivalName_}) {
        l->setStyleSheet(big);
    }
    // The metrics come from a font set like the style sheet (22 pixels, bold), so the fixed widths
    // below fit the big text.
    const QFontMetrics bigMetrics = [&] {
        QFont f = arrivalBib_->font();
        f.setPixelSize(22);
        f.setBold(true);
        return QFontMetrics(f);
    }();
    // Room for four digits of bib, two of minutes and 00.00 of seconds; right alignment keeps the
    // bib and minutes against the colon side.
    arrivalBib_->setFixedWidth(bigMetrics.horizontalAdvance(QStringLiteral("0000")));
    arrivalBib_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    arrivalTime_[0]->setFixedWidth(bigMetrics.horizontalAdvance(QStringLiteral("00")));
    arrivalTime_[0]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    colon->setFixedWidth(bigMetrics.horizontalAdvance(QStringLiteral("：")));
    arrivalTime_[1]->setFixedWidth(bigMetrics.horizontalAdvance(QStringLiteral("00.00")));
    arrivalTime_[1]->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    arrivalName_->setFixedHeight(bigMetrics.height() + 4);
    auto* bibCaption = new QLabel(QStringLiteral("ｾﾞｯｹﾝ "), arrivalPanel);
    arrival->addWidget(bibCaption, 0, 0);
    arrival->addWidget(arrivalBib_, 0, 1);
    // A fixed 16-pixel gap separates bib and time; column 6 takes all the spare width so the parts
    // stay packed to the left, and the name spans all seven columns of the second row.
    arrival->addItem(new QSpacerItem(16, 0, QSizePolicy::Fixed), 0, 2);
    arrival->addWidget(arrivalTime_[0], 0, 3);
    arrival->addWidget(colon, 0, 4);
    arrival->addWidget(arrivalTime_[1], 0, 5);
    arrival->setColumnStretch(6, 1);
    arrival->addWidget(arrivalName_, 1, 0, 1, 7);
    // Two rows of big text, each its height plus 4 pixels, matching the name label's fixed height.
    arrivalPanel->setFixedHeight(2 * (bigMetrics.height() + 4));
    layout->addWidget(arrivalPanel);

    // Competitors on the course.
    frame3_ = new QGroupBox(QStringLiteral("ｺｰｽ内選手"), side);
    frame3_->setObjectName(QStringLiteral("Frame3"));
    auto* f3 = new QVBoxLayout(frame3_);
    courseList_ = new QListView(frame3_);
    courseList_->setObjectName(QStringLiteral("スタート選手リスト"));
    // The view shows the engine's course list model directly, so it follows the engine without
    // copying.
    courseList_->setModel(&engine().courseList());
    courseList_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    courseList_->setMinimumHeight(60);
    f3->addWidget(courseList_);

    // Below the arrival, two columns: what reception brings (the course,
    // the alarms) on the left, the corrections and the displays on the
    // right, so the screen fits a 768-pixel laptop screen.
    auto* columns = new QHBoxLayout;
    auto* receivedColumn = new QVBoxLayout;
    auto* workColumn = new QVBoxLayout;
    columns->addLayout(receivedColumn, 1);
    columns->addLayout(workColumn, 1);
    layout->addLayout(columns, 1);
    receivedColumn->addWidget(frame3_, 1);
    receivedColumn->addWidget(buildAlarmFrame(side), 1);

    // Corrections and time sheets.
    frame5_ = new QGroupBox(QStringLiteral("修正登録・個票印刷"), side);
    frame5_->setObjectName(QStringLiteral("Frame5"));
    auto* f5 = new QGridLayout(frame5_);
    correctionNo_ = new QLineEdit(frame5_);
    correctionNo_->setObjectName(QStringLiteral("修正番号"));
    correctionNo_->setMaximumWidth(60);
    upDown_ = new QSpinBox(frame5_);
    upDown_->setObjectName(QStringLiteral("UpDown1"));
    upDown_->setFixedWidth(20);  // only the arrows: the number is in 修正番号
    // No Tab stop: a digit typed after Tab would change the bib behind the
    // user's back. The arrows are clicked, or Up and Down pressed in 修正番号.
    upDown_->setFocusPolicy(Qt::NoFocus);
    arrowKeysStep(correctionNo_, upDown_);
    nameLabel_ = new QLabel(frame5_);
    nameLabel_->setObjectName(QStringLiteral("名前ラベル"));
    nameLabel_->setMinimumWidth(140);
    frame1_ = new QGroupBox(QStringLiteral("タイム修正"), frame5_);
    frame1_->setObjectName(QStringLiteral("Frame1"));
    auto* f1 = new QHBoxLayout(frame1_);
    minutesBox_ = new QLineEdit(frame1_);
    minutesBox_->setObjectName(QStringLiteral("タイム修正"));
    minutesBox_->setMaximumWidth(30);
    secondsBox_ = new QLineEdit(frame1_);
    secondsBox_->setObjectName(QStringLiteral("タイム修正2"));
    secondsBox_->setMaximumWidth(70);
    f1->addWidget(minutesBox_);
    f1->addWidget(new QLabel(QStringLiteral("："), frame1_));
    f1->addWidget(secondsBox_);
    f1->addStretch(1);
    const QString selectCaptions[4] = {QStringLiteral("登 録"), QStringLiteral("個　票 印　刷"),
                                       QStringLiteral("戻る"), QStringLiteral("速報印刷")};
    // What an official does most has a key of its own: F9 stores the
    // correction, F5 prints the flash report.
    const Qt::Key selectKeys[4] = {Qt::Key_F9, Qt::Key_unknown, Qt::Key_unknown, Qt::Key_F5};
    for (int i = 0; i < 4; ++i) {
        auto* button = new CommandButton(selectCaptions[i], side);
        button->setObjectName(QStringLiteral("選択ボタン_%1").arg(i));
        if (selectKeys[i] != Qt::Key_unknown)
            button->setFunctionKey(this, selectKeys[i]);
        selectButtons_[i] = button;
    }
    f5->addWidget(new QLabel(QStringLiteral("ｾﾞｯｹﾝ"), frame5_), 0, 0);
    f5->addWidget(correctionNo_, 0, 1);
    f5->addWidget(upDown_, 0, 2);
    f5->addWidget(nameLabel_, 0, 3);
    f5->addWidget(frame1_, 1, 0, 1, 4);
    f5->addWidget(selectButtons_[0], 2, 0, 1, 2);
    f5->addWidget(selectButtons_[1], 2, 2, 1, 2);
    // A missed time replaced from the backup timer or the hand times.
    auto* replacementButton = new CommandButton(QStringLiteral("代替タイム計算"), frame5_);
    replacementButton->setObjectName(QStringLiteral("代替タイムボタン"));
    f5->addWidget(replacementButton, 3, 0, 1, 4);
    connect(replacementButton, &QPushButton::clicked, this, &TimingScreen::replacementClicked);
    workColumn->addWidget(frame5_);
    // Every edit of 修正番号 calls correctionNumberChanged, whether typed or set by the arrows.
    connect(correctionNo_, &QLineEdit::textChanged, this, &TimingScreen::correctionNumberChanged);
    // Each box stops at what its field holds: a bib of three digits, the
    // one minutes digit and the SS.hh of the time text (a run stays under
    // ten minutes). Full-width digits are taken as digits.
    limitToNumber(correctionNo_, 3);
    limitToNumber(minutesBox_, 1);
    limitToNumber(secondsBox_, 5, NumberForm::Decimal);
    // Stepping the arrows calls upDownChanged; the range set in load keeps the value between 1 and
    // 999.
    connect(upDown_, &QSpinBox::valueChanged, this, &TimingScreen::upDownChanged);

    frame2_ = new QGroupBox(QStringLiteral("棄権フラグ"), side);
    frame2_->setObjectName(QStringLiteral("Frame2"));
    auto* f2 = new QHBoxLayout(frame2_);
    statusGroup_ = new QButtonGroup(this);
    const QString statusCaptions[4] = {QStringLiteral("OK"), QStringLiteral("DS"),
                                       QStringLiteral("DF"), QStringLiteral("DQ")};
    for (int i = 0; i < 4; ++i) {
        statusOptions_[i] = new QRadioButton(statusCaptions[i], frame2_);
        statusOptions_[i]->setObjectName(QStringLiteral("棄権op_%1").arg(i));
        // The group ids 0 to 3 follow the captions OK, DS, DF, DQ, so an id names a status by
        // position.
        statusGroup_->addButton(statusOptions_[i], i);
        f2->addWidget(statusOptions_[i]);
        connect(statusOptions_[i], &QRadioButton::clicked, this,
                [this, i] { statusOptionClicked(i); });
    }
    gateLabel_ = new QLabel(QStringLiteral("ｹﾞｰﾄＮo"), frame2_);
    gateBox_ = new QLineEdit(frame2_);
    gateBox_->setObjectName(QStringLiteral("GNo"));
    gateBox_->setMaximumWidth(40);
    limitToNumber(gateBox_, 2);  // the two-byte gate field of the race record
    f2->addWidget(gateLabel_);
    f2->addWidget(gateBox_);
    gateLabel_->hide();  // shown only while DQ is chosen
    gateBox_->hide();
    f2->addStretch(1);
    workColumn->addWidget(frame2_);

    // Time sheets: automatic printing and the paper size.
    frame8_ = new QGroupBox(side);
    frame8_->setObjectName(QStringLiteral("Frame8"));
    auto* f8 = new QHBoxLayout(frame8_);
    sheetCheck_ = new QCheckBox(QStringLiteral("個票自動印刷"), frame8_);
    sheetCheck_->setObjectName(QStringLiteral("個票印刷チェック"));
    sizeLabel_ = new QLabel(frame8_);
    sizeLabel_->setObjectName(QStringLiteral("saizul"));
    f8->addWidget(sheetCheck_);
    f8->addStretch(1);
    f8->addWidget(sizeLabel_);
    workColumn->addWidget(frame8_);
    // Ticking writes straight into the shared TimeSheetChoices; whoever holds the same choices
    // sees the change with no further step.
    connect(sheetCheck_, &QCheckBox::clicked, this,
            [this](bool ticked) { sheets_->automatic = ticked; });

    sizeFrame_ = new QGroupBox(QStringLiteral("個票サイズ設定"), side);
    sizeFrame_->setObjectName(QStringLiteral("saizuwaku"));
    auto* sf = new QHBoxLayout(sizeFrame_);
    const QString sizeCaptions[2] = {QStringLiteral("A4横（ﾐﾗｰ）"), QStringLiteral("A5横（ﾐﾗｰ）")};
    for (int i = 0; i < 2; ++i) {
        sizeOptions_[i] = new QRadioButton(sizeCaptions[i], sizeFrame_);
        sizeOptions_[i]->setObjectName(QStringLiteral("zaisu_%1").arg(i));
        sf->addWidget(sizeOptions_[i]);
        // Remembered for this PC: the command line prints on it too.
        connect(sizeOptions_[i], &QRadioButton::clicked, this, [this, size = kSheetSizes[i]] {
            sheets_->size = size;
            shell::PcSettings::rememberTimeSheetPaper(sheets_->paper());
        });
    }
    auto* sizeRun = new CommandButton(QStringLiteral("実行"), sizeFrame_);
    sizeRun->setObjectName(QStringLiteral("Command1"));
    auto* sizeBack = new CommandButton(QStringLiteral("戻る"), sizeFrame_);
    sizeBack->setObjectName(QStringLiteral("Command2"));
    sf->addWidget(sizeRun);
    sf->addWidget(sizeBack);
    connect(sizeRun, &QPushButton::clicked, this, &TimingScreen::sizeExecuted);
    connect(sizeBack, &QPushButton::clicked, this, [this] { showSizeFrame(false); });
    // Hidden until the menu's サイズ opens it; 戻る hides it again.
    sizeFrame_->hide();
    workColumn->addWidget(sizeFrame_);

    // The announcer displays.
    frame7_ = new QGroupBox(QStringLiteral("放送画面"), side);
    frame7_->setObjectName(QStringLiteral("Frame7"));
    auto* f7 = new QHBoxLayout(frame7_);
    startDisplayCheck_ = new QCheckBox(QStringLiteral("スタート"), frame7_);
    startDisplayCheck_->setObjectName(QStringLiteral("スタート画面"));
    finishDisplayCheck_ = new QCheckBox(QStringLiteral("ゴール"), frame7_);
    finishDisplayCheck_->setObjectName(QStringLiteral("ゴール画面"));
    displayButton_ = new CommandButton(QStringLiteral("表示"), frame7_);
    displayButton_->setObjectName(QStringLiteral("表示ボタン"));
    f7->addWidget(startDisplayCheck_);
    f7->addWidget(finishDisplayCheck_);
    f7->addWidget(displayButton_);
    workColumn->addWidget(frame7_);
    workColumn->addStretch(1);
    connect(displayButton_, &QPushButton::clicked, this, &TimingScreen::showAnnouncerDisplays);

    auto* bottom = new QHBoxLayout;
    // The flash-report button sits left and 戻る right, with the note about stopping reception
    // between them.
    bottom->addWidget(selectButtons_[3]);
    bottom->addStretch(1);
    auto* backNote = new QLabel(QStringLiteral("戻る時は、受信を停止してね。"), side);
    backNote->setObjectName(QStringLiteral("戻る注意"));
    bottom->addWidget(backNote);
    bottom->addWidget(selectButtons_[2]);
    layout->addLayout(bottom);

    // Tab follows the work of a correction: bib, minutes, seconds, status,
    // gate, then 登 録.
    QWidget* const correctionOrder[] = {
        correctionNo_,     minutesBox_,       secondsBox_, statusOptions_[0], statusOptions_[1],
        statusOptions_[2], statusOptions_[3], gateBox_,    selectButtons_[0], selectButtons_[1]};
    // Each widget is linked to the one before it, so Tab runs from 修正番号 through the status buttons
    // and the gate box to 登録 and 個票印刷.
    for (std::size_t i = 1; i < std::size(correctionOrder); ++i)
        setTabOrder(correctionOrder[i - 1], correctionOrder[i]);

    // selectButtons_ 0 to 3 are 登録, 個票印刷, 戻る and 速報印刷, in the caption order.
    connect(selectButtons_[0], &QPushButton::clicked, this, &TimingScreen::storeClicked);
    connect(selectButtons_[1], &QPushButton::clicked, this, &TimingScreen::timeSheetClicked);
    connect(selectButtons_[2], &QPushButton::clicked, this, &TimingScreen::closeScreen);
    connect(selectButtons_[3], &QPushButton::clicked, this, &TimingScreen::flashReportClicked);
    return side;
}

void TimingScreen::load() {
    setWindowTitle(QStringLiteral("計時処理画面　（データー格納ホルダー【") +
                   session_.DataFolderPath + QStringLiteral("】）"));
    selectStatusOption(-1);

    // A class table that cannot be built is shown, and loading goes on with whatever
    // classTableInUse gives.
    try {
        store::buildClassTable(session_);
    } catch (const store::StoreError& e) {
        showStoreError(e.message());
    }
    classes_ = classTableInUse(session_);
    // Clamped to the ten class pages and buttons: 12 classes would show only 10, and a negative
    // count none.
    const int classCount = std::clamp(classes_.classCount, 0, 10);

    // Blocking keeps the first addTab from switching pages through currentChanged while tabs are
    // added; showPage then sets page and tab together.
    QSignalBlocker blockTabs(tabs_);
    tabs_->addTab(QStringLiteral("表紙"));
    for (int k = 1; k <= classCount; ++k) tabs_->addTab(QStringLiteral("ｸﾗｽ%1").arg(k));
    for (int i = 0; i < 10; ++i) {
        // Class names are indexed from 1, so button i shows the name of class i+1.
        classButtons_[i]->setText(i < classCount ? classes_.classNames[i + 1] : QString());
        classButtons_[i]->setVisible(i < classCount);
    }
    showPage(0);

    setUpTimeGrid();
    setUpRankingGrids();
    {
        // Setting the range moves the value to 1; that is no choice of bib.
        QSignalBlocker block(upDown_);
        upDown_->setRange(1, 999);
    }
    // Runs after setUpTimeGrid, which creates the 999 rows and fixes the column count.
    fillLoadedTimeGrid();

    // The check shows the shared choice as it stands at opening.
    sheetCheck_->setChecked(sheets_->automatic);
    // Reception is off until open() starts it.
    applyStoppedLook();

    // The run label is set only for two-run events in the run 1 or run 2 phase; otherwise it stays
    // empty.
    if (session_.eventRuns == EventRuns::Two && session_.menuMode == Phase::Run1) {
        runLabel_->setText(QStringLiteral("１本目"));
    } else if (session_.eventRuns == EventRuns::Two && session_.menuMode == Phase::Run2) {
        runLabel_->setText(QStringLiteral("２本目"));
    }
}

void TimingScreen::setUpTimeGrid() {
    QHeaderView* header = timeGrid_->horizontalHeader();
    // Two-run events get a column per run, four columns in all; showTimeGridRows tells the layouts
    // apart by that count. ＺNo here is twips(450) + 12 = 30 + 12 = 42 pixels.
    if (session_.eventRuns == EventRuns::Two) {
        timeModel_->reset({QStringLiteral("ＺNo"), QStringLiteral("１本目"),
                           QStringLiteral("２本目"), QStringLiteral("   名   前")},
                          999);
        const int widths[] = {450, 840, 840, 1160};
        for (int c = 0; c < 4; ++c) header->resizeSection(c, twips(widths[c]) + 12);
    } else {
        timeModel_->reset(
            {QStringLiteral("ＺNo"), QStringLiteral("タイム"), QStringLiteral("   名   前")}, 999);
        const int widths[] = {500, 840, 1740};
        for (int c = 0; c < 3; ++c) header->resizeSection(c, twips(widths[c]) + 12);
    }
    // Only the bib column is right-aligned; the last column, the name, takes any width left.
    timeModel_->setAlignment(0, Qt::AlignRight);
    header->setStretchLastSection(true);
}

void TimingScreen::setUpRankingGrids() {
    const QStringList titles = {QStringLiteral("順位"), QStringLiteral("ＺNo"),
                                QStringLiteral("タイム"), QStringLiteral("   名   前"),
                                QStringLiteral("  所      属")};
    const int widths[] = {500, 500, 815, 1190, 2735};
    const int classCount = std::clamp(classes_.classCount, 0, 10);
    for (int k = 1; k <= 10; ++k) {
        // A class beyond the count, or one with a negative entrant count, gets an empty grid.
        const int rows = k <= classCount ? std::max(classes_.classEntrants[k], 0) : 0;
        rankModels_[k]->reset(titles, rows);
        rankModels_[k]->setAlignment(1, Qt::AlignRight);
        rankModels_[k]->setAlignment(2, Qt::AlignLeft);
        // The rank column is filled in advance: 25 entrants give ranks 1 to 25 in rows 0 to 24.
        for (int r = 0; r < rows; ++r) rankModels_[k]->setCell(r, 0, QString::number(r + 1));
        for (int c = 0; c < 5; ++c) {
            rankGrids_[k]->horizontalHeader()->resizeSection(c, twips(widths[c]) + 12);
        }
    }
}

void TimingScreen::fillLoadedTimeGrid() {
    std::vector<timing::TimeGridRow> rows;
    // On a store error the message is shown and rows stays empty, so the grid still gets its bib
    // numbers with blank times.
    try {
        rows = timing::loadTimeGrid(session_);
    } catch (const store::StoreError& e) {
        showStoreError(e.message());
    }
    // Every one of the 999 rows shows its bib in column 0, whether or not it has data.
    for (int b = 1; b <= 999; ++b) timeModel_->setCell(b - 1, 0, QString::number(b));
    showTimeGridRows(rows);
}

void TimingScreen::showTimeGridRows(const std::vector<timing::TimeGridRow>& rows) {
    const bool twoRuns = timeModel_->columnCount() == 4;
    for (const timing::TimeGridRow& row : rows) {
        // A bib outside the start list shows a dash line for a name; the
        // name column is what a click on the row takes as the competitor.
        const QString name = row.inStartList ? row.name : QStringLiteral("---------");
        const QString run1 = timeCellText(row.run1);
        if (twoRuns) {
            // Bib b goes to row b-1; setRow ignores a bib outside 1 to 999 because it checks the
            // row range.
            timeModel_->setRow(row.bib - 1,
                               {QString::number(row.bib), run1, timeCellText(row.run2), name});
        } else {
            timeModel_->setRow(row.bib - 1, {QString::number(row.bib), run1, name});
        }
    }
}

void TimingScreen::showPage(int page) {
    // Pages run from 0 to 10; a page with no tab of its own is shown without moving the tab bar.
    if (page < 0 || page >= pages_->count())
        return;
    pages_->setCurrentIndex(page);
    if (page < tabs_->count()) {
        // Blocked so that setting the tab does not come back through currentChanged.
        QSignalBlocker block(tabs_);
        tabs_->setCurrentIndex(page);
    }
}

void TimingScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Read again at each showing, since the settings screen sets the same shared choices between
    // openings.
    sizeLabel_->setText(sheetSizeText(sheets_->size));
    for (std::size_t i = 0; i < kSheetSizes.size(); ++i)
        sizeOptions_[i]->setChecked(kSheetSizes[i] == sheets_->size);
}

void TimingScreen::showSizeFrame(bool visible) {
    sizeFrame_->setVisible(visible);
}

void TimingScreen::sizeExecuted() {
    // The size itself was stored when its button was clicked; 実行 only closes the frame and shows
    // the new size.
    sizeFrame_->hide();
    sizeLabel_->setText(sheetSizeText(sheets_->size));
}

void TimingScreen::showStoreError(const QString& message) {
    // Store errors are shown through the messenger and never stop the screen from loading.
    context_.messenger.inform(message);
}

}  // namespace ginrei::app
