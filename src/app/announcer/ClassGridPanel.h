#pragma once

#include "core/display/Announcer.h"

#include <QWidget>
#include <array>
#include <functional>

class QCheckBox;
class QGroupBox;
class QRadioButton;
class QTableWidget;

namespace ginrei {
struct Session;
}

namespace ginrei::app {

// The class picker and the start-order grid both announcer windows show:
// the frame `waku` "クラス選択" with one option button per class, the box
// for the grid over all classes, and the grid in the frame
// `wakustartjyun`. The grid is built from the files already written,
// whenever the class or the box changes and when the window asks.
class ClassGridPanel : public QWidget {
    Q_OBJECT
public:
    struct Names {
        QString classButton;     // the option buttons get _0 to _9
        QString wholeFieldText;  // the box's caption
        QString grid;            // the grid's objectName
    };
    ClassGridPanel(Session& session, const Names& names, QWidget* parent = nullptr);

    // Captions the class buttons from the class table and builds the grid
    // for the class picked. A store failure leaves the grid as it was and
    // returns the message.
    QString rebuild();
    const display::StartGrid& grid() const { return grid_; }
    bool wholeField() const;
    QCheckBox* wholeFieldCheck() const { return wholeFieldCheck_; }

signals:
    // The class or the box changed and the grid was built again; `error`
    // is the store failure, empty when there was none.
    void gridChanged(const QString& error);

private:
    void fill();
    int pickedClass() const;

    Session& session_;
    QGroupBox* waku_;
    std::array<QRadioButton*, 10> classButtons_{};
    QCheckBox* wholeFieldCheck_;
    QGroupBox* gridFrame_;
    QTableWidget* table_;
    display::StartGrid grid_;
};

// The class division of the event as the grids see it.
display::GridRequest gridRequest(const Session& session, bool wholeField, int classNo);

}  // namespace ginrei::app
