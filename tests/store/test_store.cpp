#include "fixture_store.h"

#include "store/database.h"
#include "store/error.h"
#include "store/query.h"
#include "store/tsv.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTest>

#include <atomic>
#include <chrono>
#include <thread>

using store::Error;
using testsupport::FixtureStore;

namespace {
QByteArray fileHash(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

int countRows(store::Database& db, const QString& sql) {
    store::Query q(db);
    q.setSql(sql);
    q.open();
    return static_cast<int>(q.scalar().asInt());
}
} // namespace

class TestStore : public QObject {
    Q_OBJECT
private slots:
    void namedParametersAndFieldsByName();
    void nullReadsAsZeroOrEmpty();
    void numbersReadBackAsTheyWereStored_data();
    void numbersReadBackAsTheyWereStored();
    void parameterWithoutValueIsAnError();
    void userTextIsNeverSql();
    void unopenableStore_data();
    void unopenableStore();
    void connectionOpensOnFirstStatement();
    void transactionRollsBackOnFailure();
    void nestedTransactionUndoesOnlyItsPart();
    void writerWaitsForAnotherConnectionsLock();
    void tsvParsing();
    void tsvRowWithWrongCellCount();
};

void TestStore::namedParametersAndFieldsByName() {
    FixtureStore fixture;
    QVERIFY(fixture.isValid());
    auto db = fixture.open();
    store::Query q(*db);
    q.setSql(QStringList{QStringLiteral("select foodname, energy from foodnurti"),
                         QStringLiteral("where foodkind = :lskind and energy > :lsmin order by foodid")});
    q.bind(QStringLiteral(":lskind"), QStringLiteral("08"));
    q.bind(QStringLiteral("LSMIN"), 100);
    q.open();
    QCOMPARE(q.recordCount(), 1);
    QCOMPARE(q.field(QStringLiteral("FOODNAME")).asString(), QStringLiteral("猪肉（瘦）"));
    QCOMPARE(q.field(QStringLiteral("Energy")).asDouble(), 143.0);
    q.next();
    QVERIFY(q.eof());
    QVERIFY_THROWS_EXCEPTION(Error, q.field(QStringLiteral("foodname")));
    QVERIFY_THROWS_EXCEPTION(Error, (q.first(), q.field(QStringLiteral("nosuchfield"))));

    // A new text forgets the previous parameters.
    q.setSql(QStringLiteral("select count(*) as lscount from foodnurti where foodkind = :lskind"));
    QVERIFY_THROWS_EXCEPTION(Error, q.open());
}

void TestStore::nullReadsAsZeroOrEmpty() {
    FixtureStore fixture;
    auto db = fixture.open();
    store::Query q(*db);
    q.setSql(QStringLiteral("select * from personinf"));
    q.open();
    QCOMPARE(q.recordCount(), 1);
    QVERIFY(q.field(QStringLiteral("name")).isNull());
    QCOMPARE(q.field(QStringLiteral("name")).asString(), QString());
    QCOMPARE(q.field(QStringLiteral("age")).asDouble(), 0.0);
    QCOMPARE(q.field(QStringLiteral("yq_week")).asInt(), 0);
    QVERIFY(!q.field(QStringLiteral("mcyjrq")).asDate().isValid());

    q.setSql(QStringLiteral("select vita from foodnurti where foodname = :lsfn"));
    q.bind(QStringLiteral("lsfn"), QStringLiteral("豆腐（代表值）"));
    q.open();
    QCOMPARE(q.field(QStringLiteral("vita")).asDouble(), 0.0);
}

void TestStore::numbersReadBackAsTheyWereStored_data() {
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("number");
    QTest::addColumn<qint64>("whole");
    QTest::newRow("two decimals") << QVariant(21.29) << QStringLiteral("21.29") << 21.29 << qint64(21);
    QTest::newRow("whole REAL") << QVariant(519.0) << QStringLiteral("519") << 519.0 << qint64(519);
    QTest::newRow("negative") << QVariant(-3.75) << QStringLiteral("-3.75") << -3.75 << qint64(-3);
    QTest::newRow("text of a whole number")
        << QVariant(QStringLiteral("12")) << QStringLiteral("12") << 12.0 << qint64(12);
    QTest::newRow("date") << QVariant(QDate(2026, 3, 9)) << QStringLiteral("2026-03-09") << 0.0 << qint64(0);
}

void TestStore::numbersReadBackAsTheyWereStored() {
    QFETCH(QVariant, stored);
    QFETCH(QString, text);
    QFETCH(double, number);
    QFETCH(qint64, whole);
    FixtureStore fixture;
    auto db = fixture.open();
    store::Query q(*db);
    // ycq is a text column and yq_week a whole-number one: what comes back must not
    // depend on which kind of column held the value.
    const QString column =
        stored.typeId() == QMetaType::QDate ? QStringLiteral("ycq") : QStringLiteral("yltz");
    q.setSql(QStringLiteral("update personinf set %1 = :lsv").arg(column));
    q.bind(QStringLiteral("lsv"), stored);
    QCOMPARE(q.execute(), 1);
    q.setSql(QStringLiteral("select %1 as v from personinf").arg(column));
    q.open();
    const store::Field f = q.field(QStringLiteral("v"));
    QCOMPARE(f.asString(), text);
    QCOMPARE(f.asDouble(), number);
    QCOMPARE(f.asInt(), whole);
    if (stored.typeId() == QMetaType::QDate)
        QCOMPARE(f.asDate(), stored.toDate());
}

void TestStore::parameterWithoutValueIsAnError() {
    FixtureStore fixture;
    auto db = fixture.open();
    store::Query q(*db);
    q.setSql(QStringLiteral("update personinf set name = :lsname"));
    try {
        q.execute();
        QFAIL("an unbound parameter must not run as NULL");
    } catch (const Error& e) {
        QCOMPARE(e.kind(), Error::Kind::Usage);
        QVERIFY(e.message().contains(QLatin1String(":lsname")));
    }
    QCOMPARE(countRows(*db, QStringLiteral("select count(*) from personinf where name is null")), 1);
}

void TestStore::userTextIsNeverSql() {
    FixtureStore fixture;
    auto db = fixture.open();
    const QString hostile = QStringLiteral("x'; delete from foodnurti; --");
    store::Query q(*db);
    q.setSql(QStringLiteral("update personinf set name = :lsname"));
    q.bind(QStringLiteral("lsname"), hostile);
    q.execute();
    QCOMPARE(countRows(*db, QStringLiteral("select count(*) from foodnurti")), 6);
    q.setSql(QStringLiteral("select name from personinf"));
    q.open();
    QCOMPARE(q.field(QStringLiteral("name")).asString(), hostile);
}

void TestStore::unopenableStore_data() {
    QTest::addColumn<QString>("damage");
    QTest::addColumn<int>("kind");
    QTest::newRow("missing file") << QStringLiteral("missing") << int(Error::Kind::Missing);
    QTest::newRow("wrong password") << QStringLiteral("password") << int(Error::Kind::NotADatabase);
    QTest::newRow("not a store at all") << QStringLiteral("text") << int(Error::Kind::NotADatabase);
    QTest::newRow("empty file") << QStringLiteral("empty") << int(Error::Kind::NotADatabase);
    QTest::newRow("first page overwritten") << QStringLiteral("scrambled") << int(Error::Kind::NotADatabase);
}

void TestStore::unopenableStore() {
    QFETCH(QString, damage);
    QFETCH(int, kind);
    FixtureStore fixture;
    QString password = testsupport::defaultPassword();
    if (damage == QLatin1String("missing")) {
        QVERIFY(QFile::remove(fixture.path()));
    } else if (damage == QLatin1String("password")) {
        password = QStringLiteral("not-the-password");
    } else {
        QFile f(fixture.path());
        if (damage == QLatin1String("scrambled")) {
            QVERIFY(f.open(QIODevice::ReadWrite));
            f.write(QByteArray(1024, '\x5a'));
        } else {
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            if (damage == QLatin1String("text"))
                f.write("this is not a data store\n");
        }
    }
    const QByteArray before = fileHash(fixture.path());

    store::Database db(fixture.path(), password);
    try {
        store::Query q(db);
        q.setSql(QStringLiteral("select * from personinf"));
        q.open();
        QFAIL("reading a store that cannot be opened must fail");
    } catch (const Error& e) {
        QCOMPARE(int(e.kind()), kind);
        QVERIFY(!e.message().isEmpty());
    }
    QVERIFY(!db.isOpen());
    // Nothing is created or changed by the failed attempt.
    QCOMPARE(QFile::exists(fixture.path()), damage != QLatin1String("missing"));
    QCOMPARE(fileHash(fixture.path()), before);
    QCOMPARE(QDir(fixture.dir()).entryList(QDir::Files | QDir::NoDotAndDotDot).size(),
             damage == QLatin1String("missing") ? 0 : 1);
}

void TestStore::connectionOpensOnFirstStatement() {
    FixtureStore fixture;
    store::Database db(fixture.path(), testsupport::defaultPassword());
    QVERIFY(!db.isOpen());
    QCOMPARE(countRows(db, QStringLiteral("select count(*) from lsyysfx")), 14);
    QVERIFY(db.isOpen());
}

void TestStore::transactionRollsBackOnFailure() {
    FixtureStore fixture;
    auto db = fixture.open();
    try {
        store::Transaction t(*db);
        store::Query q(*db);
        q.setSql(QStringLiteral("insert into ts (tsid) values (1)"));
        q.execute();
        q.setSql(QStringLiteral("insert into ts (tsid) values (1)")); // the key is taken
        q.execute();
        t.commit();
        QFAIL("the second insert must fail");
    } catch (const Error& e) {
        QCOMPARE(e.kind(), Error::Kind::Constraint);
    }
    QCOMPARE(countRows(*db, QStringLiteral("select count(*) from ts")), 0);
    QVERIFY(!db->inTransaction());
}

void TestStore::nestedTransactionUndoesOnlyItsPart() {
    FixtureStore fixture;
    auto db = fixture.open();
    {
        store::Transaction outer(*db);
        db->exec(QStringLiteral("insert into ts (tsid) values (1);"));
        {
            store::Transaction inner(*db);
            db->exec(QStringLiteral("insert into ts (tsid) values (2);"));
        } // not committed
        outer.commit();
    }
    QCOMPARE(countRows(*db, QStringLiteral("select count(*) from ts")), 1);
    QCOMPARE(countRows(*db, QStringLiteral("select max(tsid) from ts")), 1);
}

// Two running copies of the application share the store: the second writer waits for
// the first one's lock instead of failing, and both writes are kept.
void TestStore::writerWaitsForAnotherConnectionsLock() {
    FixtureStore fixture;
    auto first = fixture.open();
    auto second = fixture.open();
    first->begin();
    first->exec(QStringLiteral("insert into ts (tsid) values (1);"));

    std::atomic<bool> releasing{false};
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        releasing = true; // set before the commit, so no race with the second writer
        first->commit();
    });
    store::Query q(*second);
    q.setSql(QStringLiteral("insert into ts (tsid) values (2)"));
    bool failed = false;
    bool firstCommittedBeforeSecondWrote = false;
    try {
        q.execute();
        // Read the moment the write returns: it can only have gone through once the first
        // connection let go of its lock, never during those 400 ms.
        firstCommittedBeforeSecondWrote = releasing.load();
    } catch (const Error&) {
        failed = true;
    }
    releaser.join();
    QVERIFY(!failed);
    QVERIFY(firstCommittedBeforeSecondWrote);
    QCOMPARE(countRows(*second, QStringLiteral("select count(*) from ts")), 2);
}

void TestStore::tsvParsing() {
    const store::TsvTable t =
        store::parseTsv(QByteArray("a\tb\tc\n1\t\tx\\ty\n\tz\\\\n\\nq\t3\r\n"), QStringLiteral("t.tsv"));
    QCOMPARE(t.columns, (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    QCOMPARE(t.rows.size(), 2);
    QCOMPARE(t.rows[0][0].toString(), QStringLiteral("1"));
    QVERIFY(t.rows[0][1].isNull());
    QCOMPARE(t.rows[0][2].toString(), QStringLiteral("x\ty"));
    QVERIFY(t.rows[1][0].isNull());
    QCOMPARE(t.rows[1][1].toString(), QStringLiteral("z\\n\nq"));
    QCOMPARE(store::tsvEscape(QStringLiteral("z\\n\nq")), QStringLiteral("z\\\\n\\nq"));
}

void TestStore::tsvRowWithWrongCellCount() {
    try {
        store::parseTsv(QByteArray("a\tb\n1\t2\n3\n"), QStringLiteral("kinds.tsv"));
        QFAIL("a short row must be refused");
    } catch (const Error& e) {
        QVERIFY2(e.message().startsWith(QLatin1String("kinds.tsv:3:")), qPrintable(e.message()));
    }
}

QTEST_GUILESS_MAIN(TestStore)
#include "test_store.moc"
