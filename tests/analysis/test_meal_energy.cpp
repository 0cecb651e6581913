// Energy by meal: each meal's share of the day's energy as the mean over the days, snacks
// counted with the meal before them where the recommendation has no share for them, days
// without energy left out; the meal table read from its text; the meal energies read from
// the store as the analysis counts them.
#include "fixture_store.h"

#include "analysis/meal_energy.h"
#include "store/database.h"

#include <QTest>

#include <cmath>

using analysis::MealEnergy;
using analysis::MealSplit;

Q_DECLARE_METATYPE(QVector<analysis::MealEnergy>)

namespace {

// A recommendation as the meal table writes it, one column.
MealSplit split(const QString& column) {
    const QString text = QStringLiteral("# a comment line\n"
                                        "meal\tgeneral\tother\n"
                                        "早餐\t25-30\t10-15\n"
                                        "早加餐\t-\t5-10\n"
                                        "午餐\t30-40\t30\n"
                                        "午加餐\t-\t5-10\n"
                                        "晚餐\t30-35\t30\n"
                                        "晚加餐\t-\t5-10\n");
    QString error;
    const auto parsed = analysis::parseMealSplit(text, column, &error);
    if (!parsed)
        qFatal("%s", qPrintable(error));
    return *parsed;
}

MealEnergy at(qint64 day, int meal, double kcal) {
    return MealEnergy{day, meal == 0 ? std::nullopt : std::optional<int>(meal), kcal};
}

// A row as "meal|share to 6 decimals|recommended|mark".
QStringList rowsOf(const analysis::MealShares& shares) {
    QStringList out;
    for (const analysis::MealShareRow& r : shares.rows)
        out << QStringLiteral("%1|%2|%3|%4")
                   .arg(r.meal, QString::number(r.share, 'f', 6), r.recommended, r.mark);
    return out;
}

} // namespace

class TestMealEnergy : public QObject {
    Q_OBJECT
private slots:
    void shares_data();
    void shares();
    void mealTableRefusals_data();
    void mealTableRefusals();
    void embeddedTableHasTheThreeMeals();
    void energiesReadFromTheRecord();
};

void TestMealEnergy::shares_data() {
    QTest::addColumn<QString>("column");
    QTest::addColumn<QVector<MealEnergy>>("energies");
    QTest::addColumn<int>("days");
    QTest::addColumn<QStringList>("rows");

    // Day 1: 2000 kcal, breakfast and its snack 600 (30 %), lunch 800 (40 %), supper 600 (30 %).
    // Day 2: 3000 kcal, breakfast 300 (10 %), lunch and its snack 1200 (40 %), supper 1200
    // (40 %), 300 without a meal (10 %). Day 3 has no energy and is left out.
    // Means over 2 days: 20 %, 40 %, 35 %, 5 %.
    QTest::newRow("general: snacks with the meal before them")
        << "general"
        << QVector<MealEnergy>{at(1, 1, 500), at(1, 2, 100), at(1, 3, 800),  at(1, 5, 600), at(2, 1, 300),
                               at(2, 3, 900), at(2, 4, 300), at(2, 5, 1200), at(2, 0, 300), at(3, 1, 0)}
        << 2
        << QStringList{"早餐（含早加餐）|20.000000|25～30 %|偏低", "午餐（含午加餐）|40.000000|30～40 %|适宜",
                       "晚餐（含晚加餐）|35.000000|30～35 %|适宜", "未注明|5.000000||"};
    // Every meal has its own share: six rows; a meal not eaten is 0 % and low.
    QTest::newRow("own shares for the snacks")
        << "other"
        << QVector<MealEnergy>{at(4, 1, 200), at(4, 2, 100), at(4, 3, 300), at(4, 4, 100), at(4, 5, 300)} << 1
        << QStringList{"早餐|20.000000|10～15 %|偏高", "早加餐|10.000000|5～10 %|适宜",
                       "午餐|30.000000|30 %|适宜",     "午加餐|10.000000|5～10 %|适宜",
                       "晚餐|30.000000|30 %|适宜",     "晚加餐|0.000000|5～10 %|偏低"};
    // A day's share is taken before the mean: a large day does not weigh more.
    QTest::newRow("mean of the days' shares, not of their sums")
        << "general" << QVector<MealEnergy>{at(1, 1, 100), at(1, 5, 900), at(2, 1, 3000), at(2, 5, 1000)} << 2
        << QStringList{"早餐（含早加餐）|42.500000|25～30 %|偏高", "午餐（含午加餐）|0.000000|30～40 %|偏低",
                       "晚餐（含晚加餐）|57.500000|30～35 %|偏高"};
    // A share is judged as it prints, to one decimal: 30.04 % prints 30.0 % and is within
    // 25～30 %, 24.96 % prints 25.0 % and is within too.
    QTest::newRow("just over a bound, printed on it")
        << "general" << QVector<MealEnergy>{at(1, 1, 300.4), at(1, 3, 350), at(1, 5, 349.6)} << 1
        << QStringList{"早餐（含早加餐）|30.000000|25～30 %|适宜", "午餐（含午加餐）|35.000000|30～40 %|适宜",
                       "晚餐（含晚加餐）|35.000000|30～35 %|适宜"};
    QTest::newRow("just under a bound, printed on it")
        << "general" << QVector<MealEnergy>{at(1, 1, 249.6), at(1, 3, 400), at(1, 5, 350.4)} << 1
        << QStringList{"早餐（含早加餐）|25.000000|25～30 %|适宜", "午餐（含午加餐）|40.000000|30～40 %|适宜",
                       "晚餐（含晚加餐）|35.000000|30～35 %|适宜"};
    QTest::newRow("no energy at all") << "general" << QVector<MealEnergy>{at(1, 3, 0)} << 0 << QStringList{};
}

void TestMealEnergy::shares() {
    QFETCH(QString, column);
    QFETCH(QVector<MealEnergy>, energies);
    QFETCH(int, days);
    QFETCH(QStringList, rows);
    const analysis::MealShares shares = analysis::mealShares(energies, split(column));
    QCOMPARE(shares.days, days);
    QCOMPARE(rowsOf(shares), rows);
}

void TestMealEnergy::mealTableRefusals_data() {
    QTest::addColumn<QString>("text");
    const QString head = QStringLiteral("meal\tgeneral\n");
    const QString rest = QStringLiteral("早加餐\t-\n午餐\t30-40\n午加餐\t-\n晚餐\t30-35\n晚加餐\t-\n");
    QTest::newRow("no such column") << QStringLiteral("meal\tother\n早餐\t25-30\n") + rest;
    QTest::newRow("a meal missing") << head + rest;
    QTest::newRow("a meal twice") << head + QStringLiteral("早餐\t25-30\n早餐\t25-30\n") + rest;
    QTest::newRow("an unknown meal") << head + QStringLiteral("早餐\t25-30\n夜宵\t5\n") + rest;
    QTest::newRow("not a figure") << head + QStringLiteral("早餐\t约三成\n") + rest;
    QTest::newRow("a range backwards") << head + QStringLiteral("早餐\t30-25\n") + rest;
    QTest::newRow("over 100") << head + QStringLiteral("早餐\t25-130\n") + rest;
}

void TestMealEnergy::mealTableRefusals() {
    QFETCH(QString, text);
    QString error;
    QVERIFY(!analysis::parseMealSplit(text, QStringLiteral("general"), &error));
    QVERIFY(!error.isEmpty());
}

// The delivered table: the three meals have shares, the snacks none, so the report shows
// three rows with the snacks folded in.
void TestMealEnergy::embeddedTableHasTheThreeMeals() {
    const MealSplit& general = analysis::generalMealSplit();
    for (int meal : {0, 2, 4}) {
        QVERIFY(general.shares[meal]);
        QVERIFY(general.shares[meal]->low > 0 && general.shares[meal]->high >= general.shares[meal]->low);
    }
    for (int meal : {1, 3, 5})
        QVERIFY(!general.shares[meal]);
}

// Entries summed per day and meal, each by the first food of its trimmed name; an entry
// whose food is not in the table adds nothing.
void TestMealEnergy::energiesReadFromTheRecord() {
    testsupport::FixtureStore fixture;
    auto db = fixture.open();
    // 稻米（代表值） 346 kcal and 苹果（代表值） 53 kcal per 100 g in the fixture.
    db->exec(
        QStringLiteral("insert into ts (tsid) values (1), (2);"
                       "insert into foodcheck (tc, swname, zl, cc) values (1, '稻米（代表值）', 100, 1);"
                       "insert into foodcheck (tc, swname, zl, cc) values (1, ' 苹果（代表值） ', 200, 1);"
                       "insert into foodcheck (tc, swname, zl, cc) values (1, '稻米（代表值）', 50, 3);"
                       "insert into foodcheck (tc, swname, zl, cc) values (1, '没有的食物', 50, 3);"
                       "insert into foodcheck (tc, swname, zl) values (2, '苹果（代表值）', 100);"));
    const QVector<MealEnergy> read = analysis::readMealEnergies(*db);
    QStringList got;
    for (const MealEnergy& e : read)
        got << QStringLiteral("%1/%2/%3")
                   .arg(e.day)
                   .arg(e.meal ? QString::number(*e.meal) : QStringLiteral("-"))
                   .arg(e.energy, 0, 'f', 3);
    QCOMPARE(got, (QStringList{"1/1/452.000", "1/3/173.000", "2/-/53.000"}));
}

QTEST_GUILESS_MAIN(TestMealEnergy)
#include "test_meal_energy.moc"
