#include "gui/diet/diet_grids.h"

#include "gui/error_guard.h"
#include "store/row_set.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTableView>

namespace gui::diet {

// ---- grids --------------------------------------------------------------------------------

QString styleSheet() {
    // One sheet per window rather than one per control: polishing is paid once.
    return QStringLiteral(
        "QTableView { background: white; alternate-background-color: #F3F3F3; gridline-color: #E4E4E4;"
        " border: 1px solid #E3B5C2; selection-background-color: #D9607F; selection-color: white; }"
        "QHeaderView::section { background: #FBE7EC; color: #333333; border: none;"
        " border-right: 1px solid #EBC9D2; border-bottom: 1px solid #E3B5C2; padding: 4px; font-weight: "
        "bold; }"
        "QPushButton[gradient=\"true\"] { color: white; font-weight: bold; border: 1px solid #C9506F;"
        " border-radius: 5px; padding: 3px 14px;"
        " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #E98AA3, stop:1 #D9607F); }"
        "QPushButton[gradient=\"true\"]:hover { background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
        " stop:0 #F09CB2, stop:1 #E06D8B); }"
        "QPushButton[gradient=\"true\"]:pressed { background: #C9506F; }"
        "QLabel#WeightUnitLabel { color: red; }"
        "QFrame#Panel1[strip=\"true\"] { background: #FBE7EC; border-top: 1px solid #E3B5C2; }");
}

void styleGrid(QTableView* grid) {
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setAlternatingRowColors(true);
    grid->verticalHeader()->setVisible(false);
    grid->verticalHeader()->setDefaultSectionSize(26);
    grid->horizontalHeader()->setHighlightSections(false);
    grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    grid->setWordWrap(false);
    // Tab leaves the grid for the next control; the arrows move within it.
    grid->setTabKeyNavigation(false);
}

namespace {

// Selects `row` in the grid without letting the selection change travel back.
void selectRow(QTableView* grid, int row, bool& syncing) {
    QAbstractItemModel* model = grid->model();
    if (!model)
        return;
    syncing = true;
    if (row >= 0 && row < model->rowCount()) {
        const QModelIndex index = model->index(row, 0);
        grid->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                           QItemSelectionModel::Rows);
        grid->scrollTo(index);
    } else {
        grid->selectionModel()->clearSelection();
    }
    syncing = false;
}

} // namespace

void bindGridToRowSet(QTableView* grid, store::RowSet* rows) {
    auto syncing = std::make_shared<bool>(false);
    QObject::connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, grid,
                     [grid, rows, syncing](const QModelIndex& current) {
                         if (*syncing || !current.isValid() || current.row() == rows->currentRow())
                             return;
                         gui::guarded(grid, [&] { rows->setCurrentRow(current.row()); });
                     });
    auto follow = [grid, rows, syncing] { selectRow(grid, rows->currentRow(), *syncing); };
    QObject::connect(rows, &store::RowSet::currentRowChanged, grid, follow);
    QObject::connect(rows, &store::RowSet::reset, grid, follow);
    QObject::connect(rows, &store::RowSet::rowInserted, grid, follow);
    QObject::connect(rows, &store::RowSet::rowRemoved, grid, follow);
    follow();
}

} // namespace gui::diet
