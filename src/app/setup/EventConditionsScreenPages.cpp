// The four pages of the event conditions screen. Each page creates its boxes
// in the order of its form, which is their Tab order.

#include "app/setup/EventConditionsBoxes.h"
#include "app/setup/EventConditionsScreen.h"
#include "app/shell/Widgets.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ginrei::app {

using namespace setup::conditions;

namespace {

// Forwards to setup::conditionsWidths(), which supplies the widths passed to the boxes built
// below.
const setup::ConditionsWidths& widths() {
    return setup::conditionsWidths();
}

// Sets bold on a copy of the label's own font, so only the weight changes and the family and size
// stay as they were.
QLabel* heading(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

// Enter in an editable combo box moves on to the next control, as in the
// text boxes.
void enterMovesOnFrom(QComboBox* box) {
    // On Enter in the box's line edit, this walks the focus chain from the box and focuses the
    // first widget that is outside the box, visible in its window, enabled and reachable by Tab.
    // The line edit is the box's own child, so isAncestorOf skips it. The walk stops at a null
    // link or on coming back round to the box, and focus then stays where it is.
    QObject::connect(box->lineEdit(), &QLineEdit::returnPressed, box, [box] {
        for (QWidget* w = box->nextInFocusChain(); w && w != box; w = w->nextInFocusChain()) {
            if (!box->isAncestorOf(w) && w->isVisibleTo(box->window()) && w->isEnabled() &&
                (w->focusPolicy() & Qt::TabFocus)) {
                w->setFocus(Qt::TabFocusReason);
                return;
            }
        }
    });
}

}  // namespace

QComboBox* EventConditionsScreen::pickBox(QWidget* parent, const QString& name, int width,
                                          const QStringList& items) {
    // Builds an editable pick list that starts empty. NoInsert keeps typed text out of the list.
    // The index is set to -1 after addItems because adding items to an empty combo box selects its
    // first one.
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->addItems(items);
    box->setCurrentIndex(-1);
    limitComboToField(box, width);
    enterMovesOnFrom(box);
    return box;
}

void EventConditionsScreen::addPersonRow(QWidget* page, QGridLayout* grid, int gridRow, int column,
                                         int row, const QString& label) {
    const bool unstored = isUnstoredRow(row);
    // The forerunner labels carry leading blanks that lined them up in a
    // fixed font; right-aligned without them, the "- B -" parts line up.
    QString text = label;
    while (!text.isEmpty() && text.at(0).isSpace()) text.remove(0, 1);
    auto* caption = new QLabel(text, page);
    grid->addWidget(caption, gridRow, column, Qt::AlignRight);
    // Rows I and J have no field: they show what the forms of the start
    // list name, and take no typing that would be lost.
    QLineEdit* name = namedFieldBox(page, indexedName(QStringLiteral("役員名"), row),
                                    unstored ? 14 : widths().names[row]);
    // Unstored rows get fixed widths of 14 and 8 instead of an entry of widths().
    QLineEdit* place = namedFieldBox(page, indexedName(QStringLiteral("NA"), row),
                                     unstored ? 8 : widths().prefectures[row]);
    // Name boxes are at least 150 pixels wide; place boxes are at most 100, or 150 on the
    // SetterRun2 row.
    name->setMinimumWidth(150);
    place->setMaximumWidth(row == SetterRun2 ? 150 : 100);
    // Read-only, no focus and disabled together keep these boxes out of both typing and the Tab
    // order.
    if (unstored) {
        for (QLineEdit* e : {name, place}) {
            e->setReadOnly(true);
            e->setFocusPolicy(Qt::NoFocus);
            e->setEnabled(false);
        }
        name->setToolTip(QStringLiteral("前走者は Ａ～Ｈ の８人まで登録できます"));
    } else {
        place->setToolTip(QStringLiteral("F4 またはダブルクリックで県名一覧"));
        // The key is written in the empty box, not only in its tip.
        place->setPlaceholderText(QStringLiteral("F4"));
        // Only editable place boxes send their events to this screen's event filter.
        place->installEventFilter(this);
    }
    grid->addWidget(name, gridRow, column + 1);
    grid->addWidget(place, gridRow, column + 2);
    // Boxes are kept by row index, so each row is added once; a second call for the same row would
    // replace these pointers.
    names_[row] = name;
    prefectures_[row] = place;
    // Run-2 rows also put their caption and both boxes into run2Widgets_.
    if (isRun2Row(row))
        run2Widgets_ << caption << name << place;
}

QWidget* EventConditionsScreen::buildOfficialsPage() {
    // Grid row 0 holds the three headings, so person rows start at grid row 1.
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    grid->addWidget(heading(QStringLiteral("JURY"), page), 0, 0);
    grid->addWidget(heading(QStringLiteral("名　　前"), page), 0, 1);
    grid->addWidget(heading(QStringLiteral("県　名"), page), 0, 2);
    const QStringList labels = {QStringLiteral("技術代表"),
                                QStringLiteral("副技術代表"),
                                QStringLiteral("主審"),
                                QStringLiteral("副審"),
                                QStringLiteral("競技委員長"),
                                QStringLiteral("コース係長"),
                                QStringLiteral("スタート審判"),
                                QStringLiteral("スタート審判"),
                                QStringLiteral("フィニッシュ審判"),
                                QStringLiteral("ポイント委員")};
    // labels is indexed by i and holds ten captions, so JuryRows must not exceed ten.
    for (int i = 0; i < JuryRows; ++i) addPersonRow(page, grid, i + 1, 0, i, labels[i]);
    grid->setColumnMinimumWidth(1, 220);
    // Stretch in column 3 and in the row after the last person row keeps the boxes at their own
    // size in the top-left corner.
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(JuryRows + 1, 1);
    return page;
}

QWidget* EventConditionsScreen::buildCoursePage() {
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    courseName_ =
        pickBox(page, QStringLiteral("コース名"), widths().courseName, setup::presetCourseNames());
    courseName_->setMinimumWidth(380);
    homologationNo_ = pickBox(page, QStringLiteral("公認番号"), widths().homologationNo,
                              setup::presetHomologationNumbers());
    homologationNo_->setMinimumWidth(380);
    // The two pick lists take rows 0 and 1, each spanning columns 1 and 2.
    grid->addWidget(new QLabel(QStringLiteral("コース名"), page), 0, 0);
    grid->addWidget(courseName_, 0, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("コース公認 Ｎo"), page), 1, 0);
    grid->addWidget(homologationNo_, 1, 1, 1, 2);

    const QStringList labels = {QStringLiteral("競技日付"), QStringLiteral("スタート地点標高"),
                                QStringLiteral("フィニッシュ地点標高"), QStringLiteral("全　　長"),
                                QStringLiteral("標高差")};
    const QStringList units = {QString(), QStringLiteral("ｍ"), QStringLiteral("ｍ"),
                               QStringLiteral("ｍ"), QStringLiteral("ｍ")};
    // Course boxes 1 to 5 go in grid rows 2 to 6, below the pick lists. Labels and units are read
    // at i - 1 because the loop counts from 1, while course_[i] matches the box's indexed name.
    // Example: i = 2 is スタート地点標高 with unit ｍ, in row 3.
    for (int i = 1; i <= 5; ++i) {
        QLineEdit* e = namedFieldBox(page, indexedName(QStringLiteral("コースプロ"), i),
                                     widths().course[i], FullWidthDigits::Narrow);
        // The RaceDate box may be up to 140 pixels wide, the others 90.
        e->setMaximumWidth(i == RaceDate ? 140 : 90);
        course_[i] = e;
        grid->addWidget(new QLabel(labels[i - 1], page), i + 1, 0);
        // Each box shares its cell with its unit label, and the stretch pushes both to the left.
        auto* withUnit = new QHBoxLayout;
        withUnit->addWidget(e);
        withUnit->addWidget(new QLabel(units[i - 1], page));
        withUnit->addStretch();
        grid->addLayout(withUnit, i + 1, 1);
    }
    grid->setColumnStretch(3, 1);
    // Row 7 is the first row after the last course row, so its stretch holds the form at the top.
    grid->setRowStretch(7, 1);
    return page;
}

QWidget* EventConditionsScreen::buildSettersPage() {
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    // The grid sits inside a column so that the assistant button can go under it.
    auto* grid = new QGridLayout;
    column->addLayout(grid);
    const Session& session = context_.session;
    // Run 1 at the left, run 2 at the right; run 1 first in the Tab order.
    for (int run = 1; run <= 2; ++run) {
        // Run 1 takes columns 0 to 2 and run 2 columns 4 to 6 (caption, name, place). Column 3 is
        // a 24-pixel gap and column 7 takes the spare width.
        const int c = run == 1 ? 0 : 4;
        auto* runLabel =
            heading(run == 1 ? QStringLiteral("１本目") : QStringLiteral("２本目"), page);
        // Only these headings get object names, built from 本数 and the run number less one.
        runLabel->setObjectName(indexedName(QStringLiteral("本数"), run - 1));
        // The setters page and the times page each append two headings to runLabels_.
        runLabels_ << runLabel;
        grid->addWidget(runLabel, 0, c + 1);
        // Grid row 1 holds the setter and rows 2 onward the forerunners. Forerunner captions are
        // read from session.forerunnerLabels at k + 1, not k.
        addPersonRow(page, grid, 1, c, setterRow(run), QStringLiteral("コースセッター"));
        for (int k = 0; k < Forerunners; ++k) {
            addPersonRow(page, grid, 2 + k, c, forerunnerRow(run, k),
                         session.forerunnerLabels[run][k + 1]);
        }
    }
    grid->setColumnMinimumWidth(3, 24);
    grid->setColumnStretch(7, 1);

    auto* assist = new CommandButton(QStringLiteral("設定補助"), page);
    assist->setObjectName(QStringLiteral("設定補助"));
    assist->setMinimumSize(140, 36);
    // The button runs openAssistant.
    connect(assist, &QPushButton::clicked, this, &EventConditionsScreen::openAssistant);
    auto* row = new QHBoxLayout;
    row->addWidget(assist);
    row->addStretch();
    column->addLayout(row);
    column->addStretch();
    return page;
}

QWidget* EventConditionsScreen::buildTimesPage() {
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    // The inputs sit in a titled frame, which is also kept in timesFrame_.
    timesFrame_ = new QGroupBox(QStringLiteral("開催"), page);
    timesFrame_->setObjectName(QStringLiteral("時間枠開催"));
    auto* grid = new QGridLayout(timesFrame_);
    const QStringList labels = {
        QStringLiteral("旗門数"),           QStringLiteral("開始時間"),
        QStringLiteral("終了時間"),         QStringLiteral("ﾀｰﾝ数"),
        QStringLiteral("天　　候"),         QStringLiteral("雪　　質"),
        QStringLiteral("スタート地点気温"), QStringLiteral("フィニッシュ地点気温")};
    // This is the index of ﾀｰﾝ数 both among the labels and among each run's four course boxes, so
    // its label and both of its inputs go into turnWidgets_.
    constexpr int kTurnsRow = 3;
    // Labels fill rows 1 to 8 of column 0; row 0 holds the run headings.
    for (int r = 0; r < labels.size(); ++r) {
        auto* l = new QLabel(labels[r], timesFrame_);
        grid->addWidget(l, r + 1, 0);
        if (r == kTurnsRow)
            turnWidgets_ << l;
    }
    // One column per run, run 1 first in the Tab order.
    for (int run = 1; run <= 2; ++run) {
        // Run 1's inputs go in column 1 and run 2's in column 2.
        const int c = run;
        auto* runLabel =
            heading(run == 1 ? QStringLiteral("１本目") : QStringLiteral("２本目"), timesFrame_);
        runLabels_ << runLabel;
        grid->addWidget(runLabel, 0, c);
        QList<QWidget*> inputs;
        // Run1Course and Run2Course give the course_ indexes of a run's four boxes, which are
        // placed in rows 1 to 4 in that order.
        const std::array<int, 4>& boxes = run == 1 ? Run1Course : Run2Course;
        for (int r = 0; r < 4; ++r) {
            const int i = boxes[r];
            QLineEdit* e = namedFieldBox(timesFrame_, indexedName(QStringLiteral("コースプロ"), i),
                                         widths().course[i], FullWidthDigits::Narrow);
            e->setMaximumWidth(110);
            course_[i] = e;
            grid->addWidget(e, r + 1, c);
            inputs << e;
            if (r == kTurnsRow)
                turnWidgets_ << e;
        }
        // w is 0 for run 1 and 2 for run 2. weather_[w] is the weather list in row 5 and
        // weather_[w + 1] the snow list in row 6. Example: run 2 uses weather_[2] and weather_[3].
        const int w = (run - 1) * 2;
        weather_[w] = pickBox(timesFrame_, indexedName(QStringLiteral("気象"), w),
                              widths().weather[w], setup::weatherChoices());
        weather_[w + 1] = pickBox(timesFrame_, indexedName(QStringLiteral("気象"), w + 1),
                                  widths().weather[w + 1], setup::snowChoices());
        grid->addWidget(weather_[w], 5, c);
        grid->addWidget(weather_[w + 1], 6, c);
        inputs << weather_[w] << weather_[w + 1];
        // The two temperature boxes, t = w and t = w + 1, go in rows 7 and 8.
        for (int t = w; t < w + 2; ++t) {
            temperatures_[t] =
                namedFieldBox(timesFrame_, indexedName(QStringLiteral("気温条件"), t),
                              widths().temperatures[t], FullWidthDigits::Narrow);
            temperatures_[t]->setMaximumWidth(80);
            grid->addWidget(temperatures_[t], 7 + t - w, c);
            inputs << temperatures_[t];
        }
        // Run 2's heading and all its inputs are also collected in run2Widgets_. The labels in
        // column 0 are not, since both columns share them.
        if (run == 2)
            run2Widgets_ << runLabel << inputs;
    }
    grid->setColumnMinimumWidth(1, 180);
    grid->setColumnMinimumWidth(2, 180);
    grid->setColumnStretch(3, 1);

    // The note sits under the frame, outside it.
    auto* note = new QLabel(
        QStringLiteral("クラス分けがある場合は、印刷時に時間、ﾀｰﾝ数、気象の条件を入力してください"),
        page);
    column->addWidget(timesFrame_);
    column->addWidget(note);
    column->addStretch();
    return page;
}

}  // namespace ginrei::app
