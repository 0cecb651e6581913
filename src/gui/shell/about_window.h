#pragma once

#include "common/config.h"

#include <QDialog>

class QLabel;

namespace gui {
class ImageButton;
class Picture;
} // namespace gui

// The about window: the maker's web address and telephone over a fixed picture.
class TForm9 : public QDialog {
    Q_OBJECT
public:
    TForm9(QWidget* parent, const common::Config& config);

private:
    gui::Picture* Image1;
    QLabel* Label1;
    QLabel* Label2;
    gui::ImageButton* Image2; // 确定

public:
    void Image2Click();
};

extern TForm9* Form9;
