#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;

namespace store {
class Database;
class RowSet;
} // namespace store

// Copies a saved recipe into the diet record's current day. It is given the diet
// window's days set (for the current day) and entries set (to append to, so that the
// entries show at once).
class TForm10 : public QDialog {
    Q_OBJECT
public:
    TForm10(QWidget* opener, store::Database& db, store::RowSet& days, store::RowSet& entries);

private:
    QLabel* Label1;
    QComboBox* ComboBox1;   // the recipe names
    QPushButton* xpButton1; // 导   出

public:
    void FormCreate();
    void xpButton1Click();

private:
    store::Database& db_;
    store::RowSet& days_;
    store::RowSet& entries_;
};

extern TForm10* Form10;
