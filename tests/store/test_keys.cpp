// The stores' key: every cipher setting stated so that a library with other defaults opens
// today's stores; a change of key over a whole data folder; the settings file rewritten
// without losing a line; the key never in a message.

#include "gui/settings_words.h"
#include "fixture_store.h"

#include "common/config.h"
#include "store/backup.h"
#include "store/cipher.h"
#include "store/clients.h"
#include "store/database.h"
#include "store/error.h"
#include "store/key_change.h"
#include "store/query.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>
#include <sys/stat.h>

using common::Config;
namespace keychange = store::keychange;

namespace {

// What a newer library would take when nothing is said: other page size, iterations, HMAC.
void libraryDefaults(int pageSize, int iterations, bool hmac) {
    sqlite3* db = nullptr;
    // A failed check here returns from this helper only; the calling test is marked failed but
    // runs on.
    QVERIFY(sqlite3_open(":memory:", &db) == SQLITE_OK);
    const QByteArray sql = "PRAGMA cipher_default_page_size = " + QByteArray::number(pageSize) +
                           "; PRAGMA cipher_default_kdf_iter = " + QByteArray::number(iterations) +
                           "; PRAGMA cipher_default_use_hmac = " + (hmac ? "ON" : "OFF") + ";";
    QCOMPARE(sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

qint64 number(store::Database& db, const QString& sql) {
    store::Query q(db);
    q.setSql(sql);
    q.open();
    return q.scalar().asInt();
}

// A data folder: the shared store, two clients (one deleted), backups of both stores.
struct DataFolder {
    // QTemporaryDir deletes the folder when it is destroyed. A store a test declares after its
    // DataFolder is closed first, since locals go in reverse order.
    QTemporaryDir dir;
    QString path() const { return dir.path(); }
    QString shared() const { return dir.filePath(QStringLiteral("yfdb.dbz")); }
    QString settings() const { return dir.filePath(QStringLiteral("nurelle.ini")); }
    // The connection is local to the constructor, so every test begins with closed files. The
    // order counts: the clients need the shared store, and the backup comes last so that it finds
    // a client open.
    DataFolder() {
        QFile::copy(testsupport::fixtureStorePath(), shared());
        // QFile::copy carries the source's permissions over, so a read-only fixture would give a
        // store that cannot be written.
        QFile::setPermissions(shared(), QFile::ReadOwner | QFile::WriteOwner);
        store::Database db(shared(), testsupport::defaultPassword());
        store::ClientStores clients(db, path(), shared(), testsupport::defaultPassword());
        const store::ClientEntry her = clients.create(QStringLiteral("王芳"));
        // Creating and at once removing a client leaves a deleted store on disk, one more file
        // that a change of key has to reach.
        clients.remove(clients.create(QStringLiteral("李娜")).id);
        clients.open(her.id);
        store::backupStores(db, dir.filePath(QStringLiteral("backup")), QDateTime::currentDateTime());
    }
};

// The mask drops the file type bits: 0100600 becomes 0600. A failed stat gives -1, which equals no
// mode, so a missing file fails the comparison.
int modeOf(const QString& file) {
    struct stat info {};
    return ::stat(QFile::encodeName(file).constData(), &info) == 0 ? int(info.st_mode & 0777) : -1;
}

// A file that cannot be opened reads as a null string, which compares equal to the text of an
// empty one.
QString settingsText(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

// Qt Test calls each private slot as a test, and a slot with the _data suffix fills the rows for
// its namesake. Every test builds its own folder or store; the library's defaults are the state
// they share.
class TestKeys : public QObject {
    Q_OBJECT
private slots:
    void storesOpenWhateverTheLibraryDefaults_data();
    void storesOpenWhateverTheLibraryDefaults();
    void settingsStatedOnAStoreMadeHere();
    void changeKeyReachesEveryStore_data();
    void changeKeyReachesEveryStore();
    void aFileOfAnotherKeyIsLeftAlone();
    void interruptedChange_data();
    void interruptedChange();
    void randomKeysDiffer();
    void installedCopyGetsAKeyOfItsOwn();
    void exportUnderAnotherPassphrase();
    void keyIsInNoMessage();
    void settingsRewriteKeepsTheRest_data();
    void settingsRewriteKeepsTheRest();
};

// The first three rows each move one setting away from 1024, 64000 and HMAC on, so a failure names
// the setting that was left unsaid; the last row moves all three.
void TestKeys::storesOpenWhateverTheLibraryDefaults_data() {
    QTest::addColumn<int>("pageSize");
    QTest::addColumn<int>("iterations");
    QTest::addColumn<bool>("hmac");
    QTest::newRow("larger pages") << 4096 << 64000 << true;
    QTest::newRow("more iterations") << 1024 << 256000 << true;
    QTest::newRow("no hmac") << 1024 << 64000 << false;
    QTest::newRow("all of them") << 4096 << 256000 << false;
}

void TestKeys::storesOpenWhateverTheLibraryDefaults() {
    QFETCH(int, pageSize);
    QFETCH(int, iterations);
    QFETCH(bool, hmac);
    DataFolder folder;
    // The client's id is not kept by DataFolder, so her file is found by listing. Only stores
    // lying directly in the clients folder match.
    const QString client = QDir(folder.dir.filePath(QStringLiteral("clients")))
                               .entryInfoList({QStringLiteral("*.dbz")}, QDir::Files)
                               .first()
                               .absoluteFilePath();
    // The folder was built before this call, so its files are made under one set of defaults and
    // opened under another.
    libraryDefaults(pageSize, iterations, hmac);
    // The shared store alone, and a client with the shared store attached to her connection.
    store::Database shared(folder.shared(), testsupport::defaultPassword());
    // A wrong key or setting shows only when a page is read, which is why a query has to run and
    // constructing the Database would prove nothing.
    QVERIFY(number(shared, QStringLiteral("SELECT count(*) FROM Foodnurti")) > 0);
    store::Database db(client, testsupport::defaultPassword());
    // An attached database has a cipher context of its own, so the query through shared. checks
    // something the one on personinf does not.
    db.setPaths(client, folder.shared());
    QCOMPARE(number(db, QStringLiteral("SELECT count(*) FROM personinf")), 1);
    QVERIFY(number(db, QStringLiteral("SELECT count(*) FROM shared.Foodnurti")) > 0);
    QVERIFY(store::isWholeCopy(store::keptBackups(folder.dir.filePath(QStringLiteral("backup"))).last(),
                               testsupport::defaultPassword(), store::requiredTables(folder.shared())));
    // Later tests run in the same process and would otherwise take over these defaults.
    libraryDefaults(store::cipher::kPageSize, store::cipher::kKdfIterations, true);
}

// This goes the other way round: a store is created through store::Database under odd defaults,
// then read with bare SQLite calls, so that nothing in store:: can supply a setting that the file
// lacks.
void TestKeys::settingsStatedOnAStoreMadeHere() {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("new.dbz"));
    // Any setting not stated at creation would now become 4096, 1000 or off, and the plain read
    // below would fail on it.
    libraryDefaults(4096, 1000, false);
    {
        // The inner block closes the store, so the file is complete before the second connection
        // and the size checks look at it.
        store::Database db(file, QStringLiteral("k"), store::Database::Mode::CreateIfMissing);
        db.exec(QStringLiteral("CREATE TABLE t (x); INSERT INTO t VALUES (1);"));
    }
    libraryDefaults(store::cipher::kPageSize, store::cipher::kKdfIterations, true);
    // Opened with nothing but this library's stated settings: the file was made with them.
    sqlite3* db = nullptr;
    QCOMPARE(sqlite3_open(QFile::encodeName(file).constData(), &db), SQLITE_OK);
    // The last argument is the key's length in bytes, here 1.
    QCOMPARE(sqlite3_key(db, "k", 1), SQLITE_OK);
    const char* sql = "PRAGMA cipher_page_size = 1024; PRAGMA kdf_iter = 64000; PRAGMA cipher_use_hmac = ON;"
                      "SELECT x FROM t;";
    QCOMPARE(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    // Pages of 4096 would pass this too, so the next check tells them apart: the schema page and
    // the page of table t make 2 * 1024 = 2048 bytes, while two larger pages would make 8192,
    // which is not below the limit.
    QCOMPARE(QFileInfo(file).size() % 1024, 0);
    QVERIFY(QFileInfo(file).size() < 4096 * 2); // two pages of 1024, not of 4096
}

void TestKeys::changeKeyReachesEveryStore_data() {
    QTest::addColumn<bool>("askAtStart");
    QTest::newRow("kept in the settings") << false;
    QTest::newRow("asked at start") << true;
}

void TestKeys::changeKeyReachesEveryStore() {
    QFETCH(bool, askAtStart);
    DataFolder folder;
    // The list is taken before the change and used again afterwards, so each store must end up
    // under the path it had.
    const QStringList files = keychange::storeFiles(folder.path());
    QVERIFY2(files.size() >= 5, qPrintable(files.join(u' '))); // shared, client, deleted, 2 backups
    const QString next = QStringLiteral("新的密码 9");
    qint64 foods = 0;
    {
        // This connection is closed at the end of the block, before the files are replaced.
        store::Database before(folder.shared(), testsupport::defaultPassword());
        foods = number(before, QStringLiteral("SELECT count(*) FROM Foodnurti"));
    }
    QList<int> told;
    // A check that fails inside the callback returns from the callback only. The total must be the
    // same at each call, while the done count is gathered for the checks below.
    const keychange::Staged staged =
        keychange::changeKey(folder.path(), folder.settings(), testsupport::defaultPassword(), next,
                             askAtStart, [&](int done, int total) {
                                 QCOMPARE(total, int(files.size()));
                                 told << done;
                             });
    QCOMPARE(staged.files, int(files.size()));
    QVERIFY(staged.skipped.isEmpty());
    QCOMPARE(told.last(), int(files.size()));
    // Progress may repeat a number but never go back, and the check above has it end at the full
    // count.
    QVERIFY(std::is_sorted(told.begin(), told.end()));
    for (const QString& file : files) {
        // Both directions are needed: the new passphrase opens the file and the old one no longer
        // does. The third check finds a staged copy left beside it.
        QVERIFY2(keychange::opensWith(file, next), qPrintable(file));
        QVERIFY2(!keychange::opensWith(file, testsupport::defaultPassword()), qPrintable(file));
        QVERIFY(!QFileInfo::exists(file + QLatin1String(keychange::kStagedSuffix)));
    }
    // The records came through whole.
    store::Database db(folder.shared(), next);
    // Without this, two empty tables would compare equal and hide a loss of all records.
    QVERIFY(foods > 0);
    QCOMPARE(number(db, QStringLiteral("SELECT count(*) FROM Foodnurti")), foods);
    const Config config(folder.settings());
    QCOMPARE(config.asksPasswordAtStart(), askAtStart);
    // With asking at start the new passphrase must not be written down, so the setting reads as
    // its default.
    QCOMPARE(config.value(Config::Key::StorePassword),
             askAtStart ? Config::defaultValue(Config::Key::StorePassword) : next);
    // The PasswordChange entry marks a change in progress; left behind, it would make a finished
    // change look interrupted.
    QVERIFY(!settingsText(folder.settings()).contains(QStringLiteral("PasswordChange")));
    // The raw text is searched, not the parsed value, so the passphrase would be found in any line
    // of the file.
    QCOMPARE(settingsText(folder.settings()).contains(next), !askAtStart);
    // The file may hold the passphrase as plain text, so only its owner may read or write it.
    QCOMPARE(modeOf(folder.settings()), 0600);
}

void TestKeys::aFileOfAnotherKeyIsLeftAlone() {
    DataFolder folder;
    // The file lies among the client stores, where storeFiles() looks, but its key is unknown to
    // the change.
    const QString stranger = folder.dir.filePath(QStringLiteral("clients/ffff.dbz"));
    {
        store::Database other(stranger, QStringLiteral("someone else's"),
                              store::Database::Mode::CreateIfMissing);
        other.exec(QStringLiteral("CREATE TABLE t (x);"));
    }
    const keychange::Staged staged = keychange::changeKey(
        folder.path(), folder.settings(), testsupport::defaultPassword(), QStringLiteral("n"), false, {});
    // Comparing the whole list shows that this file was reported and that no other was passed
    // over.
    QCOMPARE(staged.skipped, QStringList{stranger});
    QVERIFY(keychange::opensWith(stranger, QStringLiteral("someone else's")));
    QVERIFY(keychange::opensWith(folder.shared(), QStringLiteral("n")));
}

// The write of the settings is the point of no return: before it the old key stands, after it the
// new one does. The rows put the kill on either side of it and, with 2, among the renames.
void TestKeys::interruptedChange_data() {
    QTest::addColumn<bool>("committed");
    QTest::addColumn<int>("renamed"); // staged copies renamed before the kill
    QTest::newRow("killed while staging") << false << 0;
    QTest::newRow("killed after the settings, before a rename") << true << 0;
    QTest::newRow("killed halfway through the renames") << true << 2;
}

void TestKeys::interruptedChange() {
    QFETCH(bool, committed);
    QFETCH(int, renamed);
    DataFolder folder;
    const QString old = testsupport::defaultPassword();
    const QString next = QStringLiteral("另一个");
    const QStringList files = keychange::storeFiles(folder.path());
    // Staging writes the re-keyed copies beside the stores and leaves the stores themselves under
    // the old key.
    keychange::stage(folder.path(), old, next, {});
    for (const QString& file : files)
        QVERIFY(QFileInfo::exists(file + QLatin1String(keychange::kStagedSuffix)));
    // The new key and the marker go in with one write, so the settings never hold the one without
    // the other.
    if (committed)
        QVERIFY(
            Config::write(folder.settings(), {{Config::Key::StorePassword, next},
                                              {Config::Key::PasswordChange, QStringLiteral("renaming")}}));
    // QFile::rename does not overwrite an existing file, so the first attempt fails while the old
    // store is there; it is then removed and the rename tried again.
    for (int i = 0; i < renamed; ++i)
        QVERIFY(QFile::rename(files[i] + QLatin1String(keychange::kStagedSuffix), files[i]) ||
                (QFile::remove(files[i]) &&
                 QFile::rename(files[i] + QLatin1String(keychange::kStagedSuffix), files[i])));
    // The next start.
    QCOMPARE(keychange::settleInterruptedChange(folder.path(), folder.settings()), committed);
    // Without the commit no step here has written a passphrase, so the value expected is the
    // built-in default, which must equal the old one.
    const QString key = Config(folder.settings()).value(Config::Key::StorePassword);
    QCOMPARE(key, committed ? next : old);
    for (const QString& file : files) {
        QVERIFY2(keychange::opensWith(file, key), qPrintable(file));
        QVERIFY(!QFileInfo::exists(file + QLatin1String(keychange::kStagedSuffix)));
    }
    QCOMPARE(Config(folder.settings()).value(Config::Key::PasswordChange),
             Config::defaultValue(Config::Key::PasswordChange));
}

void TestKeys::randomKeysDiffer() {
    const QString a = keychange::randomKey();
    const QString b = keychange::randomKey();
    QCOMPARE(a.size(), 64);
    // 64 hexadecimal digits of 4 bits each give 256 bits.
    QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{64}$")).match(a).hasMatch());
    QVERIFY(a != b);
}

// Two installations start from the same delivered passphrase and must end with different keys,
// each written to its own settings file.
void TestKeys::installedCopyGetsAKeyOfItsOwn() {
    DataFolder first;
    DataFolder second;
    const QString delivered = testsupport::defaultPassword();
    const QString a = keychange::giveOwnKey(first.path(), first.settings(), delivered);
    const QString b = keychange::giveOwnKey(second.path(), second.settings(), delivered);
    QCOMPARE(a.size(), 64);
    QVERIFY(a != b);
    for (const QString& file : keychange::storeFiles(first.path())) {
        QVERIFY2(keychange::opensWith(file, a), qPrintable(file));
        QVERIFY(!keychange::opensWith(file, delivered));
    }
    const Config config(first.settings());
    QCOMPARE(config.value(Config::Key::StorePassword), a);
    QVERIFY(!config.usesDeliveredPassword());
    // Once is enough: a later start finds the delivered passphrase no longer opens anything.
    QCOMPARE(keychange::giveOwnKey(first.path(), first.settings(), delivered), QString());
    QCOMPARE(Config(first.settings()).value(Config::Key::StorePassword), a);
    // Client stores made afterwards have the same key.
    store::Database db(first.shared(), a);
    store::ClientStores clients(db, first.path(), first.shared(), a);
    const store::ClientEntry later = clients.create(QStringLiteral("赵敏"));
    QVERIFY(keychange::opensWith(first.dir.filePath(QStringLiteral("clients/%1.dbz").arg(later.id)), a));
}

void TestKeys::exportUnderAnotherPassphrase() {
    testsupport::FixtureStore fixture;
    auto db = fixture.open();
    const QString file = QDir(fixture.dir()).filePath(QStringLiteral("out.dbz"));
    // Only the main schema is copied, and the source stays open under its own key, which the
    // comparison of counts below relies on.
    db->copyUnderKey(file, "main", QStringLiteral("传送密码"));
    QVERIFY(keychange::opensWith(file, QStringLiteral("传送密码")));
    QVERIFY(!keychange::opensWith(file, testsupport::defaultPassword()));
    store::Database copy(file, QStringLiteral("传送密码"));
    QCOMPARE(number(copy, QStringLiteral("SELECT count(*) FROM Foodnurti")),
             number(*db, QStringLiteral("SELECT count(*) FROM Foodnurti")));
}

void TestKeys::keyIsInNoMessage() {
    testsupport::FixtureStore fixture;
    const QString secret = QStringLiteral("not-the-key-4711");
    store::Database db(fixture.path(), secret);
    try {
        // The constructor stands outside the try block because opening, and with it the failure,
        // waits for handle().
        db.handle();
        QFAIL("a wrong key opened the store");
    } catch (const store::Error& e) {
        QVERIFY(!e.message().contains(secret));
        QVERIFY(!e.file().contains(secret));
    }
    // Nor in the warning about a settings line that holds it.
    QTemporaryDir dir;
    QFile ini(dir.filePath(QStringLiteral("nurelle.ini")));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[Nurelle]\nstorepassword=" + secret.toUtf8() + "\n");
    // Closing flushes the text to disk before Config reads the file.
    ini.close();
    const Config config(ini.fileName());
    // An empty warning would lack the secret without proving anything, so there has to be one
    // first.
    QVERIFY(!gui::settingsWarningText(config).isEmpty());
    QVERIFY(!gui::settingsWarningText(config).contains(secret));
}

// Before and after are compared byte for byte, so comments, order and foreign sections count. An
// empty "before" means that no file exists yet.
void TestKeys::settingsRewriteKeepsTheRest_data() {
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("telephone"); // empty: removed
    QTest::addColumn<QByteArray>("after");
    QTest::newRow("no file") << QByteArray() << QStringLiteral("1") << QByteArray("[Nurelle]\nTelephone=1\n");
    QTest::newRow("replaced in place")
        << QByteArray("; mine\n[Nurelle]\nTelephone=0\nWebAddress=w\n") << QStringLiteral("2")
        << QByteArray("; mine\n[Nurelle]\nTelephone=2\nWebAddress=w\n");
    // A key belongs to its section: the Telephone under [Other] stays as it is, and the new line
    // goes in at the end of [Nurelle], ahead of the next header.
    QTest::newRow("added to its section")
        << QByteArray("[Nurelle]\nWebAddress=w\n[Other]\nTelephone=x\n") << QStringLiteral("3")
        << QByteArray("[Nurelle]\nWebAddress=w\nTelephone=3\n[Other]\nTelephone=x\n");
    // Both spellings of the line must go, with and without spaces around the equals sign; one left
    // behind would still set a value.
    QTest::newRow("removed, twice over")
        << QByteArray("[Nurelle]\nTelephone=0\nTelephone = 1\nWebAddress=w\n") << QString()
        << QByteArray("[Nurelle]\nWebAddress=w\n");
    QTest::newRow("section made") << QByteArray("# only a comment\n") << QStringLiteral("4")
                                  << QByteArray("# only a comment\n[Nurelle]\nTelephone=4\n");
}

void TestKeys::settingsRewriteKeepsTheRest() {
    QFETCH(QByteArray, before);
    QFETCH(QString, telephone);
    QFETCH(QByteArray, after);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("nurelle.ini"));
    if (!before.isEmpty()) {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(before);
    }
    QVERIFY(Config::write(file, {{Config::Key::Telephone, telephone}}));
    QCOMPARE(settingsText(file).toUtf8(), after);
    // The mode must hold both for a file created by the write and for one that existed with wider
    // permissions.
    QCOMPARE(modeOf(file), 0600);
    // No partly written .part file may remain beside the finished one.
    QVERIFY(QDir(dir.path()).entryList({QStringLiteral("*.part")}, QDir::Files).isEmpty());
}

QTEST_GUILESS_MAIN(TestKeys)
#include "test_keys.moc"
