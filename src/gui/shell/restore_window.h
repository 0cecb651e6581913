#pragma once

#include <QDialog>
#include <QList>

#include <functional>

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace gui {

// 从备份恢复: the copies of one store (the shared one or a client's), newest first, with
// the day they were made, their size and whether they open whole; 恢复 puts the chosen copy
// in the store's place and keeps the file it replaces beside the backups. The files and
// the checks are the store layer's; the window only lists and asks.
class RestoreWindow : public QDialog {
    Q_OBJECT
public:
    struct Target {
        QString title; // as the user knows the store: 共享数据 or her name
        QString file;
    };
    struct Setup {
        QList<Target> targets;
        int current = 0;
        QString backupFolder;
        QString password;
        // Lets go of every connection to the stores before one is replaced; they open
        // again with the next statement.
        std::function<void()> release;
    };
    RestoreWindow(QWidget* opener, Setup setup);

    void reload();
    void restoreClick();

private:
    QComboBox* ComboStore;
    QTableWidget* GridBackups;
    QPushButton* ButtonRestoreCopy;
    QPushButton* ButtonClose;
    QLabel* LabelNote;
    Setup setup_;
};

} // namespace gui

extern gui::RestoreWindow* Restore;
