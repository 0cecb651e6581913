#include "fixture_store.h"

#include "store/database.h"
#include "store/query.h"
#include "store/schema.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

namespace {
QString deliveredPath() {
    return qEnvironmentVariable("NURELLE_DELIVERED_STORE");
}
} // namespace

// The store that the build puts beside the executable.
class TestDeliveredStore : public QObject {
    Q_OBJECT
private slots:
    void isEncrypted();
    void holdsEveryTableAndTheFixedRows();
    void opensWithTheCommandLineShell();
};

void TestDeliveredStore::isEncrypted() {
    QFile f(deliveredPath());
    QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(deliveredPath()));
    const QByteArray head = f.read(16);
    QCOMPARE(head.size(), 16);
    QVERIFY(!head.startsWith("SQLite format 3"));
}

void TestDeliveredStore::holdsEveryTableAndTheFixedRows() {
    store::Database db(deliveredPath(), testsupport::defaultPassword());
    store::Query q(db);
    for (const char* table : store::schema::kAllTables) {
        q.setSql(QStringLiteral("select count(*) from %1").arg(QLatin1String(table)));
        q.open(); // throws if the table is missing
    }
    auto rows = [&](const QString& sql) {
        q.setSql(sql);
        q.open();
        return q.scalar().asInt();
    };
    QCOMPARE(rows(QStringLiteral("select count(*) from personinf")), 1);
    QCOMPARE(rows(QStringLiteral("select count(*) from lstzpj")), 1);
    QCOMPARE(rows(QStringLiteral("select count(*) from sdrn where id between 1 and 3")), 3);
    QCOMPARE(rows(QStringLiteral("select count(*) from sdrn")), 3);
    // The diet record and the recipes start empty.
    QCOMPARE(rows(QStringLiteral("select count(*) from ts")), 0);
    QCOMPARE(rows(QStringLiteral("select count(*) from foodcheck")), 0);
    QCOMPARE(rows(QStringLiteral("select count(*) from sps")), 0);
    QVERIFY(rows(QStringLiteral("select count(*) from foodnurti")) > 0);
    QVERIFY(rows(QStringLiteral("select count(*) from foodkind")) > 0);

    q.setSql(QStringLiteral("select id, yyname, unit, ckl from lsyysfx order by id"));
    q.open();
    QCOMPARE(q.recordCount(), store::schema::kNutrientCount);
    for (const store::schema::Nutrient& n : store::schema::kNutrients) {
        QCOMPARE(q.field(QStringLiteral("id")).asInt(), n.id);
        QCOMPARE(q.field(QStringLiteral("yyname")).asString(), QString::fromUtf8(n.name));
        QCOMPARE(q.field(QStringLiteral("unit")).asString(), QString::fromUtf8(n.unit));
        q.next();
    }

    // Numbers are REAL, so a quotient of two stored whole numbers is not truncated.
    q.setSql(QStringLiteral("select typeof(srl), typeof(ckl) from lsyysfx where id = 1"));
    q.open();
    QCOMPARE(q.rows().value(0, 0).toString(), QStringLiteral("real"));
    QCOMPARE(q.rows().value(0, 1).toString(), QStringLiteral("real"));
}

void TestDeliveredStore::opensWithTheCommandLineShell() {
    const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlcipher"));
    if (shell.isEmpty())
        QSKIP("the sqlcipher shell is not installed");
    QProcess process;
    process.start(shell, {deliveredPath()});
    QVERIFY(process.waitForStarted());
    process.write("PRAGMA key = '" + testsupport::defaultPassword().toUtf8() +
                  "';\nselect count(*) from lsyysfx;\nselect group_concat(id) from sdrn;\n");
    process.closeWriteChannel();
    QVERIFY(process.waitForFinished(30000));
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    QVERIFY2(out.contains(QLatin1String("14\n1,2,3")), qPrintable(out + process.readAllStandardError()));
}

QTEST_GUILESS_MAIN(TestDeliveredStore)
#include "test_delivered_store.moc"
