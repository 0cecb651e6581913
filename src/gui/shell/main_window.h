#pragma once

#include "common/config.h"
#include "store/database.h"

#include <QWidget>

#include <functional>

namespace gui {
class ImageButton;
class Picture;
} // namespace gui

// The main window: six image buttons over a background picture. It owns the one
// connection to the data store, which every window it opens works through; the
// connection opens on the first statement, not here.
class TForm1 : public QWidget {
    Q_OBJECT
public:
    explicit TForm1(const common::Config& config, QWidget* parent = nullptr);

    // The connection of every window.
    store::Database ADOConnection1;

    gui::Picture* Image1;
    gui::ImageButton* Image8;  // 个人信息 体格评价
    gui::ImageButton* Image9;  // 食谱信息管理
    gui::ImageButton* Image10; // 食物成分管理
    gui::ImageButton* Image11; // 推荐食谱
    gui::ImageButton* Image12; // 系统信息
    gui::ImageButton* Image13; // 退出

    void Image8Click();
    void Image9Click();
    void Image10Click();
    void Image11Click();
    void Image12Click();
    void Image13Click();

    // Run once when the window is first on screen: tells about unusable settings lines,
    // opens the store and makes the automatic backup copy.
    void startUpChecks();

    // What closing the main window does: end the process. Tests replace it.
    static void setProcessEnd(std::function<void()> end);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void FormCloseQuery();

    common::Config config_;
};

extern TForm1* Form1;
