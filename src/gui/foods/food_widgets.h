#pragma once

// The set-up of the food grids, which the food windows share.

#include "store/result_table_model.h"
#include "store/row_set_model.h"

#include <QList>

#include <functional>

class QTableView;

namespace store {
class RowSet;
} // namespace store

namespace gui::foods {

// A read-only food grid over `rows`: the food field table's columns with their centred
// titles, one row selected at a time, sorted by a click on a column's title (numbers as
// numbers). Sorted, the grid's rows are not the set's: use gridRowOf() and rowSetRowOf()
// to go between the two.
store::RowSetModel* setUpFoodGrid(QTableView* grid, store::RowSet* rows);

// The same look and sorting for a grid that shows a query result.
void setUpFoodGrid(QTableView* grid, store::ResultTableModel* result);

// The grid row that shows row `row` of the row set under a grid of setUpFoodGrid(), and
// back; -1 for none.
int gridRowOf(const QTableView* grid, int row);
int rowSetRowOf(const QTableView* grid, int gridRow);

// Makes the grid's current row the row set's current row (none when it has no rows or
// is adding a row), without reporting it as a choice of the user.
void showCurrentRow(QTableView* grid, const store::RowSet* rows);

// Sizes the columns of a food grid to their content, once per fill: each column is as
// wide as its title and the widest of `sampleRows(column)` (rows of the grid's model);
// the sorted column's title also leaves room for its arrow. The name column then takes
// whatever width the grid has to spare.
// Painting a row never measures anything.
void fitFoodColumns(QTableView* grid, const std::function<QList<int>(int column)>& sampleRows);

// fitFoodColumns() for a grid over a row set: the first rows and rows spread over the set.
void fitFoodColumns(QTableView* grid);

} // namespace gui::foods
