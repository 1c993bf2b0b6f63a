/*
 * A window that prints the flash report. The user picks one of up to ten classes or the whole
 * field, and a number of places. Clicking a class button stores that class in request_.flashClass.
 * The places box is checked against the competitor count as the user types, and checked again for
 * a positive number at print time. print copies the class, the whole-field choice and the font
 * into choices_, passes the places in a ReportRequest, and the window deletes itself when closed.
 */
#include "app/print/FlashReportScreen.h"

#include "app/shell/Widgets.h"

#include <QButtonGroup>
#include <algorithm>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace ginrei::app {
namespace {

// The number in the places box; full-width digits count as digits. -1 when
// the box holds anything but digits, 0 when it is empty.
int placesValue(const QString& text) {
    // Full-width digits are mapped to ASCII before parsing: "１２" gives 12, "1a" fails to parse and
    // gives −1, "-3" parses but is negative and gives −1, and blanks give 0.
    QString digits;
    for (const QChar c : text.trimmed()) {
        if (c.unicode() >= 0xFF10 && c.unicode() <= 0xFF19)
            digits += QChar(u'0' + (c.unicode() - 0xFF10));
        else
            digits += c;
    }
    if (digits.isEmpty())
        return 0;
    bool ok = false;
    const int n = digits.toInt(&ok);
    return ok && n >= 0 ? n : -1;
}

}  // namespace

FlashReportScreen::FlashReportScreen(AppContext& context, QWidget* parent, reports::ListFont font)
    : QWidget(parent, Qt::Window), context_(context) {
    request_.font = std::move(font);
    setObjectName(QStringLiteral("速報印刷画面"));
    setWindowTitle(QStringLiteral("速報印刷"));
    setAttribute(Qt::WA_DeleteOnClose);
    closeOnEscape(this);
    const Session& session = context_.session;

    auto* outer = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    auto* group = new QButtonGroup(this);
    // The clamp keeps the visible count within the ten buttons. classNames is read at i + 1
    // because it is indexed by class number.
    const int classCount = std::clamp(session.classes.classCount, 0, 10);
    for (int i = 0; i < 10; ++i) {
        classButtons_[i] = new QRadioButton(session.classes.classNames[i + 1].trimmed(), this);
        classButtons_[i]->setObjectName(indexedName(QStringLiteral("クラス選択ボタン"), i));
        classButtons_[i]->setVisible(i < classCount);
        group->addButton(classButtons_[i], i);
        grid->addWidget(classButtons_[i], i / 5, i % 5);
        // Choosing a class unticks the whole-field box.
        connect(classButtons_[i], &QRadioButton::clicked, this, [this, i] {
            request_.flashClass = i + 1;
            wholeField_->setChecked(false);
        });
    }
    if (classCount > 0)
        classButtons_[0]->setChecked(true);
    outer->addLayout(grid);

    wholeField_ = new QCheckBox(QStringLiteral("ｸﾗｽ分けしない。"), this);
    wholeField_->setObjectName(QStringLiteral("クラス有無チェックボタン"));
    outer->addWidget(wholeField_);

    auto* placesRow = new QHBoxLayout;
    placesRow->addWidget(new QLabel(QStringLiteral("印刷人数＝"), this));
    places_ = new QLineEdit(QStringLiteral("40"), this);
    places_->setObjectName(QStringLiteral("印刷人数"));
    // Four characters at most, so the value never exceeds 9999.
    places_->setMaxLength(4);
    placesRow->addWidget(places_);
    placesRow->addStretch();
    outer->addLayout(placesRow);

    auto* buttons = new QHBoxLayout;
    auto* printButton = new CommandButton(QStringLiteral("印　　刷"), this);
    printButton->setObjectName(indexedName(QStringLiteral("印刷選択ボタン"), 0));
    auto* back = new CommandButton(QStringLiteral("戻る"), this);
    back->setObjectName(indexedName(QStringLiteral("印刷選択ボタン"), 2));
    buttons->addStretch();
    buttons->addWidget(printButton);
    buttons->addWidget(back);
    outer->addLayout(buttons);

    // textEdited fires only on user edits, so the clear() in placesEdited does not fire it again.
    connect(places_, &QLineEdit::textEdited, this, &FlashReportScreen::placesEdited);
    connect(printButton, &QPushButton::clicked, this, &FlashReportScreen::print);
    connect(back, &QPushButton::clicked, this, &QWidget::close);
}

void FlashReportScreen::placesEdited() {
    const int count = context_.session.competitorCount;
    // With 50 competitors, typing 60 empties the box and explains why. Non-digits give −1 and are
    // left for print to reject.
    if (placesValue(places_->text()) > count) {
        places_->clear();
        context_.messenger.inform(reports::flashTooManyPlacesMessage(count));
    }
}

void FlashReportScreen::print() {
    const int places = placesValue(places_->text());
    // This catches an empty box (0) as well as one holding anything but digits (−1).
    if (places <= 0) {
        context_.messenger.inform(reports::flashNoPlacesMessage());
        return;
    }
    choices_.report.currentClass = request_.flashClass;
    choices_.report.noClassSplit = wholeField_->isChecked();
    choices_.report.font = request_.font;
    reports::ReportRequest request;
    request.places = places;
    printFromCatalogue(context_.messenger, context_.session, choices_, reports::ReportId::Flash,
                       request);
}

}  // namespace ginrei::app
