#pragma once

#include "app/shell/AppContext.h"
#include "core/setup/EventConditions.h"

#include <QDialog>
#include <array>
#include <functional>

class QGroupBox;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QRadioButton;
class QTabWidget;

namespace ginrei::app {

// 前走者設定補助画面: the reusable lists of forerunner names (zensou.dat) and
// course setter names (setta.dat). Picking a name (a click, or Enter on it)
// puts it into the setter box or the forerunner box of the chosen run and
// position on the event conditions screen, which stores it with its own
// 実行. 追加, 削除 and 登録 edit a list and store it.
class ForerunnerAssistant : public QDialog {
    Q_OBJECT
public:
    // `put` puts a name into row `row` of the event conditions screen's
    // 役員名 boxes.
    using PutName = std::function<void(int row, const QString& name)>;
    ForerunnerAssistant(AppContext& context, PutName put, QWidget* parent);

protected:
    // 戻る, Escape and closing the window: a list changed by 追加 or 削除
    // but not stored by 登録 is not thrown away without a question.
    void reject() override;

private:
    // The two pages share their working: index 0 forerunners, 1 setters.
    struct Page {
        QString file;
        QListWidget* list = nullptr;
        QLineEdit* text = nullptr;
        setup::name_lists::NameList names;
        QStringList stored;  // the entries as the file holds them
    };
    QWidget* buildPage(int which, const QString& prefix, const QString& listName,
                       const QString& textName);
    void showList(Page& page);
    void picked(int which, QListWidgetItem* item);
    void add(int which);
    void remove(int which);
    void store(int which);
    int run() const;

    AppContext& context_;
    PutName put_;
    QTabWidget* tabs_ = nullptr;
    std::array<Page, 2> pages_;
    std::array<QRadioButton*, 8> positions_{};
    std::array<QRadioButton*, 2> runs_{};
    QGroupBox* runFrame_ = nullptr;
};

}  // namespace ginrei::app
