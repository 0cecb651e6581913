#include "gui/shell/restore_window.h"

#include "common/clock.h"
#include "gui/error_guard.h"
#include "gui/message_box.h"
#include "gui/widgets/list_table.h"
#include "gui/window_opener.h"
#include "store/backup.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

gui::RestoreWindow* Restore = nullptr;

namespace gui {

namespace {

QString sizeText(qint64 bytes) {
    if (bytes < 1024 * 1024)
        return QStringLiteral("%1 KB").arg(QLocale().toString(double(bytes) / 1024.0, 'f', 1));
    return QStringLiteral("%1 MB").arg(QLocale().toString(double(bytes) / (1024.0 * 1024.0), 'f', 1));
}

} // namespace

RestoreWindow::RestoreWindow(QWidget* opener, Setup setup) : QDialog(opener), setup_(std::move(setup)) {
    setObjectName(QStringLiteral("Restore"));
    setWindowTitle(QStringLiteral("从备份恢复"));
    resize(600, 400);

    ComboStore = new QComboBox(this);
    ComboStore->setObjectName(QStringLiteral("ComboStore"));
    for (const Target& t : setup_.targets)
        ComboStore->addItem(t.title);
    if (setup_.current >= 0 && setup_.current < ComboStore->count())
        ComboStore->setCurrentIndex(setup_.current);

    GridBackups =
        gui::listTable(this, "GridBackups",
                       {QStringLiteral("备份时间"), QStringLiteral("大小"), QStringLiteral("能否完整打开")});

    ButtonRestoreCopy = new QPushButton(QStringLiteral("恢复"), this);
    ButtonRestoreCopy->setObjectName(QStringLiteral("ButtonRestoreCopy"));
    ButtonRestoreCopy->setAutoDefault(false);
    ButtonClose = new QPushButton(QStringLiteral("关闭"), this);
    ButtonClose->setObjectName(QStringLiteral("ButtonClose"));
    ButtonClose->setAutoDefault(false);
    LabelNote = new QLabel(this);
    LabelNote->setObjectName(QStringLiteral("LabelNote"));
    LabelNote->setWordWrap(true);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("数据文件："), this));
    top->addWidget(ComboStore, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ButtonRestoreCopy);
    buttons->addWidget(ButtonClose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(GridBackups, 1);
    layout->addWidget(LabelNote);
    layout->addLayout(buttons);

    connectGuarded(ComboStore, &QComboBox::currentIndexChanged, this, &RestoreWindow::reload);
    connectGuarded(ButtonRestoreCopy, &QPushButton::clicked, this, &RestoreWindow::restoreClick);
    connect(ButtonClose, &QPushButton::clicked, this, &QDialog::accept);

    reload();
    centerOnScreen(this);
}

void RestoreWindow::reload() {
    GridBackups->setRowCount(0);
    const int index = ComboStore->currentIndex();
    if (index < 0 || index >= setup_.targets.size()) {
        LabelNote->setText(QStringLiteral("没有可以恢复的数据文件。"));
        return;
    }
    const Target& target = setup_.targets[index];
    const QList<store::BackupCopy> copies =
        store::backupsOf(target.file, setup_.backupFolder, setup_.password);
    GridBackups->setRowCount(int(copies.size()));
    for (int r = 0; r < copies.size(); ++r) {
        const store::BackupCopy& c = copies[r];
        auto* made = new QTableWidgetItem(c.made.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        made->setData(Qt::UserRole, c.file);
        made->setData(Qt::UserRole + 1, c.whole);
        GridBackups->setItem(r, 0, made);
        GridBackups->setItem(r, 1, new QTableWidgetItem(sizeText(c.size)));
        GridBackups->setItem(r, 2,
                             new QTableWidgetItem(c.whole ? QStringLiteral("完整")
                                                          : QStringLiteral("无法完整打开，不能用来恢复")));
    }
    GridBackups->resizeColumnsToContents(); // each time on one line
    if (!copies.isEmpty())
        GridBackups->selectRow(0);
    LabelNote->setText(
        copies.isEmpty()
            ? QStringLiteral("%1 还没有备份。").arg(target.title)
            : QStringLiteral("恢复后，现在的数据文件不会删除，而是改名保存在 backup 文件夹中。"));
}

void RestoreWindow::restoreClick() {
    const int index = ComboStore->currentIndex();
    const int row = GridBackups->currentRow();
    if (index < 0 || index >= setup_.targets.size() || row < 0 || !GridBackups->item(row, 0)) {
        MessageBox::information(this, QStringLiteral("请先在列表中选择一个备份。"));
        return;
    }
    const Target& target = setup_.targets[index];
    const QTableWidgetItem* item = GridBackups->item(row, 0);
    if (!item->data(Qt::UserRole + 1).toBool()) {
        MessageBox::warning(this,
                            QStringLiteral("这个备份无法完整打开，不能用来恢复。请选择标明“完整”的备份。"));
        return;
    }
    if (MessageBox::question(this, QStringLiteral("用 %1 的备份替换 %2 现在的数据文件吗？\n"
                                                  "现在的数据文件会改名保存在 backup 文件夹中，不会删除。")
                                       .arg(item->text(), target.title)) != MessageBox::Answer::Yes)
        return;
    if (setup_.release)
        setup_.release();
    const QString aside = store::restoreBackup(item->data(Qt::UserRole).toString(), target.file,
                                               setup_.backupFolder, setup_.password, common::now());
    MessageBox::information(
        this, aside.isEmpty()
                  ? QStringLiteral("已用 %1 的备份恢复 %2 的数据文件。").arg(item->text(), target.title)
                  : QStringLiteral("已用 %1 的备份恢复 %2 的数据文件。原来的文件保存为 %3。")
                        .arg(item->text(), target.title, QDir::toNativeSeparators(aside)));
    reload();
}

} // namespace gui
