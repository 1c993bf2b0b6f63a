/*
 * Implements the import screen. The kind option picks the list format. chooseFile passes a path to
 * loadFile, which reads the list through the sheets loader, converts it once to collect warnings,
 * fills the grid for that kind and shows the warnings. For SAJ lists, sort reorders the rows by a
 * chosen point column. storeList stores the list as the master and opens registration only when
 * the outcome is Stored. A loaded own-format list can also be written as a text file for the
 * timing side. Changing the kind or going back drops the loaded list, so list_.kind follows the
 * kind option.
 */
#include "app/competitors/ImportScreen.h"

#include "app/shell/FieldBoxes.h"
#include "app/shell/Widgets.h"
#include "core/store/StoreError.h"
#include "sheets/ListLoader.h"

#include <QAction>
#include <QButtonGroup>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace ginrei::app {

using competitors::ListKind;
using competitors::SortKey;

namespace {

// Twips of the original layout to pixels (15 twips a pixel at 96 dpi).
constexpr int px(int twips) {
    // Integer division truncates: 280 twips gives 18 pixels and 470 gives 31.
    return twips / 15;
}

// Lists longer than this show the progress bar while the grid fills.
constexpr int kProgressFrom = 100;
// Warnings shown in one box; the rest are counted.
constexpr int kWarningsShown = 15;

// There is one heading per SAJ cell in a row. The grid's NO column comes first, so heading i
// labels grid column i+1, where fillGrid puts cell i.
const char16_t* const kSajHeadings[competitors::SajColumns] = {
    u"SAJ ｺｰﾄﾞ", u"FIS ｺｰﾄﾞ", u"氏  名 (AL)", u"氏  名 (漢字)", u"国　名",
    u"県　名",   u"FIS (DH)", u"FIS (SL)",    u"FIS (GS)",      u"FIS (SG)",
    u"SAJ (DH)", u"SAJ (SL)", u"SAJ (GS)",    u"SAJ (SG)",      u"所　属",
    u"生年月日", u"ｸﾗｽ区分",  u"氏 名 (ｶﾅ)",  u"所 属 (ｶﾅ)",
};

QTableWidget* makeGrid(QWidget* parent, const QString& name) {
    auto* grid = new QTableWidget(parent);
    grid->setObjectName(name);
    grid->verticalHeader()->hide();
    // Rows are 280 twips high, which is 18 pixels after px.
    grid->verticalHeader()->setDefaultSectionSize(px(280));
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The grid only displays the list: cells cannot be edited and whole rows are selected one at a
    // time.
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setTabKeyNavigation(false);  // one Tab stop: Tab leaves the grid
    return grid;
}

QString s(const char16_t* text) {
    return QString::fromUtf16(text);
}

}  // namespace

ImportScreen::ImportScreen(AppContext& context, QWidget* parent)
    : QWidget(parent), context_(context), session_(context.session) {
    setObjectName(QStringLiteral("ファイル変換画面"));
    setWindowTitle(QStringLiteral("ファイル変換"));
    // The file dialog first opens in the session folder.
    lastFolder_ = session_.folder.path();
    buildControls();
    // The screen opens on the SAJ workbook kind.
    kindOptions_[1]->setChecked(true);
    kindChanged();
}

// --- controls ---------------------------------------------------------------

void ImportScreen::buildControls() {
    auto* outer = new QVBoxLayout(this);

    // The menu: the own format and the SAJ master, as the kind options.
    auto* menuBar = new QMenuBar(this);
    // The menu offers the same kinds as the option buttons. Its items only check an option, and
    // the option's toggle then does the work.
    QMenu* menu = menuBar->addMenu(QStringLiteral("種類"));
    ownMenuItem_ = menu->addAction(QStringLiteral("ｵﾘｼﾞﾅﾙ"));
    sajMenuItem_ = menu->addAction(QStringLiteral("SAJﾏｽﾀｰ"));
    outer->setMenuBar(menuBar);

    auto* top = new QHBoxLayout;
    outer->addLayout(top);
    auto* kindBox = new QFrame(this);
    kindBox->setFrameShape(QFrame::StyledPanel);
    auto* kindRow = new QHBoxLayout(kindBox);
    kindGroup_ = new QButtonGroup(this);
    const char16_t* kindTexts[] = {u"ｵﾘｼﾞﾅﾙ", u"SAJﾏｽﾀｰ(ｴｸｾﾙ)", u"SAJﾏｽﾀｰ(ﾃｷｽﾄ)"};
    // Button ids 0 to 2 are cast back to ListKind in kind(), so this order must match the order of
    // the enum's values.
    for (int i = 0; i < 3; ++i) {
        kindOptions_[i] = new QRadioButton(s(kindTexts[i]), kindBox);
        kindOptions_[i]->setObjectName(indexedName(QStringLiteral("種類オプション"), i));
        kindGroup_->addButton(kindOptions_[i], i);
        kindRow->addWidget(kindOptions_[i]);
    }
    top->addWidget(kindBox);
    top->addStretch();
    const char16_t* convertTexts[] = {u"ﾌｧｲﾙ選択", u"変換登録", u"戻る"};
    for (int i = 0; i < 3; ++i) {
        convertButtons_[i] = new CommandButton(s(convertTexts[i]), this);
        convertButtons_[i]->setObjectName(indexedName(QStringLiteral("変換ボタン"), i));
        top->addWidget(convertButtons_[i]);
    }

    auto* fileRows = new QGridLayout;
    outer->addLayout(fileRows);
    pathBox_ = new QLineEdit(this);
    pathBox_->setObjectName(QStringLiteral("Text1"));
    // The path and count boxes only display values: they are read-only and outside the Tab chain.
    pathBox_->setReadOnly(true);
    pathBox_->setFocusPolicy(Qt::NoFocus);
    countBox_ = new QLineEdit(this);
    countBox_->setObjectName(QStringLiteral("Text2"));
    countBox_->setReadOnly(true);
    countBox_->setFocusPolicy(Qt::NoFocus);
    countBox_->setMaximumWidth(80);
    fileRows->addWidget(new QLabel(QStringLiteral("選択ファイル名"), this), 0, 0);
    fileRows->addWidget(pathBox_, 0, 1);
    fileRows->addWidget(new QLabel(QStringLiteral("変換するデータのレコード数"), this), 0, 2);
    fileRows->addWidget(countBox_, 0, 3);
    fileRows->setColumnStretch(1, 1);

    auto* waitRow = new QHBoxLayout;
    outer->addLayout(waitRow);
    waitNotice_ = new QLabel(QStringLiteral("しばらくお待ちください。"), this);
    waitNotice_->setObjectName(QStringLiteral("wakumati"));
    // The wait notice and the progress bar stay hidden until loadFile or fillGrid shows them.
    waitNotice_->hide();
    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("読込進行"));
    progress_->hide();
    waitRow->addWidget(waitNotice_);
    waitRow->addWidget(progress_, 1);

    buildSajFrame(this);
    // The SAJ frame and the own grid take the same place with stretch 1, and kindChanged shows one
    // of them and hides the other.
    outer->addWidget(sajFrame_, 1);
    ownGrid_ = makeGrid(this, QStringLiteral("グリッド"));
    ownGrid_->setColumnCount(4);
    ownGrid_->setHorizontalHeaderLabels({QStringLiteral("NO"), QStringLiteral("  氏   名"),
                                         QStringLiteral("   所     属"), QStringLiteral("ｸﾗｽNO")});
    // Widths in twips of 470, 1100, 2070 and 700 become 31, 73, 138 and 46 pixels.
    const int ownWidths[] = {470, 1100, 2070, 700};
    for (int c = 0; c < 4; ++c) ownGrid_->setColumnWidth(c, px(ownWidths[c]));
    outer->addWidget(ownGrid_, 1);

    auto* bottom = new QHBoxLayout;
    outer->addLayout(bottom);
    timerButton_ = new CommandButton(QStringLiteral("SEIKOﾃﾞｰﾀｰ"), this);
    timerButton_->setObjectName(QStringLiteral("SEIKOボタン"));
    bottom->addWidget(timerButton_);
    // The timer frame stays hidden beside its button until openTimerFrame shows it.
    buildTimerFrame(this);
    bottom->addWidget(timerFrame_);
    bottom->addStretch();

    // Tab order: the kind, the three commands, the sort, the grid, the
    // timer file.
    setTabOrder(kindOptions_[0], kindOptions_[1]);
    setTabOrder(kindOptions_[1], kindOptions_[2]);
    setTabOrder(kindOptions_[2], convertButtons_[0]);
    setTabOrder(convertButtons_[0], convertButtons_[1]);
    setTabOrder(convertButtons_[1], convertButtons_[2]);
    // The chain continues from the last command button through the SAJ sort controls, both grids
    // and the timer frame.
    QWidget* previous = convertButtons_[2];
    for (QWidget* w : std::initializer_list<QWidget*>{
             pointOptions_[0], pointOptions_[1], pointOptions_[2], pointOptions_[3],
             pointOptions_[4], sortButton_, sajGrid_, ownGrid_, timerButton_, timerName_,
             timerWrite_, timerClose_}) {
        setTabOrder(previous, w);
        previous = w;
    }

    // idToggled fires for the option turned off as well as for the one turned on. Only the second
    // runs kindChanged, so one click clears the list once.
    connect(kindGroup_, &QButtonGroup::idToggled, this, [this](int, bool on) {
        if (on)
            kindChanged();
    });
    connect(ownMenuItem_, &QAction::triggered, this, [this] { kindOptions_[0]->setChecked(true); });
    // A SAJ kind that is already chosen, workbook or text, stays chosen. Only from the own format
    // does the item move to the workbook option.
    connect(sajMenuItem_, &QAction::triggered, this, [this] {
        if (kind() == ListKind::Own)
            kindOptions_[1]->setChecked(true);
    });
    connect(convertButtons_[0], &QPushButton::clicked, this, &ImportScreen::chooseFile);
    connect(convertButtons_[1], &QPushButton::clicked, this, &ImportScreen::storeList);
    connect(convertButtons_[2], &QPushButton::clicked, this, &ImportScreen::goBack);
    connect(sortButton_, &QPushButton::clicked, this, &ImportScreen::sort);
    connect(timerButton_, &QPushButton::clicked, this, &ImportScreen::openTimerFrame);
    connect(timerWrite_, &QPushButton::clicked, this, &ImportScreen::writeTimerFile);
    connect(timerClose_, &QPushButton::clicked, this, &ImportScreen::closeTimerFrame);
}

void ImportScreen::buildSajFrame(QWidget* parent) {
    sajFrame_ = new QFrame(parent);
    sajFrame_->setObjectName(QStringLiteral("枠M"));
    sajFrame_->setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(sajFrame_);
    auto* sortRow = new QHBoxLayout;
    layout->addLayout(sortRow);
    sortRow->addWidget(new QLabel(QStringLiteral("SAJポイント順"), sajFrame_));
    pointGroup_ = new QButtonGroup(this);
    const char16_t* pointTexts[] = {u"DH", u"SL", u"GS", u"SG", u"登録順（元）"};
    for (int i = 0; i < 5; ++i) {
        pointOptions_[i] = new QRadioButton(s(pointTexts[i]), sajFrame_);
        pointOptions_[i]->setObjectName(indexedName(QStringLiteral("ポイントオプション"), i));
        pointGroup_->addButton(pointOptions_[i], i);
        sortRow->addWidget(pointOptions_[i]);
    }
    pointOptions_[4]->setChecked(true);
    sortButton_ = new CommandButton(QStringLiteral("ｿｰﾄ実行"), sajFrame_);
    sortButton_->setObjectName(QStringLiteral("ソートボタン"));
    sortRow->addWidget(sortButton_);
    sortRow->addStretch();

    sajGrid_ = makeGrid(sajFrame_, QStringLiteral("グリッドマスター"));
    sajGrid_->setColumnCount(competitors::SajColumns + 1);
    QStringList headings{QStringLiteral("NO")};
    for (const char16_t* h : kSajHeadings) headings << s(h);
    sajGrid_->setHorizontalHeaderLabels(headings);
    for (int c = 0; c <= competitors::SajColumns; ++c) {
        int twips = 900;
        if (c == 0)
            twips = 500;
        else if (c == 1 || c == 2)
            twips = 800;
        else if (c == 3)
            twips = 2300;
        else if (c == 4 || c == 15 || c == 18 || c == 19)
            twips = 1400;
        sajGrid_->setColumnWidth(c, px(twips));
    }
    layout->addWidget(sajGrid_, 1);
}

void ImportScreen::buildTimerFrame(QWidget* parent) {
    timerFrame_ = new QFrame(parent);
    timerFrame_->setObjectName(QStringLiteral("Frame2"));
    timerFrame_->setFrameShape(QFrame::StyledPanel);
    auto* row = new QHBoxLayout(timerFrame_);
    row->addWidget(new QLabel(QStringLiteral("ファイル名"), timerFrame_));
    timerName_ = new QLineEdit(timerFrame_);
    timerName_->setObjectName(QStringLiteral("Text3"));
    timerName_->setMinimumWidth(240);
    enterMovesOn(timerName_);
    row->addWidget(timerName_);
    row->addWidget(new QLabel(QStringLiteral(".txt"), timerFrame_));
    timerWrite_ = new CommandButton(QStringLiteral("登録"), timerFrame_);
    timerWrite_->setObjectName(QStringLiteral("Command1"));
    timerClose_ = new CommandButton(QStringLiteral("戻る"), timerFrame_);
    timerClose_->setObjectName(QStringLiteral("Command2"));
    row->addWidget(timerWrite_);
    row->addWidget(timerClose_);
    timerFrame_->hide();
}

ListKind ImportScreen::kind() const {
    const int id = kindGroup_->checkedId();
    // When no option is checked (id -1), the kind counts as the SAJ workbook. Otherwise the button
    // id is the enum value.
    return id < 0 ? ListKind::SajWorkbook : static_cast<ListKind>(id);
}

// The SAJ frame belongs to the SAJ kinds; the own format has its own grid.
// A list read under one kind's rules is not shown under another's: it is
// let go, and the file is chosen again.
void ImportScreen::kindChanged() {
    const bool saj = competitors::isSajKind(kind());
    sajFrame_->setVisible(saj);
    ownGrid_->setVisible(!saj);
    // clearList also gives list_ the new kind, so later calls to fillGrid and sort read it.
    clearList();
}

void ImportScreen::clearList() {
    // A fresh ImportList drops the rows and warnings. Its kind is set from the option so that it
    // matches the frame shown, even before a file is read.
    list_ = competitors::ImportList{};
    list_.kind = kind();
    loaded_ = false;
    pathBox_->clear();
    countBox_->clear();
    sajGrid_->setRowCount(0);
    ownGrid_->setRowCount(0);
    // The sort choice goes back to the list's own order, which is the order of a freshly read
    // list.
    pointOptions_[4]->setChecked(true);
    updateButtons();
}

void ImportScreen::updateButtons() {
    // The timer file can only come from a loaded own-format list with at least one row. In any
    // other state the button is off and an open timer frame is closed.
    timerButton_->setEnabled(loaded_ && kind() == ListKind::Own && !list_.rows.empty());
    if (!timerButton_->isEnabled())
        timerFrame_->hide();
}

// --- loading ----------------------------------------------------------------

void ImportScreen::chooseFile() {
    // The dialog starts in the folder of the last chosen file, or in the session folder the first
    // time.
    QFileDialog dialog(this, QStringLiteral("ファイル選択"), lastFolder_);
    dialog.setObjectName(QStringLiteral("コモン"));
    // Qt's own dialog: the same on every platform and usable by keyboard.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters({QStringLiteral("リスト (*.xls *.xlsx *.ods *.txt *.csv *.XLS *.XLSX "
                                          "*.ODS *.TXT *.CSV)"),
                           QStringLiteral("すべてのファイル (*)")});
    // Cancelling leaves the current list and the remembered folder as they are.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString path = dialog.selectedFiles().first();
    // The folder is remembered before loading, so the next dialog opens there even if this load
    // fails.
    lastFolder_ = QFileInfo(path).absolutePath();
    loadFile(path);
}

void ImportScreen::loadFile(const QString& path) {
    // The old list goes first, so a file that fails to load leaves the screen empty rather than
    // showing the previous list.
    clearList();
    waitNotice_->setText(QStringLiteral("しばらくお待ちください。"));
    waitNotice_->show();
    // The notice is painted before the file is read.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // The read runs synchronously under the current kind's rules and reports failure through
    // loaded and an error text.
    sheets::LoadedList loaded = sheets::loadCompetitorList(path, kind());
    if (!loaded.loaded) {
        waitNotice_->hide();
        context_.messenger.inform(loaded.error);
        return;
    }
    list_ = std::move(loaded.list);
    loaded_ = true;
    // The reading warnings are copied so the conversion can add its own to the same list.
    QStringList warnings = list_.warnings;
    try {
        (void)competitors::importedRecords(list_, &warnings);
    } catch (const store::EncodingError& e) {
        warnings << e.message();  // storing will refuse the list, naming it again
    }
    fillGrid();
    pathBox_->setText(QDir::toNativeSeparators(path));
    countBox_->setText(QString::number(list_.rows.size()));
    waitNotice_->hide();
    updateButtons();
    // Warnings appear last, after the grid, the boxes and the buttons are up to date.
    showWarnings(warnings);
}

void ImportScreen::fillGrid() {
    const bool saj = competitors::isSajKind(list_.kind);
    QTableWidget* grid = saj ? sajGrid_ : ownGrid_;
    const int rows = int(list_.rows.size());
    // The own format shows three cells after NO: name, affiliation and class number. SAJ lists
    // show every one of SajColumns.
    const int shownColumns = saj ? competitors::SajColumns : 3;
    const bool long_ = rows > kProgressFrom;
    if (long_) {
        waitNotice_->setText(QStringLiteral("かなり時間がかかります。"));
        waitNotice_->show();
        progress_->setRange(0, rows);
        progress_->setValue(0);
        progress_->show();
    }
    // Painting is off while the rows are filled. setRowCount(0) first drops the items of the
    // previous fill, including one from before a sort.
    grid->setUpdatesEnabled(false);
    grid->setRowCount(0);
    grid->setRowCount(rows);
    for (int r = 0; r < rows; ++r) {
        // Column 0 numbers the rows from 1 in their current order, so after a sort it gives the
        // position, not the row's place in the file.
        grid->setItem(r, 0, new QTableWidgetItem(QString::number(r + 1)));
        const QStringList& cells = list_.rows[size_t(r)].cells;
        for (int c = 0; c < shownColumns; ++c)
            grid->setItem(r, c + 1, new QTableWidgetItem(cells.value(c)));
        // The bar moves every 50 rows: with 120 rows it shows 50 and then 100, and is then hidden.
        if (long_ && (r + 1) % 50 == 0) {
            progress_->setValue(r + 1);
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
    }
    grid->setUpdatesEnabled(true);
    progress_->hide();
}

void ImportScreen::showWarnings(const QStringList& warnings) {
    if (warnings.isEmpty())
        return;
    // mid takes at most the first 15 warnings; the others are only counted.
    QStringList shown = warnings.mid(0, kWarningsShown);
    if (warnings.size() > kWarningsShown)
        shown << QStringLiteral("ほか %1 件").arg(warnings.size() - kWarningsShown);
    context_.messenger.inform(shown.join(u'\n'));
}

// --- sorting and storing ----------------------------------------------------

void ImportScreen::sort() {
    // Sorting applies only to a loaded SAJ list; otherwise the button does nothing.
    if (!loaded_ || !competitors::isSajKind(list_.kind))
        return;
    const int option = pointGroup_->checkedId();
    // Options 0 to 3 map to SortKey values counted from DH, so option 2 gives DH+2. Option 4, or
    // no choice, keeps the original order. The SortKey values must follow the DH, SL, GS, SG order
    // of the buttons.
    const SortKey key = option == 4 || option < 0 ? SortKey::Original
                                                  : static_cast<SortKey>(int(SortKey::DH) + option);
    // The list is reordered in place and shown again, and the sort's warnings follow the redraw.
    const QStringList warnings = competitors::sortByPoints(list_, key);
    fillGrid();
    showWarnings(warnings);
}

void ImportScreen::storeList() {
    // Empty is the starting value, so an exception inside the guard leaves an outcome that is not
    // Stored.
    competitors::StoreOutcome outcome = competitors::StoreOutcome::Empty;
    if (!runGuarded(context_.messenger, [&] {
            outcome = competitors::storeAsMaster(session_, list_, context_.messenger, false);
        }))
        return;
    // Any outcome other than Stored keeps the screen and the loaded list for another try.
    if (outcome != competitors::StoreOutcome::Stored)
        return;
    OpenRequest request;
    // The flag is set only on this path; goBack opens registration without it.
    request.registrationChangeAtLast = true;
    context_.navigator.show(ScreenId::Registration, request);
}

void ImportScreen::goBack() {
    // Going back drops the loaded list and empties both grids.
    clearList();
    context_.navigator.show(ScreenId::Registration);
}

// --- the file for the timing side ---------------------------------------------

void ImportScreen::openTimerFrame() {
    timerFrame_->show();
    // Focus goes straight to the name box so the name can be typed at once.
    timerName_->setFocus();
}

void ImportScreen::closeTimerFrame() {
    timerFrame_->hide();
    timerButton_->setFocus();
}

void ImportScreen::writeTimerFile() {
    // A blank or all-space name is refused and focus returns to the box.
    if (timerName_->text().trimmed().isEmpty()) {
        context_.messenger.inform(QStringLiteral("ファイル名を入力してください。"));
        timerName_->setFocus();
        return;
    }
    // The file goes in the session folder, named from the typed text; the frame shows the .txt
    // ending beside the box.
    const QString path = competitors::timerFilePath(session_.folder.path(), timerName_->text());
    const QString shown = QDir::toNativeSeparators(path);
    // An existing file is overwritten only after a yes. A no leaves the frame open to type another
    // name.
    if (QFileInfo::exists(path) &&
        !context_.messenger.askYesNo(
            QStringLiteral("%1 はすでにあります。上書きしますか？").arg(shown)))
        return;
    // A failed write leaves the frame open and skips the success message.
    if (!runGuarded(context_.messenger, [&] { competitors::writeTimerFile(list_, path); }))
        return;
    context_.messenger.inform(QStringLiteral("%1 に書き込みました。").arg(shown));
    closeTimerFrame();
}

}  // namespace ginrei::app
