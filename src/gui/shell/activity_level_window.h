#pragma once

#include <QDialog>
#include <QRect>
#include <QStringList>

namespace gui {
class ImageButton;
class Picture;
} // namespace gui

// The table of adult activity levels, opened from the profile window.
class TForm2 : public QDialog {
    Q_OBJECT
public:
    explicit TForm2(QWidget* parent);

private:
    gui::Picture* Image1;
    gui::ImageButton* Image2; // 退出

public:
    void Image1DblClick();
    void Image2Click();

    // What the table picture draws, for checking it: the table's outline, and the lines of
    // one row's examples of work with the width they must fit in.
    static QRect tableRect();
    static QStringList workLines(int row);
    static int workTextWidth();
};

extern TForm2* Form2;
