#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace store {
class Database;
class RowSet;
} // namespace store

// Saves the diet record's current day as a named recipe, with her own recipes or in the
// shared library that every client can import from. It works on the diet window's
// entries set (the current day's entries), which it is given.
class TForm4 : public QDialog {
    Q_OBJECT
public:
    TForm4(QWidget* opener, store::Database& db, store::RowSet& entries);

private:
    QLabel* Label1;
    QLineEdit* Edit1;       // the recipe name
    QLabel* Label2;         // 保存到：
    QRadioButton* RadioButton1; // her own recipes (chosen when the window opens)
    QRadioButton* RadioButton2; // the shared library
    QPushButton* xpButton1; // 保   存

public:
    void xpButton1Click();
    void Edit1KeyPress(); // Enter in the name box

private:
    store::Database& db_;
    store::RowSet& entries_;
};

extern TForm4* Form4;
