#include "app/print/PassingTableScreen.h"

#include "app/shell/Widgets.h"
#include "core/reports/PassingTableReport.h"
#include "core/reports/StartListReport.h"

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
    Session& session = context.session;
    const QString fileName = reportFileFor(
        session, choices->report, QStringLiteral("スタートリスト"), DocumentRun::StartList);
    PrintOutcome outcome;
    const bool ran = runGuarded(context.messenger, [&] {
        outcome = printReport(
            context.messenger, *choices, session.folder.path(), fileName,
            QStringLiteral("スタートリスト"), [&](reports::Page& page) {
                return reports::printStartList(page, session, choices->report).delivered;
            });
    });
    if (!ran || !outcome.delivered)
        return nullptr;
    if (!outcome.pdfPath.isEmpty())
        context.messenger.inform(
            QStringLiteral("PDFファイル「%1」に書き出しました。").arg(outcome.pdfPath));
    auto* passing = new PassingTableScreen(context, choices, parent);
    passing->show();
    return passing;
}

void PassingTableScreen::print() {
    reports::PassingPerPage choice = reports::PassingPerPage::None;
    for (int i = 0; i < 4; ++i)
        if (perPage_[i]->isChecked())
            choice = static_cast<reports::PassingPerPage>(i + 1);
    Session& session = context_.session;
    const QString fileName = reportFileFor(session, choices_.report, QStringLiteral("通過記録表"),
                                           DocumentRun::StartList);
    PrintOutcome outcome;
    const bool ran = runGuarded(context_.messenger, [&] {
        outcome = printReport(
            context_.messenger, choices_, session.folder.path(), fileName,
            QStringLiteral("通過記録表"), [&](reports::Page& page) {
                return reports::printPassingTable(page, session, choices_.report, choice).delivered;
            });
    });
    if (!ran || !outcome.delivered)
        return;
    if (!outcome.pdfPath.isEmpty())
        context_.messenger.inform(
            QStringLiteral("PDFファイル「%1」に書き出しました。").arg(outcome.pdfPath));
    context_.messenger.inform(QStringLiteral("通過記録表の印刷が終了しました。"));
}

}  // namespace ginrei::app
