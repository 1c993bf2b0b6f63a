/*
 * A window for choosing how many entries a page of the passing-record table holds, then printing
 * it. printStartListThenPassingTable opens it only after a start list was actually delivered. It
 * stays open for further prints until 戻る closes and deletes it. Its printer choices are a
 * reference into the PrintChoices it shares with its creator.
 */
#include "app/print/PassingTableScreen.h"

#include "app/shell/Widgets.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

namespace ginrei::app {

PassingTableScreen::PassingTableScreen(AppContext& context, std::shared_ptr<PrintChoices> choices,
                                       QWidget* parent)
    : QWidget(parent, Qt::Window),
      context_(context),
      shared_(std::move(choices)),
      choices_(*shared_) {
    setObjectName(QStringLiteral("通過記録表作成画面"));
    setWindowTitle(QStringLiteral("  通過記録表作成"));
    setAttribute(Qt::WA_DeleteOnClose);
    closeOnEscape(this);
    auto* outer = new QVBoxLayout(this);
    auto* frame = new QGroupBox(QStringLiteral("１ページに表示する人数"), this);
    frame->setObjectName(QStringLiteral("Frame1"));
    auto* options = new QVBoxLayout(frame);
    auto* group = new QButtonGroup(this);
    const QString captions[] = {QStringLiteral("　６０人"), QStringLiteral("　８０人"),
                                QStringLiteral("１００人"), QStringLiteral("１2０人")};
    for (int i = 0; i < 4; ++i) {
        perPage_[i] = new QRadioButton(captions[i], frame);
        perPage_[i]->setObjectName(indexedName(QStringLiteral("人数オプション"), i));
        // The button id is the option index, 0–3.
        group->addButton(perPage_[i], i);
        options->addWidget(perPage_[i]);
    }
    outer->addWidget(frame);
    auto* row = new QHBoxLayout;
    auto* printButton = new CommandButton(QStringLiteral("印刷"), this);
    printButton->setObjectName(QStringLiteral("印刷ボタン"));
    auto* back = new CommandButton(QStringLiteral("戻る"), this);
    back->setObjectName(QStringLiteral("戻るボタン"));
    row->addStretch();
    row->addWidget(printButton);
    row->addWidget(back);
    outer->addLayout(row);
    connect(printButton, &QPushButton::clicked, this, &PassingTableScreen::print);
    connect(back, &QPushButton::clicked, this, &QWidget::close);
}

PassingTableScreen* printStartListThenPassingTable(AppContext& context,
                                                   const std::shared_ptr<PrintChoices>& choices,
                                                   QWidget* parent) {
    // A start list that was not delivered opens no passing screen.
    if (!printFromCatalogue(context.messenger, context.session, *choices,
                            reports::ReportId::StartList))
        return nullptr;
    auto* passing = new PassingTableScreen(context, choices, parent);
    passing->show();
    return passing;
}

void PassingTableScreen::print() {
    // With no button checked the choice stays None; option i maps to enum value i + 1, so the
    // second option gives 2.
    reports::PassingPerPage choice = reports::PassingPerPage::None;
    for (int i = 0; i < 4; ++i)
        if (perPage_[i]->isChecked())
            choice = static_cast<reports::PassingPerPage>(i + 1);
    reports::ReportRequest request;
    request.perPage = choice;
    printFromCatalogue(context_.messenger, context_.session, choices_,
                       reports::ReportId::PassingTable, request);
}

}  // namespace ginrei::app
