// Stores carry the version of their tables: a store made by the previous build (its schema
// kept as tests/fixtures/schema_v0.sql) is copied and upgraded when it opens, a store of a
// newer version is refused untouched, and a fresh store is at the current version.
#include "fixture_store.h"

#include "store/database.h"
#include "store/error.h"
#include "store/query.h"
#include "store/schema_version.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using store::Database;
using store::Error;
using testsupport::FixtureStore;

namespace {
QByteArray fileHash(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

QString readText(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return QString::fromUtf8(f.readAll());
}

// A store as the previous build made it: its schema and one profile row.
QString makePreviousStore(const QString& dir) {
    const QString path = QDir(dir).filePath(QStringLiteral("yfdb.dbz"));
    Database db(path, testsupport::defaultPassword(), Database::Mode::CreateIfMissing);
    db.exec(readText(testsupport::sourcePath(QStringLiteral("tests/fixtures/schema_v0.sql"))));
    db.exec(QStringLiteral("INSERT INTO personinf (name, high, yltz) VALUES ('王某', 160, 52.5);"));
    return path;
}

// Every table with its columns (name, type, not null, key) and every index, as text, so two
// stores can be compared whatever order or spacing their CREATE statements had.
QStringList shape(Database& db) {
    QStringList out;
    store::Query objects(db);
    objects.setSql(QStringLiteral("select type, name, tbl_name from sqlite_master "
                                  "where name not like 'sqlite_%' order by type, name"));
    objects.open();
    QStringList tables;
    for (objects.first(); !objects.eof(); objects.next()) {
        const QString type = objects.field(QStringLiteral("type")).asString();
        const QString name = objects.field(QStringLiteral("name")).asString();
        out << type + QLatin1Char(' ') + name + QLatin1Char(' ') +
                   objects.field(QStringLiteral("tbl_name")).asString();
        if (type == QLatin1String("table"))
            tables << name;
    }
    for (const QString& table : tables) {
        store::Query columns(db);
        // Names from the store's own catalogue, not from a user.
        columns.setSql(QStringLiteral("PRAGMA table_info(\"%1\")").arg(table));
        columns.open();
        for (columns.first(); !columns.eof(); columns.next())
            out << QStringLiteral("%1.%2 %3 %4 %5")
                       .arg(table, columns.field(QStringLiteral("name")).asString(),
                            columns.field(QStringLiteral("type")).asString(),
                            columns.field(QStringLiteral("notnull")).asString(),
                            columns.field(QStringLiteral("pk")).asString());
        store::Query indexes(db);
        indexes.setSql(QStringLiteral("PRAGMA index_list(\"%1\")").arg(table));
        indexes.open();
        for (indexes.first(); !indexes.eof(); indexes.next())
            out << QStringLiteral("%1 index %2 unique %3")
                       .arg(table, indexes.field(QStringLiteral("name")).asString(),
                            indexes.field(QStringLiteral("unique")).asString());
    }
    return out;
}

// A store as the build before meals made it (version 1: the weight log, no meal columns), with
// a day of two entries and a recipe row.
QString makeVersion1Store(const QString& dir) {
    const QString path = makePreviousStore(dir);
    Database db(path, testsupport::defaultPassword(), Database::Mode::CreateIfMissing);
    db.exec(QStringLiteral(
        "CREATE TABLE tzjl (id INTEGER PRIMARY KEY, rq TEXT NOT NULL, tz REAL NOT NULL, bz TEXT);"
        "CREATE UNIQUE INDEX tzjl_rq ON tzjl (rq);"
        "INSERT INTO ts (tsid) VALUES (1);"
        "INSERT INTO foodcheck (tc, swname, zl) VALUES (1, '稻米', 100), (1, '苹果', 150.5);"
        "INSERT INTO sps (spname, sptime, swname, zl) VALUES ('早饭', '2026-12-01', '稻米', 80);"
        "PRAGMA user_version = 1;"));
    return path;
}

QStringList upgradeBackups(const QString& storePath) {
    const QString prefix =
        store::schemaversion::upgradeBackupPrefix(storePath, store::schemaversion::kCurrent);
    const QDir folder = QFileInfo(prefix).absoluteDir();
    return folder.entryList({QFileInfo(prefix).fileName() + QStringLiteral("*")}, QDir::Files, QDir::Name);
}
} // namespace

class TestSchemaVersion : public QObject {
    Q_OBJECT
private slots:
    void freshStoreIsCurrent();
    void previousStoreUpgradedOnFirstOpen();
    void upgradedStoreHasTheFreshShape();
    void storeWithTheLogButNoVersionIsStamped();
    void newerStoreRefusedUntouched();
    void version1StoreGainsMealsKeepingEntries();
    void sharedRecipeLibraryOnlyInTheSharedStore_data();
    void sharedRecipeLibraryOnlyInTheSharedStore();
    void attachedSharedStoreIsBroughtUpToDate();
};

void TestSchemaVersion::freshStoreIsCurrent() {
    FixtureStore fixture;
    QVERIFY(fixture.isValid());
    auto db = fixture.open();
    QCOMPARE(store::schemaversion::read(db->handle()), store::schemaversion::kCurrent);
    // Nothing to upgrade: no copy is made.
    QVERIFY(upgradeBackups(fixture.path()).isEmpty());
}

void TestSchemaVersion::previousStoreUpgradedOnFirstOpen() {
    QTemporaryDir dir;
    const QString path = makePreviousStore(dir.path());
    {
        Database db(path, testsupport::defaultPassword(), Database::Mode::CreateIfMissing);
        QCOMPARE(store::schemaversion::read(db.handle()), 0);
    }
    {
        Database db(path, testsupport::defaultPassword());
        QCOMPARE(store::schemaversion::read(db.handle()), store::schemaversion::kCurrent);
        store::Query q(db);
        q.setSql(QStringLiteral("select name, yltz from personinf"));
        q.open();
        QCOMPARE(q.field(QStringLiteral("name")).asString(), QStringLiteral("王某"));
        QCOMPARE(q.field(QStringLiteral("yltz")).asDouble(), 52.5);
        q.close();
        q.setSql(QStringLiteral("insert into tzjl (rq, tz) values ('2026-12-16', 60.5)"));
        QCOMPARE(q.execute(), 1);
    }
    // The copy made before the upgrade is the old store, whole.
    const QStringList backups = upgradeBackups(path);
    QCOMPARE(backups.size(), 1);
    QVERIFY(backups.first().endsWith(QStringLiteral(".dbz")));
    {
        const QString copy = QFileInfo(store::schemaversion::upgradeBackupPrefix(path, 1))
                                 .absoluteDir()
                                 .filePath(backups.first());
        // Opened as the build tool does, so the copy itself is not upgraded.
        Database old(copy, testsupport::defaultPassword(), Database::Mode::CreateIfMissing);
        QCOMPARE(store::schemaversion::read(old.handle()), 0);
        store::Query q(old);
        q.setSql(QStringLiteral("select count(*) from sqlite_master where name='tzjl'"));
        q.open();
        QCOMPARE(q.scalar().asInt(), 0);
        q.close();
        q.setSql(QStringLiteral("select name from personinf"));
        q.open();
        QCOMPARE(q.scalar().asString(), QStringLiteral("王某"));
    }
    // Opening again neither upgrades nor copies again.
    const QByteArray before = fileHash(path);
    {
        Database db(path, testsupport::defaultPassword());
        db.open();
    }
    QCOMPARE(upgradeBackups(path).size(), 1);
    QCOMPARE(fileHash(path), before);
}

void TestSchemaVersion::upgradedStoreHasTheFreshShape() {
    QTemporaryDir dir;
    const QString path = makePreviousStore(dir.path());
    Database upgraded(path, testsupport::defaultPassword());
    FixtureStore fixture;
    auto fresh = fixture.open();
    QCOMPARE(shape(upgraded), shape(*fresh));
    QVERIFY(shape(upgraded).contains(QStringLiteral("tzjl index tzjl_rq unique 1")));
}

// A store made from the current schema by a tool that did not stamp it (version 0, the log
// already there) is stamped without a second table or a failure.
void TestSchemaVersion::storeWithTheLogButNoVersionIsStamped() {
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("yfdb.dbz"));
    {
        Database db(path, testsupport::defaultPassword(), Database::Mode::CreateIfMissing);
        db.exec(readText(testsupport::sourcePath(QStringLiteral("data/schema.sql"))));
        db.exec(QStringLiteral("insert into tzjl (rq, tz) values ('2026-12-01', 58);"));
    }
    Database db(path, testsupport::defaultPassword());
    QCOMPARE(store::schemaversion::read(db.handle()), store::schemaversion::kCurrent);
    store::Query q(db);
    q.setSql(QStringLiteral("select count(*) from tzjl"));
    q.open();
    QCOMPARE(q.scalar().asInt(), 1);
}

void TestSchemaVersion::newerStoreRefusedUntouched() {
    FixtureStore fixture;
    {
        Database db(fixture.path(), testsupport::defaultPassword(), Database::Mode::CreateIfMissing);
        db.exec(QStringLiteral("PRAGMA user_version = %1;").arg(store::schemaversion::kCurrent + 1));
    }
    const QByteArray before = fileHash(fixture.path());
    Database db(fixture.path(), testsupport::defaultPassword());
    try {
        db.open();
        QFAIL("a store of a newer version opened");
    } catch (const Error& e) {
        QCOMPARE(e.cause(), Error::Cause::NewerSchema);
        QCOMPARE(e.act(), Error::Act::Read);
        QCOMPARE(e.facts(), (QStringList{QFileInfo(fixture.path()).fileName(),
                                         QString::number(store::schemaversion::kCurrent + 1),
                                         QString::number(store::schemaversion::kCurrent)}));
    }
    QVERIFY(!db.isOpen());
    // A later statement is refused the same way; the file is never written.
    QVERIFY_THROWS_EXCEPTION(Error, db.exec(QStringLiteral("delete from personinf;")));
    QCOMPARE(fileHash(fixture.path()), before);
    QVERIFY(upgradeBackups(fixture.path()).isEmpty());
}

// Entries and recipe rows written before meals were kept stay as they were, without a meal;
// new ones take one; the store ends with the fresh shape.
void TestSchemaVersion::version1StoreGainsMealsKeepingEntries() {
    QTemporaryDir dir;
    const QString path = makeVersion1Store(dir.path());
    Database db(path, testsupport::defaultPassword());
    QCOMPARE(store::schemaversion::read(db.handle()), store::schemaversion::kCurrent);
    store::Query q(db);
    q.setSql(QStringLiteral("select group_concat(swname || '/' || zl || '/' || ifnull(cc, 'null'), ';') "
                            "from (select * from foodcheck order by rowid)"));
    q.open();
    QCOMPARE(q.scalar().asString(), QStringLiteral("稻米/100.0/null;苹果/150.5/null"));
    q.close();
    q.setSql(QStringLiteral("select ifnull(cc, 'null') || '/' || zl from sps"));
    q.open();
    QCOMPARE(q.scalar().asString(), QStringLiteral("null/80.0"));
    q.close();
    q.setSql(QStringLiteral("insert into foodcheck (tc, swname, zl, cc) values (1, '鸡蛋', 50, 1)"));
    QCOMPARE(q.execute(), 1);
    FixtureStore fixture;
    auto fresh = fixture.open();
    QCOMPARE(shape(db), shape(*fresh));
    // The copy made first is the version-1 store.
    QCOMPARE(upgradeBackups(path).size(), 1);
}

// The step after the weight log adds the shared recipe library to a store that holds the
// foods, and to no client store: a table of that name in hers would hide the shared one.
void TestSchemaVersion::sharedRecipeLibraryOnlyInTheSharedStore_data() {
    QTest::addColumn<bool>("clientStore");
    QTest::newRow("the shared store") << false;
    QTest::newRow("a client store") << true;
}

void TestSchemaVersion::sharedRecipeLibraryOnlyInTheSharedStore() {
    QFETCH(bool, clientStore);
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("store.dbz"));
    {
        // As the build before the library made it: the current tables less the library,
        // and for a client less the foods, kinds and texts as well, at version 1.
        Database db(path, testsupport::defaultPassword(), Database::Mode::CreateIfMissing);
        db.exec(readText(testsupport::sourcePath(QStringLiteral("data/schema.sql"))));
        db.exec(QStringLiteral("DROP TABLE sps_shared;"));
        if (clientStore)
            db.exec(QStringLiteral("DROP TABLE Foodnurti; DROP TABLE foodkind; DROP TABLE app_pj;"));
        db.exec(QStringLiteral("INSERT INTO sps (spname, swname, zl) VALUES ('早餐', '馒头', 100);"
                               "PRAGMA user_version = 1;"));
    }
    Database db(path, testsupport::defaultPassword());
    QCOMPARE(store::schemaversion::read(db.handle()), store::schemaversion::kCurrent);
    store::Query q(db);
    q.setSql(QStringLiteral(
        "select count(*) from sqlite_master where name in ('sps_shared', 'sps_shared_spname')"));
    q.open();
    QCOMPARE(q.scalar().asInt(), clientStore ? 0 : 2);
    q.close();
    q.setSql(QStringLiteral("select spname || '/' || swname || '/' || zl from sps"));
    q.open();
    QCOMPARE(q.scalar().asString(), QStringLiteral("早餐/馒头/100.0"));
    // Copied before the upgrade, client store or not.
    QCOMPARE(upgradeBackups(path).size(), 1);
}

// Her store opened with a shared store beside it that no start of this build has opened
// (a store file named on the command line): the shared store is upgraded too, so the
// shared recipe library is there to read.
void TestSchemaVersion::attachedSharedStoreIsBroughtUpToDate() {
    QTemporaryDir dir;
    const QString shared = QDir(dir.path()).filePath(QStringLiteral("yfdb.dbz"));
    const QString hers = QDir(dir.path()).filePath(QStringLiteral("client.dbz"));
    {
        Database db(shared, testsupport::defaultPassword(), Database::Mode::CreateIfMissing);
        db.exec(readText(testsupport::sourcePath(QStringLiteral("data/schema.sql"))));
        db.exec(QStringLiteral("DROP TABLE sps_shared; PRAGMA user_version = 2;"));
        Database client(hers, testsupport::defaultPassword(), Database::Mode::CreateIfMissing);
        client.exec(readText(testsupport::sourcePath(QStringLiteral("data/schema.sql"))));
        client.exec(QStringLiteral("DROP TABLE sps_shared; DROP TABLE Foodnurti; DROP TABLE foodkind; "
                                   "DROP TABLE app_pj;"));
        store::schemaversion::stamp(client);
    }
    Database db(hers, testsupport::defaultPassword());
    db.setPaths(hers, shared);
    QCOMPARE(store::schemaversion::read(db.handle(), Database::kSharedSchema),
             store::schemaversion::kCurrent);
    db.exec(QStringLiteral("INSERT INTO sps_shared (spname, swname, zl) VALUES ('早餐', '馒头', 100);"));
    store::Query q(db);
    q.setSql(QStringLiteral("select count(*) from shared.sps_shared"));
    q.open();
    QCOMPARE(q.scalar().asInt(), 1);
    QCOMPARE(upgradeBackups(shared).size(), 1);
}

QTEST_GUILESS_MAIN(TestSchemaVersion)
#include "test_schema_version.moc"
