#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace store {
class Database;
class RowSet;
} // namespace store

// Saves the diet record's current day as a named recipe. It works on the diet window's
// entries set (the current day's entries), which it is given.
class TForm4 : public QDialog {
    Q_OBJECT
public:
    TForm4(QWidget* opener, store::Database& db, store::RowSet& entries);

private:
    QLabel* Label1;
    QLineEdit* Edit1;       // the recipe name
    QPushButton* xpButton1; // 保   存

public:
    void xpButton1Click();
    void Edit1KeyPress(); // Enter in the name box

private:
    store::Database& db_;
    store::RowSet& entries_;
};

extern TForm4* Form4;
