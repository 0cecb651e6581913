/*
 * Builds a table with no rows, set up for reading and picking; the caller fills it.
 */
#include "gui/widgets/list_table.h"

#include <QHeaderView>
#include <QTableWidget>

namespace gui {

QTableWidget* listTable(QWidget* parent, const char* name, const QStringList& headers,
                        QAbstractItemView::SelectionMode mode) {
    // The columns are counted from `headers` here because setHorizontalHeaderLabels labels only
    // columns that exist and adds none.
    auto* table = new QTableWidget(0, int(headers.size()), parent);
    table->setObjectName(QLatin1String(name));
    table->setHorizontalHeaderLabels(headers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(mode);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setTabKeyNavigation(false);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    return table;
}

} // namespace gui
