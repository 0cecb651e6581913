// A day of condiments, sugar and a drink, recorded with the delivered foods of those kinds
// and analysed by the intake analysis: until these kinds were delivered, such a day added
// nothing. The expected sums are worked out by hand from the earlier editions' values.

#include "fixture_store.h"

#include "analysis/intake_analysis.h"
#include "store/database.h"
#include "store/query.h"
#include "store/schema.h"
#include "store/tsv.h"

#include <QtTest>

#include <cmath>

namespace {

const QString kSoySauce = QStringLiteral("酱油");
const QString kSugar = QStringLiteral("白砂糖");
const QString kBeer = QStringLiteral("啤酒");

void run(store::Database& db, const QString& sql, const QVariantMap& params) {
    store::Query q(db);
    q.setSql(sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        q.bind(it.key(), it.value());
    q.execute();
}

} // namespace

class TestNewKindsAnalysis : public QObject {
    Q_OBJECT

    analysis::IntakeAnalysis result;

private slots:
    void initTestCase() {
        testsupport::FixtureStore fixture;
        QVERIFY(fixture.isValid());
        auto db = fixture.open();

        // The three foods exactly as delivered, through the store builder's own reader and
        // writer.
        const store::TsvTable delivered = store::readTsv(testsupport::sourcePath("data/foodnurti.tsv"));
        const qsizetype nameColumn = delivered.columns.indexOf(QStringLiteral("foodname"));
        QVERIFY(nameColumn >= 0);
        store::TsvTable chosen;
        chosen.columns = delivered.columns;
        for (const QVector<QVariant>& row : delivered.rows)
            if (QStringList({kSoySauce, kSugar, kBeer}).contains(row[nameColumn].toString()))
                chosen.rows << row;
        QCOMPARE(chosen.rows.size(), 3);
        store::insertRows(*db, QStringLiteral("foodnurti"), chosen);

        // One day: 10 g soy sauce, 20 g sugar and a 330 ml can of beer. The record is in
        // grams; beer weighs about 1 g per ml, so the can is 330 g.
        run(*db, QStringLiteral("insert into ts (tsid) values (:d)"), {{QStringLiteral("d"), 1}});
        for (const auto& [food, grams] :
             QList<std::pair<QString, double>>{{kSoySauce, 10.0}, {kSugar, 20.0}, {kBeer, 330.0}})
            run(*db, QStringLiteral("insert into foodcheck (tc, swname, zl) values (:d, :n, :z)"),
                {{QStringLiteral("d"), 1}, {QStringLiteral("n"), food}, {QStringLiteral("z"), grams}});

        result = analysis::analyseIntake(*db);
    }

    void analysesTheDay_data() {
        QTest::addColumn<int>("nutrient"); // id, 1..14
        QTest::addColumn<double>("sum");
        // soy sauce × 0.1 + sugar × 0.2 + beer × 3.3; an unknown (NULL) value adds nothing.
        QTest::newRow("energy") << 1 << 205.1;       // 63 × 0.1 + 400 × 0.2 + 36 × 3.3
        QTest::newRow("protein") << 2 << 2.21;       // 5.6 × 0.1 + 0 + 0.5 × 3.3
        QTest::newRow("fat") << 3 << 0.01;           // 0.1 × 0.1 + 0 + 0
        QTest::newRow("carbohydrate") << 4 << 20.97; // 9.9 × 0.1 + 99.9 × 0.2 + beer unknown
        QTest::newRow("vitamin A") << 5 << 0.0;      // none in any of them
        QTest::newRow("vitamin E") << 6 << 0.0;
        QTest::newRow("vitamin C") << 7 << 0.0;
        QTest::newRow("thiamin") << 8 << 0.005;    // 0.05 × 0.1
        QTest::newRow("riboflavin") << 9 << 0.079; // 0.13 × 0.1 + 0.02 × 3.3
        QTest::newRow("niacin") << 10 << 0.17;     // 1.7 × 0.1 + beer unknown
        QTest::newRow("calcium") << 11 << 10.6;    // 66 × 0.1 + 20 × 0.2 + beer unknown
        QTest::newRow("iron") << 12 << 0.98;       // 8.6 × 0.1 + 0.6 × 0.2 + beer unknown
        QTest::newRow("zinc") << 13 << 0.129;      // 1.17 × 0.1 + 0.06 × 0.2 + beer unknown
        QTest::newRow("selenium") << 14 << 0.139;  // 1.39 × 0.1 + 0 + beer unknown
    }
    void analysesTheDay() {
        QFETCH(int, nutrient);
        QFETCH(double, sum);
        QVERIFY(!result.noDays);
        QCOMPARE(result.days, 1);
        const double got = result.sums[size_t(nutrient - 1)];
        QVERIFY2(
            std::abs(got - sum) < 1e-9,
            qPrintable(QStringLiteral("%1: %2, expected %3").arg(nutrient).arg(got, 0, 'g', 17).arg(sum)));
        // One day: the stored daily mean is the sum, cut to two decimals.
        QVERIFY(std::abs(result.stored.means[size_t(nutrient - 1)] - std::trunc(sum * 100 + 1e-9) / 100) <
                1e-9);
    }

    // The energy split of the day comes from the same means.
    void splitsTheEnergy() {
        const analysis::EnergySplit split = analysis::energySplit(2.21, 0.01, 20.97);
        QVERIFY(split.carbohydrate > 90); // sugar and soy sauce: nearly all carbohydrate
        QCOMPARE(result.stored.split.protein, split.protein);
        QCOMPARE(result.stored.split.fat, split.fat);
        QCOMPARE(result.stored.split.carbohydrate, split.carbohydrate);
    }
};

QTEST_GUILESS_MAIN(TestNewKindsAnalysis)
#include "test_new_kinds_analysis.moc"
