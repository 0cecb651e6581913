#include "gui/clients/client_list_window.h"

#include "common/pinyin.h"
#include "gui/error_guard.h"
#include "gui/message_box.h"
#include "gui/shell/password_window.h"
#include "gui/widgets/list_table.h"
#include "gui/window_opener.h"
#include "store/clients.h"
#include "store/schema.h"

#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableWidget>
#include <QVBoxLayout>

gui::ClientListWindow* ClientList = nullptr;

namespace gui {

namespace {

QString& nextFile() {
    static QString file;
    return file;
}

std::function<void(const QString&)>& backupOpener() {
    static std::function<void(const QString&)> opener;
    return opener;
}

std::function<QString(bool)>& fileAsker() {
    static std::function<QString(bool)> asker;
    return asker;
}

// 孕周 for a pregnant woman, 产后 (weeks since the birth) for a mother.
QString weekText(const store::ClientEntry& e) {
    using store::schema::Stage;
    if (e.stage == store::schema::storedText(Stage::Pregnant))
        return e.pregnancyWeek > 0 ? QStringLiteral("孕 %1 周").arg(e.pregnancyWeek) : QString();
    if (e.stage == store::schema::storedText(Stage::Lactating)) {
        const QDate birth = QDate::fromString(e.dueDate, QStringLiteral("yyyy-MM-dd"));
        if (birth.isValid() && birth <= QDate::currentDate())
            return QStringLiteral("产后 %1 周").arg(birth.daysTo(QDate::currentDate()) / 7);
    }
    return {};
}

// What an import did not take from the file, one line each kind.
QString leftOutText(const QList<store::LeftOut>& leftOut) {
    using Kind = store::LeftOut::Kind;
    const QList<QPair<Kind, QString>> kinds{{Kind::Table, QStringLiteral("其他数据表")},
                                            {Kind::Column, QStringLiteral("多余的数据列")},
                                            {Kind::View, QStringLiteral("视图")},
                                            {Kind::Trigger, QStringLiteral("触发器")},
                                            {Kind::Index, QStringLiteral("索引")}};
    QStringList lines;
    for (const auto& [kind, word] : kinds) {
        QStringList names;
        for (const store::LeftOut& l : leftOut)
            if (l.kind == kind)
                names << l.name;
        if (!names.isEmpty())
            lines << QStringLiteral("%1：%2").arg(word, names.join(QStringLiteral("、")));
    }
    return lines.join(QLatin1Char('\n'));
}

// The store layer's refusals are the user's to read; a store fault goes to the guard.
template <class Work> void asking(QWidget* parent, Work&& work) {
    guarded(parent, [&] {
        try {
            work();
        } catch (const store::ClientError& e) {
            MessageBox::warning(parent, describeClientError(e));
        }
    });
}

} // namespace

void ClientListWindow::setNextFile(const QString& file) {
    nextFile() = file;
}

void ClientListWindow::setBackupOpener(std::function<void(const QString& file)> opener) {
    backupOpener() = std::move(opener);
}

void ClientListWindow::backupsClick() {
    if (!backupOpener())
        return;
    const QString id = selectedId();
    backupOpener()(id.isEmpty() ? QString()
                                : QDir(clients_.clientsFolder()).filePath(id + QStringLiteral(".dbz")));
    reload();
}

void ClientListWindow::setFileAsker(std::function<QString(bool save)> asker) {
    fileAsker() = std::move(asker);
}

ClientListWindow::ClientListWindow(QWidget* opener, store::ClientStores& clients,
                                   std::function<void(const QString&)> openClient)
    : QDialog(opener), clients_(clients), openClient_(std::move(openClient)) {
    setObjectName(QStringLiteral("ClientList"));
    setWindowTitle(QStringLiteral("客户管理"));
    resize(720, 460);

    EditFilter = new QLineEdit(this);
    EditFilter->setObjectName(QStringLiteral("EditFilter"));
    EditFilter->setPlaceholderText(QStringLiteral("输入姓名或简码查找"));
    EditName = new QLineEdit(this);
    EditName->setObjectName(QStringLiteral("EditName"));
    EditName->setPlaceholderText(QStringLiteral("新建或重命名时的姓名"));

    GridClients = gui::listTable(this, "GridClients",
                                 {QStringLiteral("姓名"), QStringLiteral("阶段"), QStringLiteral("孕周/产后"),
                                  QStringLiteral("最近记录日期")});
    GridClients->installEventFilter(this);

    auto button = [this](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        return b;
    };
    ButtonNew = button("ButtonNew", QStringLiteral("新建"));
    ButtonOpen = button("ButtonOpen", QStringLiteral("打开"));
    ButtonRename = button("ButtonRename", QStringLiteral("重命名"));
    ButtonExport = button("ButtonExport", QStringLiteral("导出"));
    ButtonImport = button("ButtonImport", QStringLiteral("导入"));
    ButtonDelete = button("ButtonDelete", QStringLiteral("删除"));
    ButtonRestore = button("ButtonRestore", QStringLiteral("恢复已删除"));
    ButtonBackups = button("ButtonBackups", QStringLiteral("从备份恢复"));
    LabelCurrent = new QLabel(this);
    LabelCurrent->setObjectName(QStringLiteral("LabelCurrent"));

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("查找："), this));
    top->addWidget(EditFilter, 1);
    top->addSpacing(16);
    top->addWidget(new QLabel(QStringLiteral("姓名："), this));
    top->addWidget(EditName, 1);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {ButtonNew, ButtonOpen, ButtonRename, ButtonExport, ButtonImport, ButtonDelete,
                           ButtonRestore, ButtonBackups})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(GridClients, 1);
    layout->addLayout(buttons);
    layout->addWidget(LabelCurrent);

    connect(EditFilter, &QLineEdit::textChanged, this, [this] { applyFilter(); });
    connectGuarded(ButtonNew, &QPushButton::clicked, this, &ClientListWindow::newClick);
    connectGuarded(ButtonOpen, &QPushButton::clicked, this, &ClientListWindow::openClick);
    connectGuarded(ButtonRename, &QPushButton::clicked, this, &ClientListWindow::renameClick);
    connectGuarded(ButtonExport, &QPushButton::clicked, this, &ClientListWindow::exportClick);
    connectGuarded(ButtonImport, &QPushButton::clicked, this, &ClientListWindow::importClick);
    connectGuarded(ButtonDelete, &QPushButton::clicked, this, &ClientListWindow::deleteClick);
    connectGuarded(ButtonRestore, &QPushButton::clicked, this, &ClientListWindow::restoreClick);
    connectGuarded(ButtonBackups, &QPushButton::clicked, this, &ClientListWindow::backupsClick);
    connectGuarded(GridClients, &QTableWidget::cellDoubleClicked, this, &ClientListWindow::openClick);

    reload();
    centerOnScreen(this);
}

bool ClientListWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == GridClients && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            guarded(this, [this] { openClick(); });
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void ClientListWindow::reload() {
    const QString keep = selectedId();
    const QList<store::ClientEntry> entries = clients_.list();
    GridClients->setRowCount(0);
    GridClients->setRowCount(int(entries.size()));
    for (int r = 0; r < entries.size(); ++r) {
        const store::ClientEntry& e = entries[r];
        // A name emptied by 清除 in her profile is no store that failed to open.
        auto* name = new QTableWidgetItem(!e.name.isEmpty() ? e.name
                                          : e.readable      ? QStringLiteral("（未填写姓名）")
                                                            : QStringLiteral("（无法读取）"));
        name->setData(Qt::UserRole, e.id);
        name->setData(Qt::UserRole + 1, common::pinyinInitials(e.name));
        GridClients->setItem(r, 0, name);
        GridClients->setItem(r, 1, new QTableWidgetItem(e.stage));
        GridClients->setItem(r, 2, new QTableWidgetItem(weekText(e)));
        GridClients->setItem(r, 3,
                             new QTableWidgetItem(e.lastChanged.toString(QStringLiteral("yyyy-MM-dd"))));
    }
    // Told by her store, not by her name: a client whose name was emptied is still the one open.
    const QString current = clients_.currentName().trimmed();
    LabelCurrent->setText(clients_.currentId().isEmpty()
                              ? QStringLiteral("当前：默认记录")
                              : QStringLiteral("当前客户：%1")
                                    .arg(current.isEmpty() ? QStringLiteral("（未填写姓名）") : current));
    applyFilter();
    // The row kept from before, else the client open now.
    selectId(keep.isEmpty() ? clients_.currentId() : keep);
}

void ClientListWindow::applyFilter() {
    const QString text = EditFilter->text().trimmed();
    for (int r = 0; r < GridClients->rowCount(); ++r) {
        const QTableWidgetItem* item = GridClients->item(r, 0);
        const bool shown = text.isEmpty() || item->text().contains(text, Qt::CaseInsensitive) ||
                           item->data(Qt::UserRole + 1).toString().startsWith(text, Qt::CaseInsensitive);
        GridClients->setRowHidden(r, !shown);
    }
    if (selectedId().isEmpty() || GridClients->isRowHidden(GridClients->currentRow())) {
        for (int r = 0; r < GridClients->rowCount(); ++r)
            if (!GridClients->isRowHidden(r)) {
                GridClients->selectRow(r);
                return;
            }
        GridClients->clearSelection();
        GridClients->setCurrentCell(-1, -1);
    }
}

QString ClientListWindow::selectedId() const {
    const int r = GridClients->currentRow();
    if (r < 0 || GridClients->isRowHidden(r) || !GridClients->item(r, 0))
        return {};
    return GridClients->item(r, 0)->data(Qt::UserRole).toString();
}

QString ClientListWindow::selectedName() const {
    const int r = GridClients->currentRow();
    return r < 0 || !GridClients->item(r, 0) ? QString() : GridClients->item(r, 0)->text();
}

void ClientListWindow::selectId(const QString& id) {
    for (int r = 0; r < GridClients->rowCount(); ++r)
        if (GridClients->item(r, 0)->data(Qt::UserRole).toString() == id && !GridClients->isRowHidden(r)) {
            GridClients->selectRow(r);
            return;
        }
}

QString ClientListWindow::askFile(bool save, const QString& suggested) {
    if (!nextFile().isEmpty())
        return std::exchange(nextFile(), QString());
    if (fileAsker())
        return fileAsker()(save);
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString filter = QStringLiteral("客户数据文件 (*.dbz)");
    return save ? QFileDialog::getSaveFileName(this, QStringLiteral("导出客户"),
                                               folder + QLatin1Char('/') + suggested, filter)
                : QFileDialog::getOpenFileName(this, QStringLiteral("导入客户"), folder, filter);
}

void ClientListWindow::newClick() {
    asking(this, [this] {
        bool keep = false;
        // The very first client may take over the record kept so far.
        if (!clients_.hasClients())
            keep = MessageBox::question(
                       this, QStringLiteral("这是第一位客户。是否把目前的记录（个人信息、膳食记录、"
                                            "食谱和分析结果）作为她的记录？")) == MessageBox::Answer::Yes;
        const store::ClientEntry e = clients_.create(EditName->text(), keep);
        EditName->clear();
        EditFilter->clear();
        reload();
        selectId(e.id);
    });
}

void ClientListWindow::openClick() {
    const QString id = selectedId();
    if (id.isEmpty())
        return;
    asking(this, [this, id] {
        openClient_(id);
        accept();
    });
}

void ClientListWindow::renameClick() {
    const QString id = selectedId();
    if (id.isEmpty())
        return;
    asking(this, [this, id] {
        clients_.rename(id, EditName->text());
        EditName->clear();
        reload();
        selectId(id);
    });
}

void ClientListWindow::exportClick() {
    const QString id = selectedId();
    if (id.isEmpty())
        return;
    const QString file = askFile(true, store::exportFileName(selectedName()));
    if (file.isEmpty())
        return;
    // The file leaves the computer: it opens only with a password of its own, told apart.
    const QString transfer = askTransferPassword(this, true);
    if (transfer.isEmpty())
        return;
    asking(this, [&] {
        clients_.exportTo(id, file, transfer);
        MessageBox::information(
            this,
            QStringLiteral("已导出到 %1。请把传送密码另行告诉对方，对方用“导入”并输入传送密码即可接收。")
                .arg(file));
    });
}

void ClientListWindow::importClick() {
    const QString file = askFile(false, {});
    if (file.isEmpty())
        return;
    const QString transfer = askTransferPassword(this, false);
    if (transfer.isEmpty())
        return;
    asking(this, [&] {
        // A name in use is never overwritten: the name box gives another.
        QString name = EditName->text().trimmed();
        try {
            QList<store::LeftOut> leftOut;
            const store::ClientEntry e = clients_.importFrom(file, name, transfer, &leftOut);
            EditName->clear();
            // Shown and chosen whatever the list was narrowed to, as a new client is.
            EditFilter->clear();
            reload();
            selectId(e.id);
            // Only her rows are taken; what else the file held is named, so that nothing is
            // dropped without a word.
            if (!leftOut.isEmpty())
                MessageBox::information(this,
                                        QStringLiteral("已导入客户“%1”。文件中的以下内容不属于客户记录，"
                                                       "没有导入：\n%2")
                                            .arg(e.name, leftOutText(leftOut)));
        } catch (const store::ClientError& e) {
            if (e.kind() != store::ClientError::Kind::NameTaken)
                throw;
            MessageBox::warning(this, describeClientError(e) +
                                          QStringLiteral("请在“姓名”框中填写新的姓名后再导入。"));
            EditName->setFocus();
        }
    });
}

void ClientListWindow::deleteClick() {
    const QString id = selectedId();
    if (id.isEmpty())
        return;
    if (MessageBox::question(this, QStringLiteral("删除客户“%1”？她的记录会移到已删除的客户中，可以恢复。")
                                       .arg(selectedName())) != MessageBox::Answer::Yes)
        return;
    asking(this, [&] {
        clients_.remove(id);
        reload();
    });
}

void ClientListWindow::restoreClick() {
    asking(this, [this] {
        const QList<store::DeletedClient> gone = clients_.deleted();
        if (gone.isEmpty()) {
            MessageBox::information(this, QStringLiteral("没有已删除的客户。"));
            return;
        }
        // The most recently deleted first; each is offered in turn.
        for (auto it = gone.cbegin(); it != gone.cend(); ++it) {
            if (MessageBox::question(this, QStringLiteral("恢复 %1 删除的客户“%2”？")
                                               .arg(it->deletedOn.toString(QStringLiteral("yyyy-MM-dd")),
                                                    it->name)) == MessageBox::Answer::Yes) {
                const store::ClientEntry e = clients_.restore(it->key);
                reload();
                selectId(e.id);
                return;
            }
        }
    });
}

} // namespace gui
