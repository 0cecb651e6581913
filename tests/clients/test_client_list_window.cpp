#include "fixture_store.h"
#include "named_child.h"

#include "common/config.h"
#include "gui/clients/client_list_window.h"
#include "gui/message_box.h"
#include "gui/shell/main_window.h"
#include "gui/theme.h"
#include "gui/widgets/image_button.h"
#include "gui/window_opener.h"
#include "profile/profile_store.h"
#include "store/backup.h"
#include "store/clients.h"
#include "store/database.h"
#include "store/query.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QtTest>

using gui::ClientListWindow;
using gui::MessageBox;

namespace {

QStringList visibleNames(const ClientListWindow& w) {
    QStringList names;
    for (int r = 0; r < testsupport::child<QTableWidget>(w, "GridClients")->rowCount(); ++r)
        if (!testsupport::child<QTableWidget>(w, "GridClients")->isRowHidden(r))
            names << testsupport::child<QTableWidget>(w, "GridClients")->item(r, 0)->text();
    return names;
}

bool select(ClientListWindow& w, const QString& name) {
    for (int r = 0; r < testsupport::child<QTableWidget>(w, "GridClients")->rowCount(); ++r)
        if (testsupport::child<QTableWidget>(w, "GridClients")->item(r, 0)->text() == name) {
            testsupport::child<QTableWidget>(w, "GridClients")->selectRow(r);
            return true;
        }
    return false;
}

QString caseOf(TForm1& main) {
    store::Query q(main.clients().connection());
    q.setSql(QStringLiteral("SELECT name FROM personinf"));
    q.open();
    return q.scalar().asString();
}

} // namespace

class TestClientListWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::FixtureStore> fixture_;
    std::unique_ptr<TForm1> main_;

private slots:
    void initTestCase() {
        gui::theme::apply(*qApp);
        MessageBox::setRecording(true);
    }
    void init() {
        MessageBox::clearRecord();
        fixture_ = std::make_unique<testsupport::FixtureStore>();
        main_ = std::make_unique<TForm1>(common::Config::load());
    }
    void cleanup() {
        gui::setModalHook({});
        main_.reset();
        fixture_.reset();
    }

    void newClientsAreListedAndFilteredByNameOrInitials_data() {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("all") << QString() << QStringList{"李娜", "王芳", "王丽"};
        QTest::newRow("part of a name") << QStringLiteral("王") << QStringList{"王芳", "王丽"};
        QTest::newRow("initials") << QStringLiteral("wf") << QStringList{"王芳"};
        QTest::newRow("initials, capitals") << QStringLiteral("WL") << QStringList{"王丽"};
        QTest::newRow("nobody") << QStringLiteral("zz") << QStringList{};
    }
    void newClientsAreListedAndFilteredByNameOrInitials() {
        QFETCH(QString, filter);
        QFETCH(QStringList, shown);
        ClientListWindow w(main_.get(), main_->clients(), [](const QString&) {});
        MessageBox::setNextAnswer(MessageBox::Answer::No); // the first: a fresh record
        for (const QString& name : {QStringLiteral("王芳"), QStringLiteral("李娜"), QStringLiteral("王丽")}) {
            testsupport::child<QLineEdit>(w, "EditName")->setText(name);
            testsupport::child<QPushButton>(w, "ButtonNew")->click();
        }
        QCOMPARE(MessageBox::shown().size(), 1); // only the first asks
        testsupport::child<QLineEdit>(w, "EditFilter")->setText(filter);
        QCOMPARE(visibleNames(w), shown);
        QCOMPARE(testsupport::child<QTableWidget>(w, "GridClients")->horizontalHeaderItem(3)->text(),
                 QStringLiteral("最近记录日期"));
    }

    void aNameInUseIsRefusedWithABox() {
        ClientListWindow w(main_.get(), main_->clients(), [](const QString&) {});
        MessageBox::setNextAnswer(MessageBox::Answer::No);
        testsupport::child<QLineEdit>(w, "EditName")->setText(QStringLiteral("王芳"));
        testsupport::child<QPushButton>(w, "ButtonNew")->click();
        testsupport::child<QLineEdit>(w, "EditName")->setText(QStringLiteral("王芳"));
        testsupport::child<QPushButton>(w, "ButtonNew")->click();
        QCOMPARE(visibleNames(w), QStringList{"王芳"});
        QVERIFY(MessageBox::shownTexts().last().contains(QStringLiteral("已有名为“王芳”的客户")));
    }

    void openingSwitchesTheMainWindowAndClosesOthers() {
        main_->clients().create(QStringLiteral("王芳"));
        main_->clients().create(QStringLiteral("李娜"));
        QWidget other;
        other.show();
        gui::setModalHook([](QDialog* d) {
            auto* list = qobject_cast<ClientListWindow*>(d);
            if (!list)
                return 0;
            select(*list, QStringLiteral("李娜"));
            // Enter on the list opens her.
            QTest::keyClick(testsupport::child<QTableWidget>(list, "GridClients"), Qt::Key_Return);
            return list->result();
        });
        const QString caption = main_->windowTitle();
        QTest::mouseClick(testsupport::child<gui::ImageButton>(main_, "Image14"), Qt::LeftButton);
        QVERIFY(!other.isVisible());
        QCOMPARE(caseOf(*main_), QStringLiteral("李娜"));
        QCOMPARE(main_->windowTitle(), caption + QStringLiteral(" — 李娜"));
        QCOMPARE(main_->clients().currentName(), QStringLiteral("李娜"));
        // Her store was copied on opening, beside the shared store's copies.
        const QString id = main_->clients().currentId();
        QCOMPARE(store::keptBackups(QDir(fixture_->dir()).filePath(QStringLiteral("backup")), id).size(), 1);
    }

    void theListIsShownAtStartWhenClientsExist_data() {
        QTest::addColumn<bool>("withClient");
        QTest::newRow("no client: the main window alone") << false;
        QTest::newRow("a client: the list") << true;
    }
    void theListIsShownAtStartWhenClientsExist() {
        QFETCH(bool, withClient);
        if (withClient)
            main_->clients().create(QStringLiteral("王芳"));
        int lists = 0;
        gui::setModalHook([&lists](QDialog* d) {
            lists += qobject_cast<ClientListWindow*>(d) ? 1 : 0;
            return 0;
        });
        main_->startUpChecks();
        // The list comes once the start-up work has ended and been told.
        QTRY_VERIFY(main_->startUpDone());
        QTest::qWait(100);
        QCOMPARE(lists, withClient ? 1 : 0);
        QVERIFY(MessageBox::shown().isEmpty());
    }

    void renameDeleteAndRestore() {
        main_->clients().create(QStringLiteral("王芳"));
        main_->clients().create(QStringLiteral("李娜"));
        ClientListWindow w(main_.get(), main_->clients(), [](const QString&) {});
        QVERIFY(select(w, QStringLiteral("李娜")));
        testsupport::child<QLineEdit>(w, "EditName")->setText(QStringLiteral("李娜娜"));
        testsupport::child<QPushButton>(w, "ButtonRename")->click();
        QCOMPARE(visibleNames(w), (QStringList{"李娜娜", "王芳"}));
        QVERIFY(select(w, QStringLiteral("王芳")));
        MessageBox::setNextAnswer(MessageBox::Answer::No);
        testsupport::child<QPushButton>(w, "ButtonDelete")->click();
        QCOMPARE(visibleNames(w).size(), 2); // not asked for: kept
        MessageBox::setNextAnswer(MessageBox::Answer::Yes);
        testsupport::child<QPushButton>(w, "ButtonDelete")->click();
        QCOMPARE(visibleNames(w), QStringList{"李娜娜"});
        MessageBox::setNextAnswer(MessageBox::Answer::Yes);
        testsupport::child<QPushButton>(w, "ButtonRestore")->click();
        QCOMPARE(visibleNames(w), (QStringList{"李娜娜", "王芳"}));
    }

    // The stage column reads her record (stored as Chinese text), and the row shown
    // highlighted is the client open now.
    void theListShowsHerWeekAndTheOpenClient() {
        auto& clients = main_->clients();
        const auto pregnant = clients.create(QStringLiteral("王芳"));
        const auto mother = clients.create(QStringLiteral("李娜"));
        clients.create(QStringLiteral("张敏"));
        const QDate birth = QDate::currentDate().addDays(-7 * 3 - 2);
        clients.open(mother.id);
        {
            store::Query q(main_->clients().connection());
            q.setSql(QStringLiteral("UPDATE personinf SET csjd = '乳母', ycq = :d"));
            q.bind(QStringLiteral("d"), birth.toString(QStringLiteral("yyyy-MM-dd")));
            q.execute();
        }
        clients.open(pregnant.id);
        {
            store::Query q(main_->clients().connection());
            q.setSql(QStringLiteral("UPDATE personinf SET csjd = '孕妇', yq_week = 12"));
            q.execute();
        }
        ClientListWindow w(main_.get(), clients, [](const QString&) {});
        auto* grid = w.findChild<QTableWidget*>(QStringLiteral("GridClients"));
        QVERIFY(grid);
        QHash<QString, QString> weeks;
        for (int r = 0; r < grid->rowCount(); ++r)
            weeks.insert(grid->item(r, 0)->text(), grid->item(r, 2)->text());
        QCOMPARE(weeks.value(QStringLiteral("王芳")), QStringLiteral("孕 12 周"));
        QCOMPARE(weeks.value(QStringLiteral("李娜")), QStringLiteral("产后 3 周"));
        QCOMPARE(weeks.value(QStringLiteral("张敏")), QString());
        QVERIFY(grid->currentRow() >= 0);
        QCOMPARE(grid->item(grid->currentRow(), 0)->text(), QStringLiteral("王芳"));
    }

    // 清除 in her profile empties her name: the list still says she is the one open, and tells
    // an emptied name from a store it cannot read.
    void aClientWithHerNameClearedIsStillTheOpenOne() {
        auto& clients = main_->clients();
        const auto cleared = clients.create(QStringLiteral("王芳"));
        clients.create(QStringLiteral("李娜"));
        clients.open(cleared.id);
        profile::clearProfile(clients.connection());
        ClientListWindow w(main_.get(), clients, [](const QString&) {});
        QCOMPARE(testsupport::child<QLabel>(w, "LabelCurrent")->text(),
                 QStringLiteral("当前客户：（未填写姓名）"));
        QCOMPARE(visibleNames(w), (QStringList{"（未填写姓名）", "李娜"}));
    }

    // Her visits keep the day she gave birth; the list counts from it, as the visits do, and
    // not from the due date of her profile.
    void aMothersWeeksCountFromTheBirthHerVisitsKeep() {
        auto& clients = main_->clients();
        const auto mother = clients.create(QStringLiteral("李娜"));
        const QDate due = QDate::currentDate().addDays(-7 * 2);
        const QDate birth = QDate::currentDate().addDays(-7 * 5 - 3);
        clients.open(mother.id);
        {
            store::Query q(main_->clients().connection());
            q.setSql(QStringLiteral("UPDATE personinf SET csjd = '乳母', ycq = :due"));
            q.bind(QStringLiteral("due"), due.toString(QStringLiteral("yyyy-MM-dd")));
            q.execute();
            q.setSql(QStringLiteral("INSERT INTO sffm (id, rq) VALUES (1, :birth)"));
            q.bind(QStringLiteral("birth"), birth.toString(QStringLiteral("yyyy-MM-dd")));
            q.execute();
        }
        clients.open(QString()); // listed from her own store, not the open connection
        ClientListWindow w(main_.get(), clients, [](const QString&) {});
        auto* grid = w.findChild<QTableWidget*>(QStringLiteral("GridClients"));
        QVERIFY(grid);
        QCOMPARE(grid->rowCount(), 1);
        QCOMPARE(grid->item(0, 2)->text(), QStringLiteral("产后 5 周"));
    }

    void exportAndImportThroughTheWindow() {
        main_->clients().create(QStringLiteral("王芳"));
        ClientListWindow w(main_.get(), main_->clients(), [](const QString&) {});
        // The transfer password, typed twice on export and once on import.
        gui::setModalHook([](QDialog* d) {
            for (const char* edit : {"EditPassword", "EditRepeat"})
                testsupport::child<QLineEdit>(*d, edit)->setText(QStringLiteral("传送"));
            testsupport::child<QPushButton>(*d, "ButtonOk")->click();
            return d->result();
        });
        QTemporaryDir out;
        const QString file = QDir(out.path()).filePath(QStringLiteral("wf.dbz"));
        QVERIFY(select(w, QStringLiteral("王芳")));
        ClientListWindow::setNextFile(file);
        testsupport::child<QPushButton>(w, "ButtonExport")->click();
        QVERIFY(QFileInfo::exists(file));
        // Her name is taken here: told, nothing added; with a new name, adopted.
        ClientListWindow::setNextFile(file);
        testsupport::child<QPushButton>(w, "ButtonImport")->click();
        QCOMPARE(visibleNames(w), QStringList{"王芳"});
        QVERIFY(MessageBox::shownTexts().last().contains(QStringLiteral("新的姓名")));
        testsupport::child<QLineEdit>(w, "EditName")->setText(QStringLiteral("王芳二"));
        ClientListWindow::setNextFile(file);
        testsupport::child<QPushButton>(w, "ButtonImport")->click();
        QCOMPARE(visibleNames(w), (QStringList{"王芳", "王芳二"}));
        // A file of another kind is refused with a clear box.
        const QString foreign = QDir(out.path()).filePath(QStringLiteral("x.dbz"));
        QVERIFY(QFile::copy(fixture_->path(), foreign));
        ClientListWindow::setNextFile(foreign);
        testsupport::child<QPushButton>(w, "ButtonImport")->click();
        QVERIFY(MessageBox::shownTexts().last().contains(QStringLiteral("不是本程序的客户数据文件")));
        QCOMPARE(visibleNames(w).size(), 2);
        // A file with more than her rows: taken in, and the box names what was left out.
        {
            store::Database copy(file, QStringLiteral("传送")); // the transfer password it was written under
            copy.exec(QStringLiteral("CREATE VIEW Foodnurti AS SELECT 1 AS energy;"));
        }
        testsupport::child<QLineEdit>(w, "EditName")->setText(QStringLiteral("王芳三"));
        ClientListWindow::setNextFile(file);
        testsupport::child<QPushButton>(w, "ButtonImport")->click();
        QCOMPARE(visibleNames(w).size(), 3);
        QVERIFY(MessageBox::shownTexts().last().contains(QStringLiteral("视图：Foodnurti")));
    }
};

QTEST_MAIN(TestClientListWindow)
#include "test_client_list_window.moc"
