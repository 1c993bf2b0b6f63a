#pragma once

#include "app/shell/AppContext.h"

#include <QWidget>
#include <array>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace ginrei::app {

// スタートリスト画面: assigns the first-run bibs. Row b of the grid is bib b
// (row 0 holds the headings); column 1 is the registration number, typed
// through the edit box 窓 laid over the cell, column 2 the name.
class StartListScreen : public QWidget {
    Q_OBJECT
public:
    explicit StartListScreen(AppContext& context, QWidget* parent = nullptr);

    static constexpr int RowCount = 1000;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void fillBibs();
    void fillProposal(int first);
    void emptyRows();
    void pickRow(int row);
    void placeEditBox();
    void lookUpEditedRow();
    void setCell(int row, int column, const QString& text);
    QString cellText(int row, int column) const;

    void storeOrder();
    // After a Yes to `question`: ends any edit and clears the stored start
    // list, its registration and the grid; false when the user said No or
    // the store failed, with the grid left as it was.
    bool clearStoredOrder(const QString& question);
    void defaultOrder();
    void clearOrder();
    void goBack();

    // Runs a store action, showing a store failure through the messenger.
    bool guarded(const std::function<void()>& action);

    AppContext& context_;
    Session& session_;
    QTableWidget* grid_ = nullptr;
    QLineEdit* editBox_ = nullptr;  // 窓
    QLineEdit* offsetBox_ = nullptr;
    QLabel* firstBibLabel_ = nullptr;  // Label3
    QLabel* overflowLabel_ = nullptr;
    std::array<QPushButton*, 4> buttons_{};
    int editRow_ = 0;
    // The grid differs from what was last stored (or, before any store,
    // from what the screen opened with).
    bool changed_ = false;
};

}  // namespace ginrei::app
