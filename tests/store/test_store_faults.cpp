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

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <optional>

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

bool isRoot() {
    return ::geteuid() == 0;
}

// Write-protects the store file the way that stops the user running the test: the
// immutable flag for root (who writes through any permission bits), the permission bits
// for anyone else. False when the file system cannot do it.
// A folder keeps its search bit.
bool protect(const QString& file) {
    if (isRoot())
        return QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), file}) == 0;
    const QFile::Permissions search = QFileInfo(file).isDir() ? QFile::ExeOwner : QFile::Permissions();
    return QFile::setPermissions(file, QFile::ReadOwner | search);
}

void unprotect(const QString& file) {
    if (isRoot())
        QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), file});
    const QFile::Permissions search = QFileInfo(file).isDir() ? QFile::ExeOwner : QFile::Permissions();
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | search);
}

// Lifts the protection however the test ends.
struct Protection {
    QString file;
    bool on = false;
    explicit Protection(const QString& f) : file(f), on(protect(f)) {}
    void lift() {
        if (on)
            unprotect(file);
        on = false;
    }
    ~Protection() { lift(); }
};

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
    void storeReadOnlyThenWritableAgain_data();
    void storeReadOnlyThenWritableAgain();
    void readAfterAFailedWriteOnAProtectedStore();
    void failureNamesTheAct_data();
    void failureNamesTheAct();
    void wordsOfEachFailure_data();
    void wordsOfEachFailure();
    void wordsOfWhatTheProgramFound_data();
    void wordsOfWhatTheProgramFound();
    void storeLockedByAnotherProgram();
    void storeRemovedWhileRunning_data();
    void storeRemovedWhileRunning();
    void aDamagedSharedStoreIsToldWhenAClientIsOpened_data();
    void aDamagedSharedStoreIsToldWhenAClientIsOpened();
    void sharedStoreRemovedThenMainWindowGoes();
    void storeRemovedThenMainWindowGoes_data();
    void storeRemovedThenMainWindowGoes();
    void storeRemovedAndNoWayBackKeepsTheProgramOpen();
    void backupsMadeKeptAndSkipped();
    void backupOpensWithTheSameKey();
    void backupLeftoversAreNeverKeptOrCounted();
    void brokenStoreIsFoundAtStart();
    void failedBackupWarnsOnceAndGoesOn();
    void startUpWorkReportsAfterTheSettings();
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
    QCOMPARE(count(w.clients().connection(), QStringLiteral("select count(*) from foodnurti")), 6);
}

void TestStoreFaults::storeReadOnlyThenWritableAgain_data() {
    QTest::addColumn<bool>("protectedAtStart");
    QTest::newRow("protected before the first store call") << true;
    QTest::newRow("protected after the connection opened") << false;
}

// The user lifts the protection the box told about: the next write goes through on the
// same connection, without a restart.
void TestStoreFaults::storeReadOnlyThenWritableAgain() {
    QFETCH(bool, protectedAtStart);
    FixtureStore fixture;
    auto db = fixture.open();
    if (!protectedAtStart)
        addEntries(*db, 2);
    Protection protection(fixture.path());
    if (!protection.on)
        QSKIP("the file system cannot write-protect the file");
    if (protectedAtStart)
        QCOMPARE(count(*db, QStringLiteral("select count(*) from foodnurti")), 6); // reads work
    else if (!isRoot())
        db->close(); // permission bits stop only a new open; the user restarts elsewhere too

    QString text;
    QCOMPARE(failureOf([&] { addEntries(*db, 3); }, &text), Error::Kind::ReadOnly);
    QVERIFY2(text.contains(QStringLiteral("检查文件是否只读")), qPrintable(text));
    // Still protected: still refused, nothing written.
    QCOMPARE(failureOf([&] { addEntries(*db, 3); }), Error::Kind::ReadOnly);

    protection.lift();
    addEntries(*db, 4);
    const int before = protectedAtStart ? 0 : 2;
    QCOMPARE(count(*db, QStringLiteral("select count(*) from foodcheck")), before + 4);
    auto check = fixture.open();
    QCOMPARE(integrity(*check), QStringLiteral("ok"));
    QCOMPARE(count(*check, QStringLiteral("select count(*) from foodcheck")), before + 4);
}

// A write that failed on an immutable file leaves its journal behind, and the file
// cannot be rolled back until the flag goes: reads fail then, and say why.
void TestStoreFaults::readAfterAFailedWriteOnAProtectedStore() {
    if (!isRoot())
        QSKIP("only the immutable flag stops a connection already open for writing; it needs root");
    FixtureStore fixture;
    auto db = fixture.open();
    addEntries(*db, 3);
    Protection protection(fixture.path());
    if (!protection.on)
        QSKIP("the file system cannot make a file immutable");
    QCOMPARE(failureOf([&] { addEntries(*db, 2); }), Error::Kind::ReadOnly);
    QString text;
    const Error::Kind kind =
        failureOf([&] { count(*db, QStringLiteral("select count(*) from foodcheck")); }, &text);
    if (kind == Error::Kind::Other)
        QSKIP("the store could still be read here; nothing to tell");
    QCOMPARE(kind, Error::Kind::ReadOnly);
    QVERIFY2(text.startsWith(QStringLiteral("数据文件只读且有未完成的修改，暂时无法读取")), qPrintable(text));
    QVERIFY2(!text.contains(QStringLiteral("未能保存")), qPrintable(text));

    protection.lift();
    QCOMPARE(count(*db, QStringLiteral("select count(*) from foodcheck")), 3);
    QCOMPARE(integrity(*db), QStringLiteral("ok"));
}

void TestStoreFaults::failureNamesTheAct_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("asImport");
    QTest::addColumn<QString>("says");
    // The store's own sentence for each refusal comes from these rules.
    QTest::newRow("refused deletion")
        << "delete from ts where tsid = 1" << false << "数据不符合要求，未能删除。";
    QTest::newRow("refused insert") << "insert into ts (tsid) values (500)" << false
                                    << "数据不符合要求，未能保存。";
    QTest::newRow("refused update") << "update ts set tsid = 600 where tsid = 1" << false
                                    << "数据不符合要求，未能保存。";
    QTest::newRow("refused import") << "insert into ts (tsid) values (500)" << true
                                    << "数据不符合要求，未能导入。";
    QTest::newRow("refused deletion in a transaction")
        << "begin;delete from ts where tsid = 1" << false << "数据不符合要求，未能删除。";
}

void TestStoreFaults::failureNamesTheAct() {
    QFETCH(QString, sql);
    QFETCH(bool, asImport);
    QFETCH(QString, says);
    FixtureStore fixture;
    auto db = fixture.open();
    db->exec(QStringLiteral("insert into ts (tsid) values (1);"
                            "create trigger keep_days before delete on ts begin "
                            "select raise(abort, 'days are kept'); end;"
                            "create trigger no_big_days before insert on ts when new.tsid > 400 begin "
                            "select raise(abort, 'days are kept'); end;"
                            "create trigger no_renumbering before update on ts begin "
                            "select raise(abort, 'days are kept'); end;"));
    QWidget window;
    const bool finished = gui::guarded(&window, [&] {
        std::optional<store::ActScope> scope;
        if (asImport)
            scope.emplace(Error::Act::Import);
        const bool inTransaction = sql.startsWith(QLatin1String("begin;"));
        std::optional<store::Transaction> transaction;
        if (inTransaction)
            transaction.emplace(*db);
        store::Query q(*db);
        q.setSql(inTransaction ? sql.mid(6) : sql);
        q.execute();
        if (transaction)
            transaction->commit();
    });
    QVERIFY(!finished);
    QCOMPARE(gui::MessageBox::shown().size(), 1);
    const gui::MessageBox::Shown box = gui::MessageBox::shown().at(0);
    QVERIFY2(box.text.startsWith(says), qPrintable(box.text));
    // What the rule says is in the box in words, not only under the details; the store's
    // own English sentence is in neither.
    QVERIFY2(box.text.contains(QStringLiteral("\n数据库信息：内容不符合数据规则")), qPrintable(box.text));
    QVERIFY2(box.details.contains(QStringLiteral("内容不符合数据规则")), qPrintable(box.details));
    QVERIFY2(!(box.text + box.details).contains(QStringLiteral("days are kept")), qPrintable(box.text));
    QCOMPARE(count(*db, QStringLiteral("select count(*) from ts")), 1);
}

// Each kind of failure in the words of the act that failed; a read never speaks of a
// save, and a write of no known kind is a save.
void TestStoreFaults::wordsOfEachFailure_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("act");
    QTest::addColumn<QString>("says");
    QTest::addColumn<QString>("never");
    using K = Error::Kind;
    using A = Error::Act;
    auto add = [](const char* name, K kind, A act, const char* says, const char* never) {
        QTest::newRow(name) << int(kind) << int(act) << QString::fromUtf8(says) << QString::fromUtf8(never);
    };
    add("constraint, delete", K::Constraint, A::Delete, "未能删除", "未能保存");
    add("constraint, save", K::Constraint, A::Save, "未能保存", "未能删除");
    add("constraint, import", K::Constraint, A::Import, "未能导入", "未能保存");
    add("constraint, unknown", K::Constraint, A::Unknown, "未能保存", "未能删除");
    add("read-only, delete", K::ReadOnly, A::Delete, "是只读的，未能删除", "未完成的修改");
    add("read-only, save", K::ReadOnly, A::Save, "检查文件是否只读", "未完成的修改");
    add("read-only, read", K::ReadOnly, A::Read, "数据文件只读且有未完成的修改，暂时无法读取", "未能保存");
    add("disk full, delete", K::Full, A::Delete, "磁盘空间不足，未能删除", "未能保存");
    add("disk full, import", K::Full, A::Import, "磁盘空间不足，未能导入", "未能保存");
    add("disk error, save", K::Io, A::Save, "磁盘出错，未能保存", "未能删除");
    add("gone, delete", K::Gone, A::Delete, "未能删除", "未能保存");
    add("other, unknown", K::Other, A::Unknown, "数据操作失败。", "未能");
}

void TestStoreFaults::wordsOfEachFailure() {
    QFETCH(int, kind);
    QFETCH(int, act);
    QFETCH(QString, says);
    QFETCH(QString, never);
    const Error error(Error::Kind(kind), 1, QStringLiteral("the store's sentence"), Error::Act(act));
    const gui::StoreErrorText text = gui::describeStoreError(error);
    QVERIFY2(text.text.contains(says), qPrintable(text.text));
    QVERIFY2(!text.text.contains(never), qPrintable(text.text));
    // The store's own sentence is a developer's: it reaches neither the text nor the details.
    QVERIFY2(!text.text.contains(QStringLiteral("sentence")), qPrintable(text.text));
    QVERIFY2(!text.details.contains(QStringLiteral("sentence")), qPrintable(text.details));
}

void TestStoreFaults::wordsOfWhatTheProgramFound_data() {
    QTest::addColumn<int>("cause");
    QTest::addColumn<QStringList>("facts");
    QTest::addColumn<QString>("sentence");
    using C = Error::Cause;
    QTest::newRow("newer schema")
        << int(C::NewerSchema) << QStringList{"yfdb.dbz", "7", "3"}
        << QStringLiteral("数据文件 yfdb.dbz 由较新版本的程序建立（数据结构版本 7），本程序只能打开版本 3 "
                          "及以前的数据文件。请安装新版本的程序后再打开；文件未作任何改动。");
    QTest::newRow("no backup folder")
        << int(C::UpgradeNoFolder) << QStringList{"yfdb.dbz", "/data/backup"}
        << QStringLiteral(
               "数据文件 yfdb.dbz 需要升级，但无法建立升级前的备份文件夹 /data/backup，文件未作改动。");
    QTest::newRow("no backup")
        << int(C::UpgradeNoBackup) << QStringList{"a.dbz", "/data/backup/a-before-v3-1.dbz"}
        << QStringLiteral("数据文件 a.dbz 需要升级，但无法写入升级前的备份 /data/backup/a-before-v3-1.dbz，"
                          "文件未作改动。");
    QTest::newRow("upgrade failed") << int(C::UpgradeFailed) << QStringList{"3", "disk I/O error"}
                                    << QStringLiteral(
                                           "数据文件升级到版本 3 未完成，文件保持原样：磁盘读写出错");
    QTest::newRow("not a number") << int(C::NotANumber) << QStringList{"zl", "一百"}
                                  << QStringLiteral("字段 zl 只能保存数值，“一百”不是数值");
    // A fact that looks like a place holder stays as typed.
    QTest::newRow("value with %1") << int(C::NotANumber) << QStringList{"zl", "%1%2"}
                                   << QStringLiteral("字段 zl 只能保存数值，“%1%2”不是数值");
}

void TestStoreFaults::wordsOfWhatTheProgramFound() {
    QFETCH(int, cause);
    QFETCH(QStringList, facts);
    QFETCH(QString, sentence);
    const Error error(Error::Kind::Other, 0, Error::Cause(cause), facts, Error::Act::Save);
    QCOMPARE(gui::storeSentence(error), sentence);
    // The store layer's own account holds the facts but no words of the box.
    for (const QString& fact : facts)
        QVERIFY(error.message().contains(fact));
    QVERIFY(!error.message().contains(QStringLiteral("数据文件")));
    // The box puts the sentence where the store's message would go: in the text, since
    // plain words cannot say it, and under the details.
    const gui::StoreErrorText text = gui::describeStoreError(error);
    QVERIFY2(text.text.endsWith(QStringLiteral("\n数据库信息：") + sentence), qPrintable(text.text));
    QVERIFY2(text.details.startsWith(QStringLiteral("数据库信息：") + sentence + QLatin1Char('\n')),
             qPrintable(text.details));
}

void TestStoreFaults::aDamagedSharedStoreIsToldWhenAClientIsOpened_data() {
    QTest::addColumn<qint64>("at"); // where the damage is, in bytes from the start
    QTest::addColumn<bool>("whenRead");
    // Its first page: the client cannot be opened at all.
    QTest::newRow("its first page") << qint64(0) << false;
    // A page of foods: she opens, and the first read of the foods meets it.
    QTest::newRow("a page of foods") << qint64(-1) << true;
}

// The shared store damaged while the program runs: opening a client (or reading the foods
// then) says that yfdb.dbz is damaged, by name, and offers to restore it.
void TestStoreFaults::aDamagedSharedStoreIsToldWhenAClientIsOpened() {
    QFETCH(qint64, at);
    QFETCH(bool, whenRead);
    FixtureStore fixture;
    TForm1 w(common::Config::load());
    store::Database& db = w.clients().connection();
    {
        store::Transaction t(db);
        store::Query q(db);
        for (int i = 0; i < 3000; ++i) {
            q.setSql(QStringLiteral("insert into Foodnurti (foodid, foodname) values (:i, :n)"));
            q.bind(QStringLiteral("i"), QStringLiteral("D%1").arg(i));
            q.bind(QStringLiteral("n"), QStringLiteral("食物名称%1").arg(i) + QString(40, QChar(0x7c73)));
            q.execute();
        }
        t.commit();
    }
    const store::ClientEntry her = w.clients().create(QStringLiteral("王芳"));
    {
        QFile f(fixture.path());
        QVERIFY(f.open(QIODevice::ReadWrite));
        if (at >= 0) {
            f.seek(at);
            f.write(QByteArray(200, '\x5a'));
        } else {
            // The middle fifth of the file, every 512 bytes (no page is smaller): the foods'
            // pages are most of it, whatever lies between them.
            for (qint64 p = f.size() * 2 / 5; p < f.size() * 3 / 5; p += 512) {
                f.seek(p);
                f.write(QByteArray(200, '\x5a'));
            }
        }
    }
    gui::MessageBox::setNextAnswer(gui::MessageBox::Answer::No);
    const bool opened = gui::guarded(&w, [&] { w.openClient(her.id); });
    QCOMPARE(opened, whenRead);
    if (whenRead) {
        QVERIFY(gui::MessageBox::shown().isEmpty());
        QVERIFY(!gui::guarded(&w, [&] {
            count(db, QStringLiteral("select count(*) + sum(length(foodname)) from Foodnurti"));
        }));
    }
    const QList<gui::MessageBox::Shown> shown = gui::MessageBox::shown();
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown[0].kind, gui::MessageBox::Kind::Error);
    QVERIFY2(shown[0].text.contains(QStringLiteral("数据文件已损坏")), qPrintable(shown[0].text));
    QVERIFY2(shown[0].text.contains(QStringLiteral("yfdb.dbz")), qPrintable(shown[0].text));
    QVERIFY2(!shown[0].text.contains(QStringLiteral("clients")), qPrintable(shown[0].text));
    // Then the offer of its backups.
    QCOMPARE(shown[1].kind, gui::MessageBox::Kind::Question);
    QVERIFY2(shown[1].text.contains(QStringLiteral("从备份恢复")) &&
                 shown[1].text.contains(QStringLiteral("yfdb.dbz")),
             qPrintable(shown[1].text));
}

// The shared store removed while a client is open, then the program closes: the foods
// added and the client index are written back, as her own store would be.
void TestStoreFaults::sharedStoreRemovedThenMainWindowGoes() {
    FixtureStore fixture;
    bool ended = false;
    TForm1::setProcessEnd([&] { ended = true; });
    QString id;
    {
        TForm1 w(common::Config::load());
        w.show();
        id = w.clients().create(QStringLiteral("王芳")).id;
        w.openClient(id);
        gui::MessageBox::clearRecord();
        store::Query q(w.clients().connection());
        q.setSql(QStringLiteral("insert into Foodnurti (foodid, foodname) values ('T1', '自制酸奶')"));
        q.execute();
        addEntries(w.clients().connection(), 3);
        QVERIFY(QFile::remove(fixture.path()));
        QVERIFY(w.close());
        QVERIFY(QFile::exists(fixture.path()));
        QVERIFY(ended);
    }
    TForm1::setProcessEnd([] { QApplication::exit(0); });
    QVERIFY(gui::MessageBox::shown().isEmpty());
    auto check = fixture.open();
    QCOMPARE(integrity(*check), QStringLiteral("ok"));
    QCOMPARE(count(*check, QStringLiteral("select count(*) from Foodnurti where foodid = 'T1'")), 1);
    QCOMPARE(count(*check, QStringLiteral("select count(*) from client_index")), 1);
    // Her entries went to her own store, which is whole.
    store::Database hers(QDir(fixture.dir()).filePath(QStringLiteral("clients/%1.dbz").arg(id)),
                         testsupport::defaultPassword());
    QCOMPARE(count(hers, QStringLiteral("select count(*) from foodcheck")), 3);
}

void TestStoreFaults::storeRemovedThenMainWindowGoes_data() {
    QTest::addColumn<bool>("close");
    QTest::newRow("closed") << true;
    QTest::newRow("hidden") << false;
}

// Nothing calls the store after the file went: closing (or hiding) the main window is
// the last chance to put back what was saved.
void TestStoreFaults::storeRemovedThenMainWindowGoes() {
    QFETCH(bool, close);
    FixtureStore fixture;
    bool ended = false;
    TForm1::setProcessEnd([&] { ended = true; });
    {
        TForm1 w(common::Config::load());
        w.show();
        addEntries(w.clients().connection(), 6);
        QVERIFY(QFile::remove(fixture.path()));
        if (close)
            QVERIFY(w.close());
        else
            w.hide();
        QVERIFY(QFile::exists(fixture.path()));
        QCOMPARE(ended, close);
    }
    TForm1::setProcessEnd([] { QApplication::exit(0); });
    QVERIFY(gui::MessageBox::shown().isEmpty());
    auto check = fixture.open();
    QCOMPARE(integrity(*check), QStringLiteral("ok"));
    QCOMPARE(count(*check, QStringLiteral("select count(*) from foodcheck")), 6);
}

// When the file cannot be put back, closing would lose it all: the box says so and the
// program stays open, so the user can free the folder and close again.
void TestStoreFaults::storeRemovedAndNoWayBackKeepsTheProgramOpen() {
    FixtureStore fixture;
    bool ended = false;
    TForm1::setProcessEnd([&] { ended = true; });
    TForm1 w(common::Config::load());
    w.show();
    addEntries(w.clients().connection(), 2);
    QVERIFY(QFile::remove(fixture.path()));
    Protection folder(fixture.dir());
    if (!folder.on)
        QSKIP("the folder cannot be write-protected");
    QVERIFY(!w.close());
    QVERIFY(!ended);
    QCOMPARE(gui::MessageBox::shown().size(), 1);
    QVERIFY2(gui::MessageBox::shown().at(0).text.contains(QStringLiteral("请先不要关闭程序")),
             qPrintable(gui::MessageBox::shown().at(0).text));

    folder.lift();
    QVERIFY(w.close());
    QVERIFY(ended);
    TForm1::setProcessEnd([] { QApplication::exit(0); });
    auto check = fixture.open();
    QCOMPARE(count(*check, QStringLiteral("select count(*) from foodcheck")), 2);
}

// What a crash in the middle of a copy leaves (a temporary copy, or from an older
// version a named copy with no bytes and its journal) is never counted among the kept
// copies, never offered, and is gone after the next start.
void TestStoreFaults::backupLeftoversAreNeverKeptOrCounted() {
    FixtureStore fixture;
    auto db = fixture.open();
    const QString folder = QDir(fixture.dir()).filePath(QStringLiteral("backup"));
    QVERIFY(QDir().mkpath(folder));
    const QDateTime start(QDate(2026, 12, 16), QTime(8, 0, 0));
    // Nine whole copies.
    for (int i = 1; i <= 9; ++i) {
        addEntries(*db, 1, i);
        store::backupStore(*db, folder, start.addSecs(60 * i));
    }
    const QStringList whole = store::keptBackups(folder);
    QCOMPARE(whole.size(), 9);
    // A crash after that: newer, but broken.
    auto leave = [&](const QString& name, const QByteArray& bytes) {
        QFile f(QDir(folder).filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    leave(QStringLiteral("yfdb-20261216-090000.dbz"), {});
    leave(QStringLiteral("yfdb-20261216-090000.dbz-journal"), QByteArray(512, 'j'));
    leave(QStringLiteral("yfdb-20261216-091000.dbz"), QByteArray(4096, 'x'));
    leave(QStringLiteral("yfdb-20261216-091000.dbz-journal"), QByteArray(512, 'j'));
    leave(QStringLiteral("yfdb-20261216-092000.dbz.part"), QByteArray(4096, 'x'));
    leave(QStringLiteral("yfdb-20261216-092000.dbz.part-journal"), QByteArray(512, 'j'));
    QCOMPARE(store::keptBackups(folder), whole);

    // The next start: leftovers gone, one new copy, and ten whole copies kept.
    addEntries(*db, 1, 10);
    const auto made = store::backupStore(*db, folder, start.addSecs(7200));
    QCOMPARE(made.kind, store::BackupOutcome::Kind::Made);
    QStringList expected = whole;
    expected << made.file;
    QCOMPARE(store::keptBackups(folder), expected);
    QCOMPARE(QDir(folder).entryList({QStringLiteral("yfdb-*")}, QDir::Files).size(), 10);
    for (const QString& copy : store::keptBackups(folder)) {
        store::Database restored(copy, testsupport::defaultPassword());
        QCOMPARE(integrity(restored), QStringLiteral("ok"));
    }
    store::Database newest(made.file, testsupport::defaultPassword());
    QCOMPARE(count(newest, QStringLiteral("select count(*) from foodcheck")), 10);
}

// The store opens and the copy is made off the GUI thread; what they find is told after
// the settings warning, as before, and a button pressed meanwhile waits for them.
void TestStoreFaults::startUpWorkReportsAfterTheSettings() {
    FixtureStore fixture;
    {
        QFile f(fixture.path());
        QVERIFY(f.open(QIODevice::ReadWrite));
        f.write(QByteArray(4096, '\x5a'));
    }
    {
        QFile ini(QDir(fixture.dir()).filePath(QStringLiteral("nurelle.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[Nurelle]\nColour=blue\n");
    }
    TForm1 w(common::Config::load());
    w.startUpChecks();
    w.startUpChecks(); // told once only
    QCoreApplication::processEvents();
    QCOMPARE(gui::MessageBox::shown().size(), 2);
    QCOMPARE(gui::MessageBox::shown().at(0).kind, gui::MessageBox::Kind::Warning);
    QVERIFY(gui::MessageBox::shown().at(0).text.contains(QStringLiteral("Colour")));
    QCOMPARE(gui::MessageBox::shown().at(1).kind, gui::MessageBox::Kind::Error);
    QVERIFY(gui::MessageBox::shown().at(1).text.contains(QStringLiteral("密码不正确")));
}

QTEST_MAIN(TestStoreFaults)
#include "test_store_faults.moc"
