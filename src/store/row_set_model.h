#pragma once

#include "store/grid_model.h"

#include <QHash>
#include <QPointer>

#include <functional>
#include <vector>

namespace store {

class RowSet;

// The table model of the data-bound grids, over a row set: one column per field, in the
// order given, with its title. It follows the row set as it reloads, gains, changes and
// loses rows. A click on a title sorts the rows as shown (numeric columns as numbers,
// empty values first; texts in Chinese collation order) and keeps them sorted as the set
// changes; gridRow() and rowSetRow() go between a row as shown and a row of the set.
// Where asked, a column is edited in place: an edit goes through `commit` (which checks
// and writes it) and is kept only when it succeeds.
class RowSetModel : public GridModel {
    Q_OBJECT
public:
    using Commit = std::function<bool(int row, const QString& field, const QString& text)>;
    // How a column shows a stored value (a code shown as its name); the edit role and the
    // sort keep the stored value.
    using Display = std::function<QString(const QVariant& stored)>;

    RowSetModel(RowSet* rows, QList<Column> columns, QObject* parent = nullptr);

    void setEditable(int column, Commit commit);
    void setDisplay(int column, Display display);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    // The shown row of row `row` of the set, and back; -1 for none.
    int gridRow(int row) const;
    int rowSetRow(int gridRow) const;

private:
    void reset();
    void resort();
    void applySort();

    QPointer<RowSet> rows_;
    QHash<int, Commit> commits_;
    QHash<int, Display> displays_;
    bool committing_ = false;
    int sortColumn_ = -1; // -1: the set's own order
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
    std::vector<int> order_; // shown row -> row of the set, while sorted
};

} // namespace store
