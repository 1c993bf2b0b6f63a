#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <QStringList>
#include <vector>

namespace ginrei::app {

// A grid of text cells with column titles, for the timing screen's time
// grid (999 rows) and ranking grids. Cells are changed one at a time and
// only the changed cell is repainted, so a timer event that touches one
// cell costs the same whether the grid has 10 rows or 999.
class TextGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TextGridModel(QObject* parent = nullptr);

    // Replaces the whole grid: `rows` empty rows under `titles`.
    void reset(const QStringList& titles, int rows);
    // Grows the grid to at least `rows` rows (new rows empty).
    void ensureRows(int rows);
    void setAlignment(int column, Qt::Alignment alignment);

    // Row and column from 0; row r holds the data row r+1 of the screen
    // (bib r+1 in the time grid). Out-of-range cells are ignored / empty.
    void setCell(int row, int column, const QString& text);
    QString cell(int row, int column) const;
    // Sets a whole row; signals one change for it.
    void setRow(int row, const QStringList& cells);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QStringList titles_;
    std::vector<QStringList> rows_;
    std::vector<Qt::Alignment> alignments_;
};

}  // namespace ginrei::app
