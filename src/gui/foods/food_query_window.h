#pragma once

#include "gui/window_size.h"
#include "store/database.h"

#include <QDialog>
#include <QVariantMap>

class QComboBox;
class QLabel;
class QLineEdit;
class QTableView;

namespace store {
class ResultTableModel;
} // namespace store

namespace gui {
class ImageButton;
class Picture;
} // namespace gui

// The food query window: looks through the food composition table by kind, by part of a
// name or short code, or by one nutrient compared with a number. A double-click hands the
// chosen food's name back into the food-name box of the window that opened it.
class TForm15 : public QDialog {
    Q_OBJECT
public:
    // `foodNameBox` is the opener's food-name box; the hand-back sets its text and
    // nothing else. It may be null, in which case nothing is handed back.
    TForm15(QWidget* opener, store::Database& db, QComboBox* foodNameBox);

private:
    store::ResultTableModel* ADOQuery_swcf; // the food list, which the grid shows
    QTableView* DBGrid1;
    QLabel* Label_count; // how many foods the list holds

    gui::Picture* Image1;      // background
    QComboBox* ComboBox1;      // kinds
    QLineEdit* Edit1;          // name or short code
    QComboBox* ComboBox2;      // nutrients
    QComboBox* ComboBox3;      // operators
    QLineEdit* Edit2;          // the number to compare with
    gui::ImageButton* Image2;  // 全部
    gui::ImageButton* Image3;  // 取消
    gui::ImageButton* Image4;  // 退出
    gui::ImageButton* Image5;  // kind magnifier
    gui::ImageButton* Image6;  // name magnifier
    gui::ImageButton* Image7;  // nutrient magnifier
    gui::ImageButton* Image8;  // close mark
    gui::ImageButton* Image9;  // opens ComboBox1
    gui::ImageButton* Image10; // opens ComboBox2
    gui::ImageButton* Image11; // opens ComboBox3

public:
    void Image2Click();
    void Image3Click();
    void Image4Click();
    void Image5Click();
    void Image6Click();
    void Image7Click();
    void Image8Click();
    void Image9Click();
    void Image10Click();
    void Image11Click();
    void DBGrid1DblClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void FormCreate();
    void openFoodList(const QString& condition, const QVariantMap& params);
    void orderTabs();
    void fitColumns();

    store::Database& db_;
    QComboBox* foodNameBox_;
    gui::EdgeLayout edges_;
};

extern TForm15* Form15;
