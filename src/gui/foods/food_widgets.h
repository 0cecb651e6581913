#pragma once

// Small pieces that the food windows share: the close mark, the magnifier and the
// drop-down arrow pictures, and the set-up of the food grids.

#include "gui/widgets/image_button.h"
#include "store/result_table_model.h"
#include "store/row_set_model.h"

#include <QFrame>
#include <QList>

#include <functional>

class QComboBox;
class QTableView;

namespace store {
class RowSet;
} // namespace store

namespace gui::foods {

// The round close mark at the top right of a borderless food window.
class CloseMark : public ImageButton {
    Q_OBJECT
public:
    explicit CloseMark(QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A magnifier picture that starts a search.
class Magnifier : public ImageButton {
    Q_OBJECT
public:
    explicit Magnifier(QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The small down-arrow picture laid over a drop-down list's own button; a click opens
// the list. It has no hover nudge.
class DropArrow : public QWidget {
    Q_OBJECT
public:
    explicit DropArrow(QWidget* parent);

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool pressed_ = false;
};

// Lays a panel carrying a drop-down arrow over the button of `list` and returns the
// arrow; the panel and the arrow get the given object names.
DropArrow* coverDropButton(QComboBox* list, const QString& panelName, const QString& arrowName);

// A read-only food grid over `rows`: the food field table's columns with their centred
// titles, one row selected at a time, sorted by a click on a column's title (numbers as
// numbers). The grid shows the rows through a sorting layer: use gridRowOf() and
// rowSetRowOf() to go between the two.
store::RowSetModel* setUpFoodGrid(QTableView* grid, store::RowSet* rows);

// The food grid's columns for a query result.
QList<store::ResultTableModel::Column> toResultColumns(const QList<store::RowSetModel::Column>& columns);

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
