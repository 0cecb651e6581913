#pragma once

// The data-bound grids of the diet windows: a grid over a row set (its selected row is
// the set's current row, both ways) and the look that every diet grid shares. A grid
// over a row set uses store::RowSetModel, a grid over a query's result
// store::ResultTableModel.

#include <QString>
#include <QStyledItemDelegate>

class QTableView;

namespace store {
class RowSet;
} // namespace store

namespace gui::diet {

// The style sheet of every diet window (grids, gradient buttons, the weight unit label,
// the browser's bottom strip); set once on the window.
QString styleSheet();

// The look of every diet grid: whole-row selection of one row, alternating rows, no
// row numbers, header text centred.
void styleGrid(QTableView* grid);

// Keeps the grid's selected row and the row set's current row the same, both ways, also
// after the set reloads or gains or loses rows.
void bindGridToRowSet(QTableView* grid, store::RowSet* rows);

// The editor of a grid's meal column: a list of the meals, opened at once with the stored
// meal picked. It commits the meal's number (1..6) as soon as one is picked.
class MealDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
};

} // namespace gui::diet
