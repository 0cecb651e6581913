#pragma once

// The data-bound grids of the diet windows: a grid over a row set (its selected row is
// the set's current row, both ways), a grid over the rows of a query, and the look that
// every such grid shares. A grid over a row set uses store::RowSetModel.

#include "store/grid_model.h"

#include <functional>

class QTableView;

namespace store {
class Query;
class RowSet;
} // namespace store

namespace gui::diet {

// A read-only model over the rows a query read (its current row is kept in step by
// bindQueryGrid). `format` may turn a stored value into the text shown.
class QueryGridModel : public store::GridModel {
    Q_OBJECT
public:
    struct Column {
        QString field;
        QString title;
        Qt::Alignment alignment = Qt::AlignCenter;
        std::function<QString(const QString&)> format = {};
    };

    QueryGridModel(store::Query* query, QList<Column> columns, QObject* parent = nullptr);

    // Call after the query was opened or closed again.
    void refresh();

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    store::Query* query_;
    QList<Column> shown_; // the columns with their alignment and format
};

// The style sheet of every diet window (grids, gradient buttons, the weight unit label,
// the browser's bottom strip); set once on the window.
QString styleSheet();

// The look of every diet grid: whole-row selection of one row, alternating rows, no
// row numbers, header text centred.
void styleGrid(QTableView* grid);

// Keeps the grid's selected row and the row set's current row the same, both ways, also
// after the set reloads or gains or loses rows.
void bindGridToRowSet(QTableView* grid, store::RowSet* rows);

// The same for a grid over a query's rows.
void bindGridToQuery(QTableView* grid, QueryGridModel* model, store::Query* query);

} // namespace gui::diet
