/*
 * Builds the four-tab event conditions screen, fills it from the stored conditions, and writes
 * changes back. Data goes from loadEventConditions into stored_, then through conditionsForm into
 * the boxes via showForm. form() reads the boxes back, and save() merges that form into stored_
 * with applyConditionsForm before writing. shownForm_ holds the boxes as last filled or saved,
 * which hasUnsavedTyping compares against. A prefecture picker frame floats over the screen and is
 * opened from prefecture boxes through eventFilter. The forerunner assistant puts names into rows
 * through putName.
 */
#include "app/setup/EventConditionsScreen.h"

#include "app/setup/EventConditionsAssistant.h"
#include "app/setup/EventConditionsBoxes.h"
#include "app/shell/Widgets.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace ginrei::app {

using namespace setup::conditions;

EventConditionsScreen::EventConditionsScreen(AppContext& context, QWidget* parent)
    : QWidget(parent), context_(context) {
    setObjectName(QStringLiteral("開催条件登録画面"));
    setWindowTitle(QStringLiteral("開催条件登録"));

    // Created in the order of the form, so that Tab follows it: the tab
    // strip, each page top to bottom, then the two command buttons.
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("タブ"));
    tabs_->addTab(buildOfficialsPage(), QStringLiteral("役　員"));
    tabs_->addTab(buildCoursePage(), QStringLiteral("コース登録"));
    tabs_->addTab(buildSettersPage(), QStringLiteral("セッター"));
    tabs_->addTab(buildTimesPage(), QStringLiteral("時間天候"));
    for (int i = 0; i < tabs_->count(); ++i)
        tabs_->widget(i)->setObjectName(indexedName(QStringLiteral("絵"), i));

    const auto [execute, back, buttons] =
        commandRow(this, QStringLiteral("ボタン"), QStringLiteral("実行"), QStringLiteral("戻る"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->addWidget(tabs_, 1);
    layout->addLayout(buttons);

    picker_ = buildPrefecturePicker();

    // course_ has empty slots, so only the boxes that exist are wired.
    for (QLineEdit* e : course_)
        if (e)
            enterMovesOn(e);
    for (QLineEdit* e : names_) enterMovesOn(e);
    for (QLineEdit* e : prefectures_) enterMovesOn(e);
    for (QLineEdit* e : temperatures_) enterMovesOn(e);

    switchTabsByKeyboard(tabs_, this);
    // The tab strip is a stop of the Tab chain after the command buttons
    // (its arrow keys turn the pages); it takes no focus from a click, and
    // the screen still opens on its first box.
    tabs_->tabBar()->setFocusPolicy(Qt::TabFocus);
    // The filter sends plain Tab from the tab strip into the current page.
    tabs_->tabBar()->installEventFilter(this);
    QWidget::setTabOrder(back, tabs_->tabBar());
    connect(tabs_, &QTabWidget::currentChanged, this, &EventConditionsScreen::pageChanged);
    connect(execute, &QPushButton::clicked, this, &EventConditionsScreen::save);
    connect(back, &QPushButton::clicked, this, &EventConditionsScreen::backClicked);

    // Visibility comes from the session and is set before any values are filled in.
    applyLayout();
    // The boxes are filled only when the load succeeded; otherwise they stay as built.
    if (runGuarded(context_.messenger,
                   [this] { stored_ = setup::loadEventConditions(context_.session.folder); })) {
        showForm(setup::conditionsForm(context_.session, stored_));
    }
    // shownForm_ is taken in either case, so the screen starts with no unsaved typing even after a
    // failed load.
    shownForm_ = form();
    runGuarded(context_.messenger, [this] {
        // The list shows names without trailing spaces; openPrefecturePicker matches box text
        // against these shown names.
        for (const QString& name : context_.session.folder.loadPrefectures()) {
            QString shown = name;
            while (shown.endsWith(u' ')) shown.chop(1);
            prefectureList_->addItem(shown);
        }
    });
    setFocusProxy(names_[0]);
}

// --- what is shown -------------------------------------------------------------

void EventConditionsScreen::applyLayout() {
    // For example, with turns on and one run, a turn widget listed in run2Widgets_ is hidden while
    // run 1's turn widget is shown.
    const setup::ConditionsLayout l = setup::conditionsLayout(context_.session);
    for (QWidget* w : run2Widgets_) w->setVisible(l.twoRuns);
    for (QWidget* w : runLabels_) w->setVisible(l.twoRuns);
    for (QWidget* w : turnWidgets_) {
        // A turn count of run 2 shows only when run 2 does.
        w->setVisible(l.turns && (l.twoRuns || !run2Widgets_.contains(w)));
    }
    timesFrame_->setVisible(l.timesFrame);
}

void EventConditionsScreen::showForm(const setup::ConditionsForm& f) {
    courseName_->setCurrentText(f.courseName);
    homologationNo_->setCurrentText(f.homologationNo);
    // Index 0 of course_ is never written here or read by form(), and empty slots are skipped.
    for (int i = 1; i < CourseBoxes; ++i)
        if (course_[i])  // 6 to 8 are not used
            course_[i]->setText(f.course[i]);
    for (int i = 0; i < PersonRows; ++i) {
        names_[i]->setText(f.names[i]);
        prefectures_[i]->setText(f.prefectures[i]);
    }
    // There are four weather and temperature pairs, matching weather_ and temperatures_.
    for (int i = 0; i < 4; ++i) {
        weather_[i]->setCurrentText(f.weather[i]);
        temperatures_[i]->setText(f.temperatures[i]);
    }
}

setup::ConditionsForm EventConditionsScreen::form() const {
    setup::ConditionsForm f;
    f.courseName = courseName_->currentText();
    f.homologationNo = homologationNo_->currentText();
    for (int i = 1; i < CourseBoxes; ++i)
        if (course_[i])
            f.course[i] = course_[i]->text();
    for (int i = 0; i < PersonRows; ++i) {
        f.names[i] = names_[i]->text();
        f.prefectures[i] = prefectures_[i]->text();
    }
    for (int i = 0; i < 4; ++i) {
        f.weather[i] = weather_[i]->currentText();
        f.temperatures[i] = temperatures_[i]->text();
    }
    return f;
}

void EventConditionsScreen::putName(int row, const QString& name) {
    // Rows outside 0 to PersonRows - 1, and rows that isUnstoredRow marks, are left untouched, so
    // the assistant cannot fill them.
    if (row >= 0 && row < PersonRows && !isUnstoredRow(row))
        names_[row]->setText(name);
}

// Turning the page closes any open picker, because its target box may no longer be visible.
void EventConditionsScreen::pageChanged(int) {
    closePrefecturePicker();
}

// --- prefecture picker ---------------------------------------------------------

QGroupBox* EventConditionsScreen::buildPrefecturePicker() {
    // A frame over the screen, shown on demand: not part of the layout.
    auto* frame = new QGroupBox(QStringLiteral("県名"), this);
    frame->setObjectName(QStringLiteral("枠県名"));
    // The frame paints its background so the boxes beneath it do not show through.
    frame->setAutoFillBackground(true);
    auto* column = new QVBoxLayout(frame);
    prefectureList_ = new QListWidget(frame);
    prefectureList_->setObjectName(QStringLiteral("リスト県名"));
    column->addWidget(prefectureList_);
    auto* cancel = new CommandButton(QStringLiteral("ｷｬﾝｾﾙ"), frame);
    cancel->setObjectName(QStringLiteral("キャンセルボタン"));
    column->addWidget(cancel);
    frame->resize(220, 420);
    // The frame starts hidden; resizeEvent places and sizes it.
    frame->hide();

    connect(prefectureList_, &QListWidget::itemClicked, this,
            &EventConditionsScreen::prefecturePicked);
    connect(prefectureList_, &QListWidget::itemActivated, this,
            &EventConditionsScreen::prefecturePicked);
    connect(cancel, &QPushButton::clicked, this, &EventConditionsScreen::closePrefecturePicker);
    // The filter lets Escape in the list cancel the picker.
    prefectureList_->installEventFilter(this);
    return frame;
}

bool EventConditionsScreen::eventFilter(QObject* watched, QEvent* event) {
    // Tab from the tab strip goes on to the first box of the page it shows.
    if (watched == tabs_->tabBar() && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        QWidget* first = firstFocusable(tabs_->currentWidget());
        // Only plain Tab is redirected; other keys, and Tab when the page has no focusable
        // control, go on to the tab strip.
        if (key->key() == Qt::Key_Tab && key->modifiers() == Qt::NoModifier && first) {
            first->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    if (watched == prefectureList_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        closePrefecturePicker();
        return true;
    }
    // Which prefecture box, if any, the event is for.
    const int row =
        int(std::find(prefectures_.begin(), prefectures_.end(), watched) - prefectures_.begin());
    if (row < PersonRows && !isUnstoredRow(row)) {
        const bool doubleClick = event->type() == QEvent::MouseButtonDblClick;
        const bool f4 = event->type() == QEvent::KeyPress &&
                        static_cast<QKeyEvent*>(event)->key() == Qt::Key_F4;
        if (doubleClick || f4) {
            openPrefecturePicker(row);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void EventConditionsScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The picker sits at the right of the screen, over the boxes' labels.
    picker_->resize(picker_->width(), std::min(height() - 40, 460));
    picker_->move(width() - picker_->width() - 24, 20);
}

void EventConditionsScreen::openPrefecturePicker(int row) {
    pickerRow_ = row;
    picker_->show();
    picker_->raise();
    // The current prefecture of the box, when it is in the list.
    const QList<QListWidgetItem*> same =
        prefectureList_->findItems(prefectures_[row]->text().trimmed(), Qt::MatchExactly);
    // When the box's text is not in the list, the first prefecture is selected.
    prefectureList_->setCurrentRow(same.isEmpty() ? 0 : prefectureList_->row(same.first()));
    prefectureList_->setFocus(Qt::OtherFocusReason);
}

void EventConditionsScreen::prefecturePicked() {
    // -1 means no box is waiting for a prefecture.
    if (pickerRow_ < 0)
        return;
    if (QListWidgetItem* item = prefectureList_->currentItem())
        prefectures_[pickerRow_]->setText(item->text());
    closePrefecturePicker();
}

void EventConditionsScreen::closePrefecturePicker() {
    // The early return makes repeated calls harmless, since pageChanged calls this on every tab
    // change.
    if (!picker_->isVisible())
        return;
    picker_->hide();
    if (pickerRow_ >= 0)
        prefectures_[pickerRow_]->setFocus(Qt::OtherFocusReason);
    pickerRow_ = -1;
}

// --- commands ------------------------------------------------------------------

void EventConditionsScreen::openAssistant() {
    // The assistant is created once and reused, so its lists and choices persist between openings.
    if (!assistant_) {
        assistant_ = new ForerunnerAssistant(
            context_, [this](int row, const QString& name) { putName(row, name); }, this);
    }
    assistant_->open();
    assistant_->activateWindow();
}

void EventConditionsScreen::save() {
    // applyConditionsForm merges the boxes into stored_, so fields the screen does not show carry
    // over unchanged.
    const setup::EventConditions next =
        setup::applyConditionsForm(context_.session, stored_, form());
    try {
        setup::saveEventConditions(context_.session.folder, next);
    } catch (const store::EncodingError& e) {
        context_.messenger.inform(e.message());
        // Show the box that holds the character, on its own tab.
        const char32_t codePoint = e.codePoint();
        const QString character = QString::fromUcs4(&codePoint, 1);
        QList<QWidget*> boxes;
        boxes << courseName_ << homologationNo_;
        for (QLineEdit* b : course_)
            if (b)
                boxes << b;
        // Boxes are searched in form order, and the first that holds the character gets the focus.
        for (int i = 0; i < PersonRows; ++i) boxes << names_[i] << prefectures_[i];
        for (int i = 0; i < 4; ++i) boxes << weather_[i] << temperatures_[i];
        for (QWidget* b : boxes) {
            const auto* edit = qobject_cast<QLineEdit*>(b);
            const auto* combo = qobject_cast<QComboBox*>(b);
            // Every collected box is either a line edit or a combo box.
            const QString text = edit ? edit->text() : combo->currentText();
            if (text.contains(character)) {
                // The tab that contains the box is made current before the box is focused.
                for (int t = 0; t < tabs_->count(); ++t) {
                    if (tabs_->widget(t)->isAncestorOf(b))
                        tabs_->setCurrentIndex(t);
                }
                b->setFocus(Qt::OtherFocusReason);
                break;
            }
        }
        return;
    } catch (const store::StoreError& e) {
        context_.messenger.inform(e.message());
        return;
    }
    // stored_ and shownForm_ change only after a successful save, so after a failure the screen
    // still counts as unsaved.
    stored_ = next;
    shownForm_ = form();
    leave();
}

bool EventConditionsScreen::hasUnsavedTyping() const {
    return form() != shownForm_;
}

void EventConditionsScreen::backClicked() {
    // mayLeave decides, using the messenger, whether the screen may be left.
    if (mayLeave(context_.messenger))
        leave();
}

void EventConditionsScreen::leave() {
    // Returns to the menu screen that returnMenu chooses for the session's menu mode.
    context_.navigator.show(menuScreen(returnMenu(context_.session.menuMode)));
}

}  // namespace ginrei::app
