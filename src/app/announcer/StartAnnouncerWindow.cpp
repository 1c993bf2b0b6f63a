/*
 * Builds the start announcer's window: a panel of labels for one starter above a class grid, with
 * a reception box and a back button below. Course entries arrive through joinedCourse and reach
 * the panel through showStarter only while the reception box is ticked. The grid's whole-field box
 * can also put the first competitor of the grid on the panel, read from the session folder. Grid
 * and store errors go to the messenger and the window carries on. The constructor ticks the
 * reception box and then runs openInPhase, so the grid is built once at creation.
 */
#include "app/announcer/StartAnnouncerWindow.h"

#include "app/announcer/ClassGridPanel.h"
#include "core/Messenger.h"
#include "core/Session.h"
#include "core/store/StoreError.h"

#include <QCheckBox>
#include <QColor>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace ginrei::app {

StartAnnouncerWindow::StartAnnouncerWindow(Session& session, Messenger& messenger, QWidget* parent)
    : AnnouncerWindow(parent),
      session_(session),
      messenger_(messenger),
      receptionCheck_(new QCheckBox(this)),
      grid_(new ClassGridPanel(
          session,
          {QStringLiteral("クラス選択ボタン"), QStringLiteral("クラス分けをしない。"),
           QStringLiteral("グリッドスタート順")},
          this)) {
    setObjectName(QStringLiteral("放送スタート画面"));
    // The window name is preceded by seven ideographic spaces (U+3000).
    setWindowTitle(QString(7, QChar(0x3000)) + QStringLiteral("スタート選手表示画面"));
    // Left 1440, Top 975 twips: left of the finish window, at 96 dots an inch.
    setGeometry(20, 65, 460, 720);

    auto* panel = new QGroupBox(this);
    panel->setObjectName(QStringLiteral("Frame1"));
    auto* g = new QGridLayout(panel);
    // value adds an empty label in column 1 of the given row and returns it. heading adds a fixed
    // caption in column 0, aligned to the top so that it lines up with the first line of a value
    // that wraps.
    const auto value = [&](const QString& name, int row) {
        auto* l = new QLabel(panel);
        l->setObjectName(name);
        g->addWidget(l, row, 1);
        return l;
    };
    const auto heading = [&](const QString& name, const QString& text, int row) {
        auto* l = new QLabel(text, panel);
        l->setObjectName(name);
        g->addWidget(l, row, 0, Qt::AlignTop);
    };
    heading(QStringLiteral("Label1"), QStringLiteral("ｾﾞｯｹﾝNO"), 0);
    bib_ = value(QStringLiteral("ゼッケン"), 0);
    // Rows 1 and 5 have no heading: the readings sit under the bib and affiliation rows without a
    // caption of their own.
    kana_ = value(QStringLiteral("カナ"), 1);
    heading(QStringLiteral("Label3"), QStringLiteral("氏名"), 2);
    name_ = value(QStringLiteral("氏名"), 2);
    heading(QStringLiteral("Label4"), QStringLiteral("県名"), 3);
    prefecture_ = value(QStringLiteral("県名"), 3);
    heading(QStringLiteral("Label2"), QStringLiteral("所属"), 4);
    affiliation_ = value(QStringLiteral("所属"), 4);
    affiliationKana_ = value(QStringLiteral("所属読"), 5);
    g->setColumnStretch(1, 1);
    // Only the six value labels are passed, so the headings do not scale with the window.
    scaleWithWindow({bib_, name_, kana_, prefecture_, affiliation_, affiliationKana_}, 0.05);

    receptionCheck_->setObjectName(QStringLiteral("受信チェックボックス"));
    auto* back = new QPushButton(QStringLiteral("戻る"), this);
    back->setObjectName(QStringLiteral("キャンセルボタン"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(panel, 3);
    layout->addWidget(grid_, 4);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(receptionCheck_);
    bottom->addStretch();
    bottom->addWidget(back);
    layout->addLayout(bottom);

    connect(receptionCheck_, &QCheckBox::toggled, this, &StartAnnouncerWindow::receptionToggled);
    connect(back, &QPushButton::clicked, this, &QWidget::close);
    // gridChanged carries an error text. An empty text means the grid changed without trouble, so
    // only a non-empty text reaches the messenger.
    connect(grid_, &ClassGridPanel::gridChanged, this, [this](const QString& error) {
        if (!error.isEmpty())
            messenger_.inform(error);
    });
    connect(grid_->wholeFieldCheck(), &QCheckBox::toggled, this,
            &StartAnnouncerWindow::wholeFieldChanged);

    // The toggled connection already exists and a check box starts unticked, so this emits toggled
    // and receptionToggled gives the box its text and colour.
    receptionCheck_->setChecked(true);
    openInPhase();
}

void StartAnnouncerWindow::openInPhase() {
    const QString error = grid_->rebuild();
    if (!error.isEmpty())
        messenger_.inform(error);
}

void StartAnnouncerWindow::joinedCourse(const timing::CourseEntry& entry) {
    // With reception off, entries are dropped rather than held. The panel keeps its last starter
    // until reception is on and another entry arrives.
    if (receptionCheck_->isChecked())
        showStarter(display::starterPanel(entry.bib, entry.competitor));
}

void StartAnnouncerWindow::showStarter(const display::StarterPanel& starter) {
    bib_->setText(QString::number(starter.bib));
    kana_->setText(starter.kana);
    name_->setText(starter.name);
    prefecture_->setText(starter.prefecture);
    affiliation_->setText(starter.affiliation);
    affiliationKana_->setText(starter.affiliationKana);
    // Every value is set back to black, whatever colour it had before.
    for (QLabel* l : {bib_, kana_, name_, prefecture_, affiliation_, affiliationKana_})
        setTextColour(l, QColor(0, 0, 0));
}

void StartAnnouncerWindow::receptionToggled(bool on) {
    receptionCheck_->setText(on ? QStringLiteral("自動受信中です。")
                                : QStringLiteral("受信を停止してるよ。"));
    // The colour goes on the WindowText role, which the check box uses for its text: blue while
    // receiving and red when stopped.
    QPalette p = receptionCheck_->palette();
    p.setColor(QPalette::WindowText, on ? QColor(0, 0, 255) : QColor(255, 0, 0));
    receptionCheck_->setPalette(p);
}

// In the first run's order the whole field starts with the first of the
// list: the panel shows him once the grid covers everyone again.
void StartAnnouncerWindow::wholeFieldChanged() {
    const display::StartGrid& grid = grid_->grid();
    // Nothing changes unless the grid keeps one order for the whole field, has at least one row,
    // and a folder is open to read from.
    if (!grid.sameOrder || grid.rows.empty() || !session_.folder.isOpen())
        return;
    try {
        const int bib = grid.rows.front().bib;
        // The first bib's start slot gives the registration number the competitor is stored under.
        // An empty slot leaves the panel as it is.
        const store::StartSlotRecord slot = session_.folder.loadStartSlot(bib);
        if (slot.isEmpty())
            return;
        showStarter(display::starterPanel(bib, session_.folder.loadCompetitor(slot.regNumber())));
    } catch (const store::StoreError& e) {
        messenger_.inform(e.message());
    }
}

}  // namespace ginrei::app
