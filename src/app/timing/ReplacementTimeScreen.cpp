/*
 * Works out a replacement time for one bib in the run that the session's menuMode selects, taking
 * the other times either from a backup timing folder or from the hand-time sheet kept in the event
 * folder. calculate reads those times, passes them with the session through gatherReplacementInput
 * and calculateReplacement, and shows the neighbours, correction and notes. Only a calculation
 * that succeeds is kept in calc_, with origin_ naming where its times came from, and that enables
 * printing and storing. Editing the bib, the source or the backup folder, and writing hand times,
 * all call forget, which drops calc_ and disables both buttons, so printSheet and apply only act
 * on the calculation on screen. Hand times are typed one bib at a time or imported from a file,
 * and either way the whole sheet for the run is read, changed and written back.
 */
#include "app/timing/ReplacementTimeScreen.h"

#include "app/shell/FieldBoxes.h"
#include "app/shell/Widgets.h"
#include "core/reports/ReplacementSheet.h"
#include "core/reports/ReportText.h"
#include "core/timing/Correction.h"
#include "core/timing/HandTimes.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace ginrei::app {

namespace {

using timing::ReplacementRefusal;

// Gives the message for each refusal, quoting the bib, or for too few neighbours the number that
// were found; None gives empty text.
QString refusalMessage(const timing::ReplacementCalculation& calc) {
    switch (calc.refusal) {
        case ReplacementRefusal::NotStarted:
            return QStringLiteral("ゼッケン %1 はスタート順にありません。").arg(calc.bib);
        case ReplacementRefusal::HasATime:
            return QStringLiteral("ゼッケン %1 にはタイムがあります。").arg(calc.bib);
        case ReplacementRefusal::MarkedOut:
            return QStringLiteral(
                       "ゼッケン %1 は DS・DF・DQ です。先に棄権フラグを外してください。")
                .arg(calc.bib);
        case ReplacementRefusal::NoReplacement:
            return QStringLiteral("ゼッケン %1 の代替タイムがありません。").arg(calc.bib);
        case ReplacementRefusal::TooFewNeighbours:
            return QStringLiteral("両方のタイムがある前後の選手が１０人に足りません（%1人）。")
                .arg(calc.neighbours.size());
        case ReplacementRefusal::OutOfRange:
            return QStringLiteral("代替タイムが記録できる範囲（0：00.01～9：59.99）を外れます。");
        case ReplacementRefusal::None:
            break;
    }
    return {};
}

// A bib typed in a box (full-width digits taken), 0 when it is not one.
int bibOf(const QLineEdit* box) {
    bool ok = false;
    // Full-width digits are narrowed before conversion: a box holding １２ gives 12, while 0, 1000
    // or text that is not a number gives 0.
    const int bib = timing::narrowDigits(box->text().trimmed()).toInt(&ok);
    return ok && bib >= 1 && bib <= 999 ? bib : 0;
}

// Every text box here is made through this, so each one gets its object name and enterMovesOn.
QLineEdit* namedBox(QWidget* parent, const QString& name) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    enterMovesOn(box);
    return box;
}

}  // namespace

ReplacementTimeScreen::ReplacementTimeScreen(AppContext& context, int bib, QWidget* parent)
    : QWidget(parent, Qt::Window), context_(context) {
    setObjectName(QStringLiteral("代替タイム計算画面"));
    setWindowTitle(QStringLiteral("代替タイム計算"));
    // The window is deleted when it is closed, which is what 戻る does.
    setAttribute(Qt::WA_DeleteOnClose);
    // Read once for the captions below; the actions call run() afresh each time.
    const int runNo = run();
    auto* outer = new QVBoxLayout(this);

    auto* bibRow = new QHBoxLayout;
    bibRow->addWidget(new QLabel(QStringLiteral("%1本目　ゼッケン").arg(runNo), this));
    bibBox_ = namedBox(this, QStringLiteral("ゼッケン"));
    limitToNumber(bibBox_, 3);
    bibBox_->setMaximumWidth(60);
    // A bib passed in is filled in before textChanged is connected, so it does not call forget.
    if (bib > 0)
        bibBox_->setText(QString::number(bib));
    bibRow->addWidget(bibBox_);
    bibRow->addStretch(1);
    outer->addLayout(bibRow);

    auto* sourceFrame = new QGroupBox(QStringLiteral("代替タイムの種類"), this);
    auto* sf = new QGridLayout(sourceFrame);
    auto* group = new QButtonGroup(this);
    const QString captions[2] = {QStringLiteral("予備計時（Ｂ系統）のフォルダ"),
                                 QStringLiteral("手計時")};
    for (int i = 0; i < 2; ++i) {
        sources_[i] = new QRadioButton(captions[i], sourceFrame);
        sources_[i]->setObjectName(indexedName(QStringLiteral("代替種類"), i));
        // Button ids match the sources_ indices; source() reads only sources_[1].
        group->addButton(sources_[i], i);
    }
    // The backup folder is the source until hand timing is picked.
    sources_[0]->setChecked(true);
    backupFolder_ = namedBox(sourceFrame, QStringLiteral("予備フォルダ"));
    sf->addWidget(sources_[0], 0, 0);
    sf->addWidget(backupFolder_, 0, 1);
    sf->addWidget(sources_[1], 1, 0);
    outer->addWidget(sourceFrame);

    auto* handFrame = new QGroupBox(
        QStringLiteral("手計時の記録（%1本目、時刻は 10:05:03.25 の形）").arg(runNo), this);
    auto* hf = new QGridLayout(handFrame);
    handBib_ = namedBox(handFrame, QStringLiteral("手計時ゼッケン"));
    limitToNumber(handBib_, 3);
    handStart_ = namedBox(handFrame, QStringLiteral("手計時スタート"));
    handFinish_ = namedBox(handFrame, QStringLiteral("手計時フィニッシュ"));
    auto* handStore = new CommandButton(QStringLiteral("記　録"), handFrame);
    handStore->setObjectName(QStringLiteral("手計時記録ボタン"));
    importFile_ = namedBox(handFrame, QStringLiteral("手計時ファイル"));
    auto* handImport = new CommandButton(QStringLiteral("取　込"), handFrame);
    handImport->setObjectName(QStringLiteral("手計時取込ボタン"));
    hf->addWidget(new QLabel(QStringLiteral("ゼッケン"), handFrame), 0, 0);
    hf->addWidget(handBib_, 0, 1);
    hf->addWidget(new QLabel(QStringLiteral("スタート"), handFrame), 0, 2);
    hf->addWidget(handStart_, 0, 3);
    hf->addWidget(new QLabel(QStringLiteral("フィニッシュ"), handFrame), 0, 4);
    hf->addWidget(handFinish_, 0, 5);
    hf->addWidget(handStore, 0, 6);
    hf->addWidget(new QLabel(QStringLiteral("ファイル"), handFrame), 1, 0);
    hf->addWidget(importFile_, 1, 1, 1, 5);
    hf->addWidget(handImport, 1, 6);
    outer->addWidget(handFrame);

    auto* calculateButton = new CommandButton(QStringLiteral("計　算"), this);
    calculateButton->setObjectName(QStringLiteral("計算ボタン"));
    auto* calcRow = new QHBoxLayout;
    calcRow->addWidget(calculateButton);
    calcRow->addStretch(1);
    outer->addLayout(calcRow);

    // One row per neighbour slot; showCalculation clears them and fills rows from the top.
    grid_ = new QTableWidget(timing::NeighbourCount, 6, this);
    grid_->setObjectName(QStringLiteral("近隣グリッド"));
    grid_->setHorizontalHeaderLabels({QStringLiteral("ｽﾀｰﾄ順"), QStringLiteral("ZNo"),
                                      QStringLiteral("氏　名"), QStringLiteral("Ａタイム"),
                                      QStringLiteral("代替タイム"), QStringLiteral("差")});
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setTabKeyNavigation(false);  // one Tab stop
    grid_->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    grid_->verticalHeader()->setDefaultSectionSize(22);
    grid_->setMinimumHeight(22 * timing::NeighbourCount + 30);
    outer->addWidget(grid_, 1);

    auto* figures = new QGridLayout;
    correction_ = new QLabel(this);
    correction_->setObjectName(QStringLiteral("補正値"));
    result_ = new QLabel(this);
    result_->setObjectName(QStringLiteral("代替タイム"));
    notes_ = new QLabel(this);
    notes_->setObjectName(QStringLiteral("除外"));
    notes_->setWordWrap(true);
    figures->addWidget(new QLabel(QStringLiteral("補正値"), this), 0, 0);
    figures->addWidget(correction_, 0, 1);
    figures->addWidget(new QLabel(QStringLiteral("代替タイム"), this), 1, 0);
    figures->addWidget(result_, 1, 1);
    figures->addWidget(notes_, 2, 0, 1, 2);
    figures->setColumnStretch(1, 1);
    outer->addLayout(figures);

    auto* buttons = new QHBoxLayout;
    printButton_ = new CommandButton(QStringLiteral("計算書印刷"), this);
    printButton_->setObjectName(QStringLiteral("印刷ボタン"));
    applyButton_ = new CommandButton(QStringLiteral("登 録"), this);
    applyButton_->setObjectName(QStringLiteral("登録ボタン"));
    auto* back = new CommandButton(QStringLiteral("戻る"), this);
    back->setObjectName(QStringLiteral("戻るボタン"));
    buttons->addStretch(1);
    buttons->addWidget(printButton_);
    buttons->addWidget(applyButton_);
    buttons->addWidget(back);
    outer->addLayout(buttons);
    // Both stay off until calculate keeps a successful calculation.
    printButton_->setEnabled(false);
    applyButton_->setEnabled(false);

    // A calculation shown stands for the bib and source it was made for.
    connect(bibBox_, &QLineEdit::textChanged, this, &ReplacementTimeScreen::forget);
    for (QRadioButton* option : sources_)
        connect(option, &QRadioButton::toggled, this, &ReplacementTimeScreen::forget);
    connect(backupFolder_, &QLineEdit::textChanged, this, &ReplacementTimeScreen::forget);
    // The hand-time boxes are not tied to forget; storing or importing calls it once the sheet has
    // been written.
    connect(handStore, &QPushButton::clicked, this, &ReplacementTimeScreen::storeHandTime);
    connect(handImport, &QPushButton::clicked, this, &ReplacementTimeScreen::importHandTimes);
    connect(calculateButton, &QPushButton::clicked, this, &ReplacementTimeScreen::calculate);
    connect(printButton_, &QPushButton::clicked, this, &ReplacementTimeScreen::printSheet);
    connect(applyButton_, &QPushButton::clicked, this, &ReplacementTimeScreen::apply);
    connect(back, &QPushButton::clicked, this, &QWidget::close);
    resize(720, 640);
}

int ReplacementTimeScreen::run() const {
    // The run follows the session's current menuMode at each call.
    return runOf(context_.session.menuMode);
}

timing::ReplacementSource ReplacementTimeScreen::source() const {
    // Hand timing when the second option is checked, otherwise the backup folder.
    return sources_[1]->isChecked() ? timing::ReplacementSource::Hand
                                    : timing::ReplacementSource::Backup;
}

void ReplacementTimeScreen::forget() {
    // Dropping calc_ is what keeps printSheet and apply from acting on a calculation that no
    // longer matches the boxes.
    calc_.reset();
    printButton_->setEnabled(false);
    applyButton_->setEnabled(false);
}

void ReplacementTimeScreen::storeHandTime() {
    Messenger& messenger = context_.messenger;
    // A bib is required; the two times are each optional.
    const int bib = bibOf(handBib_);
    if (bib == 0) {
        messenger.inform(QStringLiteral("ゼッケン番号を入力してください。"));
        handBib_->setFocus();
        return;
    }
    timing::HandTime times;
    // An empty box leaves that time as HandTime holds it; a time that does not parse stops
    // everything, with that box selected for retyping.
    for (auto [box, out] : {std::pair{handStart_, &times.start}, {handFinish_, &times.finish}}) {
        const QString text = box->text().trimmed();
        if (text.isEmpty())
            continue;
        const std::optional<int> t = timing::parseTimeOfDay(text);
        if (!t) {
            messenger.inform(QStringLiteral("時刻は 10:05:03.25 のように入力してください。"));
            box->setFocus();
            box->selectAll();
            return;
        }
        *out = *t;
    }
    const QString path = timing::handTimesPath(context_.session.folder.path(), run());
    QString error;
    // The whole sheet for the run is read first; a sheet that cannot be read is never written
    // back.
    timing::HandTimes sheet = timing::readHandTimes(path, &error);
    if (!error.isEmpty()) {
        messenger.inform(QStringLiteral("手計時の記録を読めません（%1）。").arg(error));
        return;
    }
    // With neither time set, the bib's line is removed; otherwise its line is replaced whole, so
    // storing only a start drops a finish stored before.
    if (times.start < 0 && times.finish < 0)
        sheet.erase(bib);
    else
        sheet[bib] = times;
    if (!runGuarded(messenger, [&] { timing::writeHandTimes(path, run(), sheet); }))
        return;
    // The sheet has changed, so any calculation on screen is dropped.
    forget();
    // The boxes are emptied and focus returns to the bib for the next entry.
    handBib_->clear();
    handStart_->clear();
    handFinish_->clear();
    handBib_->setFocus();
}

void ReplacementTimeScreen::importHandTimes() {
    Messenger& messenger = context_.messenger;
    const QString file = importFile_->text().trimmed();
    QString error;
    // An empty file name is not read at all.
    const timing::HandTimes imported =
        file.isEmpty() ? timing::HandTimes() : timing::readHandTimes(file, &error);
    // An empty name, a read error or a file with no lines all stop here. The message depends only
    // on whether error is set, so an empty name reports that there are no records, quoting an
    // empty name.
    if (file.isEmpty() || !error.isEmpty() || imported.empty()) {
        messenger.inform(
            error.isEmpty() ? QStringLiteral("手計時のファイル「%1」に記録がありません。").arg(file)
                            : QStringLiteral("手計時のファイルを読めません（%1）。").arg(error));
        return;
    }
    const QString path = timing::handTimesPath(context_.session.folder.path(), run());
    // error is still empty here, as any earlier error has already returned.
    timing::HandTimes sheet = timing::readHandTimes(path, &error);
    if (!error.isEmpty()) {
        messenger.inform(QStringLiteral("手計時の記録を読めません（%1）。").arg(error));
        return;
    }
    // The file's lines replace those of the same bibs.
    for (const auto& [bib, times] : imported) sheet[bib] = times;
    if (!runGuarded(messenger, [&] { timing::writeHandTimes(path, run(), sheet); }))
        return;
    forget();
    // The count is of the file's bibs, including those that replaced lines already on the sheet.
    messenger.inform(QStringLiteral("%1人の手計時を取り込みました。").arg(imported.size()));
}

void ReplacementTimeScreen::calculate() {
    Messenger& messenger = context_.messenger;
    // Forgetting first means a refused or failed attempt leaves nothing to print or store.
    forget();
    const int bib = bibOf(bibBox_);
    if (bib == 0) {
        messenger.inform(QStringLiteral("ゼッケン番号を入力してください。"));
        bibBox_->setFocus();
        return;
    }
    const Session& session = context_.session;
    std::map<int, int> times;
    QString origin;
    // origin ends up as the backup folder or the hand sheet's path and is kept in origin_ for the
    // printed sheet and for storing.
    if (source() == timing::ReplacementSource::Backup) {
        origin = backupFolder_->text().trimmed();
        if (origin.isEmpty()) {
            messenger.inform(QStringLiteral("予備計時のフォルダを入力してください。"));
            backupFolder_->setFocus();
            return;
        }
        // A failure reading the backup folder is reported and stops the calculation.
        if (!runGuarded(messenger, [&] { times = timing::backupTimes(origin, run()); }))
            return;
    } else {
        origin = timing::handTimesPath(session.folder.path(), run());
        QString error;
        const timing::HandTimes sheet = timing::readHandTimes(origin, &error);
        if (!error.isEmpty()) {
            messenger.inform(QStringLiteral("手計時の記録を読めません（%1）。").arg(error));
            return;
        }
        // The hand sheet is turned by handNetTimes into the same bib-to-time map that backupTimes
        // gives.
        times = timing::handNetTimes(sheet);
    }
    timing::ReplacementCalculation calc;
    if (!runGuarded(messenger, [&] {
            calc = timing::calculateReplacement(
                timing::gatherReplacementInput(session, run(), bib, times), bib);
        }))
        return;
    // The grid and notes are shown even for a refusal, so the official sees which neighbours were
    // found; only a successful calculation is kept.
    showCalculation(calc);
    if (!calc.ok()) {
        messenger.inform(refusalMessage(calc));
        return;
    }
    // calc_ and origin_ are set together here and nowhere else, so the buttons act on the
    // calculation shown with its own source.
    calc_ = calc;
    origin_ = origin;
    printButton_->setEnabled(true);
    applyButton_->setEnabled(true);
}

void ReplacementTimeScreen::showCalculation(const timing::ReplacementCalculation& calc) {
    // The sheet is built here only for its names, with an empty origin; if building it fails, the
    // failure is reported and the grid is still filled.
    reports::ReplacementSheet names;
    runGuarded(context_.messenger, [&] {
        names = reports::makeReplacementSheet(context_.session, calc, source(), QString());
    });
    // Old rows are cleared first, since a new calculation can have fewer neighbours.
    grid_->clearContents();
    int row = 0;
    for (const timing::Neighbour& n : calc.neighbours) {
        const QString cells[6] = {QString::number(n.position),
                                  QString::number(n.bib),
                                  names.names[n.bib],
                                  reports::sheetTime(n.aTime),
                                  reports::sheetTime(n.replacement),
                                  reports::sheetDifference(n.difference())};
        for (int c = 0; c < 6; ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            // Every column except the name is right-aligned.
            if (c != 2)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grid_->setItem(row, c, item);
        }
        ++row;
    }
    // The correction is the difference sum divided by ten, shown with that sum; both figure lines
    // are blank on a refusal.
    correction_->setText(calc.ok() ? QStringLiteral("%1（差の合計 %2 ÷ 10）")
                                         .arg(reports::sheetDifference(calc.correction),
                                              reports::sheetDifference(calc.differenceSum))
                                   : QString());
    // The result line reads own replacement plus correction equals the time.
    result_->setText(calc.ok() ? QStringLiteral("%1 ＋ (%2) ＝ %3")
                                     .arg(reports::sheetTime(calc.ownReplacement),
                                          reports::sheetDifference(calc.correction),
                                          reports::sheetTime(calc.time))
                               : QString());
    QStringList notes;
    if (!calc.ok())
        notes << refusalMessage(calc);
    for (const timing::SkippedNeighbour& s : calc.skipped)
        notes << QStringLiteral("除外 %1（%2）").arg(s.bib).arg(reports::skipCaption(s.reason));
    // When the start order did not come from the journal, a note says the start list was used,
    // except when the bib was not in the start order at all.
    if (!calc.orderFromJournal && calc.refusal != ReplacementRefusal::NotStarted)
        notes << QStringLiteral("スタート順はスタートリストによる");
    notes_->setText(notes.join(QStringLiteral("　")));
}

void ReplacementTimeScreen::printSheet() {
    // Nothing is printed until a calculation has been kept.
    if (!calc_)
        return;
    Session& session = context_.session;
    Messenger& messenger = context_.messenger;
    reports::ReplacementSheet sheet;
    if (!runGuarded(messenger, [&] {
            // This time the sheet carries origin_, the folder or file the times came from.
            sheet = reports::makeReplacementSheet(session, *calc_, source(), origin_);
        }))
        return;
    // The file name is built from the event name, the sheet title, the bib and the run.
    const QString fileName = reports::reportFileName(
        session.settings.eventName, reports::sheetTitle(),
        QStringLiteral("ゼッケン%1").arg(calc_->bib), QStringLiteral("%1本目").arg(calc_->run));
    PrintOutcome outcome;
    const bool ran = runGuarded(messenger, [&] {
        outcome = printReport(
            messenger, choices_, session.folder.path(), fileName, reports::sheetTitle(),
            [&](reports::Page& page) { return reports::printReplacementSheet(page, sheet); });
    });
    // The PDF path is reported only when printing ran, was delivered and produced a PDF file.
    if (ran && outcome.delivered && !outcome.pdfPath.isEmpty())
        messenger.inform(
            QStringLiteral("PDFファイル「%1」に書き出しました。").arg(outcome.pdfPath));
}

void ReplacementTimeScreen::apply() {
    if (!calc_)
        return;
    Messenger& messenger = context_.messenger;
    // The calculation is copied before the question, and that copy is what the question quotes and
    // what is stored.
    const timing::ReplacementCalculation calc = *calc_;
    if (!messenger.askYesNo(QStringLiteral("ゼッケン %1 の%2本目のタイムを %3 として登録しますか？")
                                .arg(calc.bib)
                                .arg(calc.run)
                                .arg(reports::sheetTime(calc.time))))
        return;
    bool stored = false;
    // A failure, or applyReplacement returning false, leaves the button on so storing can be tried
    // again.
    if (!runGuarded(messenger,
                    [&] {
                        stored = timing::applyReplacement(context_.session, messenger, calc,
                                                          source(), origin_);
                    }) ||
        !stored)
        return;
    // The sheet can still be printed; the time cannot be stored twice.
    applyButton_->setEnabled(false);
    // The signal is sent with the bib only after the store has succeeded.
    emit timeStored(calc.bib);
}

}  // namespace ginrei::app
