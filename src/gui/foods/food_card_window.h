#pragma once

#include "store/database.h"
#include "store/query.h"

#include <QDialog>

#include <array>

class QLabel;
class QLineEdit;

namespace gui {
class ImageButton;
class Picture;
} // namespace gui

// The food card: the 22 values of one food, found by its exact name, read-only, in two
// columns.
class TForm11 : public QDialog {
    Q_OBJECT
public:
    // `foodName` is the name the diet record left for the card (its lsswname).
    TForm11(QWidget* opener, store::Database& db, const QString& foodName);

private:
    store::Query ADOQuery_swcf;          // the food's row
    std::array<QLineEdit*, 22> DBEdit{}; // DBEdit1 ... DBEdit22 at [0] ... [21]

    gui::Picture* Image1;     // background
    gui::ImageButton* Image2; // 确定
    gui::ImageButton* Image3; // close mark
    QLabel* Label_source;     // says that the values come from an earlier edition

public:
    void Image2Click();
    void Image3Click();

private:
    void FormCreate(const QString& foodName);
    void layOut();

    std::array<QLabel*, 22> labels_{};
    int columnGap_ = 0; // x of the line between the columns
};

extern TForm11* Form11;
