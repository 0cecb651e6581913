#pragma once

#include "diet/recipes.h"

#include <QDialog>

class QFrame;
class QPushButton;
class QTableView;

namespace store {
class Database;
class ResultTableModel;
class RowSet;
} // namespace store

// Lists the saved recipes by name (her own, then the shared library's, marked) with the
// items of the selected one, and copies the selected recipe into the diet record's
// current day (through the diet window's sets, which it is given).
class TForm16 : public QDialog {
    Q_OBJECT
public:
    TForm16(QWidget* opener, store::Database& db, store::RowSet& days, store::RowSet& entries);

private:
    store::ResultTableModel* ADOQuery1; // the recipes; the grid's current row is the chosen one
    store::ResultTableModel* AdoQ_sp;   // the items of one recipe

    QTableView* DBGrid1;    // names
    QTableView* DBGrid2;    // items
    QFrame* Panel1;         // the bottom strip
    QPushButton* xpButton1; // 导   出

public:
    void FormCreate();
    void DBGrid1CellClick(const QModelIndex& cell);
    void xpButton1Click();

private:
    void loadItems(const diet::RecipeChoice& recipe);
    diet::RecipeChoice recipeInRow(int row) const;
    diet::RecipeChoice chosenName() const; // the recipe in the name grid's current row

    store::Database& db_;
    store::RowSet& days_;
    store::RowSet& entries_;
};

extern TForm16* Form16;
