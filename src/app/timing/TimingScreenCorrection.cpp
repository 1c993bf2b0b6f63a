// The correction side of the timing screen: looking up a bib, DS/DF/DQ
// with the gate, storing a correction, the time sheet button, re-reading
// the time grid and the ranking grids.

#include "app/print/FlashReportScreen.h"
#include "app/print/PrintChoices.h"
#include "app/timing/ReplacementTimeScreen.h"
#include "app/timing/TimingScreen.h"

#include "core/reports/TimeSheet.h"
#include "core/results/TimeValues.h"
#include "core/store/Numbers.h"
#include "core/store/StoreError.h"
#include "core/timing/Correction.h"
#include "app/timing/TextGridModel.h"

#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <cmath>

namespace ginrei::app {

namespace {
// The time column of a ranking grid: the run's stored time as the time grid
// shows it, or in run 2 the total of both runs.
QString rankingTimeText(const results::RankingGridRow& row) {
    if (row.totalHundredths)
        return results::formatSeconds(static_cast<double>(*row.totalHundredths) / 100);
    return results::showTimeText(row.storedTime);
}
}  // namespace

int TimingScreen::correctionNumber() const {
    const double n = store::leadingNumber(timing::narrowDigits(correctionNo_->text()));
    if (n > 99999 || n < -99999)
        return n > 0 ? 99999 : -99999;
    return static_cast<int>(std::trunc(n));
}

void TimingScreen::selectStatusOption(int index) {
    // An exclusive group cannot show "none selected"; lift it for a moment.
    statusGroup_->setExclusive(false);
    for (int i = 0; i < 4; ++i) statusOptions_[i]->setChecked(i == index);
    statusGroup_->setExclusive(true);
}

void TimingScreen::statusOptionClicked(int index) {
    if (index >= 4) {
        context_.messenger.inform(QStringLiteral("オプション番号エラーです。"));
        return;
    }
    chosenStatus_ = index;
    gateLabel_->setVisible(chosenStatus_ == 3);
    gateBox_->setVisible(chosenStatus_ == 3);
}

void TimingScreen::correctionNumberChanged() {
    const int n = correctionNumber();
    if (n < 1 || n > 999) {
        if (!correctionNo_->text().isEmpty() && !nameLabel_->text().isEmpty()) {
            correctionNo_->clear();
            nameLabel_->clear();
            context_.messenger.inform(QStringLiteral("該当する登録選手はいません。"));
        }
        return;
    }
    {
        QSignalBlocker block(upDown_);
        upDown_->setValue(n);
    }
    timing::CorrectionLookup found;
    try {
        found = timing::lookupCorrection(session_, context_.messenger, n);
    } catch (const store::StoreError& e) {
        showStoreError(e.message());
        return;
    }
    using Outcome = timing::CorrectionLookup::Outcome;
    if (found.outcome == Outcome::NotInStartList) {
        nameLabel_->clear();
        minutesBox_->clear();
        secondsBox_->clear();
        return;
    }
    nameLabel_->setText(found.name);
    correctionAffiliation_ = found.affiliation;
    if (found.outcome == Outcome::Refused) {
        // Nothing of the competitor looked up before may stay in the boxes.
        minutesBox_->clear();
        secondsBox_->clear();
        return;
    }
    minutesBox_->setText(found.minutes);
    secondsBox_->setText(found.seconds);
    chosenStatus_ = found.chosenStatus;
    if (found.gateSet)
        gateBox_->setText(found.gate.trimmed());
    selectStatusOption(found.selectedOption);
    gateLabel_->setVisible(chosenStatus_ == 3);
    gateBox_->setVisible(chosenStatus_ == 3);
}

void TimingScreen::upDownChanged(int value) {
    correctionNo_->setText(QString::number(value));
    try {
        if (timing::inStartList(session_, value)) {
            nameLabel_->setText(
                session_.folder.loadCompetitor(session_.folder.loadStartSlot(value).regNumber())
                    .nameKanji.trimmed());
        }
    } catch (const store::StoreError& e) {
        showStoreError(e.message());
    }
}

void TimingScreen::gridClicked(const QModelIndex& index) {
    if (!index.isValid())
        return;
    selectedRow_ = index.row() + 1;
    if (selectedRow_ == 0)
        return;
    correctionNo_->setText(QString::number(selectedRow_));
    nameLabel_->setText(timeModel_->cell(index.row(), timeModel_->columnCount() - 1));
}

void TimingScreen::storeClicked() {
    const int bib = correctionNumber();
    bool known = !nameLabel_->text().trimmed().isEmpty() && bib > 0 && bib <= 999;
    try {
        // A row outside the start list shows a dash line as its name; it
        // names no competitor and takes no correction.
        known = known && timing::inStartList(session_, bib);
        if (!known) {
            context_.messenger.inform(QStringLiteral("ｾﾞｯｹﾝ番号に該当する選手はいません。"));
            return;
        }
        const timing::StoredCorrection stored =
            timing::storeCorrection(session_, context_.messenger, bib, minutesBox_->text(),
                                    secondsBox_->text(), chosenStatus_, gateBox_->text());
        minutesBox_->setText(stored.minutes);
        secondsBox_->setText(stored.seconds);
        if (!stored.stored)
            return;
        setTimeCell(bib, stored.run, stored.cell);
        alarmsCorrected(bib);
    } catch (const store::StoreError& e) {
        showStoreError(e.message());
        return;
    }
    refreshRanking();
    const bool off = !reception_.isReceiving();
    selectButtons_[0]->setEnabled(off);
    selectButtons_[1]->setEnabled(off);
}

void TimingScreen::timeSheetClicked() {
    // The sheet is refused here, with its message, when the number names no
    // competitor or the run has nothing to print; the printing itself goes
    // to the sheets' queue and never holds the screen.
    reports::TimeSheetBuild build;
    try {
        build = reports::readTimeSheet(session_, correctionNumber());
    } catch (const store::StoreError& e) {
        showStoreError(e.message());
        return;
    }
    if (build.refused()) {
        context_.messenger.inform(build.refusal);
        return;
    }
    printer_->printTimeSheet(build.sheet.bib);
}

void TimingScreen::flashReportClicked() {
    auto* flash = new FlashReportScreen(
        context_, this, printChoices_ ? printChoices_->report.font : reports::ListFont{});
    flash->show();
}

void TimingScreen::replacementClicked() {
    const int bib = correctionNumber();
    auto* screen = new ReplacementTimeScreen(context_, bib >= 1 && bib <= 999 ? bib : 0, this);
    // The stored time shows in the grid and the ranking at once, as a
    // correction's does.
    connect(screen, &ReplacementTimeScreen::timeStored, this, [this] {
        rereadTimeGrid();
        refreshRanking();
    });
    screen->show();
}

void TimingScreen::setTimeSheetPrinter(timing::TimeSheetPrinter* printer) {
    printer_ = printer ? printer : &noPrinter_;
}

void TimingScreen::rereadTimeGrid() {
    std::vector<timing::TimeGridRow> rows;
    try {
        rows = timing::rereadTimeGrid(session_);
    } catch (const store::StoreError& e) {
        showStoreError(e.message());
        return;
    }
    showTimeGridRows(rows);
}

void TimingScreen::refreshRanking() {
    try {
        engine().refreshRanking();
    } catch (const store::StoreError& e) {
        showStoreError(e.message());
    }
}

QString timeCellText(const timing::TimeCell& cell) {
    using Kind = timing::TimeCell::Kind;
    switch (cell.kind) {
        case Kind::Empty:
            return QString();
        case Kind::Time: {
            // The minutes digit (a blank field shows a blank), the colon,
            // the seconds. Characters past the seventh are not part of the
            // time the record holds, so they are not shown either.
            const QChar minutes = cell.timeText.isEmpty() ? QChar(u' ') : cell.timeText.front();
            return minutes + QStringLiteral("：") + results::secondsField(cell.timeText).toString();
        }
        case Kind::NoTime:
            return QStringLiteral(" ");
        case Kind::Status:
            return results::statusMark(cell.status);
        case Kind::OutAfterRunOne:
            return QStringLiteral("-");
        case Kind::NotAdmitted:
            return QStringLiteral("*");
        case Kind::OutsideStartList:
            return QStringLiteral("---");
        case Kind::Started:
            return QStringLiteral("ｽﾀｰﾄ");
        case Kind::Refused:
            return QStringLiteral("----");
    }
    return QString();
}

// Column `run` of the grid holds the times of that run (column 0 the bib).
void TimingScreen::setTimeCell(int bib, int run, const timing::TimeCell& cell) {
    if (bib < 1 || bib > 999 || run < 1)
        return;
    // A single-run grid has one time column; its name column is not a time.
    if (run >= timeModel_->columnCount() - 1)
        return;
    timeModel_->setCell(bib - 1, run, timeCellText(cell));
}

void TimingScreen::started(int bib, int run) {
    setTimeCell(bib, run, timing::TimeCell::of(timing::TimeCell::Kind::Started));
}

void TimingScreen::refused(int bib, int run, timing::FrameOutcome why) {
    (void)why;  // the messenger has said why
    setTimeCell(bib, run, timing::TimeCell::of(timing::TimeCell::Kind::Refused));
}

// The time cell and the arrival labels: the minutes digit and SS.hh of the
// time text as stored, read side by side.
void TimingScreen::finished(const timing::Finish& finish) {
    setTimeCell(finish.bib, finish.run, timing::TimeCell::time(finish.timeText));
    arrivalBib_->setText(QString::number(finish.bib));
    arrivalTime_[0]->setText(results::minutesField(finish.timeText).toString());
    arrivalTime_[1]->setText(results::secondsField(finish.timeText).toString());
    arrivalName_->setText(finish.name);
}

void TimingScreen::statusSet(int bib, int run, int status) {
    setTimeCell(bib, run, timing::TimeCell::statusCode(status));
}

void TimingScreen::timeSet(int bib, int run, const QString& timeText) {
    setTimeCell(bib, run, timing::TimeCell::time(timeText));
    // The earlier time put back: the arrival shows it instead of the one
    // discarded, when that bib is the one shown.
    if (arrivalBib_->text() == QString::number(bib)) {
        arrivalTime_[0]->setText(results::minutesField(timeText).toString());
        arrivalTime_[1]->setText(results::secondsField(timeText).toString());
    }
}

void TimingScreen::rankingChanged(const results::RankingGrids* grids) {
    if (grids)
        showRanking(*grids);
}

void TimingScreen::showRanking(const results::RankingGrids& grids) {
    const int classCount = std::clamp(classes_.classCount, 0, 10);
    for (int c = 1; c <= classCount; ++c) {
        TextGridModel* model = rankModels_[c];
        const auto& rows = grids.classRows[c];
        const int cleared = std::max(engine().ranking().classRankCount[c], 0);
        // A start list can name more competitors of a class than the
        // master counted when the screen opened: the grid grows.
        model->ensureRows(std::max<int>(cleared, static_cast<int>(rows.size())));
        const QStringList empty(5);
        for (int r = 0; r < cleared; ++r) model->setRow(r, empty);
        for (size_t r = 0; r < rows.size(); ++r) {
            const results::RankingGridRow& row = rows[r];
            model->setRow(static_cast<int>(r), {QString::number(row.rank), QString::number(row.bib),
                                                rankingTimeText(row), row.name, row.affiliation});
        }
    }
}

}  // namespace ginrei::app
