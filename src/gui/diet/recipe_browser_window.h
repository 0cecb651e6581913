#pragma once

#include "store/query.h"

#include <QDialog>

class QFrame;
class QPushButton;
class QTableView;

namespace gui::diet {
class QueryGridModel;
}

namespace store {
class Database;
class RowSet;
} // namespace store

// Lists the saved recipes by name with the items of the selected one, and copies the
// selected recipe into the diet record's current day (through the diet window's sets,
// which it is given).
class TForm16 : public QDialog {
    Q_OBJECT
public:
    TForm16(QWidget* opener, store::Database& db, store::RowSet& days, store::RowSet& entries);

private:
    store::Query ADOQuery1; // the distinct names; its current row is the selected recipe
    store::Query AdoQ_sp;   // the items of one recipe

    QTableView* DBGrid1;    // names
    QTableView* DBGrid2;    // items
    QFrame* Panel1;         // the bottom strip
    QPushButton* xpButton1; // 导   出

public:
    void FormCreate();
    void DBGrid1CellClick(const QModelIndex& cell);
    void xpButton1Click();

private:
    void loadItems(const QString& name);

    store::Database& db_;
    store::RowSet& days_;
    store::RowSet& entries_;
    gui::diet::QueryGridModel* namesModel_;
    gui::diet::QueryGridModel* itemsModel_;
};

extern TForm16* Form16;
