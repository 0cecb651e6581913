#pragma once

#include <QDialog>

namespace gui {
class ImageButton;
class Picture;
} // namespace gui

// The table of adult activity levels, opened from the profile window.
class TForm2 : public QDialog {
    Q_OBJECT
public:
    explicit TForm2(QWidget* parent);

    gui::Picture* Image1;
    gui::ImageButton* Image2; // 退出

    void Image1DblClick();
    void Image2Click();
};

extern TForm2* Form2;
