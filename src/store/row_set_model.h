#pragma once

#include <QAbstractTableModel>
#include <QPointer>

namespace store {

class RowSet;

// A read-only table model over a row set, for the data-bound grids: one column per
// field, in the order given, with its title. It follows the row set as it reloads,
// gains, changes and loses rows.
class RowSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Column {
        QString field;
        QString title;
    };

    RowSetModel(RowSet* rows, QList<Column> columns, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    const QList<Column>& columns() const { return columns_; }

private:
    QPointer<RowSet> rows_;
    QList<Column> columns_;
};

} // namespace store
