#include "gui/diet/diet_grids.h"

#include "diet/meals.h"
#include "gui/error_guard.h"
#include "store/row_set.h"
#include "store/row_set_model.h"

#include <QComboBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTableView>
#include <QTimer>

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

QWidget* MealDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const {
    auto* box = new QComboBox(parent);
    box->setObjectName(QStringLiteral("MealEditor"));
    box->addItems(::diet::mealNames());
    auto* self = const_cast<MealDelegate*>(this);
    connect(box, &QComboBox::activated, self, [self, box] {
        emit self->commitData(box);
        emit self->closeEditor(box);
    });
    // The list opens with the editor: a pick (click, or the arrows and Enter) is the edit.
    QTimer::singleShot(0, box, &QComboBox::showPopup);
    return box;
}

void MealDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    auto* box = static_cast<QComboBox*>(editor);
    const std::optional<int> meal = ::diet::mealNumber(index.data(Qt::EditRole));
    box->setCurrentIndex(meal ? *meal - 1 : -1); // 未注明: nothing picked yet
}

void MealDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
    const int picked = static_cast<QComboBox*>(editor)->currentIndex();
    if (picked >= 0 && ::diet::mealNumber(index.data(Qt::EditRole)) != picked + 1)
        model->setData(index, QString::number(picked + 1), Qt::EditRole);
}

namespace {

// A grid over a sorted set shows its rows in another order than the set holds them.
int gridRowOf(const QTableView* grid, int setRow) {
    const auto* sorted = dynamic_cast<const store::RowSetModel*>(grid->model());
    return sorted && setRow >= 0 ? sorted->gridRow(setRow) : setRow;
}

int setRowOf(const QTableView* grid, int gridRow) {
    const auto* sorted = dynamic_cast<const store::RowSetModel*>(grid->model());
    return sorted && gridRow >= 0 ? sorted->rowSetRow(gridRow) : gridRow;
}

// Selects the set's row `setRow` in the grid without letting the selection change travel
// back.
void selectRow(QTableView* grid, int setRow, bool& syncing) {
    QAbstractItemModel* model = grid->model();
    if (!model)
        return;
    syncing = true;
    const int row = setRow >= 0 && setRow < model->rowCount() ? gridRowOf(grid, setRow) : -1;
    if (row >= 0 && row < model->rowCount()) {
        // The column the user is in stays: Down in the meal column goes on in it.
        const QModelIndex index = model->index(row, qMax(0, grid->currentIndex().column()));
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
                         if (*syncing || !current.isValid())
                             return;
                         const int setRow = setRowOf(grid, current.row());
                         if (setRow != rows->currentRow())
                             gui::guarded(grid, [&] { rows->setCurrentRow(setRow); });
                     });
    auto follow = [grid, rows, syncing] { selectRow(grid, rows->currentRow(), *syncing); };
    QObject::connect(rows, &store::RowSet::currentRowChanged, grid, follow);
    QObject::connect(rows, &store::RowSet::reset, grid, follow);
    QObject::connect(rows, &store::RowSet::rowInserted, grid, follow);
    QObject::connect(rows, &store::RowSet::rowRemoved, grid, follow);
    follow();
}

} // namespace gui::diet
