/*
 * Builds the class-selection print screen and keeps what the user picks in the shared
 * PrintChoices, so the next opening and the next report find the same choices. Most controls write
 * into the choices as they change: class buttons, fonts, sizes and the PDF folder. print() reads
 * the rest (copies, header, class split), then hands off to the start-list or results path
 * according to the menu mode. The printer list and the class-conditions grid are hidden panels
 * shown on demand. The grid is edited through a single line edit moved over the current cell, and
 * its contents are read from and stored to the session folder for the run the menu mode gives.
 */
#include "app/print/PrintOptionsScreen.h"

#include "app/print/PassingTableScreen.h"
#include "app/shell/FieldBoxes.h"
#include "app/shell/Widgets.h"
#include "core/reports/ReportText.h"
#include "core/reports/ResultsReport.h"
#include "core/reports/StartListReport.h"
#include "core/results/ResultList.h"

#include <QButtonGroup>
#include <algorithm>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace ginrei::app {
namespace {

// The grid's columns 1..8 and the record fields they edit, with the
// fields' widths in bytes.
struct ConditionsColumn {
    const char16_t* heading;
    // A member pointer lets one loop read or write any of the eight QString fields of a record
    // through r.*field.
    QString store::ClassConditionsRecord::*field;
    int width;
};
// Entry c sits in grid column c + 1; column 0 holds the class name. openConditions,
// storeConditions and the validators all loop over exactly 8 entries, so the table and those loops
// must stay the same length.
const ConditionsColumn kColumns[] = {
    {u"時間(S)", &store::ClassConditionsRecord::startTime, 5},
    {u"時間(F)", &store::ClassConditionsRecord::finishTime, 5},
    {u"気温(S)", &store::ClassConditionsRecord::startTemperature, 5},
    {u"気温(F)", &store::ClassConditionsRecord::finishTemperature, 5},
    {u"天候", &store::ClassConditionsRecord::weather, 10},
    {u"雪質", &store::ClassConditionsRecord::snow, 10},
    {u"旗門数", &store::ClassConditionsRecord::gateCount, 5},
    {u"ﾀｰﾝ数", &store::ClassConditionsRecord::turnCount, 5},
};

}  // namespace

// choices_ is bound to the object held by shared_, which works because shared_ is declared before
// choices_ and so is moved in first.
PrintOptionsScreen::PrintOptionsScreen(AppContext& context, std::shared_ptr<PrintChoices> choices,
                                       QWidget* parent)
    : QWidget(parent),
      context_(context),
      session_(context.session),
      shared_(std::move(choices)),
      choices_(*shared_) {
    setObjectName(QStringLiteral("クラス選択画面"));
    setWindowTitle(QStringLiteral("クラス選択"));
    // The controls must exist before loadScreen, which sets their texts, checks and visibility.
    buildControls();
    loadScreen();
}

void PrintOptionsScreen::buildControls() {
    auto* outer = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    outer->addLayout(left);

    kind_ = new QLabel(this);
    kind_->setObjectName(QStringLiteral("印刷種類"));
    left->addWidget(kind_);

    auto* classGroup = new QButtonGroup(this);
    auto* classes = new QGridLayout;
    // Ten buttons fill a 5 by 2 grid column by column, e.g. button 7 goes to row 2, column 1.
    // Button i stands for class i + 1, since class numbers start at 1.
    for (int i = 0; i < 10; ++i) {
        classButtons_[i] = new QRadioButton(this);
        classButtons_[i]->setObjectName(indexedName(QStringLiteral("クラス選択ボタン"), i));
        classGroup->addButton(classButtons_[i], i);
        classes->addWidget(classButtons_[i], i % 5, i / 5);
        // Picking one class unticks ｸﾗｽ分しない, as the two choices exclude each other.
        connect(classButtons_[i], &QRadioButton::clicked, this, [this, i] {
            choices_.report.currentClass = i + 1;
            allClasses_->setChecked(false);
        });
    }
    left->addLayout(classes);

    allClasses_ = new QCheckBox(QStringLiteral("ｸﾗｽ分しない"), this);
    allClasses_->setObjectName(QStringLiteral("クラス有無チェックボタン"));
    noHeader_ = new QCheckBox(QStringLiteral("ヘッダー無し"), this);
    noHeader_->setObjectName(QStringLiteral("ヘッダーチェック"));
    excel_ = new QCheckBox(QStringLiteral("ｴｸｾﾙに出力"), this);
    excel_->setObjectName(QStringLiteral("エクセルチェック"));
    left->addWidget(allClasses_);
    left->addWidget(noHeader_);
    left->addWidget(excel_);

    auto* copiesRow = new QHBoxLayout;
    auto* copiesLabel = new QLabel(QStringLiteral("部数"), this);
    copies_ = new QComboBox(this);
    copies_->setObjectName(QStringLiteral("部数"));
    copies_->setEditable(true);
    copiesLabel->setBuddy(copies_);
    copiesRow->addWidget(copiesLabel);
    copiesRow->addWidget(copies_);
    left->addLayout(copiesRow);
    // Workbook output allows a single copy only: ticking forces the count to 1 and locks the box,
    // and unticking unlocks it but leaves the 1.
    connect(excel_, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            copies_->setEditText(QStringLiteral("1"));
        copies_->setEnabled(!on);
    });

    auto* fontRow = new QHBoxLayout;
    auto* fontGroup = new QButtonGroup(this);
    const QString fontCaptions[] = {QStringLiteral("明　　朝"), QStringLiteral("ゴシック")};
    for (int i = 0; i < 2; ++i) {
        fonts_[i] = new QRadioButton(fontCaptions[i], this);
        fonts_[i]->setObjectName(indexedName(QStringLiteral("文字体"), i));
        fontGroup->addButton(fonts_[i], i);
        fontRow->addWidget(fonts_[i]);
        // Only the button that becomes checked writes the font, so the toggled(false) of the
        // button losing the check changes nothing.
        connect(fonts_[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                choices_.report.font.name =
                    i == 0 ? reports::minchoFontName() : reports::gothicFontName();
        });
    }
    left->addLayout(fontRow);
    auto* sizeRow = new QHBoxLayout;
    auto* sizeGroup = new QButtonGroup(this);
    const QString sizeCaptions[] = {QStringLiteral("　９"), QStringLiteral("１０"),
                                    QStringLiteral("１１")};
    for (int i = 0; i < 3; ++i) {
        sizes_[i] = new QRadioButton(sizeCaptions[i], this);
        sizes_[i]->setObjectName(indexedName(QStringLiteral("サイズ"), i));
        sizeGroup->addButton(sizes_[i], i);
        sizeRow->addWidget(sizes_[i]);
        // The size in points is the index plus 9, so the captions ９, １０ and １１ give 9, 10 and 11.
        connect(sizes_[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                choices_.report.font.size = i + 9;
        });
    }
    left->addLayout(sizeRow);

    // The printer: the list opens from ﾌﾟﾘﾝﾀｰ設定 and closes on a choice.
    printerMenu_ = new CommandButton(QStringLiteral("ﾌﾟﾘﾝﾀｰ設定"), this);
    printerMenu_->setObjectName(QStringLiteral("P"));
    left->addWidget(printerMenu_);
    auto* printerRow = new QHBoxLayout;
    printerCaption_ = new QLabel(QStringLiteral("プリンター名"), this);
    printerCaption_->setObjectName(QStringLiteral("Label3"));
    printerName_ = new QLabel(this);
    printerName_->setObjectName(QStringLiteral("Label1"));
    printerRow->addWidget(printerCaption_);
    printerRow->addWidget(printerName_, 1);
    left->addLayout(printerRow);
    printerList_ = new QListWidget(this);
    printerList_->setObjectName(QStringLiteral("List1"));
    printerBack_ = new CommandButton(QStringLiteral("戻る"), this);
    printerBack_->setObjectName(QStringLiteral("P戻るボタン"));
    left->addWidget(printerList_);
    left->addWidget(printerBack_);
    connect(printerMenu_, &QPushButton::clicked, this, &PrintOptionsScreen::showPrinterList);
    connect(printerBack_, &QPushButton::clicked, this, &PrintOptionsScreen::hidePrinterList);
    // A click or Enter on a name chooses it (whichever comes first when the
    // style activates items on a single click).
    auto chosen = [this](QListWidgetItem* item) {
        // One click can emit both itemActivated and itemClicked. The first call hides the list
        // through choosePrinter, so the second sees an invisible list and does nothing.
        if (item && printerList_->isVisible())
            choosePrinter(item->text());
    };
    connect(printerList_, &QListWidget::itemActivated, this, chosen);
    connect(printerList_, &QListWidget::itemClicked, this, chosen);

    // Where the PDFs go (the event folder unless another is chosen).
    auto* pdfRow = new QHBoxLayout;
    auto* pdfLabel = new QLabel(QStringLiteral("PDF保存先"), this);
    pdfFolder_ = new QLineEdit(this);
    pdfFolder_->setObjectName(QStringLiteral("PDF保存先"));
    pdfLabel->setBuddy(pdfFolder_);
    auto* browse = new CommandButton(QStringLiteral("参照"), this);
    browse->setObjectName(QStringLiteral("PDF参照ボタン"));
    pdfRow->addWidget(pdfLabel);
    pdfRow->addWidget(pdfFolder_, 1);
    pdfRow->addWidget(browse);
    left->addLayout(pdfRow);
    // loadScreen's setText also goes through this handler, so the event folder path is stored in
    // choices_.pdfFolder as soon as the screen loads.
    connect(pdfFolder_, &QLineEdit::textChanged, this,
            [this](const QString& text) { choices_.pdfFolder = text.trimmed(); });
    connect(browse, &QPushButton::clicked, this, [this] {
        const QString dir = QFileDialog::getExistingDirectory(this, QStringLiteral("PDF保存先"),
                                                              pdfFolder_->text());
        // A cancelled dialog returns an empty string, which leaves the field as it was.
        if (!dir.isEmpty())
            pdfFolder_->setText(dir);
    });

    conditionsButton_ = new CommandButton(QStringLiteral("開催条件"), this);
    conditionsButton_->setObjectName(QStringLiteral("時間ボタン"));
    left->addWidget(conditionsButton_);
    connect(conditionsButton_, &QPushButton::clicked, this, &PrintOptionsScreen::openConditions);

    const CommandRow commands = commandRow(this, QStringLiteral("ボタン"), QStringLiteral("印　刷"),
                                           QStringLiteral("戻る"));
    left->addLayout(commands.row);
    left->addStretch();
    connect(commands.execute, &QPushButton::clicked, this, &PrintOptionsScreen::print);
    connect(commands.back, &QPushButton::clicked, this, &PrintOptionsScreen::leave);

    // The class conditions, edited through one box laid over the cell.
    conditionsFrame_ = new QFrame(this);
    conditionsFrame_->setObjectName(QStringLiteral("時間枠"));
    auto* frameColumn = new QVBoxLayout(conditionsFrame_);
    conditionsGrid_ = new QTableWidget(conditionsFrame_);
    conditionsGrid_->setObjectName(QStringLiteral("時間グリッド"));
    conditionsGrid_->horizontalHeader()->hide();
    conditionsGrid_->verticalHeader()->hide();
    // Cells are never edited in place. All typing goes through cellBox_, which also enforces the
    // field widths.
    conditionsGrid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // One Tab stop, like every grid: the arrow keys move within it.
    conditionsGrid_->setTabKeyNavigation(false);
    frameColumn->addWidget(conditionsGrid_);
    // The box is a child of the viewport because visualItemRect returns viewport coordinates, so
    // setGeometry puts it exactly over the cell.
    cellBox_ = new QLineEdit(conditionsGrid_->viewport());
    cellBox_->setObjectName(QStringLiteral("Text1"));
    cellBox_->hide();
    // The box stops at the width of the field of the cell it is over.
    for (int c = 0; c < 8; ++c)
        cellValidators_[c] = new FieldWidthValidator(kColumns[c].width, cellBox_);
    auto* frameBack = new CommandButton(QStringLiteral("戻る"), conditionsFrame_);
    frameBack->setObjectName(QStringLiteral("戻るボタン"));
    frameColumn->addWidget(frameBack, 0, Qt::AlignRight);
    outer->addWidget(conditionsFrame_, 1);
    connect(conditionsGrid_, &QTableWidget::cellClicked, this, &PrintOptionsScreen::placeEditBox);
    // The arrow keys move the current cell without a click, so this keeps the box over whichever
    // cell is current.
    connect(conditionsGrid_, &QTableWidget::currentCellChanged, this,
            [this](int row, int column) { placeEditBox(row, column); });
    connect(cellBox_, &QLineEdit::textChanged, this, [this](const QString& text) {
        // While cellRow_ is -1, item() returns null and nothing is written back.
        if (QTableWidgetItem* item = conditionsGrid_->item(cellRow_, cellColumn_))
            item->setText(text.trimmed());
    });
    connect(cellBox_, &QLineEdit::returnPressed, this, [this] {
        // Enter moves on to the next cell of the row, then the next row.
        int row = cellRow_, column = cellColumn_ + 1;
        // Trace: Enter in column 8 gives column 9, which wraps to column 1 of the next row. On the
        // last row the cell stays where it is.
        if (column > 8) {
            column = 1;
            ++row;
        }
        if (row < conditionsGrid_->rowCount())
            conditionsGrid_->setCurrentCell(row, column);
    });
    connect(frameBack, &QPushButton::clicked, this, &PrintOptionsScreen::closeConditions);
}

void PrintOptionsScreen::open(const OpenRequest& request) {
    // Each opening sets the heading and the points-list flag, while the rest of the state persists
    // across openings.
    kind_->setText(reportHeading(request.report));
    pointsList_ = request.report == ReportKind::PointsList;
}

void PrintOptionsScreen::loadScreen() {
    const ClassTable& table = session_.classes;
    for (int i = 0; i < 10; ++i) {
        const bool shown = i < table.classCount;
        // Class names are 1-based in the table, so button i shows classNames[i + 1]. Buttons past
        // classCount are hidden and blank.
        classButtons_[i]->setText(shown ? table.classNames[i + 1].trimmed() : QString());
        classButtons_[i]->setVisible(shown);
    }
    choices_.report.currentClass = 1;
    choices_.report.font.size = 9;
    sizes_[1]->setChecked(true);
    choices_.report.font.name = reports::minchoFontName();
    fonts_[0]->setChecked(true);
    const Phase mode = session_.menuMode;
    // Workbook output is offered only while timing and when the event does not use race points.
    excel_->setEnabled(isTimingPhase(mode) && session_.pointsOrScore != PointsOrScore::RacePoints);
    // loadScreen runs once, from the constructor, so the five items are added only once. Because
    // the box is editable, other counts can be typed.
    for (int n = 1; n <= 5; ++n) copies_->addItem(QString::number(n));
    copies_->setEditText(QStringLiteral("1"));
    if (isTimingPhase(mode)) {
        runGuarded(context_.messenger, [&] {
            // The stored class conditions are put into the report state only in timing phases, the
            // only phases that print results.
            reports::loadClassConditions(session_.folder, choices_.report, table.classCount);
        });
    }
    conditionsButton_->setVisible(isTimingPhase(mode) &&
                                  classOptionOf(session_.settings) != ClassOption::None);
    conditionsFrame_->hide();
    printerList_->hide();
    printerBack_->hide();
    // An empty name becomes the system default printer, or the PDF entry when the system has none.
    // Because the name lives in the shared choices, a printer picked earlier survives reopening.
    if (choices_.printerName.isEmpty()) {
        const QString system = QPrinterInfo::defaultPrinterName();
        choices_.printerName = system.isEmpty() ? pdfPrinterName() : system;
    }
    printerName_->setText(choices_.printerName);
    pdfFolder_->setText(choices_.pdfFolder.isEmpty() ? session_.folder.path() : choices_.pdfFolder);
}

void PrintOptionsScreen::showPrinterList() {
    printerList_->clear();
    // The list is rebuilt from the system on every opening, so newly installed printers appear.
    // Making row 0 current lets Enter pick the first name at once.
    printerList_->addItems(QPrinterInfo::availablePrinterNames());
    printerList_->addItem(pdfPrinterName());  // always there, also without a print system
    printerList_->show();
    printerBack_->show();
    printerList_->setFocus();
    printerList_->setCurrentRow(0);
}

void PrintOptionsScreen::hidePrinterList() {
    printerList_->hide();
    // Emptied once the click that chose an item is over.
    QTimer::singleShot(0, printerList_, [list = printerList_] {
        if (!list->isVisible())
            list->clear();
    });
    printerBack_->hide();
}

void PrintOptionsScreen::choosePrinter(const QString& name) {
    choices_.printerName = name;
    printerCaption_->show();
    printerName_->setText(name);
    hidePrinterList();
    printerMenu_->setFocus();
}

int PrintOptionsScreen::conditionsRun() const {
    // The run whose conditions the grid reads and stores follows the menu mode.
    return runOf(session_.menuMode);
}

void PrintOptionsScreen::openConditions() {
    const ClassTable& table = session_.classes;
    const int run = conditionsRun();
    conditionsGrid_->clear();
    conditionsGrid_->setColumnCount(9);
    // Row 0 holds the headings and rows 1..classCount hold the classes.
    conditionsGrid_->setRowCount(table.classCount + 1);
    auto put = [this](int row, int column, const QString& text, bool editable) {
        auto* item = new QTableWidgetItem(text);
        if (!editable)
            item->setFlags(item->flags() & ~Qt::ItemIsSelectable);
        conditionsGrid_->setItem(row, column, item);
    };
    put(0, 0, QStringLiteral(" ｸﾗｽ"), false);
    for (int c = 0; c < 8; ++c) put(0, c + 1, QString::fromUtf16(kColumns[c].heading), false);
    const bool read = runGuarded(context_.messenger, [&] {
        for (int k = 1; k <= table.classCount; ++k) {
            const store::ClassConditionsRecord r = session_.folder.loadClassConditions(run, k);
            put(k, 0, table.classNames[k].trimmed(), false);
            for (int c = 0; c < 8; ++c) put(k, c + 1, (r.*kColumns[c].field).trimmed(), true);
        }
    });
    // When a record cannot be read, the message has been shown and the frame stays hidden.
    if (!read)
        return;
    // Room for typing in every column, class names shown whole.
    conditionsGrid_->resizeColumnsToContents();
    for (int c = 1; c <= 8; ++c)
        conditionsGrid_->setColumnWidth(c, std::max(conditionsGrid_->columnWidth(c), 90));
    conditionsFrame_->show();
    if (table.classCount >= 1)
        conditionsGrid_->setCurrentCell(1, 1);
}

void PrintOptionsScreen::placeEditBox(int row, int column) {
    // Header cells in row 0 or column 0 are not editable, so the box hides.
    if (row < 1 || column < 1) {
        cellBox_->hide();
        return;
    }
    // Without this step, setText would trigger the textChanged handler and copy the new cell's
    // text into the previously edited cell.
    cellRow_ = -1;  // no write-back while the box takes the cell's text
    cellBox_->setValidator(cellValidators_[column - 1]);
    const QRect rect = conditionsGrid_->visualItemRect(conditionsGrid_->item(row, column));
    cellBox_->setGeometry(rect);
    cellBox_->setText(conditionsGrid_->item(row, column)->text());
    cellRow_ = row;
    cellColumn_ = column;
    cellBox_->show();
    cellBox_->setFocus();
    cellBox_->selectAll();
}

void PrintOptionsScreen::closeConditions() {
    // The frame closes only after the conditions are stored, so a failed write does not discard
    // what was typed.
    if (!storeConditions())
        return;  // the grid stays open with what the user typed
    cellBox_->hide();
    conditionsFrame_->hide();
    conditionsButton_->setFocus();
}

bool PrintOptionsScreen::storeConditions() {
    const int run = conditionsRun();
    const ClassTable& table = session_.classes;
    const bool stored = runGuarded(context_.messenger, [&] {
        for (int k = 1; k <= table.classCount; ++k) {
            store::ClassConditionsRecord r;
            for (int c = 0; c < 8; ++c) {
                const QTableWidgetItem* item = conditionsGrid_->item(k, c + 1);
                // A missing cell is stored as an empty field.
                r.*kColumns[c].field = item ? item->text() : QString();
            }
            session_.folder.saveClassConditions(run, k, r);
            // What was stored, cut to the field widths, is what reports print.
            choices_.report.classConditions[k][run] = session_.folder.loadClassConditions(run, k);
        }
    });
    return stored;
}

void PrintOptionsScreen::print() {
    // The class conditions the open grid shows are the ones printed.
    if (conditionsFrame_->isVisible() && !storeConditions())
        return;
    // The workbook cannot be made yet: a ticked box is answered, never
    // passed over as if the workbook had been written.
    if (excel_->isChecked() && excel_->isEnabled()) {
        context_.messenger.inform(
            QStringLiteral("ｴｸｾﾙへの出力は、まだ使えません。\n"
                           "「ｴｸｾﾙに出力」のチェックを外して印刷してください。"));
        return;
    }
    reports::ReportState& state = choices_.report;
    choices_.copies = print::copiesFromText(copies_->currentText());
    state.omitHeader = noHeader_->isChecked();
    for (int i = 0; i < 10; ++i) {
        // The first checked button that is visible wins. A hidden button left checked from an
        // earlier, larger class table is ignored, and with none checked, currentClass keeps its
        // value.
        if (classButtons_[i]->isChecked() && classButtons_[i]->isVisible()) {
            state.currentClass = i + 1;
            break;
        }
    }
    const Phase mode = session_.menuMode;
    state.noClassSplit = allClasses_->isChecked();
    // Pre-race modes print the start list and timing modes print results. Any other mode prints
    // nothing.
    if (isPreRace(mode)) {
        if (pointsList_)
            context_.messenger.inform(
                QStringLiteral("ポイント一覧表の印刷はまだ用意されていません。"));
        else
            printStartList();
    } else if (isTimingPhase(mode)) {
        printResults();
    }
}

void PrintOptionsScreen::printResults() {
    // Until the basic settings screen sets "ポイントを印刷" in this run of
    // the program, the event's own points-or-score setting decides.
    reports::ReportRequest request;
    // A printPoints left empty lets the event's own setting decide.
    request.printPoints = choices_.printPoints;
    // Results with competitors still to come are printed only as
    // provisional results, and only when the official says so. The list
    // asked about is the one printed: the results are classified once per
    // print, in memory, and a print writes no file of the folder.
    results::ResultList list;
    if (!runGuarded(context_.messenger, [&] {
            list = results::ResultList::read(session_,
                                             reports::reportScope(session_, choices_.report));
        }))
        return;
    // Trace: when some competitors are still to come, a No answer ends the print. A Yes marks the
    // request provisional, and the same list is moved in, so what is printed is exactly what was
    // asked about.
    if (reports::isProvisional(list)) {
        if (!context_.messenger.askYesNo(reports::provisionalQuestion(list)))
            return;
        request.provisional = true;
    }
    printFromCatalogue(context_.messenger, session_, choices_, reports::ReportId::Results, request,
                       std::move(list));
}

void PrintOptionsScreen::printStartList() {
    // The passing-record table follows every start list printed; it
    // replaces the table of the list printed before.
    if (PassingTableScreen* next = printStartListThenPassingTable(context_, shared_, this)) {
        // passing_ is a QPointer, so a table already closed through its own 戻る reads as null here.
        // When no new table comes back, the previous one stays open.
        if (passing_)
            passing_->close();
        passing_ = next;
    }
}

void PrintOptionsScreen::leave() {
    conditionsButton_->hide();
    if (passing_)
        passing_->close();
    // Closing the passing table first means it does not outlive the screen it belongs to.
    context_.navigator.show(menuScreen(returnMenu(session_.menuMode)));
}

}  // namespace ginrei::app
