// Backups a user can find and restore: each store's copies under its own name, a restore
// that keeps the file it replaces, and a damaged store that is called damaged.

#include "fixture_store.h"

#include "common/paths.h"
#include "store/backup.h"
#include "store/database.h"
#include "store/error.h"
#include "store/query.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using store::Error;
using testsupport::FixtureStore;

namespace {

// The query must give a single number; only its first value is read, and the cast to int is enough
// for the small row counts compared here.
int count(store::Database& db, const QString& sql) {
    store::Query q(db);
    q.setSql(sql);
    q.open();
    return static_cast<int>(q.scalar().asInt());
}

void exec(store::Database& db, const QString& sql) {
    store::Query q(db);
    q.setSql(sql);
    q.execute();
}

// Adds one row for each number from first to last, both ends included, in one transaction. Equal
// ends add a single row, which is how the tests make a store differ from its last copy.
void addDays(store::Database& db, int first, int last) {
    store::Transaction t(db);
    for (int day = first; day <= last; ++day)
        exec(db, QStringLiteral("insert into ts (tsid) values (%1)").arg(day));
    t.commit();
}

// A file that can't be opened gives an empty array instead of the 32-byte digest that even an
// empty file has.
QByteArray sha(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Replaces whatever the file held. QVERIFY returns from this helper only: the test is marked as
// failed, but its caller carries on.
void writeFile(const QString& file, const QByteArray& bytes) {
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Overwrites a stretch in the middle of page `page` (4096 bytes each, counted from 0).
void damagePage(const QString& file, int page) {
    QFile f(file);
    // ReadWrite keeps the bytes already there; WriteOnly alone would empty the file first.
    QVERIFY(f.open(QIODevice::ReadWrite));
    // The file must go on past the chosen page, so the last page can't be picked. Page 3 needs
    // more than 16384 bytes, and bytes 13288 to 13487 are then overwritten without changing the
    // file's size.
    QVERIFY(f.size() > (page + 1) * 4096);
    f.seek(page * 4096 + 1000);
    f.write(QByteArray(200, '\x5a'));
}

// Process number of a child that has already finished, set once in initTestCase and 0 until then.
// The temporary-copy test uses it to name files whose writer is gone.
qint64 endedPid = 0;

} // namespace

// Apart from the prefix test, each test works on a FixtureStore of its own, so endedPid is all
// they share. Times are passed in rather than read from the clock, which makes the copies' file
// names predictable and lets a test set the clock back.
class TestBackupRestore : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        QProcess child;
        // The shell prints its own process number and ends. Waiting for it makes sure that the
        // number no longer belongs to the child when it is used.
        child.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("echo $$")});
        QVERIFY(child.waitForFinished());
        endedPid = child.readAllStandardOutput().trimmed().toLongLong();
        QVERIFY(endedPid > 0);
        // The system may give a freed number to another process, so the premise is checked before
        // any test relies on it.
        QVERIFY(!common::processRunning(endedPid));
    }

    void prefixNamesTheStore_data();
    void prefixNamesTheStore();
    void anotherFoldersStoreKeepsItsOwnCopies();
    void onlyADeadProcesssTemporaryCopyIsRemoved();
    void restorePutsTheCopyInPlaceAndKeepsTheOld();
    void aCopyThatIsNotWholeIsRefused_data();
    void aCopyThatIsNotWholeIsRefused();
    void aDamagedStoresBackupSaysDamaged();
    void theCopyJustMadeIsKept_data();
    void theCopyJustMadeIsKept();

private:
};

// The backup folder is /data/backup in every row, so /data counts as the data folder: a store
// directly in it or in its clients folder keeps its plain name. The same file names under
// /elsewhere must get a mark.
void TestBackupRestore::prefixNamesTheStore_data() {
    QTest::addColumn<QString>("store");
    QTest::addColumn<QString>("prefix"); // empty: the name with a mark of its folder
    QTest::newRow("the data folder's store") << QStringLiteral("/data/yfdb.dbz") << QStringLiteral("yfdb");
    QTest::newRow("a client's store")
        << QStringLiteral("/data/clients/00a1b2c3d4e5.dbz") << QStringLiteral("00a1b2c3d4e5");
    QTest::newRow("another folder's yfdb") << QStringLiteral("/elsewhere/yfdb.dbz") << QString();
    QTest::newRow("a client file elsewhere")
        << QStringLiteral("/elsewhere/clients/00a1b2c3d4e5.dbz") << QString();
}

void TestBackupRestore::prefixNamesTheStore() {
    QFETCH(QString, store);
    QFETCH(QString, prefix);
    const QString got = store::backupPrefix(store, QStringLiteral("/data/backup"));
    if (!prefix.isEmpty()) {
        QCOMPARE(got, prefix);
        return;
    }
    const QString base = QFileInfo(store).completeBaseName();
    // For yfdb the result must be yfdb_ and eight lowercase hex digits. The base names in these
    // rows hold only letters and digits, so they can go into the pattern unescaped.
    QVERIFY2(QRegularExpression(QStringLiteral("^%1_[0-9a-f]{8}$").arg(base)).match(got).hasMatch(),
             qPrintable(got));
    // Two files of one name in two folders never share a name.
    QVERIFY(got != store::backupPrefix(QStringLiteral("/third") + store, QStringLiteral("/data/backup")));
}

// The data folder's store and another folder's yfdb.dbz, backed up into the same folder in
// turn: each keeps its own ten copies and its own record of the last one.
void TestBackupRestore::anotherFoldersStoreKeepsItsOwnCopies() {
    FixtureStore fixture;
    QTemporaryDir other;
    const QString otherStore = QDir(other.path()).filePath(QStringLiteral("yfdb.dbz"));
    QVERIFY(QFile::copy(fixture.path(), otherStore));
    auto own = fixture.open();
    store::Database foreign(otherStore, testsupport::defaultPassword());
    // Both files begin with the same content, so rows 500 to 502 go only into the foreign one. The
    // own store gets rows 1 to 12 in the loop and never reaches 500.
    addDays(foreign, 500, 502); // tells the two apart
    const QString folder = QDir(fixture.dir()).filePath(QStringLiteral("backup"));
    const QDateTime start(QDate(2026, 12, 16), QTime(9, 0));
    // Twelve rounds are two more than are kept, so each store has to drop its own oldest. The
    // times interleave: own at 09:00, 09:02 and so on, foreign one minute after each.
    for (int i = 0; i < 12; ++i) {
        // Without a new row the store would be the same as its last copy, and the outcome would be
        // Unchanged instead of Made.
        addDays(*own, i + 1, i + 1);
        addDays(foreign, 600 + i, 600 + i);
        QCOMPARE(store::backupStore(*own, folder, start.addSecs(120 * i)).kind,
                 store::BackupOutcome::Kind::Made);
        QCOMPARE(store::backupStore(foreign, folder, start.addSecs(120 * i + 60)).kind,
                 store::BackupOutcome::Kind::Made);
    }
    const QString otherPrefix = store::backupPrefix(otherStore, folder);
    const QStringList mine = store::keptBackups(folder);
    const QStringList theirs = store::keptBackups(folder, otherPrefix);
    QCOMPARE(mine.size(), store::kBackupsKept);
    QCOMPARE(theirs.size(), store::kBackupsKept);
    // The list runs from oldest to newest. The last round has i = 11, and 120 * 11 seconds is 22
    // minutes after 09:00; the foreign copy follows at 09:23.
    QCOMPARE(QFileInfo(mine.last()).fileName(), QStringLiteral("yfdb-20261216-092200.dbz"));
    QCOMPARE(QFileInfo(theirs.last()).fileName(), otherPrefix + QStringLiteral("-20261216-092300.dbz"));
    for (const QString& copy : mine) {
        store::Database db(copy, testsupport::defaultPassword());
        QCOMPARE(count(db, QStringLiteral("select count(*) from ts where tsid >= 500")), 0);
    }
    for (const QString& copy : theirs) {
        store::Database db(copy, testsupport::defaultPassword());
        QCOMPARE(count(db, QStringLiteral("select count(*) from ts where tsid between 500 and 502")), 3);
    }
    // Unchanged since: neither is copied again, each knowing its own last copy.
    QCOMPARE(store::backupStore(*own, folder, start.addSecs(7200)).kind,
             store::BackupOutcome::Kind::Unchanged);
    QCOMPARE(store::backupStore(foreign, folder, start.addSecs(7200)).kind,
             store::BackupOutcome::Kind::Unchanged);
    // The restore list of each is its own.
    const auto listed = store::backupsOf(otherStore, folder, testsupport::defaultPassword());
    QCOMPARE(listed.size(), store::kBackupsKept);
    // backupsOf puts the newest copy first, while keptBackups puts it last.
    QCOMPARE(listed.first().file, theirs.last());
}

// Two programs starting at once each write a copy under a temporary name: one never
// removes the other's, only what a process that has ended left.
void TestBackupRestore::onlyADeadProcesssTemporaryCopyIsRemoved() {
    FixtureStore fixture;
    auto db = fixture.open();
    const QString folder = QDir(fixture.dir()).filePath(QStringLiteral("backup"));
    QVERIFY(QDir().mkpath(folder));
    // This test's own process stands in for the other running program, since it is certainly alive
    // during the call.
    const QString running =
        QStringLiteral("yfdb-20261216-090000.dbz.%1.part").arg(QCoreApplication::applicationPid());
    const QString ended = QStringLiteral("yfdb-20261216-090000.dbz.%1.part").arg(endedPid);
    const QString endedJournal = ended + QStringLiteral("-journal");
    // A temporary name without a process number can't be tied to a running writer, and is expected
    // to be removed too.
    const QString older = QStringLiteral("yfdb-20261216-090000.dbz.part");
    for (const QString& name : {running, ended, endedJournal, older})
        writeFile(QDir(folder).filePath(name), QByteArray(4096, 'x'));
    // One second after the time in the leftovers' names, so the new copy has a name of its own.
    const auto made = store::backupStore(*db, folder, QDateTime(QDate(2026, 12, 16), QTime(9, 0, 1)));
    QCOMPARE(made.kind, store::BackupOutcome::Kind::Made);
    QVERIFY(QFileInfo::exists(QDir(folder).filePath(running)));
    QVERIFY(!QFileInfo::exists(QDir(folder).filePath(ended)));
    QVERIFY(!QFileInfo::exists(QDir(folder).filePath(endedJournal)));
    QVERIFY(!QFileInfo::exists(QDir(folder).filePath(older)));
    // The running program's .part file is still in the folder, but an unfinished copy must not be
    // counted as a backup.
    QCOMPARE(store::keptBackups(folder), QStringList{made.file});
}

void TestBackupRestore::restorePutsTheCopyInPlaceAndKeepsTheOld() {
    FixtureStore fixture;
    const QString folder = QDir(fixture.dir()).filePath(QStringLiteral("backup"));
    const QDateTime start(QDate(2026, 12, 16), QTime(9, 0));
    QString copy;
    {
        // The store is open only within this block, so that the hash and the restore below work on
        // a file this test no longer uses.
        auto db = fixture.open();
        addDays(*db, 1, 5);
        copy = store::backupStore(*db, folder, start).file;
        addDays(*db, 6, 9); // after the copy: what the restore takes back
    }
    // Hash of the store with all nine rows, to prove later that the file put aside is the replaced
    // one byte for byte.
    const QByteArray before = sha(fixture.path());
    const auto listed = store::backupsOf(fixture.path(), folder, testsupport::defaultPassword());
    QCOMPARE(listed.size(), 1);
    QCOMPARE(listed[0].file, copy);
    QCOMPARE(listed[0].made, start);
    QCOMPARE(listed[0].size, QFileInfo(copy).size());
    QVERIFY(listed[0].whole);

    const QString aside =
        store::restoreBackup(copy, fixture.path(), folder, testsupport::defaultPassword(), start.addDays(1));
    // The name carries the time of the restore, a day after the copy was made, not the time of the
    // copy.
    QCOMPARE(QFileInfo(aside).fileName(), QStringLiteral("yfdb-before-restore-20261217-090000.dbz"));
    QCOMPARE(sha(aside), before);
    QCOMPARE(sha(fixture.path()), sha(copy));
    // The restored file must not be readable by group or others, whatever permissions the
    // replacement began with.
    QCOMPARE(QFile::permissions(fixture.path()) & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
             QFileDevice::Permissions{});
    {
        auto db = fixture.open();
        // The copy was made after rows 1 to 5, so the restored store has five; the file put aside
        // still has rows 6 to 9 as well.
        QCOMPARE(count(*db, QStringLiteral("select count(*) from ts where tsid between 1 and 9")), 5);
        store::Database kept(aside, testsupport::defaultPassword());
        QCOMPARE(count(kept, QStringLiteral("select count(*) from ts where tsid between 1 and 9")), 9);
    }
    // Nothing under a temporary name; the aside copy is no backup to count or push out.
    QCOMPARE(QDir(fixture.dir()).entryList({QStringLiteral("*.part*")}, QDir::Files), QStringList{});
    QCOMPARE(store::keptBackups(folder), QStringList{copy});
    // A second restore the same second keeps both files it replaced.
    const QString second =
        store::restoreBackup(copy, fixture.path(), folder, testsupport::defaultPassword(), start.addDays(1));
    // Both restores get the same time and would ask for the same name, so the second must choose
    // another or it would overwrite the first file put aside.
    QVERIFY(second != aside);
    QVERIFY(QFileInfo::exists(aside));
}

void TestBackupRestore::aCopyThatIsNotWholeIsRefused_data() {
    QTest::addColumn<QString>("damage");
    QTest::newRow("cut short") << QStringLiteral("truncate");
    QTest::newRow("a page overwritten") << QStringLiteral("page");
    QTest::newRow("a table missing") << QStringLiteral("table");
    QTest::newRow("another key") << QStringLiteral("key");
    QTest::newRow("not a store") << QStringLiteral("text");
}

void TestBackupRestore::aCopyThatIsNotWholeIsRefused() {
    QFETCH(QString, damage);
    FixtureStore fixture;
    const QString folder = QDir(fixture.dir()).filePath(QStringLiteral("backup"));
    QString copy;
    {
        auto db = fixture.open();
        addDays(*db, 1, 200);
        copy = store::backupStore(*db, folder, QDateTime(QDate(2026, 12, 16), QTime(9, 0))).file;
    }
    if (damage == QLatin1String("truncate")) {
        QFile f(copy);
        // The file isn't open here; QFile then resizes it by its name.
        QVERIFY(f.resize(f.size() / 2));
    } else if (damage == QLatin1String("page")) {
        damagePage(copy, 3);
    } else if (damage == QLatin1String("table")) {
        store::Database db(copy, testsupport::defaultPassword());
        // The file stays a readable database under the right key, so this row passes only if the
        // check also looks for the expected tables.
        exec(db, QStringLiteral("drop table foodcheck"));
    } else if (damage == QLatin1String("key")) {
        store::Database db(copy, testsupport::defaultPassword());
        db.handle();
        // The content stays intact but is encrypted under a different key, so the default password
        // can no longer read it.
        db.exec(QStringLiteral("PRAGMA rekey = 'another';"));
    } else {
        // 19 bytes repeated 400 times make 7600 bytes, more than one 4096-byte page, so the file
        // isn't refused merely for being tiny.
        writeFile(copy, QByteArray("not a store at all\n").repeated(400));
    }
    const QByteArray before = sha(fixture.path());
    const auto listed = store::backupsOf(fixture.path(), folder, testsupport::defaultPassword());
    QCOMPARE(listed.size(), 1);
    // A bad copy stays in the list, marked as not whole, instead of being left out.
    QVERIFY(!listed[0].whole);
    try {
        store::restoreBackup(copy, fixture.path(), folder, testsupport::defaultPassword(),
                             QDateTime(QDate(2026, 12, 17), QTime(9, 0)));
        // Reached only if no error was thrown; without it, a restore that wrongly succeeds would
        // go on to the later checks.
        QFAIL("a copy that is not whole was restored");
    } catch (const Error& e) {
        QCOMPARE(e.kind(), Error::Kind::Corrupt);
        // The error must name the copy, not the store it was meant to replace.
        QCOMPARE(e.file(), copy);
    }
    QCOMPARE(sha(fixture.path()), before);
    // No file was put aside, so the copy has to be checked before the store is touched.
    QCOMPARE(QDir(folder).entryList({QStringLiteral("*before-restore*")}, QDir::Files), QStringList{});
}

// A page overwritten in the middle of the store: the start-up copy fails, and says that
// the file is damaged, naming it, instead of blaming the disk.
void TestBackupRestore::aDamagedStoresBackupSaysDamaged() {
    FixtureStore fixture;
    {
        auto db = fixture.open();
        addDays(*db, 1, 400);
    }
    // Checked before the damage as well, so that the later result can only come from the
    // overwritten page.
    QVERIFY(!store::isDamaged(fixture.path(), testsupport::defaultPassword()));
    const QFileInfo info(fixture.path());
    // Pages count from 0, so this is the last but one: in a file of 40 pages it is page 38. The
    // last page would fail the size check in damagePage.
    damagePage(fixture.path(), int(info.size() / 4096) - 2);
    QVERIFY(store::isDamaged(fixture.path(), testsupport::defaultPassword()));
    // Opening still works with the page damaged; the error is expected from the copying.
    auto db = fixture.open();
    try {
        store::backupStore(*db, QDir(fixture.dir()).filePath(QStringLiteral("backup")),
                           QDateTime(QDate(2026, 12, 16), QTime(9, 0)));
        QFAIL("a damaged store was copied");
    } catch (const Error& e) {
        QCOMPARE(e.kind(), Error::Kind::Corrupt);
        // Here the store itself is at fault, so it is the file named, unlike the refused restore,
        // which names the copy.
        QCOMPARE(e.file(), fixture.path());
    }
    // The same question asked over the open connection; main is SQLite's name for a connection's
    // primary database.
    QVERIFY(store::isDamaged(*db, "main"));
    // The failed attempt must not leave a partial copy that would count as a backup.
    QCOMPARE(store::keptBackups(QDir(fixture.dir()).filePath(QStringLiteral("backup"))), QStringList{});
}

void TestBackupRestore::theCopyJustMadeIsKept_data() {
    QTest::addColumn<int>("hoursBack"); // the new copy's time, before the newest of ten
    // Negative means later. The newest of the ten is from 17:00, so -1 gives 18:00, 5 gives 12:00
    // the same day, and 24 * 365 gives a time a year before, older than all ten.
    QTest::newRow("a clock running on") << -1;
    QTest::newRow("a clock set back between the copies") << 5;
    QTest::newRow("a clock set back before every copy") << 24 * 365;
}

// Ten copies made and a change after them: the next copy is kept (with the nine newest
// others), whatever time the computer's clock gives it, and stays the copy of the store as
// it is, so that the next start without a change makes none.
void TestBackupRestore::theCopyJustMadeIsKept() {
    QFETCH(int, hoursBack);
    FixtureStore fixture;
    auto db = fixture.open();
    const QString folder = QDir(fixture.dir()).filePath(QStringLiteral("backup"));
    const QDateTime first(QDate(2026, 12, 1), QTime(8, 0));
    for (int i = 0; i < store::kBackupsKept; ++i) {
        addDays(*db, i + 1, i + 1);
        store::backupStore(*db, folder, first.addSecs(3600 * i));
    }
    const QStringList ten = store::keptBackups(folder);
    QCOMPARE(ten.size(), store::kBackupsKept);
    // Row 100 is outside the 1 to 10 added above, so the store differs from its last copy.
    addDays(*db, 100, 100);
    const QDateTime newest = first.addSecs(3600 * (store::kBackupsKept - 1));
    // With hoursBack at 5 the time is 12:00, exactly that of the fifth copy. The checks below need
    // both files, so the new one must not take over the existing name.
    const store::BackupOutcome made = store::backupStore(*db, folder, newest.addSecs(-3600 * hoursBack));
    QCOMPARE(made.kind, store::BackupOutcome::Kind::Made);
    QVERIFY2(QFileInfo::exists(made.file), qPrintable(made.file));
    const QStringList kept = store::keptBackups(folder);
    QCOMPARE(kept.size(), store::kBackupsKept);
    // With the year-old time the new copy sorts as the oldest, and dropping copies by time alone
    // would delete it at once.
    QVERIFY(kept.contains(made.file));
    // The oldest of the others went, no other.
    QVERIFY(!kept.contains(ten.first()));
    for (const QString& copy : ten.mid(1))
        QVERIFY2(kept.contains(copy), qPrintable(copy));
    {
        store::Database copy(made.file, testsupport::defaultPassword());
        // One row for each of the ten copies and row 100 make eleven, which shows that the file
        // holds the latest state.
        QCOMPARE(count(copy, QStringLiteral("select count(*) from ts")), store::kBackupsKept + 1);
    }
    const store::BackupOutcome again = store::backupStore(*db, folder, newest.addSecs(-3600 * hoursBack + 60));
    QCOMPARE(again.kind, store::BackupOutcome::Kind::Unchanged);
    // The comparison must be with the copy made last, not the one with the latest time in its
    // name; otherwise a clock set back would cause a new copy at every start.
    QCOMPARE(again.file, made.file);
}

// Runs the tests with a QCoreApplication and no window system. The moc file is included below
// because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestBackupRestore)
#include "test_backup_restore.moc"
