// A client's file handed to a colleague: written under a transfer password of its own,
// read back only with it, and named after her without anything a path could make of it.

#include "fixture_store.h"

#include "store/clients.h"
#include "store/database.h"
#include "store/key_change.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

using store::ClientError;
using testsupport::FixtureStore;

// Exercises store::ClientStores and store::exportFileName through Qt Test, which pairs each
// function with the _data function of the same name and runs it once per row. The store tests
// build their own FixtureStore and open its database before constructing ClientStores on it, so no
// row sees clients or files left by another. Results are judged from outside: opensWith tries a
// password on the written file, and refusals must arrive as ClientError of the expected kind with
// nothing changed. The file name test needs no store at all.
class TestTransfer : public QObject {
    Q_OBJECT
private slots:
    void exportedUnderTheTransferPassword();
    void exportNeverReplacesOwnFiles_data();
    void exportNeverReplacesOwnFiles();
    void importRefusals_data();
    void importRefusals();
    void suggestedFileName_data();
    void suggestedFileName();
};

void TestTransfer::exportedUnderTheTransferPassword() {
    FixtureStore fixture;
    auto db = fixture.open();
    const QString own = testsupport::defaultPassword();
    store::ClientStores clients(*db, fixture.dir(), fixture.path(), own);
    const store::ClientEntry her = clients.create(QStringLiteral("王芳"));
    const QString file = QDir(fixture.dir()).filePath(QStringLiteral("out.dbz"));
    clients.exportTo(her.id, file, QStringLiteral("传送 1"));
    QVERIFY(store::keychange::opensWith(file, QStringLiteral("传送 1")));
    QVERIFY(!store::keychange::opensWith(file, own)); // not the program's shared password
    // The open client is exported the same way.
    clients.open(her.id);
    // A second path keeps out.dbz as it was, still under 传送 1, for the import below.
    const QString second = QDir(fixture.dir()).filePath(QStringLiteral("out2.dbz"));
    clients.exportTo(her.id, second, QStringLiteral("传送 2"));
    QVERIFY(store::keychange::opensWith(second, QStringLiteral("传送 2")));
    clients.open({});

    QCOMPARE(clients.nameInFile(file, QStringLiteral("传送 1")), QStringLiteral("王芳"));
    // The new name differs from the 王芳 stored in the file, so the name check at the end shows that
    // the caller's name wins.
    const store::ClientEntry back =
        clients.importFrom(file, QStringLiteral("王芳二"), QStringLiteral("传送 1"));
    const QString adopted = QDir(clients.clientsFolder()).filePath(back.id + QStringLiteral(".dbz"));
    // Hers under this folder's key, whatever the file's was.
    QVERIFY(store::keychange::opensWith(adopted, own));
    // The transfer password must stop working on the adopted copy, which shows that it was rekeyed
    // and not merely copied in.
    QVERIFY(!store::keychange::opensWith(adopted, QStringLiteral("传送 1")));
    QCOMPARE(back.name, QStringLiteral("王芳二"));
}

// 导出 onto a file of the program's own (picked by mistake in the file dialog, replacing it)
// is refused and the file stays as it was; any other place is written.
void TestTransfer::exportNeverReplacesOwnFiles_data() {
    QTest::addColumn<QString>("target"); // within the data folder
    QTest::addColumn<bool>("refused");
    QTest::newRow("the shared store") << "yfdb.dbz" << true;
    QTest::newRow("her own store") << "clients/<her>.dbz" << true;
    QTest::newRow("another client's store") << "clients/<other>.dbz" << true;
    // Nothing exists at this path yet, so the refusal has to come from the folder and not from
    // finding a file there.
    QTest::newRow("a new name in the clients folder") << "clients/new.dbz" << true;
    QTest::newRow("a backup copy") << "backup/yfdb-20261201-080000.dbz" << true;
    // Resolves to the same file as the first row although the text differs, so comparing raw path
    // strings would let it through.
    QTest::newRow("by a winding path") << "clients/../yfdb.dbz" << true;
    QTest::newRow("beside the store, another name") << "王芳.dbz" << false;
}

void TestTransfer::exportNeverReplacesOwnFiles() {
    QFETCH(QString, target);
    QFETCH(bool, refused);
    FixtureStore fixture;
    auto db = fixture.open();
    store::ClientStores clients(*db, fixture.dir(), fixture.path(), testsupport::defaultPassword());
    const store::ClientEntry her = clients.create(QStringLiteral("王芳"));
    const store::ClientEntry other = clients.create(QStringLiteral("李娜"));
    QDir(fixture.dir()).mkpath(QStringLiteral("backup"));
    // The backup row needs a real file with known bytes, otherwise the comparison after the
    // refusal would have no content to protect.
    QFile backup(QDir(fixture.dir()).filePath(QStringLiteral("backup/yfdb-20261201-080000.dbz")));
    QVERIFY(backup.open(QIODevice::WriteOnly));
    backup.write("a kept copy");
    backup.close();
    // Ids exist only once the clients are created, so rows carry placeholders filled in here; with
    // an id of 7, clients/<her>.dbz becomes clients/7.dbz. Rows without a placeholder pass through
    // unchanged.
    target.replace(QStringLiteral("<her>"), her.id).replace(QStringLiteral("<other>"), other.id);
    const QString file = QDir(fixture.dir()).filePath(target);
    // A file that can't be opened reads as empty, so for clients/new.dbz both readings are empty
    // when the refusal leaves nothing behind.
    auto bytes = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray before = bytes(file);
    try {
        clients.exportTo(her.id, file, QStringLiteral("传送"));
        // Reached only when no exception came, which is a failure for a refused row. A failed
        // check doesn't raise ClientError, so the handler below can't swallow it.
        QVERIFY2(!refused, "written over a file of the program's own");
        QVERIFY(store::keychange::opensWith(file, QStringLiteral("传送")));
    } catch (const ClientError& e) {
        QVERIFY2(refused, e.what());
        QCOMPARE(e.kind(), ClientError::Kind::OwnFile);
        QCOMPARE(bytes(file), before);
    }
}

void TestTransfer::importRefusals_data() {
    QTest::addColumn<QString>("file"); // what is offered: "wrong", "plain", "store"
    // Held as int because QFETCH can carry it without registering the enum as a metatype; the test
    // casts the caught kind the same way.
    QTest::addColumn<int>("kind");
    QTest::newRow("wrong transfer password") << "wrong" << int(ClientError::Kind::WrongPassword);
    QTest::newRow("a plain SQLite file") << "plain" << int(ClientError::Kind::NotAClient);
    // The password fits here, so only the contents can give the file away.
    QTest::newRow("a whole data store under that password") << "store" << int(ClientError::Kind::NotAClient);
}

void TestTransfer::importRefusals() {
    QFETCH(QString, file);
    QFETCH(int, kind);
    FixtureStore fixture;
    auto db = fixture.open();
    store::ClientStores clients(*db, fixture.dir(), fixture.path(), testsupport::defaultPassword());
    const QString path = QDir(fixture.dir()).filePath(QStringLiteral("offered.dbz"));
    if (file == QLatin1String("wrong")) {
        // Exported under 对的 but offered below with 错的, so the file is a genuine client and only
        // the password is wrong.
        clients.exportTo(clients.create(QStringLiteral("王芳")).id, path, QStringLiteral("对的"));
    } else if (file == QLatin1String("plain")) {
        sqlite3* plain = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &plain), SQLITE_OK);
        // SQLite writes nothing to disk until something is created, so the table is what makes
        // this a real unencrypted database file.
        QCOMPARE(sqlite3_exec(plain, "CREATE TABLE personinf (name);", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(plain);
    } else {
        db->copyUnderKey(path, "main", QStringLiteral("错的"));
    }
    // Counted after the setup, because the first row creates a client of its own that mustn't look
    // like an import.
    const int before = int(clients.list().size());
    try {
        clients.importFrom(path, QStringLiteral("新客户"), QStringLiteral("错的"));
        QFAIL("imported");
    } catch (const ClientError& e) {
        QCOMPARE(int(e.kind()), kind);
        // The error carries the bare file name, not the full path that was passed in.
        QCOMPARE(e.facts(), QStringList{QStringLiteral("offered.dbz")});
    }
    QCOMPARE(int(clients.list().size()), before);
}

void TestTransfer::suggestedFileName_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("file");
    QTest::newRow("plain") << QStringLiteral("王芳") << QStringLiteral("王芳.dbz");
    // Slashes and the leading dots both go: ../../etc/passwd keeps only etc and passwd, run
    // together.
    QTest::newRow("a path") << QStringLiteral("../../etc/passwd") << QStringLiteral("etcpasswd.dbz");
    QTest::newRow("backslashes and drive") << QStringLiteral("C:\\王\\芳") << QStringLiteral("C王芳.dbz");
    QTest::newRow("control characters") << QStringLiteral("王\n芳\t\u0007") << QStringLiteral("王芳.dbz");
    // U+202E makes the text after it display right to left, which could disguise how a file name
    // really ends.
    QTest::newRow("direction marks") << QStringLiteral("王\u202e芳") << QStringLiteral("王芳.dbz");
    QTest::newRow("hidden") << QStringLiteral(".王芳") << QStringLiteral("王芳.dbz");
    // With every character removed the name would be just an extension, so 客户 stands in.
    QTest::newRow("nothing left") << QStringLiteral("/..//") << QStringLiteral("客户.dbz");
    QTest::newRow("blanks kept inside") << QStringLiteral("  李 娜  ") << QStringLiteral("李 娜.dbz");
}

void TestTransfer::suggestedFileName() {
    QFETCH(QString, name);
    QFETCH(QString, file);
    QCOMPARE(store::exportFileName(name), file);
}

// Runs with a QCoreApplication, so the tests need no display.
QTEST_GUILESS_MAIN(TestTransfer)
#include "test_transfer.moc"
