// The food windows' rules that need no screen: the whole-number rule of the nutrient
// filter, the food-number check, the field and filter tables, and the search conditions
// run against a small store.
#include "food_fixture.h"

#include "foods/food_fields.h"
#include "foods/food_kinds.h"
#include "foods/food_rules.h"
#include "foods/food_search.h"
#include "gui/foods/food_words.h"
#include "store/row_set.h"
#include "store/schema.h"

#include <QTest>

#include <limits>

using foodtest::FoodFixture;

namespace {
QStringList namesFound(store::Database& db, const foods::SearchCondition& c) {
    store::RowSet rows(db, QStringLiteral("Foodnurti"));
    rows.setFilter(c.condition, c.params);
    rows.open();
    QStringList names;
    for (int r = 0; r < rows.recordCount(); ++r)
        names << rows.fieldAt(r, QStringLiteral("foodname")).asString();
    return names;
}
} // namespace

class TestFoodRules : public QObject {
    Q_OBJECT
private slots:
    void wholeNumber_data();
    void wholeNumber();
    void foodNumber_data();
    void foodNumber();
    void fieldTableFollowsTheStore();
    void filterTables();
    void nameSearch_data();
    void nameSearch();
    void nameSearchIsNotSqlText();
    void nutrientFilter_data();
    void nutrientFilter();
    void nutrientFilterRefusesPositionsOutsideItsTables();
    void kindFilter();
    void nameTaken_data();
    void nameTaken();
    void storedName_data();
    void storedName();
    void numericValue_data();
    void numericValue();
    void valueRange_data();
    void valueRange();
    void deleteQuestionText();
    void earlierEdition_data();
    void earlierEdition();
    void kindOfAFood_data();
    void kindOfAFood();
    void kindOfANewFoodNumber_data();
    void kindOfANewFoodNumber();
    void numberTaken_data();
    void numberTaken();
    void gridTitlesAndCardLabelsCarryUnits();
};

void TestFoodRules::wholeNumber_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("reads");
    QTest::addColumn<int>("value");
    QTest::newRow("digits") << "100" << true << 100;
    QTest::newRow("zero") << "0" << true << 0;
    QTest::newRow("minus") << "-5" << true << -5;
    QTest::newRow("plus") << "+5" << true << 5;
    QTest::newRow("leading blanks") << "   42" << true << 42;
    QTest::newRow("leading blanks before sign") << "  -7" << true << -7;
    QTest::newRow("leading zeros") << "007" << true << 7;
    QTest::newRow("highest") << "2147483647" << true << std::numeric_limits<qint32>::max();
    QTest::newRow("lowest") << "-2147483648" << true << std::numeric_limits<qint32>::min();
    QTest::newRow("one above highest") << "2147483648" << false << 0;
    QTest::newRow("one below lowest") << "-2147483649" << false << 0;
    QTest::newRow("far too long") << "99999999999999999999" << false << 0;
    QTest::newRow("trailing blank") << "12 " << false << 0;
    QTest::newRow("fraction") << "1.5" << false << 0;
    QTest::newRow("exponent") << "1e3" << false << 0;
    QTest::newRow("blank inside") << "1 2" << false << 0;
    QTest::newRow("blank after sign") << "- 5" << false << 0;
    QTest::newRow("sign alone") << "-" << false << 0;
    QTest::newRow("two signs") << "+-5" << false << 0;
    QTest::newRow("empty") << "" << false << 0;
    QTest::newRow("blanks only") << "   " << false << 0;
    QTest::newRow("hex") << "0x10" << false << 0;
    QTest::newRow("full-width digits") << "１２" << false << 0;
    QTest::newRow("letters") << "abc" << false << 0;
}

void TestFoodRules::wholeNumber() {
    QFETCH(QString, text);
    QFETCH(bool, reads);
    QFETCH(int, value);
    const std::optional<qint32> n = foods::parseWholeNumber(text);
    QCOMPARE(n.has_value(), reads);
    if (reads)
        QCOMPARE(*n, value);
}

void TestFoodRules::foodNumber_data() {
    QTest::addColumn<QString>("number");
    QTest::addColumn<bool>("valid");
    QTest::newRow("first cereal") << "01001" << true;
    QTest::newRow("kind 00") << "00999" << true;
    QTest::newRow("kind 28, the highest") << "28001" << true;
    QTest::newRow("kind 29") << "29001" << false;
    QTest::newRow("kind 99") << "99001" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("four digits") << "0100" << false;
    QTest::newRow("six digits") << "010011" << false;
    QTest::newRow("letters first") << "ab001" << false;
    QTest::newRow("letter second") << "1a001" << false;
    QTest::newRow("Chinese first") << "大0001" << false;
    // A Chinese character counts two bytes: five characters can be six bytes...
    QTest::newRow("five characters, six bytes") << "0100大" << false;
    // ...and four characters five.
    QTest::newRow("four characters, five bytes") << "010大" << true;
    QTest::newRow("sign first") << "-1001" << true;
    QTest::newRow("blank then digit") << " 1001" << true;
    QTest::newRow("digit then blank") << "1 001" << false;
    QTest::newRow("blanks only") << "     " << false;
}

void TestFoodRules::foodNumber() {
    QFETCH(QString, number);
    QFETCH(bool, valid);
    QCOMPARE(foods::isValidFoodNumber(number), valid);
}

// The field table names every field of a food in the store's column order, and exactly
// the REAL columns take numbers.
void TestFoodRules::fieldTableFollowsTheStore() {
    FoodFixture f;
    store::Query info(*f.db);
    info.setSql(QStringLiteral("pragma table_info(Foodnurti)"));
    info.open();
    QStringList columns;
    QSet<QString> realColumns;
    for (info.first(); !info.eof(); info.next()) {
        const QString name = info.field(QStringLiteral("name")).asString();
        if (name == QLatin1String(store::schema::kFoodKindField))
            continue; // the kind is neither shown nor edited
        columns << name;
        if (info.field(QStringLiteral("type")).asString() == QLatin1String("REAL"))
            realColumns << name;
    }
    QCOMPARE(columns.size(), foods::kFoodFieldCount);
    QStringList editNames;
    for (int i = 0; i < foods::kFoodFieldCount; ++i) {
        const foods::FoodField& field = foods::kFoodFieldTable[static_cast<size_t>(i)];
        QCOMPARE(QString::fromLatin1(field.field), columns[i]);
        QCOMPARE(QString::fromLatin1(field.field), QString::fromLatin1(store::schema::kFoodFields[i]));
        QCOMPARE(field.numeric, realColumns.contains(columns[i]));
        QCOMPARE(QString::fromLatin1(field.editName), QStringLiteral("DBEdit%1").arg(i + 1));
        QVERIFY(field.gridWidth > 0);
        // Every value has a unit; the number, the name and the short code have none.
        QCOMPARE(*field.unit != '\0', field.numeric);
    }
    QCOMPARE(foods::foodGridColumns().size(), foods::kFoodFieldCount);
    QCOMPARE(foods::foodField(QStringLiteral("VITB2")), &foods::kFoodFieldTable[12]);
    QCOMPARE(foods::foodField(QStringLiteral("foodkind")), nullptr);
}

void TestFoodRules::filterTables() {
    const QStringList entries{"能量",     "蛋白质",   "脂肪",   "碳水化物", "维生素A", "维生素E", "维生素C",
                              "维生素B1", "维生素B2", "尼克酸", "钙",       "铁",      "锌",      "硒"};
    QCOMPARE(foods::filterNutrientEntries(), entries);
    const QStringList fields{"energy", "protein", "fat",   "carbohydra", "vita", "vite", "vitc",
                             "vitb1",  "vitb2",   "vitpp", "ca",         "fe",   "zn",   "se"};
    for (int i = 0; i < foods::kFilterNutrientCount; ++i)
        QCOMPARE(QString::fromLatin1(foods::kFilterNutrients[static_cast<size_t>(i)].field), fields[i]);
    QCOMPARE(foods::filterOperatorEntries(), (QStringList{"=", ">=", "<="}));
}

void TestFoodRules::nameSearch_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("found");
    QTest::newRow("part of a name") << "米" << QStringList{"稻米（代表值）", "大米", "糯米"};
    QTest::newRow("trimmed") << "  猪肉 " << QStringList{"猪肉（瘦）"};
    QTest::newRow("short code, upper case") << "DM" << QStringList{"稻米（代表值）", "大米"};
    QTest::newRow("short code, lower case") << "dm" << QStringList{"稻米（代表值）", "大米"};
    QTest::newRow("short code, part") << "bz"
                                      << QStringList{"稻米（代表值）", "豆腐（代表值）", "大白菜（代表值）",
                                                     "苹果（代表值）", "鸡蛋（代表值）"};
    QTest::newRow("name and code alike, listed once") << "AD" << QStringList{"AD钙奶"};
    QTest::newRow("percent keeps its meaning") << "大%菜" << QStringList{"大白菜（代表值）"};
    QTest::newRow("underscore is one character") << "苹_" << QStringList{"苹果（代表值）"};
    QTest::newRow("underscore needs a character") << "白菜_代" << QStringList{"大白菜（代表值）"};
    QTest::newRow("nothing") << "鱼" << QStringList{};
}

void TestFoodRules::nameSearch() {
    QFETCH(QString, typed);
    QFETCH(QStringList, found);
    FoodFixture f;
    QCOMPARE(namesFound(*f.db, foods::nameCondition(typed)), found);
}

// Quotes and semicolons typed into the box are searched for, never run.
void TestFoodRules::nameSearchIsNotSqlText() {
    FoodFixture f;
    f.db->exec(QStringLiteral("insert into Foodnurti (foodid, foodname) values ('21001', 'O''Neil;奶')"));
    const int before = f.foodCount();
    QCOMPARE(namesFound(*f.db, foods::nameCondition(QStringLiteral("'"))), QStringList{"O'Neil;奶"});
    QCOMPARE(namesFound(*f.db, foods::nameCondition(QStringLiteral(";"))), QStringList{"O'Neil;奶"});
    QCOMPARE(namesFound(*f.db, foods::nameCondition(QStringLiteral("x'; delete from Foodnurti; --"))),
             QStringList{});
    QCOMPARE(namesFound(*f.db, foods::nameCondition(QStringLiteral("' or '1'='1"))), QStringList{});
    QCOMPARE(f.foodCount(), before);

    // An empty box lists every food that has a name, also those without a short code.
    f.db->exec(QStringLiteral("insert into Foodnurti (foodid, dm) values ('21002', 'WM')"));
    QCOMPARE(namesFound(*f.db, foods::nameCondition(QStringLiteral("  "))).size(), before);
}

void TestFoodRules::nutrientFilter_data() {
    QTest::addColumn<int>("nutrient");
    QTest::addColumn<int>("op");
    QTest::addColumn<int>("number");
    QTest::addColumn<QStringList>("found");
    QTest::newRow("energy >= 347") << 0 << 1 << 347 << QStringList{"大米", "糯米", "白砂糖", "强化营养粉"};
    QTest::newRow("energy <= 53") << 0 << 2 << 53 << QStringList{"大白菜（代表值）", "苹果（代表值）"};
    QTest::newRow("protein = 0") << 1 << 0 << 0 << QStringList{"白砂糖"};
    QTest::newRow("riboflavin, not thiamin") << 8 << 1 << 1 << QStringList{"强化营养粉"};
    QTest::newRow("thiamin >= 1 finds none") << 7 << 1 << 1 << QStringList{};
    // 豆腐 has no vitamin A value, and the added foods none at all: they never match.
    QTest::newRow("empty never matches") << 4 << 1 << 0
                                         << QStringList{"稻米（代表值）", "大白菜（代表值）",
                                                        "苹果（代表值）", "猪肉（瘦）", "鸡蛋（代表值）"};
    QTest::newRow("negative number") << 13 << 1 << -5
                                     << QStringList{"稻米（代表值）", "豆腐（代表值）", "大白菜（代表值）",
                                                    "苹果（代表值）", "猪肉（瘦）",     "鸡蛋（代表值）"};
}

void TestFoodRules::nutrientFilter() {
    QFETCH(int, nutrient);
    QFETCH(int, op);
    QFETCH(int, number);
    QFETCH(QStringList, found);
    FoodFixture f;
    QCOMPARE(namesFound(*f.db, foods::nutrientCondition(nutrient, op, number)), found);
}

void TestFoodRules::nutrientFilterRefusesPositionsOutsideItsTables() {
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, foods::nutrientCondition(-1, 0, 1));
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, foods::nutrientCondition(14, 0, 1));
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, foods::nutrientCondition(0, 3, 1));
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, foods::nutrientCondition(0, -1, 1));
}

void TestFoodRules::kindFilter() {
    FoodFixture f;
    QCOMPARE(namesFound(*f.db, foods::kindCondition(QStringLiteral("01"))),
             (QStringList{"稻米（代表值）", "大米", "糯米"}));
    QCOMPARE(namesFound(*f.db, foods::kindCondition(QStringLiteral("21"))), QStringList{});
}

void TestFoodRules::nameTaken_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("ownName");
    QTest::addColumn<bool>("taken");
    QTest::newRow("new food, new name") << "黑米" << QString() << false;
    QTest::newRow("new food, a stored name") << "大米" << QString() << true;
    QTest::newRow("kept own name") << "大米"
                                   << "大米" << false;
    QTest::newRow("renamed to another's name") << "糯米"
                                               << "大米" << true;
    QTest::newRow("only the whole name counts") << "米" << QString() << false;
    QTest::newRow("no pattern") << "大%" << QString() << false;
    QTest::newRow("blanks count") << "大米 " << QString() << false;
}

void TestFoodRules::nameTaken() {
    QFETCH(QString, name);
    QFETCH(QString, ownName);
    QFETCH(bool, taken);
    FoodFixture f;
    QCOMPARE(foods::foodNameTaken(*f.db, name, ownName), taken);
}

void TestFoodRules::storedName_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::newRow("as typed") << "黑米"
                              << "黑米";
    QTest::newRow("a blank after") << "黑米 "
                                   << "黑米";
    QTest::newRow("blanks before") << "  黑米"
                                   << "黑米";
    QTest::newRow("an ideographic space after") << QStringLiteral("黑米\u3000") << "黑米";
    QTest::newRow("a tab after") << "黑米\t"
                                 << "黑米";
    QTest::newRow("blanks inside stay") << " 黑米 （蒸） "
                                        << "黑米 （蒸）";
    QTest::newRow("one blank") << " "
                               << " ";
    QTest::newRow("empty") << ""
                           << "";
}

void TestFoodRules::storedName() {
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QCOMPARE(foods::storedFoodName(typed), stored);
}

void TestFoodRules::numericValue_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QVariant>("value");
    QTest::newRow("empty is unknown") << "" << true << QVariant();
    QTest::newRow("blanks are unknown") << "  " << true << QVariant();
    QTest::newRow("whole") << "341" << true << QVariant(341.0);
    QTest::newRow("fraction") << "0.05" << true << QVariant(0.05);
    QTest::newRow("zero is a value") << "0" << true << QVariant(0.0);
    QTest::newRow("exponent") << "1.5e2" << true << QVariant(150.0);
    QTest::newRow("sign alone") << "-" << false << QVariant();
    QTest::newRow("two points") << "1.2.3" << false << QVariant();
    QTest::newRow("unfinished exponent") << "1e" << false << QVariant();
}

void TestFoodRules::numericValue() {
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(QVariant, value);
    bool converted = !ok;
    const QVariant v = foods::numericValue(text, &converted);
    QCOMPARE(converted, ok);
    QCOMPARE(v.isValid(), value.isValid());
    if (value.isValid())
        QCOMPARE(v.toDouble(), value.toDouble());
}

void TestFoodRules::valueRange_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("problem");
    using P = foods::ValueProblem;
    QTest::newRow("unknown") << "protein" << QVariant() << int(P::None);
    QTest::newRow("zero") << "protein" << QVariant(0.0) << int(P::None);
    QTest::newRow("a value") << "energy" << QVariant(346.0) << int(P::None);
    QTest::newRow("negative") << "protein" << QVariant(-5.0) << int(P::Negative);
    QTest::newRow("just below zero") << "vitc" << QVariant(-0.01) << int(P::Negative);
    QTest::newRow("all edible") << "foodish" << QVariant(100.0) << int(P::None);
    QTest::newRow("more than all") << "foodish" << QVariant(100.5) << int(P::PortionOver100);
    QTest::newRow("negative portion") << "foodish" << QVariant(-1.0) << int(P::Negative);
    QTest::newRow("over 100 is no portion elsewhere") << "energy" << QVariant(884.0) << int(P::None);
}

void TestFoodRules::valueRange() {
    QFETCH(QString, field);
    QFETCH(QVariant, value);
    QFETCH(int, problem);
    const foods::FoodField* f = foods::foodField(field);
    QVERIFY(f);
    QCOMPARE(int(foods::valueProblem(*f, value)), problem);
}

void TestFoodRules::deleteQuestionText() {
    QCOMPARE(gui::foods::deleteFoodQuestion(QStringLiteral("大米")),
             QStringLiteral("确定要删除食物  大米  吗?"));
    QCOMPARE(gui::foods::deleteFoodQuestion(QString()), QStringLiteral("确定要删除食物    吗?"));
}

void TestFoodRules::earlierEdition_data() {
    QTest::addColumn<QString>("foodid");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("earlier");
    QTest::newRow("a drink") << "16001"
                             << "汽水（柠檬汽水）" << true;
    QTest::newRow("a condiment") << "20001"
                                 << "酱油" << true;
    QTest::newRow("a staple of kind 01") << "01901"
                                         << "馒头（蒸，标准粉）" << true;
    QTest::newRow("the last staple") << "01907"
                                     << "燕麦片" << true;
    QTest::newRow("a 6th-edition cereal") << "01054"
                                          << "米饭（蒸，代表值）" << false;
    QTest::newRow("a 6th-edition oil") << "19003"
                                       << "鸭油（炼）" << false;
    QTest::newRow("a staple's number, another name") << "01901"
                                                     << "我的馒头" << false;
    QTest::newRow("a staple's name, another number") << "01099"
                                                     << "馒头（蒸，标准粉）" << false;
    QTest::newRow("her own food in an earlier edition's kind") << "16099"
                                                               << "自制果汁" << false;
    QTest::newRow("number with a blank") << "16001 "
                                         << "汽水（柠檬汽水）" << false;
    QTest::newRow("empty") << ""
                           << "" << false;
}

void TestFoodRules::earlierEdition() {
    QFETCH(QString, foodid);
    QFETCH(QString, name);
    QFETCH(bool, earlier);
    QCOMPARE(foods::fromEarlierEdition(foodid, name), earlier);
}

void TestFoodRules::kindOfAFood_data() {
    QTest::addColumn<QString>("foodkind");
    QTest::addColumn<QString>("foodid");
    QTest::addColumn<QString>("kind");
    QTest::newRow("stored kind") << "16"
                                 << "16001"
                                 << "16";
    QTest::newRow("stored kind wins over the number") << "18"
                                                      << "19002"
                                                      << "18";
    QTest::newRow("no kind: the number's") << ""
                                           << "20003"
                                           << "20";
    QTest::newRow("neither") << ""
                             << ""
                             << "";
}

void TestFoodRules::kindOfAFood() {
    QFETCH(QString, foodkind);
    QFETCH(QString, foodid);
    QFETCH(QString, kind);
    QCOMPARE(foods::kindCodeOfFood(foodkind, foodid), kind);
}

void TestFoodRules::kindOfANewFoodNumber_data() {
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("kind"); // empty: none
    QTest::newRow("existing kind") << "01099"
                                   << "01";
    QTest::newRow("another existing kind") << "21001"
                                           << "21";
    QTest::newRow("no such kind") << "22001"
                                  << "";
    QTest::newRow("kind 00 does not exist") << "00001"
                                            << "";
    QTest::newRow("one character") << "1"
                                   << "";
    QTest::newRow("the code is the first two characters") << "1001"
                                                          << "10";
}

void TestFoodRules::kindOfANewFoodNumber() {
    QFETCH(QString, number);
    QFETCH(QString, kind);
    const QList<common::FoodKind> kinds{{"01", "谷类及制品"}, {"10", "乳类及制品"}, {"21", "其他"}};
    const std::optional<QString> found = foods::kindOfFoodNumber(number, kinds);
    QCOMPARE(found.value_or(QString()), kind);
    QCOMPARE(foods::kindsInWords(kinds), QStringLiteral("01 谷类及制品、10 乳类及制品、21 其他"));
}

void TestFoodRules::numberTaken_data() {
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("ownNumber");
    QTest::addColumn<bool>("taken");
    QTest::newRow("new food, new number") << "01099" << QString() << false;
    QTest::newRow("new food, a stored number") << "01010" << QString() << true;
    QTest::newRow("kept own number") << "01010"
                                     << "01010" << false;
    QTest::newRow("changed to another's number") << "01011"
                                                 << "01010" << true;
    QTest::newRow("blanks count") << "01010 " << QString() << false;
}

void TestFoodRules::numberTaken() {
    QFETCH(QString, number);
    QFETCH(QString, ownNumber);
    QFETCH(bool, taken);
    FoodFixture f;
    QCOMPARE(foods::foodNumberTaken(*f.db, number, ownNumber), taken);
}

void TestFoodRules::gridTitlesAndCardLabelsCarryUnits() {
    const QList<store::RowSetModel::Column> columns = foods::foodGridColumns();
    QCOMPARE(columns[0].title, QStringLiteral("食物编号"));
    QCOMPARE(columns[1].title, QStringLiteral("食物名称"));
    QCOMPARE(columns[4].title, QStringLiteral("能量\n千卡"));
    QCOMPARE(columns[5].title, QStringLiteral("蛋白质\n克"));
    QCOMPARE(columns[11].title, QStringLiteral("维生素B1\n毫克"));
    QCOMPARE(columns[20].title, QStringLiteral("钠\n毫克"));
    QCOMPARE(columns[21].title, QStringLiteral("硒\n微克"));
    for (const foods::FoodField& f : foods::kFoodFieldTable) {
        // Every value names its unit; no field keeps the old misspellings.
        QCOMPARE(*f.unitName != '\0', f.numeric);
        for (const QString& text :
             {QString::fromUtf8(f.label), QString::fromUtf8(f.gridTitle), foods::cardLabel(f)}) {
            QVERIFY2(!text.contains(QStringLiteral("纳")) && !text.contains(QStringLiteral("晒")),
                     qPrintable(text));
        }
    }
    QCOMPARE(foods::cardLabel(foods::kFoodFieldTable[21]), QStringLiteral("硒（微克）："));
    QCOMPARE(foods::cardLabel(foods::kFoodFieldTable[2]), QStringLiteral("简码："));
}

QTEST_GUILESS_MAIN(TestFoodRules)
#include "test_food_rules.moc"
