// The password windows as a user drives them: 设置密码 from 系统信息, and the password
// asked at start when it is not kept.

#include "fixture_store.h"
#include "named_child.h"

#include "common/config.h"
#include "common/paths.h"
#include "gui/application.h"
#include "gui/clients/client_list_window.h"
#include "gui/message_box.h"
#include "gui/shell/about_window.h"
#include "gui/shell/main_window.h"
#include "gui/shell/password_window.h"
#include "gui/theme.h"
#include "gui/window_opener.h"
#include "store/clients.h"
#include "store/key_change.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using gui::MessageBox;
using testsupport::FixtureStore;
namespace keychange = store::keychange;

namespace {

// Drives the password dialogs, and whole starts of the program, through widgets found by name,
// then checks store files, settings and recorded messages. A hook given to gui::setModalHook acts
// as the user of a modal dialog: it types, clicks and returns the dialog's result. Hooks capture
// locals of their slot by reference, so cleanup() must take them off when the slot ends.
// keychange::opensWith shows which password a store file answers to, and the message recorder
// shows what the user was told.
void type(QDialog* window, const char* name, const QString& text) {
    testsupport::child<QLineEdit>(*window, name)->setText(text);
}

// A real mouse click goes through the button's own handling, so a disabled button does not act on
// it.
void click(QDialog* window, const char* name) {
    QTest::mouseClick(testsupport::child<QPushButton>(*window, name), Qt::LeftButton);
}

// Looks through every text since the record was last cleared, so a match need not come from the
// latest box.
bool hasText(const QString& part) {
    for (const QString& t : MessageBox::shownTexts())
        if (t.contains(part))
            return true;
    return false;
}

} // namespace

// The slots run in one process under the one application made in main(), so the hook, the message
// record and the environment outlive a slot unless they are reset.
class TestPassword : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void typedTwiceOrRefused_data();
    void typedTwiceOrRefused();
    void aFailedChangeSaysSoAndStaysOpen();
    void systemInfoChangesEveryStore_data();
    void systemInfoChangesEveryStore();
    void askedAtStartUntilRight();
    void cancelAtStartOpensNothing();
    void installedCopyGetsItsOwnKey();
    void exportAndImportUnderATransferPassword();
};

// Recording stays on for the whole run: a message box that really opened would wait for a user.
void TestPassword::initTestCase() {
    gui::theme::apply(*qApp);
    MessageBox::setRecording(true);
}

// Qt Test calls this before each data row as well, so the counts of texts start from nothing in
// every row.
void TestPassword::init() {
    MessageBox::clearRecord();
}

// Runs after a failed check too, so a hook cannot be called later with references to locals that
// are gone.
void TestPassword::cleanup() {
    gui::setModalHook({});
}

void TestPassword::typedTwiceOrRefused_data() {
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("told"); // empty: the change is made
    // Two empty fields are equal, so comparing them is not enough: emptiness needs a check and
    // words of its own.
    QTest::newRow("nothing typed") << QString() << QString() << QStringLiteral("请输入新密码");
    QTest::newRow("two different") << QStringLiteral("abc123") << QStringLiteral("abc124")
                                   << QStringLiteral("两次输入的密码不一致");
    // One field filled counts as a mismatch, not as nothing typed.
    QTest::newRow("second missing") << QStringLiteral("abc123") << QString()
                                    << QStringLiteral("两次输入的密码不一致");
    QTest::newRow("the same twice") << QStringLiteral("她的 密码") << QStringLiteral("她的 密码")
                                    << QString();
}

void TestPassword::typedTwiceOrRefused() {
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QString, told);
    QStringList made;
    // The callback stands in for the key change. It notes the password, with "/ask" added when the
    // box is ticked, and reports two steps, so the test sees what the window passes on without
    // touching a store.
    SetPasswordWindow window(
        nullptr,
        [&](const QString& password, bool ask, const std::function<void(int, int)>& progress) {
            made << password + (ask ? QStringLiteral("/ask") : QString());
            progress(1, 2);
            progress(2, 2);
        },
        false);
    window.show();
    type(&window, "EditPassword", first);
    type(&window, "EditRepeat", second);
    testsupport::child<QCheckBox>(window, "CheckAskAtStart")->setChecked(true);
    click(&window, "ButtonOk");
    if (told.isEmpty()) {
        // The list must hold exactly one entry, so a change made twice fails as well.
        QCOMPARE(made, QStringList{first + QStringLiteral("/ask")});
        QCOMPARE(window.result(), int(QDialog::Accepted));
        QCOMPARE(testsupport::child<QProgressBar>(window, "ProgressChange")->value(), 2);
        QVERIFY(hasText(QStringLiteral("以后每次启动都要输入这个密码")));
    } else {
        // A refusal has to come before the callback, as the callback is where data would be
        // changed.
        QVERIFY(made.isEmpty());
        QVERIFY2(hasText(told), qPrintable(MessageBox::shownTexts().join(u'|')));
        QVERIFY(window.isVisible());
    }
}

void TestPassword::aFailedChangeSaysSoAndStaysOpen() {
    SetPasswordWindow window(
        nullptr,
        [](const QString&, bool, const std::function<void(int, int)>&) {
            // Thrown out of the callback, as a full disk would be. The window has to turn it into
            // words and stay usable.
            store::Error e(store::Error::Kind::Full, 13, QStringLiteral("database or disk is full"));
            throw e;
        },
        false);
    window.show();
    type(&window, "EditPassword", QStringLiteral("x1"));
    type(&window, "EditRepeat", QStringLiteral("x1"));
    click(&window, "ButtonOk");
    QVERIFY(hasText(QStringLiteral("密码没有更改，数据仍使用原来的密码")));
    QVERIFY(window.isVisible());
    // The button must work again after the failure, or the user could not retry in the open
    // window.
    QVERIFY(testsupport::child<QPushButton>(window, "ButtonOk")->isEnabled());
}

void TestPassword::systemInfoChangesEveryStore_data() {
    QTest::addColumn<bool>("askAtStart");
    QTest::addColumn<QString>("next");
    QTest::newRow("kept") << false << QStringLiteral("新密码-7");
    QTest::newRow("asked at start") << true << QStringLiteral("新密码-7");
    // The settings file drops blanks around a value it reads: these must still come back.
    QTest::newRow("kept, blanks around") << false << QStringLiteral(" 新密码 ");
    // The quote marks belong to the password itself and must come back from the settings file with
    // it.
    QTest::newRow("kept, in quotes") << false << QStringLiteral("\"新密码\"");
}

// Sets a password through the windows from 系统信息, then checks each store file, the settings and the
// running program against it.
void TestPassword::systemInfoChangesEveryStore() {
    QFETCH(bool, askAtStart);
    QFETCH(QString, next);
    FixtureStore fixture; // a portable folder, with the delivered password
    {
        // The inner block closes this handle on the shared store before the main form opens the
        // same file.
        auto db = fixture.open();
        store::ClientStores clients(*db, fixture.dir(), fixture.path(), testsupport::defaultPassword());
        clients.create(QStringLiteral("王芳"));
    }
    TForm1 main(common::Config::load());
    main.openStoreAndBackUp();
    // The starting values are the opposite of what is expected, so the checks fail if the hook
    // never runs.
    bool labelBefore = false;
    bool labelAfter = true;
    int progressMax = -1;
    // The hook is entered twice, one call inside the other: the click on ButtonSetPassword opens
    // the second dialog, whose call runs to its end before labelAfter is read.
    gui::setModalHook([&](QDialog* window) {
        if (auto* about = qobject_cast<TForm9*>(window)) {
            labelBefore = !testsupport::child<QLabel>(*about, "LabelDefaultPassword")->isHidden();
            click(about, "ButtonSetPassword");
            labelAfter = !testsupport::child<QLabel>(*about, "LabelDefaultPassword")->isHidden();
            return int(QDialog::Accepted);
        }
        type(window, "EditPassword", next);
        type(window, "EditRepeat", next);
        testsupport::child<QCheckBox>(*window, "CheckAskAtStart")->setChecked(askAtStart);
        click(window, "ButtonOk");
        progressMax = testsupport::child<QProgressBar>(*window, "ProgressChange")->maximum();
        return window->result();
    });
    main.Image12Click();
    QVERIFY(labelBefore);
    QVERIFY(!labelAfter);
    const QStringList files = keychange::storeFiles(fixture.dir());
    QVERIFY(files.size() >= 3); // the shared store, her store, the start's backup
    // The progress bar counts one step for each store file, so a file left out of the change shows
    // here too.
    QCOMPARE(progressMax, int(files.size()));
    for (const QString& file : files)
        QVERIFY2(keychange::opensWith(file, next), qPrintable(file));
    const common::Config config = common::Config::load();
    QCOMPARE(config.asksPasswordAtStart(), askAtStart);
    // With askAtStart false the settings must hold the password exactly; with true they must hold
    // something else.
    QCOMPARE(config.value(common::Config::Key::StorePassword) == next, !askAtStart);
    // The program goes on with the new key: her store opens and reads.
    main.openClient(main.clients().list().first().id);
    QCOMPARE(main.clients().currentName(), QStringLiteral("王芳"));
    QVERIFY(!hasText(QStringLiteral("数据库")));
}

// Gives a wrong password, the delivered one and the right one to the same start window, which has
// to stay open until the third.
void TestPassword::askedAtStartUntilRight() {
    FixtureStore fixture;
    const QString settings = QDir(fixture.dir()).filePath(QStringLiteral("nurelle.ini"));
    // Moves the folder from the delivered password to 对的 with asking at start switched on, so the
    // start below cannot find the password in the settings.
    keychange::changeKey(fixture.dir(), settings, testsupport::defaultPassword(), QStringLiteral("对的"),
                         true, {});
    QStringList tried;
    gui::setModalHook([&](QDialog* window) {
        // Other dialogs are accepted without being counted, so tried holds only what went into the
        // password window.
        if (!qobject_cast<StartPasswordWindow*>(window))
            return int(QDialog::Accepted);
        for (const QString& typed :
             {QStringLiteral("错的"), testsupport::defaultPassword(), QStringLiteral("对的")}) {
            type(window, "EditPassword", typed);
            click(window, "ButtonOk");
            tried << typed;
            // Stops at the first password accepted: if a wrong one got through, tried would have
            // fewer than three entries.
            if (window->result() == QDialog::Accepted)
                break;
        }
        return window->result();
    });
    gui::StartOptions options;
    options.showSplash = false;
    options.quitWhenStarted = true;
    QCOMPARE(gui::run(*static_cast<gui::Application*>(qApp), options), 0);
    QCOMPARE(tried.size(), 3);
    int wrong = 0;
    for (const QString& t : MessageBox::shownTexts())
        wrong += t.contains(QStringLiteral("密码不正确，请重新输入")) ? 1 : 0;
    // The delivered password counts as wrong too, since the key change replaced it.
    QCOMPARE(wrong, 2);
    // The store opened with the typed password: no store failure was told, and the start's
    // backup was made.
    QCOMPARE(MessageBox::shownTexts().size(), 2);
    QVERIFY(!QDir(QDir(fixture.dir()).filePath(QStringLiteral("backup")))
                 .entryList({QStringLiteral("yfdb-*.dbz")})
                 .isEmpty());
    // The typed password was not written anywhere.
    QFile file(settings);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(!QString::fromUtf8(file.readAll()).contains(QStringLiteral("对的")));
}

void TestPassword::cancelAtStartOpensNothing() {
    FixtureStore fixture;
    const QString settings = QDir(fixture.dir()).filePath(QStringLiteral("nurelle.ini"));
    keychange::changeKey(fixture.dir(), settings, testsupport::defaultPassword(), QStringLiteral("p"), true,
                         {});
    // Clears away any backup folder made so far, so that one found at the end could only come from
    // the cancelled start.
    QDir(QDir(fixture.dir()).filePath(QStringLiteral("backup"))).removeRecursively();
    QStringList shown;
    // Cancels whatever dialog comes up and notes its class, so a second window after the password
    // window would show in the list.
    gui::setModalHook([&](QDialog* window) {
        shown << QString::fromLatin1(window->metaObject()->className());
        click(window, "ButtonCancel");
        return window->result();
    });
    // Cancelling is an ordinary end, so the exit code is 0.
    QCOMPARE(gui::run(*static_cast<gui::Application*>(qApp), {}), 0);
    QCOMPARE(shown, QStringList{QStringLiteral("StartPasswordWindow")});
    QCOMPARE(Form1, nullptr);
    QVERIFY(!QFileInfo::exists(QDir(fixture.dir()).filePath(QStringLiteral("backup"))));
}

// Starts the program as an installed copy in an empty home. The first start must replace the
// delivered password with a key of its own, and a later start must keep that key.
void TestPassword::installedCopyGetsItsOwnKey() {
    QTemporaryDir home;
    // Both folders are redirected before anything asks for the layout or the data folder, which
    // keeps the test out of the user's real data.
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(QStringLiteral("data"))));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral("config"))));
    // The destructor clears the variables however the slot is left, also when a failed check or
    // the skip returns early.
    struct Unset {
        ~Unset() {
            qunsetenv("XDG_DATA_HOME");
            qunsetenv("XDG_CONFIG_HOME");
        }
    } unset;
    if (common::layout() != common::Layout::Installed)
        QSKIP("the test program's folder looks portable");
    const QString data = common::dataDir();
    QCOMPARE(data, home.filePath(QStringLiteral("data/nurelle")));
    const QString store = QDir(data).filePath(QStringLiteral("yfdb.dbz"));
    // As the first start finds it: the delivered store copied into the user's folder.
    auto deliver = [&] {
        QVERIFY(QDir().mkpath(data));
        // QFile::copy does not overwrite, so the second delivery would fail with the old store
        // still in place.
        QFile::remove(store);
        QVERIFY(QFile::copy(testsupport::fixtureStorePath(), store));
        // A copy takes the permissions of its source, which may be read-only, and the start has to
        // write to this file.
        QVERIFY(QFile::setPermissions(store, QFile::ReadOwner | QFile::WriteOwner));
    };
    deliver();
    gui::setModalHook([](QDialog*) { return int(QDialog::Accepted); });
    gui::StartOptions options;
    options.showSplash = false;
    options.quitWhenStarted = true;
    QCOMPARE(gui::run(*static_cast<gui::Application*>(qApp), options), 0);
    const QString key = common::Config::load().value(common::Config::Key::StorePassword);
    // 64 lower-case hex digits, the written form of 32 bytes.
    QVERIFY2(QRegularExpression(QStringLiteral("^[0-9a-f]{64}$")).match(key).hasMatch(), qPrintable(key));
    QVERIFY(keychange::opensWith(store, key));
    QVERIFY(!keychange::opensWith(store, testsupport::defaultPassword()));
    QVERIFY2(MessageBox::shownTexts().isEmpty(), qPrintable(MessageBox::shownTexts().join(u'|')));
    // The start's backup was made under it too.
    const QStringList copies =
        QDir(QDir(data).filePath(QStringLiteral("backup"))).entryList({QStringLiteral("yfdb-*.dbz")});
    QCOMPARE(copies.size(), 1);
    QVERIFY(keychange::opensWith(QDir(data).filePath(QStringLiteral("backup/")) + copies.first(), key));

    // The store removed and delivered afresh: it joins the folder's key, which stays.
    deliver();
    QCOMPARE(gui::run(*static_cast<gui::Application*>(qApp), options), 0);
    QCOMPARE(common::Config::load().value(common::Config::Key::StorePassword), key);
    QVERIFY(keychange::opensWith(store, key));
    QVERIFY2(MessageBox::shownTexts().isEmpty(), qPrintable(MessageBox::shownTexts().join(u'|')));
}

void TestPassword::exportAndImportUnderATransferPassword() {
    FixtureStore fixture;
    TForm1 main(common::Config::load());
    main.clients().create(QStringLiteral("王芳"));
    gui::ClientListWindow w(&main, main.clients(), [](const QString&) {});
    auto* grid = testsupport::child<QTableWidget>(w, "GridClients");
    QCOMPARE(grid->rowCount(), 1);
    grid->selectRow(0);
    // The hook reads this when a dialog opens, so setting it before a click chooses the password
    // for that export or import.
    QString typed;
    QStringList asked;
    gui::setModalHook([&](QDialog* d) {
        // The hidden repeat field tells the two uses apart: an export asks twice, since a slip
        // would lock the file, and an import asks once.
        asked << QString::fromLatin1(d->metaObject()->className()) +
                     (testsupport::child<QLineEdit>(*d, "EditRepeat")->isHidden() ? QStringLiteral(" once")
                                                                                  : QStringLiteral(" twice"));
        for (const char* edit : {"EditPassword", "EditRepeat"})
            testsupport::child<QLineEdit>(*d, edit)->setText(typed);
        click(d, "ButtonOk");
        return d->result();
    });
    QTemporaryDir out;
    const QString file = QDir(out.path()).filePath(QStringLiteral("wf.dbz"));
    typed = QStringLiteral("甲乙");
    // The file is named anew before each export or import click, so no file dialog has to be
    // driven.
    gui::ClientListWindow::setNextFile(file);
    click(&w, "ButtonExport");
    QCOMPARE(asked, QStringList{QStringLiteral("TransferPasswordWindow twice")});
    QVERIFY(keychange::opensWith(file, QStringLiteral("甲乙")));
    // The exported file must not open with the delivered password, so the transfer password
    // replaces it and is not a second way in.
    QVERIFY(!keychange::opensWith(file, testsupport::defaultPassword()));
    // The wrong one is told; nothing is added.
    typed = QStringLiteral("丙丁");
    testsupport::child<QLineEdit>(w, "EditName")->setText(QStringLiteral("王芳二"));
    gui::ClientListWindow::setNextFile(file);
    click(&w, "ButtonImport");
    QCOMPARE(asked.last(), QStringLiteral("TransferPasswordWindow once"));
    QVERIFY2(hasText(QStringLiteral("传送密码不正确")), qPrintable(MessageBox::shownTexts().join(u'|')));
    // Still one row: the wrong password must leave no half-imported client behind.
    QCOMPARE(grid->rowCount(), 1);
    // The right one brings her in.
    typed = QStringLiteral("甲乙");
    gui::ClientListWindow::setNextFile(file);
    click(&w, "ButtonImport");
    QCOMPARE(grid->rowCount(), 2);
    // Taken in while the list is narrowed to another name: she is shown and chosen, so
    // that 打开 opens her and not the client chosen before.
    testsupport::child<QLineEdit>(w, "EditFilter")->setText(QStringLiteral("王芳"));
    testsupport::child<QLineEdit>(w, "EditName")->setText(QStringLiteral("李娜"));
    gui::ClientListWindow::setNextFile(file);
    click(&w, "ButtonImport");
    QCOMPARE(grid->rowCount(), 3);
    // currentRow() is -1 when no row is current, so this is checked before the row is used.
    const int row = grid->currentRow();
    QVERIFY(row >= 0);
    QVERIFY(!grid->isRowHidden(row));
    QCOMPARE(grid->item(row, 0)->text(), QStringLiteral("李娜"));
}

// Written out in place of QTEST_MAIN because the slots cast qApp to gui::Application, so the
// application must be of that class.
int main(int argc, char** argv) {
    gui::Application app(argc, argv);
    TestPassword test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_password.moc"
