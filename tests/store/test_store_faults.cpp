// What happens to the store when the disk, the file system or another program gets in
// the way: each failure is told in plain words, the application goes on, and nothing
// that was stored is lost.

#include "fixture_store.h"

#include "common/clock.h"
#include "common/config.h"
#include "gui/error_guard.h"
#include "gui/message_box.h"
#include "gui/shell/main_window.h"
#include "store/backup.h"
#include "store/database.h"
#include "store/error.h"
#include "store/query.h"
#include "store/row_set.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <unistd.h>

using store::Error;
using testsupport::FixtureStore;

namespace {

int count(store::Database& db, const QString& sql) {
    store::Query q(db);
    q.setSql(sql);
    q.open();
    return static_cast<int>(q.scalar().asInt());
}

QString integrity(store::Database& db) {
    store::Query q(db);
    q.setSql(QStringLiteral("PRAGMA integrity_check"));
    q.open();
    return q.scalar().asString();
}

// Adds `n` diet entries in one transaction, as the recipe import does.
void addEntries(store::Database& db, int n, int day = 1) {
    store::Transaction t(db);
    store::Query q(db);
    for (int i = 0; i < n; ++i) {
        q.setSql(QStringLiteral("insert into foodcheck (tc, swname, zl) values (:d, :n, 100)"));
        q.bind(QStringLiteral("d"), day);
        q.bind(QStringLiteral("n"), QStringLiteral("食物%1").arg(i) + QString(200, QLatin1Char('x')));
        q.execute();
    }
    t.commit();
}

// The store error as the user reads it, text and details.
Error::Kind failureOf(const std::function<void()>& work, QString* text = nullptr) {
    try {
        work();
    } catch (const Error& e) {
        if (text) {
            const gui::StoreErrorText shown = gui::describeStoreError(e);
            *text = shown.text + QLatin1Char('\n') + shown.details;
        }
        return e.kind();
    }
    return Error::Kind::Other;
}

} // namespace

class TestStoreFaults : public QObject {
    Q_OBJECT
private slots:
    void init() {
        gui::MessageBox::setRecording(true);
        gui::MessageBox::clearRecord();
    }
    void diskFullInTheMiddleOfAWrite();
    void storeMadeReadOnlyWhileRunning();
    void storeLockedByAnotherProgram();
    void storeRemovedWhileRunning_data();
    void storeRemovedWhileRunning();
    void backupsMadeKeptAndSkipped();
    void backupOpensWithTheSameKey();
    void brokenStoreIsFoundAtStart();
    void failedBackupWarnsOnceAndGoesOn();
};

void TestStoreFaults::diskFullInTheMiddleOfAWrite() {
    FixtureStore fixture;
    auto db = fixture.open();
    addEntries(*db, 5);
    const int pages = count(*db, QStringLiteral("PRAGMA page_count"));
    db->exec(QStringLiteral("PRAGMA max_page_count = %1;").arg(pages + 3));
    QString text;
    QCOMPARE(failureOf([&] { addEntries(*db, 500); }, &text), Error::Kind::Full);
    QVERIFY2(text.contains(QStringLiteral("磁盘空间不足")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("yfdb.dbz")), qPrintable(text));
    QCOMPARE(integrity(*db), QStringLiteral("ok"));
    QCOMPARE(count(*db, QStringLiteral("select count(*) from foodcheck")), 5);
    // Once there is room again, writing works.
    db->exec(QStringLiteral("PRAGMA max_page_count = 1000000;"));
    addEntries(*db, 10);
    QCOMPARE(count(*db, QStringLiteral("select count(*) from foodcheck")), 15);
}

void TestStoreFaults::storeMadeReadOnlyWhileRunning() {
    FixtureStore fixture;
    auto db = fixture.open();
    addEntries(*db, 3);
    // Root writes through any permission bits; the immutable flag stops even root.
    const bool root = ::geteuid() == 0;
    if (root) {
        if (QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), fixture.path()}) != 0)
            QSKIP("the file system cannot make a file immutable");
    } else {
        db->close(); // a handle opened for writing would keep writing
        QFile::setPermissions(fixture.path(), QFile::ReadOwner);
    }
    QString text;
    const Error::Kind kind = failureOf([&] { addEntries(*db, 3); }, &text);
    if (root)
        QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), fixture.path()});
    QFile::setPermissions(fixture.path(), QFile::ReadOwner | QFile::WriteOwner);
    QCOMPARE(kind, Error::Kind::ReadOnly);
    QVERIFY2(text.contains(QStringLiteral("只读")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("检查文件是否只读")), qPrintable(text));

    auto check = fixture.open();
    QCOMPARE(integrity(*check), QStringLiteral("ok"));
    QCOMPARE(count(*check, QStringLiteral("select count(*) from foodcheck")), 3);
    addEntries(*db, 1); // writable again: the same connection goes on
    QCOMPARE(count(*check, QStringLiteral("select count(*) from foodcheck")), 4);
}

void TestStoreFaults::storeLockedByAnotherProgram() {
    FixtureStore fixture;
    auto db = fixture.open();
    addEntries(*db, 2);
    // Another program holds the write lock: the store's own shell, in its own process.
    QProcess other;
    other.start(QStringLiteral("sqlcipher"), {fixture.path()});
    if (!other.waitForStarted())
        QSKIP("the sqlcipher shell is not installed");
    other.write(QStringLiteral("PRAGMA key = '%1';\nBEGIN IMMEDIATE;\ninsert into ts (tsid) values (77);\n"
                               "select 'locked';\n")
                    .arg(testsupport::defaultPassword())
                    .toUtf8());
    QVERIFY(other.waitForReadyRead(5000));
    QVERIFY(other.readAll().contains("locked"));

    db->setBusyTimeout(200); // the wait the application allows, shortened for the test
    QString text;
    QCOMPARE(failureOf([&] { addEntries(*db, 2); }, &text), Error::Kind::Busy);
    QVERIFY2(text.contains(QStringLiteral("关闭另一个正在使用")), qPrintable(text));

    other.write("ROLLBACK;\n.quit\n");
    other.closeWriteChannel();
    QVERIFY(other.waitForFinished(5000));
    addEntries(*db, 2);
    QCOMPARE(integrity(*db), QStringLiteral("ok"));
    QCOMPARE(count(*db, QStringLiteral("select count(*) from foodcheck")), 4);
    QCOMPARE(count(*db, QStringLiteral("select count(*) from ts where tsid = 77")), 0);
}

void TestStoreFaults::storeRemovedWhileRunning_data() {
    QTest::addColumn<bool>("moved");
    QTest::newRow("deleted") << false;
    QTest::newRow("moved away") << true;
}

void TestStoreFaults::storeRemovedWhileRunning() {
    QFETCH(bool, moved);
    FixtureStore fixture;
    auto db = fixture.open();
    addEntries(*db, 4);
    if (moved)
        QVERIFY(QFile::rename(fixture.path(), fixture.path() + QStringLiteral(".elsewhere")));
    else
        QVERIFY(QFile::remove(fixture.path()));

    QString text;
    QCOMPARE(failureOf([&] { addEntries(*db, 1); }, &text), Error::Kind::Removed);
    QVERIFY2(text.contains(QStringLiteral("写回原处")), qPrintable(text));
    QVERIFY(QFile::exists(fixture.path()));

    // Everything stored before is in the file again, and new work lands in it.
    addEntries(*db, 1);
    auto check = fixture.open();
    QCOMPARE(integrity(*check), QStringLiteral("ok"));
    QCOMPARE(count(*check, QStringLiteral("select count(*) from foodcheck")), 5);
    QCOMPARE(count(*check, QStringLiteral("select count(*) from foodnurti")), 6);
}

void TestStoreFaults::backupsMadeKeptAndSkipped() {
    FixtureStore fixture;
    auto db = fixture.open();
    const QString folder = QDir(fixture.dir()).filePath(QStringLiteral("backup"));
    const QDateTime start(QDate(2026, 12, 16), QTime(8, 0, 0));

    auto first = store::backupStore(*db, folder, start);
    QCOMPARE(first.kind, store::BackupOutcome::Kind::Made);
    QCOMPARE(QFileInfo(first.file).fileName(), QStringLiteral("yfdb-20261216-080000.dbz"));
    // Nothing changed: no second copy.
    auto again = store::backupStore(*db, folder, start.addSecs(60));
    QCOMPARE(again.kind, store::BackupOutcome::Kind::Unchanged);
    QCOMPARE(again.file, first.file);

    // Each start after a change makes one; only the newest ten stay.
    for (int i = 1; i <= 12; ++i) {
        addEntries(*db, 1, i);
        QCOMPARE(store::backupStore(*db, folder, start.addSecs(3600 * i)).kind,
                 store::BackupOutcome::Kind::Made);
    }
    const QStringList copies =
        QDir(folder).entryList({QStringLiteral("yfdb-*.dbz")}, QDir::Files, QDir::Name);
    QCOMPARE(copies.size(), store::kBackupsKept);
    QCOMPARE(copies.first(), QStringLiteral("yfdb-20261216-110000.dbz")); // the 3rd change's
    QCOMPARE(copies.last(), QStringLiteral("yfdb-20261216-200000.dbz"));

    // Two starts within one second keep both copies.
    addEntries(*db, 1, 99);
    auto sameSecond = store::backupStore(*db, folder, start.addSecs(3600 * 12));
    QCOMPARE(QFileInfo(sameSecond.file).fileName(), QStringLiteral("yfdb-20261216-200000-2.dbz"));
    QVERIFY(QFile::exists(QDir(folder).filePath(QStringLiteral("yfdb-20261216-200000.dbz"))));
}

void TestStoreFaults::backupOpensWithTheSameKey() {
    FixtureStore fixture;
    auto db = fixture.open();
    addEntries(*db, 7);
    const auto made = store::backupStore(*db, QDir(fixture.dir()).filePath(QStringLiteral("backup")),
                                         QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)));
    QFile copy(made.file);
    QVERIFY(copy.open(QIODevice::ReadOnly));
    QVERIFY(!copy.read(16).startsWith("SQLite format 3")); // still encrypted
    copy.close();
    // The restore the README describes: put the copy in the store's place.
    QVERIFY(QFile::remove(fixture.path()));
    QVERIFY(QFile::copy(made.file, fixture.path()));
    auto restored = fixture.open();
    QCOMPARE(integrity(*restored), QStringLiteral("ok"));
    QCOMPARE(count(*restored, QStringLiteral("select count(*) from foodcheck")), 7);
    QCOMPARE(count(*restored, QStringLiteral("select count(*) from foodnurti")), 6);
}

void TestStoreFaults::brokenStoreIsFoundAtStart() {
    FixtureStore fixture;
    {
        QFile f(fixture.path());
        QVERIFY(f.open(QIODevice::ReadWrite));
        f.write(QByteArray(4096, '\x5a'));
    }
    TForm1 w(common::Config::load());
    w.startUpChecks();
    QCOMPARE(gui::MessageBox::shown().size(), 1);
    QCOMPARE(gui::MessageBox::shown().at(0).kind, gui::MessageBox::Kind::Error);
    QVERIFY(gui::MessageBox::shown().at(0).text.contains(QStringLiteral("密码不正确")));
    QVERIFY(!QDir(QDir(fixture.dir()).filePath(QStringLiteral("backup")))
                 .exists(QStringLiteral("last-backup.txt")));
}

void TestStoreFaults::failedBackupWarnsOnceAndGoesOn() {
    FixtureStore fixture;
    // A file where the backup folder should be.
    QFile blocker(QDir(fixture.dir()).filePath(QStringLiteral("backup")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    TForm1 w(common::Config::load());
    w.startUpChecks();
    QCOMPARE(gui::MessageBox::shown().size(), 1);
    QVERIFY(gui::MessageBox::shown().at(0).text.contains(QStringLiteral("自动备份未能完成")));
    // The store is fine and usable.
    QCOMPARE(count(w.ADOConnection1, QStringLiteral("select count(*) from foodnurti")), 6);
}

QTEST_MAIN(TestStoreFaults)
#include "test_store_faults.moc"
