// A stage menu taken into the diet record as a new day, without the window: every menu of
// the source tree, the day numbering, the refusal of a menu whose foods the table lacks.
#include "fixture_store.h"

#include "diet/menu_import.h"
#include "diet/recipe_sheet.h"
#include "gui/diet/diet_words.h"
#include "store/database.h"
#include "store/query.h"

#include <QDir>
#include <QTest>

#include <stdexcept>

using testsupport::FixtureStore;

namespace {

QStringList menuSources() {
    const QDir dir(testsupport::sourcePath(QStringLiteral("data/recipes")));
    QStringList menus;
    for (const QString& name : dir.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name)) {
        if (sheets::readSheet(dir.filePath(name)).isMenu())
            menus << dir.filePath(name);
    }
    return menus;
}

void exec(store::Database& db, const QString& sql, const QVariantMap& params = {}) {
    store::Query q(db);
    q.setSql(sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        q.bind(it.key(), it.value());
    q.execute();
}

qint64 count(store::Database& db, const QString& sql) {
    store::Query q(db);
    q.setSql(sql);
    q.open();
    return q.scalar().asInt();
}

void addFoodsOf(store::Database& db, const sheets::Sheet& menu) {
    for (const sheets::Entry& f : menu.foods())
        exec(db,
             QStringLiteral("insert into Foodnurti (foodid, foodname, energy) select '99000', :n, 100 "
                            "where not exists (select 1 from Foodnurti where foodname = :n)"),
             {{QStringLiteral("n"), f.text}});
}

const char* kSmallMenu = "标题 小食谱\n阶段 乳母\n【早餐】\n菜 粥\n  小米  30\n  鸡蛋（代表值）  50\n"
                         "【午餐】\n菜 饭\n  小米  20.5\n  红枣  10\n  青菜  100\n";

} // namespace

class TestMenuImport : public QObject {
    Q_OBJECT
private slots:
    void twelveMenusInTheSources();
    void everyMenuFoodIsInTheDeliveredTable();
    void eachMenuBecomesADay_data();
    void eachMenuBecomesADay();
    void missingFoodsWriteNothing_data();
    void missingFoodsWriteNothing();
    void notAMenuIsRefused();
    void foodsKeepTheirSectionsMeal();
};

void TestMenuImport::twelveMenusInTheSources() {
    QCOMPARE(menuSources().size(), 12);
}

// The build draws the pictures only when this holds; a renamed food in the table shows
// here by name.
void TestMenuImport::everyMenuFoodIsInTheDeliveredTable() {
    const sheets::FoodTable table =
        sheets::readFoodTable(testsupport::sourcePath(QStringLiteral("data/foodnurti.tsv")));
    QStringList missing;
    for (const QString& source : menuSources()) {
        const sheets::Sheet menu = sheets::readSheet(source);
        for (const sheets::Entry& f : menu.foods()) {
            if (!table.contains(f.text))
                missing << QStringLiteral("%1: %2").arg(menu.title, f.text);
        }
    }
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char('\n'))));
}

void TestMenuImport::eachMenuBecomesADay_data() {
    QTest::addColumn<QString>("source");
    for (const QString& source : menuSources())
        QTest::newRow(qPrintable(QFileInfo(source).baseName())) << source;
}

void TestMenuImport::eachMenuBecomesADay() {
    QFETCH(QString, source);
    FixtureStore fixture;
    auto db = fixture.open();
    const sheets::Sheet menu = sheets::readSheet(source);
    addFoodsOf(*db, menu);
    exec(*db, QStringLiteral("insert into ts (tsid) values (2)"));
    exec(*db, QStringLiteral("insert into ts (tsid) values (5)"));

    const diet::MenuImport result = diet::importMenuAsDay(*db, menu);
    QVERIFY(result.written());
    QCOMPARE(result.day, 6);
    QCOMPARE(result.entries, menu.foods().size());
    store::Query q(*db);
    q.setSql(QStringLiteral("select swname, zl, foodid from foodcheck where tc = 6 order by rowid"));
    q.open();
    QCOMPARE(q.recordCount(), menu.foods().size());
    const QList<sheets::Entry> foods = menu.foods(); // a copy: foods() builds its list anew
    int i = 0;
    for (q.first(); !q.eof(); q.next(), ++i) {
        const sheets::Entry& f = foods.at(i);
        QCOMPARE(q.field(QStringLiteral("swname")).asString(), f.text);
        QCOMPARE(q.field(QStringLiteral("zl")).asDouble(), f.grams);
        QVERIFY(q.field(QStringLiteral("foodid")).isNull()); // as an entry typed in the diet window
    }
    QCOMPARE(count(*db, QStringLiteral("select count(*) from foodcheck")), qint64(menu.foods().size()));
    QCOMPARE(count(*db, QStringLiteral("select count(*) from ts")), qint64(3));
}

void TestMenuImport::missingFoodsWriteNothing_data() {
    QTest::addColumn<QStringList>("present"); // foods of the small menu the table holds
    QTest::addColumn<QStringList>("missing");
    QTest::newRow("one missing") << QStringList{"小米", "鸡蛋（代表值）", "红枣"} << QStringList{"青菜"};
    QTest::newRow("a food listed twice is named once")
        << QStringList{"鸡蛋（代表值）", "红枣", "青菜"} << QStringList{"小米"};
    QTest::newRow("all missing, in menu order")
        << QStringList{} << QStringList{"小米", "鸡蛋（代表值）", "红枣", "青菜"};
    // Names match exactly: a near name is not the food.
    QTest::newRow("near name") << QStringList{"小米", "鸡蛋（代表值）", "红枣", "青菜 "}
                               << QStringList{"青菜"};
}

void TestMenuImport::missingFoodsWriteNothing() {
    QFETCH(QStringList, present);
    QFETCH(QStringList, missing);
    FixtureStore fixture;
    auto db = fixture.open();
    const sheets::Sheet menu = sheets::parseSheet(kSmallMenu, QStringLiteral("small.txt"));
    exec(*db, QStringLiteral("delete from Foodnurti"));
    for (const QString& name : present)
        exec(*db, QStringLiteral("insert into Foodnurti (foodid, foodname) values ('99000', :n)"),
             {{QStringLiteral("n"), name}});
    exec(*db, QStringLiteral("insert into ts (tsid) values (1)"));
    const diet::MenuImport result = diet::importMenuAsDay(*db, menu);
    QVERIFY(!result.written());
    QCOMPARE(result.missingFoods, missing);
    QCOMPARE(result.entries, 0);
    QCOMPARE(count(*db, QStringLiteral("select count(*) from ts")), qint64(1));
    QCOMPARE(count(*db, QStringLiteral("select count(*) from foodcheck")), qint64(0));
    QVERIFY(!db->inTransaction());
    QVERIFY(gui::diet::menuImportText(result, menu.title).contains(QStringLiteral("“%1”").arg(missing.first())));
}

void TestMenuImport::notAMenuIsRefused() {
    FixtureStore fixture;
    auto db = fixture.open();
    const sheets::Sheet remedy =
        sheets::parseSheet("标题 药膳\n【汤】\n原料：红枣 10 克。\n", QStringLiteral("r.txt"));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, diet::importMenuAsDay(*db, remedy));
    const sheets::Sheet empty =
        sheets::parseSheet("标题 空\n阶段 育龄\n【早餐】\n多喝水。\n", QStringLiteral("e.txt"));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, diet::importMenuAsDay(*db, empty));
    QCOMPARE(count(*db, QStringLiteral("select count(*) from ts")), qint64(0));
}

// Each food becomes an entry of the meal its section names; a section that names no meal
// leaves its foods unmarked. Every delivered menu names a meal for every food.
void TestMenuImport::foodsKeepTheirSectionsMeal() {
    FixtureStore fixture;
    auto db = fixture.open();
    const QByteArray text = QStringLiteral("标题 三餐\n阶段 孕中期\n"
                                           "【早餐】\n菜 粥\n  稻米（代表值）  50\n"
                                           "【上午加餐】\n菜 果\n  苹果（代表值）  150\n"
                                           "【午餐】\n菜 饭\n  稻米（代表值）  100\n  鸡蛋（代表值）  60\n"
                                           "【下午加餐】\n菜 豆腐\n  豆腐（代表值）  80\n"
                                           "【晚餐】\n菜 饭\n  稻米（代表值）  90\n"
                                           "【睡前加餐】\n菜 果\n  苹果（代表值）  100\n"
                                           "【全天】\n菜 油\n  鸡蛋（代表值）  5\n")
                                .toUtf8();
    const sheets::Sheet menu = sheets::parseSheet(text, QStringLiteral("三餐.txt"));
    const diet::MenuImport result = diet::importMenuAsDay(*db, menu);
    QVERIFY(result.written());
    store::Query q(*db);
    q.setSql(QStringLiteral("select zl, cc from foodcheck where tc = :d order by rowid"));
    q.bind(QStringLiteral("d"), result.day);
    q.open();
    QStringList stored;
    for (q.first(); !q.eof(); q.next())
        stored << q.field(QStringLiteral("zl")).asString() + QLatin1Char('/') +
                      (q.field(QStringLiteral("cc")).isNull() ? QStringLiteral("-")
                                                              : q.field(QStringLiteral("cc")).asString());
    QCOMPARE(stored, (QStringList{"50/1", "150/2", "100/3", "60/3", "80/4", "90/5", "100/6", "5/-"}));

    for (const QString& source : menuSources()) {
        FixtureStore other;
        auto menuDb = other.open();
        const sheets::Sheet delivered = sheets::readSheet(source);
        addFoodsOf(*menuDb, delivered);
        QVERIFY(diet::importMenuAsDay(*menuDb, delivered).written());
        QVERIFY2(count(*menuDb, QStringLiteral("select count(*) from foodcheck where cc is null")) == 0,
                 qPrintable(delivered.title));
    }
}

QTEST_GUILESS_MAIN(TestMenuImport)
#include "test_menu_import.moc"
