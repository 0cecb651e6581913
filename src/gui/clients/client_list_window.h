#pragma once

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace store {
class ClientStores;
}

namespace gui {

// The dietitian's clients: a list to filter as she types (by name or its 简码), and the
// acts on one client. Opening a client is the main window's work (given as `openClient`);
// everything else goes through the store layer, which alone knows where the files are.
class ClientListWindow : public QDialog {
    Q_OBJECT
public:
    ClientListWindow(QWidget* opener, store::ClientStores& clients,
                     std::function<void(const QString& id)> openClient);

private:
    QLineEdit* EditFilter;
    QLineEdit* EditName; // the name for 新建 and 重命名
    QTableWidget* GridClients;
    QPushButton* ButtonNew;
    QPushButton* ButtonOpen;
    QPushButton* ButtonRename;
    QPushButton* ButtonExport;
    QPushButton* ButtonImport;
    QPushButton* ButtonDelete;
    QPushButton* ButtonRestore;
    QPushButton* ButtonBackups; // 从备份恢复: the selected client's store, else the shared one
    QLabel* LabelCurrent;

public:
    // The file the next 导出 / 导入 uses instead of asking (tests); empty: ask.
    static void setNextFile(const QString& file);
    // Answers every 导出 / 导入 instead of the file dialog (the window fuzzer); empty: ask.
    static void setFileAsker(std::function<QString(bool save)> asker);
    // Opens 从备份恢复 for a store file (the main window's work); empty: the button does nothing.
    static void setBackupOpener(std::function<void(const QString& file)> opener);

    void reload();
    void applyFilter();
    void newClick();
    void openClick();
    void renameClick();
    void exportClick();
    void importClick();
    void deleteClick();
    void restoreClick();
    void backupsClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString selectedId() const;
    QString selectedName() const;
    QString askFile(bool save, const QString& suggested);
    void selectId(const QString& id);

    store::ClientStores& clients_;
    std::function<void(const QString&)> openClient_;
};

} // namespace gui

extern gui::ClientListWindow* ClientList;
