#pragma once

#include "common/config.h"

#include <QDialog>

#include <functional>

class QLabel;
class QPushButton;

namespace gui {
class ImageButton;
class Picture;
} // namespace gui

// The about window: the maker's web address and telephone over a fixed picture, whether
// the data still uses the password every copy ships with, and 设置密码 (`setPassword`).
class TForm9 : public QDialog {
    Q_OBJECT
public:
    TForm9(QWidget* parent, const common::Config& config, std::function<bool()> setPassword = {});

private:
    gui::Picture* Image1;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* LabelDefaultPassword; // 数据正在使用默认密码
    QPushButton* ButtonSetPassword;
    std::function<bool()> setPassword_; // whether it was changed
    gui::ImageButton* Image2;           // 确定

public:
    void Image2Click();
    void setPasswordClick();
};

extern TForm9* Form9;
