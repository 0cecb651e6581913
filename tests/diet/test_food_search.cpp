// Finding foods as a dietitian types them: over the delivered food table with the delivered
// everyday names and frequency classes, and over small fixtures for each ranking rule.

#include "diet/food_index.h"
#include "everyday_typing.h"
#include "store/tsv.h"

#include <QtTest>

#include <stdexcept>

namespace {

// NURELLE_SOURCE_DIR must name the source tree: when it is unset, the path becomes
// /data/foodnurti.tsv.
QVector<diet::FoodIndex::Food> deliveredFoods() {
    const store::TsvTable table =
        store::readTsv(qEnvironmentVariable("NURELLE_SOURCE_DIR") + QStringLiteral("/data/foodnurti.tsv"));
    // Looking the columns up by header keeps the test independent of their order in the table. All
    // three headers must exist, since indexOf gives -1 for an absent one.
    const int name = int(table.columns.indexOf(QStringLiteral("foodname")));
    const int code = int(table.columns.indexOf(QStringLiteral("dm")));
    const int kind = int(table.columns.indexOf(QStringLiteral("foodkind")));
    QVector<diet::FoodIndex::Food> foods;
    for (const auto& row : table.rows)
        foods.append({row[name].toString(), row[code].toString(), row[kind].toString()});
    return foods;
}

// match() returns positions in the index, best first, and food() turns each into its name. A food
// ranked below the limit is missing from the result.
QStringList offered(const diet::FoodIndex& index, const QString& typed, int limit = 10) {
    QStringList names;
    for (int i : index.match(typed, limit))
        names << index.food(i).name;
    return names;
}

} // namespace

class TestFoodSearch : public QObject {
    Q_OBJECT

private slots:
    // The measure of the whole: what she means is offered first for at least 80 % of what
    // she types, and among the first three for at least 95 %.
    void everydayTypingFindsTheMeantFood() {
        const QVector<diet::FoodIndex::Food> foods = deliveredFoods();
        QVERIFY(foods.size() > 1800);
        diet::FoodIndex index;
        index.setFoods(foods);
        QSet<QString> names;
        for (const auto& f : foods)
            names.insert(f.name);
        // Every case counts: a meant food the table does not hold is a fault of the table
        // (or of the list), not a case to leave out.
        const QList<std::pair<QString, QStringList>>& cases = everydayTyping();
        QStringList absent;
        for (const auto& c : cases) {
            // isMeantFood is a predicate over a name, not a key to look up, so the whole set is
            // scanned for each case.
            const bool held = std::any_of(names.begin(), names.end(),
                                          [&](const QString& n) { return isMeantFood(n, c.second); });
            if (!held)
                absent << c.first;
        }
        // Keeps the percentages below meaningful, and keeps n from being zero.
        QVERIFY(cases.size() >= 60);
        int first = 0, firstThree = 0;
        QStringList misses;
        for (const auto& [typed, wanted] : cases) {
            // One call serves both counts: a hit in first place also counts among the first three,
            // so first cannot exceed firstThree.
            const QStringList three = offered(index, typed, 3);
            if (!three.isEmpty() && isMeantFood(three.first(), wanted))
                ++first;
            if (std::any_of(three.begin(), three.end(),
                            [&](const QString& n) { return isMeantFood(n, wanted); }))
                ++firstThree;
            else
                misses << typed + QStringLiteral(" → ") + three.join(QStringLiteral("、"));
        }
        const double n = double(cases.size());
        // Printed before the checks that can fail, because a failing QVERIFY2 leaves the function
        // and the figures would be lost.
        qInfo("%d cases: first %.0f %%, in the first three %.0f %%", int(cases.size()), 100 * first / n,
              100 * firstThree / n);
        if (!misses.isEmpty())
            qInfo().noquote() << "not in the first three:" << misses.join(QStringLiteral("; "));
        QVERIFY2(absent.isEmpty(),
                 qPrintable("meant food not in the table: " + absent.join(QStringLiteral("、"))));
        // With 60 cases this asks for at least 48 in first place, and the next check for at least
        // 57 among the first three.
        QVERIFY2(first >= 0.80 * n, qPrintable(QString::number(first)));
        QVERIFY2(firstThree >= 0.95 * n, qPrintable(misses.join(QLatin1Char(';'))));
    }

    // Every food the search data names is one of the delivered table: a renamed food must
    // not silently drop out of the ranking.
    void searchDataNamesDeliveredFoods() {
        QSet<QString> names;
        for (const auto& f : deliveredFoods())
            names.insert(f.name);
        const diet::SearchData& data = diet::SearchData::delivered();
        // Without entries the loop below would pass having checked nothing.
        QVERIFY(!data.everydayNames.isEmpty());
        for (auto it = data.everydayNames.begin(); it != data.everydayNames.end(); ++it)
            QVERIFY2(names.contains(it.key()), qPrintable(it.key()));
        for (auto it = data.frequency.begin(); it != data.frequency.end(); ++it)
            QVERIFY2(names.contains(it.key()), qPrintable(it.key()));
        for (const QString& brand : data.brands)
            QVERIFY2(names.contains(brand), qPrintable(brand));
    }

    void rankingRules_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("offered");
        // 鸡（代表值） would also give "jd" if the 代 of its qualifier counted; the row fails if that
        // food comes first.
        QTest::newRow("qualifiers do not make initials") << "jd" << QStringList{"鸡蛋（代表值）"};
        // 甜椒 has its j only in its second character, so it follows the two names that begin with
        // j.
        QTest::newRow("own name's initials")
            << "j" << QStringList{"鸡（代表值）", "鸡蛋（代表值）", "甜椒（脱水）"};
        // 茄 is read both qié and jiā, so 番茄 must answer to "fq" as well as to "fj" in the next
        // row.
        QTest::newRow("second reading of a character") << "fq" << QStringList{"番茄[西红柿]"};
        QTest::newRow("first reading too") << "fj" << QStringList{"番茄[西红柿]"};
        QTest::newRow("an alias by its initials") << "xhs" << QStringList{"番茄[西红柿]"};
        QTest::newRow("an alias by its characters") << "西红柿" << QStringList{"番茄[西红柿]"};
        // 曲酒 gives "qj" by its own name and stands first in the fixture, yet comes second: alcohol
        // is held back behind the everyday name 青椒.
        QTest::newRow("an everyday name by its initials")
            << "qj" << QStringList{"甜椒（脱水）", "曲酒[白酒]（55度）"};
        QTest::newRow("an everyday name by its characters") << "青椒" << QStringList{"甜椒（脱水）"};
        QTest::newRow("a whole own name before a leading one") << "盐" << QStringList{"盐", "盐水鸭（熟）"};
        // 牛奶 and 牛脑 are matched whole by "nn", and the class decides between them. 牛奶粉 is "nnf",
        // only begun by "nn", so it follows even the rare 牛脑.
        QTest::newRow("everyday before rare, whole before leading")
            << "nn" << QStringList{"牛奶", "牛脑", "牛奶粉"};
        QTest::newRow("representative first among variants")
            << "tj" << QStringList{"甜椒（代表值）", "甜椒（脱水）"};
        QTest::newRow("alcohol typed in full comes first") << "曲酒" << QStringList{"曲酒[白酒]（55度）"};
        // The alias 白酒 gives "bj". Holding alcohol back lowers its place but must not remove it
        // from the result.
        QTest::newRow("held back, not hidden") << "bj" << QStringList{"曲酒[白酒]（55度）"};
        QTest::newRow("infant foods and brands after others for few letters")
            << "mf" << QStringList{"米饭", "米粉（婴儿）", "米粉（某某牌）"};
        // Text in round brackets gives no initials, but Latin letters written there can still be
        // found.
        QTest::newRow("latin letters of a name") << "fat" << QStringList{"猪肉（fat 8g）"};
    }
    void rankingRules() {
        QFETCH(QString, typed);
        QFETCH(QStringList, offered);
        // The first text maps everyday names to foods, the second gives foods their class. Each
        // has a header line, and the first also shows that a # line is accepted before it.
        diet::SearchData data = diet::SearchData::parse(
            QStringLiteral("# fixture\neveryday_name\tfood\n青椒\t甜椒（脱水）\n牛奶\t牛奶\n"),
            QStringLiteral(
                "class\tfood\neveryday\t牛奶\nrare\t牛脑\neveryday\t米饭\nbrand\t米粉（某某牌）\n"));
        diet::FoodIndex index(data);
        // The order works against the expected results, for instance 盐水鸭 before 盐 and 牛奶粉 before
        // 牛奶, so a search that merely kept the table's order would fail.
        index.setFoods({{"曲酒[白酒]（55度）", "", "17"},
                        {"甜椒（脱水）", "", "04"},
                        {"甜椒（代表值）", "", "04"},
                        {"鸡（代表值）", "", "09"},
                        {"鸡蛋（代表值）", "", "11"},
                        {"番茄[西红柿]", "", "04"},
                        {"盐水鸭（熟）", "", "09"},
                        {"盐", "", "20"},
                        {"牛脑", "", "08"},
                        {"牛奶粉", "", "10"},
                        {"牛奶", "", "10"},
                        {"米粉（婴儿）", "", "13"},
                        {"米粉（某某牌）", "", "01"},
                        {"米饭", "", "01"},
                        {"猪肉（fat 8g）", "", "08"}});
        // The leading :: is needed because the fetched column offered hides the helper of the same
        // name.
        QStringList names = ::offered(index, typed);
        // Only the foods the row names are checked, in their order; others may follow.
        QStringList kept;
        for (const QString& n : names)
            if (offered.contains(n))
                kept << n;
        QCOMPARE(kept, offered);
        // The filtered list cannot show a stray food ahead of the expected ones, so first place is
        // checked on the unfiltered result.
        QCOMPARE(names.value(0), offered.first());
    }

    // The foods this record uses most come after the frequency class and the representative
    // value, and before shorter names.
    void usageOrdersTheRest() {
        // Empty search data gives no food a class, which leaves the representative value and the
        // usage to decide.
        diet::FoodIndex index(diet::SearchData{});
        index.setFoods(
            {{"鸡蛋（白皮）", "", "11"}, {"鸡蛋（红皮）", "", "11"}, {"鸡蛋（代表值）", "", "11"}});
        QCOMPARE(offered(index, "jd"), (QStringList{"鸡蛋（代表值）", "鸡蛋（白皮）", "鸡蛋（红皮）"}));
        // Usage set after the foods takes effect on the next search. Three uses against one swap
        // the two variants, while 代表值, with no use recorded, stays first.
        index.setUsage({{"鸡蛋（红皮）", 3}, {"鸡蛋（白皮）", 1}});
        QCOMPARE(offered(index, "jd"), (QStringList{"鸡蛋（代表值）", "鸡蛋（红皮）", "鸡蛋（白皮）"}));
    }

    void malformedSearchDataIsRefused_data() {
        QTest::addColumn<QString>("names");
        QTest::addColumn<QString>("classes");
        // The other text holds just its header, so the row without a tab is what must be refused.
        QTest::newRow("one column") << "h\tf\n牛奶\n"
                                    << "c\tf\n";
        QTest::newRow("unknown class") << "h\tf\n"
                                       << "c\tf\nsometimes\t牛奶\n";
        // The food here is a single space, which has to count as empty.
        QTest::newRow("empty food") << "h\tf\n牛奶\t \n"
                                    << "c\tf\n";
    }
    void malformedSearchDataIsRefused() {
        QFETCH(QString, names);
        QFETCH(QString, classes);
        // Passes for std::runtime_error and types derived from it; no exception, or one of another
        // type, fails the row.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, diet::SearchData::parse(names, classes));
    }
};

QTEST_GUILESS_MAIN(TestFoodSearch)
#include "test_food_search.moc"
