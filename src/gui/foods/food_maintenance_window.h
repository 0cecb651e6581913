#pragma once

#include "common/kind_list.h"
#include "gui/window_size.h"
#include "store/database.h"

#include <QDialog>
#include <QVariantMap>

#include <array>

class QComboBox;
class QLabel;
class QLineEdit;
class QTableView;

namespace store {
class RowSet;
class RowSetModel;
} // namespace store

namespace gui {
class ImageButton;
class Picture;
} // namespace gui

// The food maintenance window: adds, changes and deletes foods of the composition table.
// One row set, the food list, feeds the grid and the form of 22 edits for its current
// row. It opens ready to take a new food.
class TForm7 : public QDialog {
    Q_OBJECT
public:
    TForm7(QWidget* opener, store::Database& db);
    ~TForm7() override;

private:
    store::RowSet* ADOQuery_swcf;        // the food list
    store::RowSetModel* DataSource_swcf; // feeds the grid
    QTableView* DBGrid1;
    std::array<QLineEdit*, 22> DBEdit{}; // DBEdit1 ... DBEdit22 at [0] ... [21]

    gui::Picture* v;          // background
    QComboBox* ComboBox1;     // kinds
    QLineEdit* Edit2;         // name or short code to search for
    gui::ImageButton* Image1; // close mark
    gui::ImageButton* Image2; // 保存
    gui::ImageButton* Image3; // 删除
    gui::ImageButton* Image4; // 取消
    gui::ImageButton* Image5; // 退出
    gui::ImageButton* Image6; // 查询
    gui::ImageButton* Image7; // opens ComboBox1

public:
    void ComboBox1Change();
    void Image1Click();
    void Image2Click();
    void Image3Click();
    void Image4Click();
    void Image5Click();
    void Image6Click();
    void Image7Click();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void FormCreate();
    void reopen(const QString& condition, const QVariantMap& params);
    void startNewRow();
    void dropChanges();
    void showRow();
    void fieldEdited(int index, const QString& text);
    void gridRowChosen(int row);
    bool numbersValid();
    bool rowAcceptable();
    void storeRow();
    void orderTabs();

    store::Database& db_;
    gui::EdgeLayout edges_;
    QList<common::FoodKind> kinds_; // the store's kinds, read at opening
    bool typed_ = false;            // the user typed into the row being added or changed
    bool applying_ = false;         // a typed value is going into the row: the form stays as typed
};

extern TForm7* Form7;
