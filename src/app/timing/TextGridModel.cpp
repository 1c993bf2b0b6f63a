/*
 * Stores the grid as one QStringList per row, each padded to the column count, plus one alignment
 * per column. reset rebuilds everything inside a model reset, and ensureRows appends rows with an
 * insert notice. setCell and setRow write in place and emit dataChanged only for text that really
 * differs, which keeps single-cell updates cheap.
 */
#include "app/timing/TextGridModel.h"

namespace ginrei::app {

TextGridModel::TextGridModel(QObject* parent) : QAbstractTableModel(parent) {}

void TextGridModel::reset(const QStringList& titles, int rows) {
    beginResetModel();
    titles_ = titles;
    // A negative count gives an empty grid, and each row is padded so that any in-range column can
    // be indexed directly.
    rows_.assign(static_cast<size_t>(std::max(rows, 0)), QStringList());
    for (QStringList& r : rows_) r.resize(titles_.size());
    // Alignments go back to left on each reset, so setAlignment calls belong after reset.
    alignments_.assign(static_cast<size_t>(titles_.size()), Qt::AlignLeft | Qt::AlignVCenter);
    endResetModel();
}

void TextGridModel::ensureRows(int rows) {
    const int have = static_cast<int>(rows_.size());
    if (rows <= have)
        return;
    // Growing from 10 rows to 12 announces rows 10 and 11 before they are appended.
    beginInsertRows(QModelIndex(), have, rows - 1);
    for (int r = have; r < rows; ++r) {
        QStringList cells;
        cells.resize(titles_.size());
        rows_.push_back(cells);
    }
    endInsertRows();
}

void TextGridModel::setAlignment(int column, Qt::Alignment alignment) {
    if (column < 0 || column >= static_cast<int>(alignments_.size()))
        return;
    alignments_[static_cast<size_t>(column)] = alignment | Qt::AlignVCenter;
}

void TextGridModel::setCell(int row, int column, const QString& text) {
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return;
    QString& c = rows_[static_cast<size_t>(row)][column];
    // Writing the same text again emits nothing and repaints nothing.
    if (c == text)
        return;
    c = text;
    const QModelIndex i = index(row, column);
    emit dataChanged(i, i, {Qt::DisplayRole});
}

QString TextGridModel::cell(int row, int column) const {
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return {};
    return rows_[static_cast<size_t>(row)][column];
}

void TextGridModel::setRow(int row, const QStringList& cells) {
    if (row < 0 || row >= rowCount())
        return;
    QStringList& r = rows_[static_cast<size_t>(row)];
    bool changed = false;
    // Copies only as many cells as both lists hold: a shorter list leaves the later columns as
    // they were, and extra entries are dropped.
    for (int c = 0; c < r.size() && c < cells.size(); ++c) {
        if (r[c] != cells[c]) {
            r[c] = cells[c];
            changed = true;
        }
    }
    if (changed)
        emit dataChanged(index(row, 0), index(row, columnCount() - 1), {Qt::DisplayRole});
}

int TextGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int TextGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(titles_.size());
}

QVariant TextGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    if (role == Qt::DisplayRole)
        return cell(index.row(), index.column());
    if (role == Qt::TextAlignmentRole) {
        return static_cast<int>(alignments_[static_cast<size_t>(index.column())]);
    }
    return {};
}

QVariant TextGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return section < titles_.size() ? titles_[section] : QString();
    // Rows are numbered from 1 in the vertical header, so row 0 shows as 1.
    return section + 1;
}

}  // namespace ginrei::app
