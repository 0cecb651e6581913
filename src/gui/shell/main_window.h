#pragma once

#include "common/config.h"
#include "store/clients.h"
#include "store/database.h"

#include <QWidget>

#include <QThread>

#include <atomic>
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

    // Run once when the window is first on screen: opens the store and makes the
    // automatic backup copy on a thread of their own (the key derivation and the copy
    // take long enough to freeze the window), and tells about unusable settings lines
    // meanwhile. The store's faults are told when that work ends, after the settings.
    void startUpChecks();
    // Waits for the start-up work if it still runs and tells its faults, once. Whatever
    // uses the connection calls it first: until then the connection is that work's.
    void finishStartUp();
    bool startUpRunning() const { return startUpWork_ && !startUpDone_; }
    bool startUpDone() const { return startUpDone_; }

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
    void reportStartUp();

    common::Config config_;
    std::unique_ptr<store::ClientStores> clients_;
    bool storeGiven_ = false; // nurelle --store: no client list at start
    // The start-up work and what it found; its faults are told on the GUI thread.
    std::unique_ptr<QThread> startUpWork_;
    std::optional<store::Error> openFailure_;
    std::optional<store::Error> backupFailure_;
    std::atomic<bool> startUpDone_ = false;
    bool startUpReported_ = false;
    bool settingsBoxShowing_ = false;
};

extern TForm1* Form1;
