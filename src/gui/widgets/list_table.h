#pragma once

#include <QAbstractItemView>
#include <QStringList>

class QTableWidget;
class QWidget;

namespace gui {

// A table that lists rows to read and pick: whole rows are selected, nothing is edited
// in place, no row numbers, the last column takes the spare width, and Tab leaves it
// for the next control (the arrows move in it).
QTableWidget* listTable(QWidget* parent, const char* name, const QStringList& headers,
                        QAbstractItemView::SelectionMode mode = QAbstractItemView::SingleSelection);

} // namespace gui
