#pragma once

#include "common/config.h"
#include "store/clients.h"
#include "store/database.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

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
    ~TForm1() override;

private:
    // The connection of every window.
    store::Database ADOConnection1;

    gui::Picture* Image1;
    gui::ImageButton* Image8;  // 个人信息 体格评价
    gui::ImageButton* Image9;  // 食谱信息管理
    gui::ImageButton* Image10; // 食物成分管理
    gui::ImageButton* Image11; // 推荐食谱
    gui::ImageButton* Image12; // 系统信息
    gui::ImageButton* Image13; // 退出
    gui::ImageButton* Image14; // 客户管理
    gui::ImageButton* Image15; // 帮助
    gui::ImageButton* VisitsButton; // 随访记录

public:
    // The clients of the data folder, worked on through the connection.
    store::ClientStores& clients() { return *clients_; }
    // Closes every window but this one and works on her store from now on ("" for the
    // default record).
    void openClient(const QString& id);

    void Image8Click();
    void Image9Click();
    void Image10Click();
    void Image11Click();
    void Image12Click();
    void Image13Click();
    void Image14Click();
    void Image15Click();

    // 设置密码 (from 系统信息): every store and backup of the data folder under a new key.
    // Returns whether it was changed.
    bool setPassword();
    void VisitsButtonClick();

    // Opens the store and makes the automatic backup copy, once, on the calling (GUI)
    // thread. A missing, damaged or wrongly keyed store is found now rather than in the
    // middle of the first window's work; what it finds is told by startUpChecks. The
    // application calls it while the splash is on screen, after the splash's first paint,
    // so that the key derivation and the copy do not hold up the main window.
    void openStoreAndBackUp();
    bool startUpDone() const { return startUpDone_; }
    // Run once when the main window is first on screen: makes the start-up work if it has
    // not been made yet, then tells about unusable settings lines and the store's faults,
    // in that order, and offers the client list to a dietitian who has clients.
    void startUpChecks();

    // Works on this store file instead of the data folder's, with the data folder's store
    // attached for the shared food table (unless it is that very file). Before start-up.
    void useStoreFile(const QString& file);
    // 从备份恢复 for this store file (the shared store, a client's, the --store file),
    // with the data folder's other stores to choose from.
    void openRestore(const QString& file);
    // Asks whether to restore a store that was found damaged.
    void offerRestore(QWidget* parent, const QString& file);

    // The configured caption, followed by the open client's name.
    void updateCaption();

    // Writes the store file back if it was removed while the program ran (see
    // store::Database::writeBackIfRemoved); a failure is told. Returns false then.
    bool keepStoreFile();

    // What closing the main window does: end the process. Tests replace it.
    static void setProcessEnd(std::function<void()> end);

protected:
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void FormCloseQuery();

    common::Config config_;
    std::unique_ptr<store::ClientStores> clients_;
    bool storeGiven_ = false; // nurelle --store: no client list at start
    // What the start-up work found, told by startUpChecks.
    std::optional<store::Error> openFailure_;
    std::optional<store::Error> backupFailure_;
    bool startUpDone_ = false;
    bool startUpChecked_ = false;
};

extern TForm1* Form1;
