#include "store/row_set_model.h"

#include "store/row_set.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>

namespace store {

RowSetModel::RowSetModel(RowSet* rows, QList<Column> columns, QObject* parent)
    : GridModel(std::move(columns), parent), rows_(rows) {
    // The simplest faithful way to follow every change of the row set is a reset;
    // grids here hold at most a few thousand rows.
    connect(rows, &RowSet::reset, this, &RowSetModel::reset);
    connect(rows, &RowSet::rowInserted, this, &RowSetModel::reset);
    connect(rows, &RowSet::rowRemoved, this, &RowSetModel::reset);
    connect(rows, &RowSet::rowChanged, this, [this](int row) {
        if (sortColumn_ >= 0) {
            resort(); // the changed value may move its row
            return;
        }
        emit dataChanged(index(row, 0), index(row, static_cast<int>(columns_.size()) - 1));
    });
}

void RowSetModel::setEditable(int column, Commit commit) {
    commits_.insert(column, std::move(commit));
}

void RowSetModel::setDisplay(int column, Display display) {
    displays_.insert(column, std::move(display));
}

int RowSetModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() || !rows_ || !rows_->isActive())
        return 0;
    return rows_->recordCount();
}

int RowSetModel::gridRow(int row) const {
    if (row < 0 || row >= rowCount())
        return -1;
    if (sortColumn_ < 0 || order_.size() != static_cast<size_t>(rowCount()))
        return row;
    const auto it = std::find(order_.begin(), order_.end(), row);
    return it == order_.end() ? -1 : static_cast<int>(it - order_.begin());
}

int RowSetModel::rowSetRow(int gridRow) const {
    if (gridRow < 0 || gridRow >= rowCount())
        return -1;
    if (sortColumn_ < 0 || order_.size() != static_cast<size_t>(rowCount()))
        return gridRow;
    return order_[static_cast<size_t>(gridRow)];
}

QVariant RowSetModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !rows_ || index.row() >= rowCount())
        return {};
    const Column& column = columns_[index.column()];
    if (role == Qt::DisplayRole && displays_.contains(index.column()))
        return displays_.value(index.column())(
            rows_->fieldAt(rowSetRow(index.row()), column.field).variant());
    if (role == Qt::DisplayRole)
        return shownText(index.column(), rows_->fieldAt(rowSetRow(index.row()), column.field).asString());
    if (role == Qt::EditRole) // the stored text is what is edited
        return rows_->fieldAt(rowSetRow(index.row()), column.field).asString();
    if (role == Qt::TextAlignmentRole)
        return cellAlignment(index.column(), column.numeric);
    return {};
}

Qt::ItemFlags RowSetModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = GridModel::flags(index);
    if (index.isValid() && commits_.contains(index.column()))
        f |= Qt::ItemIsEditable;
    return f;
}

bool RowSetModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !index.isValid() || !commits_.contains(index.column()))
        return false;
    // A message shown by the check takes the focus from the editor, whose delegate then
    // commits the same text again; that second commit is the same edit, not a new one.
    if (committing_)
        return false;
    committing_ = true;
    bool kept = false;
    try {
        kept = commits_.value(index.column())(rowSetRow(index.row()), columns_[index.column()].field,
                                              value.toString());
    } catch (...) {
        committing_ = false;
        throw;
    }
    committing_ = false;
    return kept;
}

void RowSetModel::reset() {
    beginResetModel();
    if (sortColumn_ >= 0)
        applySort();
    endResetModel();
}

void RowSetModel::sort(int column, Qt::SortOrder order) {
    if (column < 0 || column >= columns_.size())
        return;
    sortColumn_ = column;
    sortOrder_ = order;
    resort();
}

void RowSetModel::resort() {
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Persistent indexes (the grid's current row and selection) follow their rows.
    const QModelIndexList before = persistentIndexList();
    std::vector<int> setRows;
    setRows.reserve(static_cast<size_t>(before.size()));
    for (const QModelIndex& i : before)
        setRows.push_back(rowSetRow(i.row()));
    applySort();
    QModelIndexList after;
    after.reserve(before.size());
    for (qsizetype k = 0; k < before.size(); ++k)
        after << index(gridRow(setRows[static_cast<size_t>(k)]), before[k].column());
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void RowSetModel::applySort() {
    const int rows = rowCount();
    order_.resize(static_cast<size_t>(rows));
    for (int r = 0; r < rows; ++r)
        order_[static_cast<size_t>(r)] = r;
    if (rows == 0)
        return;
    const Column& column = columns_[sortColumn_];
    QList<QString> texts(rows);
    for (int r = 0; r < rows; ++r)
        texts[r] = rows_->fieldAt(r, column.field).asString();
    QCollator collator(QLocale(QLocale::Chinese, QLocale::China));
    collator.setNumericMode(true);
    const auto less = [&](int a, int b) {
        const QString& x = texts[a];
        const QString& y = texts[b];
        if (column.numeric) {
            if (x.isEmpty() || y.isEmpty())
                return x.isEmpty() && !y.isEmpty();
            return QLocale::c().toDouble(x) < QLocale::c().toDouble(y);
        }
        return collator.compare(x, y) < 0;
    };
    // Stable, so that equal values keep the set's order in either direction.
    if (sortOrder_ == Qt::AscendingOrder)
        std::stable_sort(order_.begin(), order_.end(), less);
    else
        std::stable_sort(order_.begin(), order_.end(), [&](int a, int b) { return less(b, a); });
}

} // namespace store
