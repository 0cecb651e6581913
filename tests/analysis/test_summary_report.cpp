#include "diet_record.h"
#include "fixture_store.h"

#include "analysis/summary_report.h"

#include <QTest>

using namespace analysistest;
using testsupport::FixtureStore;

namespace {
const QString kRice = QStringLiteral("稻米（代表值）");
const QString kCabbage = QStringLiteral("大白菜（代表值）");

// Each row as "day|food|grams" (an empty day for NULL).
QStringList rowsOf(store::Query& q) {
    QStringList rows;
    for (q.first(); !q.eof(); q.next()) {
        rows << q.field(QStringLiteral("tsid")).asString() + QLatin1Char('|') +
                    q.field(QStringLiteral("swname")).asString() + QLatin1Char('|') +
                    q.field(QStringLiteral("zl")).asString();
    }
    return rows;
}
} // namespace

class TestSummaryReport : public QObject {
    Q_OBJECT
private slots:
    void columnsInReportOrder();
    void amountOfWeight_data();
    void amountOfWeight();
    void rowsOfTheRecord();
    void dailyMeansAsTheAnalysis();
    void emptyRecordHasNoRows();
    void entriesLeftOut_data();
    void entriesLeftOut();
};

void TestSummaryReport::columnsInReportOrder() {
    FixtureStore fixture;
    auto db = fixture.open();
    store::Query q(*db);
    analysis::openSummary(q);
    const QStringList expected{
        QStringLiteral("tsid"),    QStringLiteral("swname"),     QStringLiteral("zl"),
        QStringLiteral("energy"),  QStringLiteral("carbohydra"), QStringLiteral("fat"),
        QStringLiteral("protein"), QStringLiteral("vita"),       QStringLiteral("vite"),
        QStringLiteral("vitb1"),   QStringLiteral("vitb2"),      QStringLiteral("vitpp"),
        QStringLiteral("vitc"),    QStringLiteral("ca"),         QStringLiteral("fe"),
        QStringLiteral("zn"),      QStringLiteral("se")};
    QCOMPARE(q.rows().columns(), expected);
    // The export's header names every column, with its unit where it has one.
    const QStringList headers = analysis::summaryCsvHeaders();
    QCOMPARE(headers.size(), expected.size());
    QCOMPARE(headers.first(), QStringLiteral("天次"));
    QCOMPARE(headers[3], QStringLiteral("能量(kcal)"));
    QCOMPARE(headers[4], QStringLiteral("碳水化物(g)"));
    QCOMPARE(headers[7], QStringLiteral("维生素A(μg RE)"));
    QCOMPARE(headers[8], QStringLiteral("维生素E(mg)"));
    QCOMPARE(headers[11], QStringLiteral("尼克酸(mg)"));
    QCOMPARE(headers.last(), QStringLiteral("硒(μg)"));
    QStringList distinct = headers;
    QCOMPARE(distinct.removeDuplicates(), qsizetype(0));
}

void TestSummaryReport::amountOfWeight_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<double>("per100g");
    QTest::addColumn<double>("grams");
    QTest::addColumn<QVariant>("expected");
    QTest::newRow("200 g x 20.3 mg calcium") << "ca" << 20.3 << 200.0 << QVariant(40.6);
    QTest::newRow("150 g x 346 kcal") << "energy" << 346.0 << 150.0 << QVariant(519.0);
    QTest::newRow("rounded to two decimals") << "se" << 2.83 << 33.0 << QVariant(0.93); // 0.9339
    QTest::newRow("rounded up") << "vitb1" << 0.15 << 77.0 << QVariant(0.12);           // 0.1155
    QTest::newRow("carbohydrate column") << "carbohydra" << 77.2 << 50.0 << QVariant(38.6);
    QTest::newRow("unknown value stays empty") << "vita" << -1.0 << 100.0 << QVariant();
    QTest::newRow("vitamin E column") << "vite" << 2.4 << 150.0 << QVariant(3.6);
    QTest::newRow("niacin column") << "vitpp" << 1.9 << 80.0 << QVariant(1.52);
}

void TestSummaryReport::dailyMeansAsTheAnalysis() {
    FixtureStore fixture;
    auto db = fixture.open();
    addFood(*db, QStringLiteral("样品"),
            {{QStringLiteral("energy"), 300.0},
             {QStringLiteral("vite"), 2.5},
             {QStringLiteral("vitpp"), 1.1},
             {QStringLiteral("se"), 1.0}});
    for (int d : {1, 2, 3})
        addDay(*db, d);
    addEntry(*db, 1, QStringLiteral("样品"), 100);
    addEntry(*db, 2, QStringLiteral("样品"), 50);
    addEntry(*db, 5, QStringLiteral("样品"), 30); // its day is gone: counted, as the analysis does
    // Day 3 has no entry: not a day of eating nothing, so the divisor is 2.
    const analysis::SummaryMeans means = analysis::summaryMeans(*db);
    QCOMPARE(means.days, 2);
    QCOMPARE(means.columns.size(), 14);
    QCOMPARE(means.values.size(), 14);
    const auto mean = [&](const char* field) {
        return means.values.value(means.columns.indexOf(QLatin1String(field)), -1.0);
    };
    QCOMPARE(mean("energy"), 270.0); // 300 kcal x 1.8 / 2
    QCOMPARE(mean("vite"), 2.25);
    QCOMPARE(mean("vitpp"), 0.99);
    QCOMPARE(mean("se"), 0.9);
    QCOMPARE(mean("fat"), 0.0);
    QCOMPARE(means.columns.first(), QStringLiteral("energy"));
    QCOMPARE(means.columns.last(), QStringLiteral("se"));

    // No day with an entry: nothing to divide by.
    run(*db, QStringLiteral("delete from foodcheck"));
    const analysis::SummaryMeans none = analysis::summaryMeans(*db);
    QCOMPARE(none.days, 0);
    QCOMPARE(none.values.size(), 14);
    for (double v : none.values)
        QCOMPARE(v, 0.0);
}

void TestSummaryReport::amountOfWeight() {
    QFETCH(QString, field);
    QFETCH(double, per100g);
    QFETCH(double, grams);
    QFETCH(QVariant, expected);
    FixtureStore fixture;
    auto db = fixture.open();
    QVariantMap values;
    if (per100g >= 0)
        values.insert(field, per100g);
    addFood(*db, QStringLiteral("样品"), values);
    addDay(*db, 1);
    addEntry(*db, 1, QStringLiteral("样品"), grams);

    store::Query q(*db);
    analysis::openSummary(q);
    QCOMPARE(q.recordCount(), 1);
    const store::Field amount = q.field(field);
    QCOMPARE(amount.isNull(), expected.isNull());
    if (!expected.isNull())
        QCOMPARE(amount.asDouble(), expected.toDouble());
}

void TestSummaryReport::rowsOfTheRecord() {
    FixtureStore fixture;
    auto db = fixture.open();
    for (int d : {1, 2, 3})
        addDay(*db, d);
    addEntry(*db, 3, kRice, 100);
    addEntry(*db, 1, kCabbage, 250);
    addEntry(*db, 1, kCabbage, 250);                      // twice on one day: two rows
    addEntry(*db, 2, QStringLiteral("已删除的食物"), 80); // not in the food table
    addEntry(*db, 5, kRice, 40);                          // its day is gone
    addEntry(*db, 2, kRice, 60);
    // A food deleted after it was recorded drops out.
    addEntry(*db, 2, QStringLiteral("苹果（代表值）"), 120);
    run(*db, QStringLiteral("delete from Foodnurti where foodname='苹果（代表值）'"));

    store::Query q(*db);
    analysis::openSummary(q);
    QStringList rows = rowsOf(q);
    // Sorted by day, the entry without a day first; within a day the store's order.
    QCOMPARE(rows.size(), 5);
    QCOMPARE(rows[0], QStringLiteral("|") + kRice + QStringLiteral("|40"));
    QCOMPARE(rows.mid(1, 2), (QStringList{QStringLiteral("1|") + kCabbage + QStringLiteral("|250"),
                                          QStringLiteral("1|") + kCabbage + QStringLiteral("|250")}));
    QCOMPARE(rows[3], QStringLiteral("2|") + kRice + QStringLiteral("|60"));
    QCOMPARE(rows[4], QStringLiteral("3|") + kRice + QStringLiteral("|100"));
    q.first();
    QVERIFY(q.field(QStringLiteral("tsid")).isNull());
    QCOMPARE(q.field(QStringLiteral("energy")).asDouble(), 138.4);
}

void TestSummaryReport::emptyRecordHasNoRows() {
    FixtureStore fixture;
    auto db = fixture.open();
    store::Query q(*db);
    analysis::openSummary(q);
    QCOMPARE(q.recordCount(), 0);
    QCOMPARE(q.rows().columns().size(), 17);
}

void TestSummaryReport::entriesLeftOut_data() {
    QTest::addColumn<QVariant>("name");
    QTest::addColumn<bool>("listed");
    QTest::newRow("a food of the table") << QVariant(kCabbage) << false;
    QTest::newRow("a food that is not there") << QVariant(QStringLiteral("xyz")) << true;
    // The summary matches the stored name as it is: a blank makes it another name.
    QTest::newRow("a blank before the name") << QVariant(QStringLiteral(" ") + kCabbage) << true;
    QTest::newRow("no name at all (NULL)") << QVariant() << true;
}

void TestSummaryReport::entriesLeftOut() {
    QFETCH(QVariant, name);
    QFETCH(bool, listed);
    FixtureStore fixture;
    auto db = fixture.open();
    addDay(*db, 1);
    addDay(*db, 2);
    addEntry(*db, 1, kRice, 100);
    run(*db, QStringLiteral("insert into foodcheck (tc, swname, zl) values (2, :n, 75)"),
        {{QStringLiteral("n"), name}});
    addEntry(*db, 7, QStringLiteral("已删除的食物"), 30); // its day is gone as well

    store::Query summary(*db);
    analysis::openSummary(summary);
    store::Query left(*db);
    analysis::openSummaryUncounted(left);
    // Every entry is either in the summary or listed as left out, never both.
    QCOMPARE(summary.recordCount() + left.recordCount(), 3);
    QStringList expected;
    if (listed)
        expected << QStringLiteral("2|") + name.toString() + QStringLiteral("|75");
    expected << QStringLiteral("|已删除的食物|30");
    QCOMPARE(rowsOf(left), expected);
    left.first();
    QCOMPARE(left.field(QStringLiteral("n")).asInt(), qint64(expected.size()));
}

QTEST_GUILESS_MAIN(TestSummaryReport)
#include "test_summary_report.moc"
