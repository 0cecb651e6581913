#include "gui/shell/main_window.h"
#include "gui/visits/visit_window.h"

#include "common/clock.h"
#include "common/paths.h"
#include "gui/clients/client_list_window.h"
#include "gui/diet/diet_record_window.h"
#include "gui/error_guard.h"
#include "gui/foods/food_maintenance_window.h"
#include "gui/message_box.h"
#include "gui/profile/profile_window.h"
#include "gui/recipes/recipe_pictures_window.h"
#include "gui/settings_words.h"
#include "gui/shell/about_window.h"
#include "gui/shell/password_window.h"
#include "gui/shell/help_window.h"
#include "gui/shell/restore_window.h"
#include "gui/theme.h"
#include "gui/widgets/button_table.h"
#include "gui/widgets/picture.h"
#include "gui/window_opener.h"
#include "profile/profile_store.h"
#include "store/backup.h"
#include "store/error.h"
#include "store/key_change.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QTimer>

TForm1* Form1 = nullptr;

namespace {

std::function<void()>& processEnd() {
    static std::function<void()> end = [] { QApplication::exit(0); };
    return end;
}

// Positions, sizes and tops as the window has always had them. Image12 and Image13 go
// back to 344 and 469, not to where they first stand.
constexpr gui::ButtonPlace kButtons[] = {
    {"Image8", "个人信息 体格评价(&P)", 73, 161, 182, 82, 158, 161},
    {"Image9", "食谱信息管理(&D)", 332, 165, 213, 43, 162, 165},
    {"Image10", "食物成分管理(&F)", 204, 253, 217, 43, 250, 253},
    {"Image11", "推荐食谱(&R)", 72, 344, 144, 42, 341, 344},
    {"Image12", "系统信息(&I)", 379, 343, 144, 41, 341, 344},
    {"Image13", "退出(&X)", 660, 471, 104, 54, 466, 469},
    // Added later, in free space to the right, so the buttons above keep their places.
    {"Image14", "客户管理(&K)", 600, 165, 160, 43, 162, 165},
    {"VisitsButton", "随访记录(&V)", 600, 253, 160, 43, 250, 253},
    {"Image15", "帮助(&H)", 600, 344, 160, 43, 341, 344},
};

void drawMainBackground(QPainter& p, const QRect& r) {
    using namespace gui::theme;
    p.setPen(kRose);
    p.setFont(font(34, true));
    p.drawText(QRect(60, 36, r.width() - 120, 50), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Nurelle"));
    p.setFont(font(20));
    p.setPen(kText);
    p.drawText(QRect(60, 86, r.width() - 120, 34), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("育龄 · 孕期 · 哺乳期妇女膳食营养分析"));
    p.setPen(QPen(kRoseLight, 2));
    p.drawLine(60, 128, r.width() - 60, 128);

    // Soft circles on the right, the calm mark of the program.
    p.setPen(Qt::NoPen);
    QColor mint = kMint;
    mint.setAlpha(40);
    QColor rose = kRoseLight;
    rose.setAlpha(45);
    p.setBrush(rose);
    p.drawEllipse(QPointF(700, 250), 110, 110);
    p.setBrush(mint);
    p.drawEllipse(QPointF(620, 330), 80, 80);

    p.setPen(kText);
    p.setFont(font(12));
    p.drawText(QRect(60, r.height() - 40, 520, 24), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("食物成分数据：中国食物成分表 标准版 第6版"));
}

} // namespace

TForm1::TForm1(const common::Config& config, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint |
                          Qt::WindowTitleHint | Qt::WindowSystemMenuHint),
      ADOConnection1(common::storePath(), config.value(common::Config::Key::StorePassword)), config_(config) {
    // FormCreate
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(config_.value(common::Config::Key::MainCaption));
    setFixedSize(843, 530);
    gui::centerOnScreen(this);

    Image1 = new gui::Picture(this, drawMainBackground);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(rect());

    const QList<gui::ImageButton*> buttons = gui::placeButtons(
        this, kButtons,
        {&Image8, &Image9, &Image10, &Image11, &Image12, &Image13, &Image14, &VisitsButton, &Image15});
    // In the order of a day's work: the client, her profile, her diet, her visits, the tables,
    // then the rest.
    const QList<QWidget*> tabOrder{Image14, Image8, Image9,  VisitsButton, Image10,
                                   Image11, Image12, Image15, Image13};
    for (qsizetype i = 1; i < tabOrder.size(); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);
    Image1->restoresOnMouseMove(buttons);

    gui::connectGuarded(Image8, &gui::ImageButton::clicked, this, &TForm1::Image8Click);
    gui::connectGuarded(Image9, &gui::ImageButton::clicked, this, &TForm1::Image9Click);
    gui::connectGuarded(Image10, &gui::ImageButton::clicked, this, &TForm1::Image10Click);
    gui::connectGuarded(Image11, &gui::ImageButton::clicked, this, &TForm1::Image11Click);
    gui::connectGuarded(Image12, &gui::ImageButton::clicked, this, &TForm1::Image12Click);
    gui::connectGuarded(Image13, &gui::ImageButton::clicked, this, &TForm1::Image13Click);
    gui::connectGuarded(Image14, &gui::ImageButton::clicked, this, &TForm1::Image14Click);
    gui::connectGuarded(Image15, &gui::ImageButton::clicked, this, &TForm1::Image15Click);
    // F1 opens the guide over whichever window has the keyboard.
    gui::installHelpKey(this);
    gui::connectGuarded(VisitsButton, &gui::ImageButton::clicked, this, &TForm1::VisitsButtonClick);

    clients_ = std::make_unique<store::ClientStores>(ADOConnection1, common::dataDir(), common::storePath(),
                                                     config_.value(common::Config::Key::StorePassword));
    gui::setDamagedStoreHandler([this](QWidget* over, const QString& file) { offerRestore(over, file); });
    gui::ClientListWindow::setBackupOpener(
        [this](const QString& file) { openRestore(file.isEmpty() ? common::storePath() : file); });
}

TForm1::~TForm1() {
    gui::setDamagedStoreHandler({});
    gui::ClientListWindow::setBackupOpener({});
}

void TForm1::openStoreAndBackUp() {
    if (startUpDone_)
        return;
    startUpDone_ = true;
    try {
        ADOConnection1.handle();
        try {
            store::backupStores(ADOConnection1, QDir(common::dataDir()).filePath(QStringLiteral("backup")),
                                common::now());
        } catch (const store::Error& e) {
            backupFailure_ = e;
        }
    } catch (const store::Error& e) {
        openFailure_ = e;
    }
}

void TForm1::startUpChecks() {
    if (startUpChecked_)
        return;
    startUpChecked_ = true;
    openStoreAndBackUp();

    // Settings lines that were not used are told once, first.
    if (!config_.warnings().isEmpty())
        gui::MessageBox::warning(this, gui::settingsWarningText(config_));
    if (openFailure_) {
        gui::showStoreError(this, *openFailure_);
        return;
    }
    gui::guarded(this, [this] { updateCaption(); });
    if (backupFailure_ && backupFailure_->kind() == store::Error::Kind::Corrupt)
        gui::showStoreError(this, *backupFailure_);
    else if (backupFailure_)
        gui::MessageBox::error(this,
                               QStringLiteral("启动时的自动备份未能完成，这次没有新的备份。程序照常运行，"
                                              "已保存的记录不受影响。请检查数据文件夹中的 backup 文件夹"
                                              "是否可以写入、磁盘空间是否充足。"),
                               {}, QStringLiteral("数据库信息：%1").arg(backupFailure_->message()));
    // A dietitian with clients starts on her list, unless a store was named or a window is
    // already open.
    gui::guarded(this, [this] {
        if (!storeGiven_ && !QApplication::activeModalWidget() && clients_->hasClients())
            QTimer::singleShot(0, this, [this] {
                if (!QApplication::activeModalWidget())
                    gui::guarded(this, [this] { Image14Click(); });
            });
    });
}

void TForm1::useStoreFile(const QString& file) {
    const QString shared = common::storePath();
    const bool isShared = QFileInfo(file).canonicalFilePath() == QFileInfo(shared).canonicalFilePath();
    ADOConnection1.setPaths(file, isShared ? QString() : shared);
    storeGiven_ = true;
}

void TForm1::openClient(const QString& id) {
    // Nothing may go on working on the store being left.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != this && w != ClientList && w->isVisible())
            w->close();
    clients_->open(id);
    updateCaption();
    // Her store is copied as it was found, as the store of a start is: a store that
    // changed since its last copy gets a new one.
    try {
        store::backupStore(ADOConnection1, QDir(common::dataDir()).filePath(QStringLiteral("backup")),
                           common::now());
    } catch (const store::Error& e) {
        if (e.kind() == store::Error::Kind::Corrupt) {
            gui::showStoreError(this, e);
            return;
        }
        gui::MessageBox::error(
            this,
            QStringLiteral("打开客户时的自动备份未能完成。程序照常运行，已保存的记录不受影响。"
                           "请检查数据文件夹中的 backup 文件夹是否可以写入、磁盘空间是否充足。"),
            {}, QStringLiteral("数据库信息：%1").arg(gui::storeSentence(e)));
    }
}

void TForm1::updateCaption() {
    QString caption = config_.value(common::Config::Key::MainCaption);
    // The default client (the shared store alone) is named by nothing, as ever.
    if (!ADOConnection1.sharedPath().isEmpty() && ADOConnection1.isOpen()) {
        const QString name = profile::storedName(ADOConnection1).trimmed();
        if (!name.isEmpty())
            caption += QStringLiteral(" — ") + name;
    }
    setWindowTitle(caption);
}

bool TForm1::keepStoreFile() {
    return gui::guarded(this, [this] { ADOConnection1.writeBackIfRemoved(); });
}

void TForm1::Image8Click() {
    gui::openModal(Form3, this, ADOConnection1);
    // Her name may have changed there.
    gui::guarded(this, [this] { updateCaption(); });
}
void TForm1::Image9Click() {
    gui::openModal(Form8, this, ADOConnection1);
}
void TForm1::Image10Click() {
    gui::openModal(Form7, this, ADOConnection1);
}
void TForm1::Image11Click() {
    gui::openModal(Form6, this, ADOConnection1);
}

void TForm1::VisitsButtonClick() {
    gui::openModal(FormVisits, this, ADOConnection1);
}

void TForm1::Image12Click() {
    gui::openModal(Form9, this, config_, [this] { return setPassword(); });
}

bool TForm1::setPassword() {
    if (storeGiven_) {
        gui::MessageBox::warning(
            this, QStringLiteral("用命令行指定数据文件时不能设置密码。请不带参数启动本程序后再设置。"));
        return false;
    }
    using Key = common::Config::Key;
    auto change = [this](const QString& password, bool askAtStart,
                         const std::function<void(int, int)>& progress) {
        // No connection may hold a store while its file is replaced.
        ADOConnection1.close();
        store::keychange::changeKey(common::dataDir(), common::settingsPath(),
                                    config_.value(Key::StorePassword), password, askAtStart, progress);
        config_.setValue(Key::StorePassword, password);
        config_.setValue(Key::AskPasswordAtStart, askAtStart ? QStringLiteral("1") : QStringLiteral("0"));
        ADOConnection1.setPassword(password);
        clients_->setPassword(password);
    };
    const bool changed =
        gui::openModal(SetPassword, this, change, config_.asksPasswordAtStart()) == QDialog::Accepted;
    updateCaption();
    return changed;
}

void TForm1::Image14Click() {
    gui::openModal(ClientList, this, *clients_, [this](const QString& id) { openClient(id); });
    // The open client may have been renamed there.
    gui::guarded(this, [this] { updateCaption(); });
}

void TForm1::Image15Click() {
    gui::showHelp(this);
}

void TForm1::openRestore(const QString& file) {
    gui::RestoreWindow::Setup setup;
    setup.backupFolder = QDir(common::dataDir()).filePath(QStringLiteral("backup"));
    setup.password = config_.value(common::Config::Key::StorePassword); // the stores' passphrase now
    setup.targets << gui::RestoreWindow::Target{
        QStringLiteral("共享数据（%1）").arg(QLatin1String(common::kStoreFileName)), common::storePath()};
    if (storeGiven_ && !ADOConnection1.sharedPath().isEmpty())
        setup.targets << gui::RestoreWindow::Target{QDir::toNativeSeparators(ADOConnection1.path()),
                                                    ADOConnection1.path()};
    // The clients as the index knows them; a list that cannot be read leaves the shared
    // store to restore, which is what a damaged index needs.
    try {
        for (const store::ClientEntry& e : clients_->list())
            setup.targets << gui::RestoreWindow::Target{
                e.name.isEmpty() ? e.id : e.name,
                QDir(clients_->clientsFolder()).filePath(e.id + QStringLiteral(".dbz"))};
    } catch (const std::exception&) {
    }
    const QString wanted = QFileInfo(file).absoluteFilePath();
    for (int i = 0; i < setup.targets.size(); ++i)
        if (QFileInfo(setup.targets[i].file).absoluteFilePath() == wanted)
            setup.current = i;
    if (QFileInfo(setup.targets[setup.current].file).absoluteFilePath() != wanted && !file.isEmpty()) {
        setup.targets << gui::RestoreWindow::Target{QDir::toNativeSeparators(file), file};
        setup.current = int(setup.targets.size()) - 1;
    }
    setup.release = [this] { ADOConnection1.close(); };
    gui::openModal(Restore, this, setup);
    updateCaption();
}

void TForm1::offerRestore(QWidget* parent, const QString& file) {
    if (Restore)
        return; // already restoring
    if (gui::MessageBox::question(
            parent ? parent : this,
            QStringLiteral("是否现在从备份恢复数据文件 %1？").arg(QDir::toNativeSeparators(file))) ==
        gui::MessageBox::Answer::Yes)
        gui::guarded(this, [&] { openRestore(file); });
}

void TForm1::Image13Click() {
    close();
}

void TForm1::setProcessEnd(std::function<void()> end) {
    processEnd() = std::move(end);
}

void TForm1::FormCloseQuery() {
    processEnd()();
}

void TForm1::closeEvent(QCloseEvent* event) {
    // A store file deleted since the last store call would otherwise go with the process
    // and everything saved since the start with it. When it cannot be written back the
    // box says so, and the program stays open: the open connection still holds the data.
    if (!keepStoreFile()) {
        event->ignore();
        return;
    }
    event->accept();
    FormCloseQuery();
}

void TForm1::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Hidden (minimised, the session ending) may be the last the program sees of the user.
    keepStoreFile();
}
