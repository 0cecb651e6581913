#include "store/row_set_model.h"

#include "store/row_set.h"

namespace store {

RowSetModel::RowSetModel(RowSet* rows, QList<Column> columns, QObject* parent)
    : QAbstractTableModel(parent), rows_(rows), columns_(std::move(columns)) {
    // The simplest faithful way to follow every change of the row set is a reset;
    // grids here hold at most a few thousand rows.
    auto refresh = [this] {
        beginResetModel();
        endResetModel();
    };
    connect(rows, &RowSet::reset, this, refresh);
    connect(rows, &RowSet::rowInserted, this, refresh);
    connect(rows, &RowSet::rowRemoved, this, refresh);
    connect(rows, &RowSet::rowChanged, this, [this](int row) {
        emit dataChanged(index(row, 0), index(row, static_cast<int>(columns_.size()) - 1));
    });
}

int RowSetModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() || !rows_ || !rows_->isActive())
        return 0;
    return rows_->recordCount();
}

int RowSetModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant RowSetModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !rows_ || index.row() >= rowCount())
        return {};
    if (role == Qt::DisplayRole)
        return rows_->fieldAt(index.row(), columns_[index.column()].field).asString();
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignVCenter | Qt::AlignLeft);
    return {};
}

QVariant RowSetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= columns_.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return columns_[section].title;
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    return {};
}

} // namespace store
