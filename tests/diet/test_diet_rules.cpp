// The diet record's rules below the windows: weights, day numbers, the removal of a day,
// recipe save and copy with their all-or-nothing writes, and finding foods as typed.
#include "fixture_store.h"

#include "common/pinyin.h"
#include "diet/day_totals.h"
#include "diet/diet_record.h"
#include "diet/food_index.h"
#include "diet/meals.h"
#include "diet/recipes.h"
#include "gui/diet/diet_words.h"
#include "store/database.h"
#include "store/error.h"
#include "store/query.h"
#include "store/row_set.h"
#include "store/tsv.h"

#include <QTest>

using testsupport::FixtureStore;

namespace {

QVariantList column(store::Database& db, const QString& sql, const QString& field) {
    store::Query q(db);
    q.setSql(sql);
    q.open();
    QVariantList values;
    for (q.first(); !q.eof(); q.next())
        values << q.field(field).variant();
    return values;
}

void addDay(store::Database& db, int day) {
    store::Query q(db);
    q.setSql(QStringLiteral("insert into ts (tsid) values (:d)"));
    q.bind(QStringLiteral("d"), day);
    q.execute();
}

void addEntry(store::Database& db, int day, const QString& food, double weight) {
    store::Query q(db);
    q.setSql(QStringLiteral("insert into foodcheck (foodid, tc, swname, zl) values (:id, :d, :n, :z)"));
    q.bind(QStringLiteral("id"), QStringLiteral("F") + food.left(1));
    q.bind(QStringLiteral("d"), day);
    q.bind(QStringLiteral("n"), food);
    q.bind(QStringLiteral("z"), weight);
    q.execute();
}

// The current day's entries as the diet window holds them.
struct DaySets {
    store::RowSet days;
    store::RowSet entries;
    explicit DaySets(store::Database& db)
        : days(db, QStringLiteral("ts")), entries(db, QStringLiteral("foodcheck")) {
        entries.setMaster(&days, QStringLiteral("tsid"), QStringLiteral("tc"));
        days.open();
        entries.open();
    }
    void goToDay(int day) {
        for (int r = 0; r < days.recordCount(); ++r)
            if (days.fieldAt(r, QStringLiteral("tsid")).asInt() == day)
                days.setCurrentRow(r);
    }
};

const QString kRice = QStringLiteral("稻米（代表值）");
const QString kTofu = QStringLiteral("豆腐（代表值）");
const QString kCabbage = QStringLiteral("大白菜（代表值）");
const QString kApple = QStringLiteral("苹果（代表值）");

} // namespace

Q_DECLARE_METATYPE(diet::DayTotals)
Q_DECLARE_METATYPE(QVector<diet::DayEntry>)

class TestDietRules : public QObject {
    Q_OBJECT
private slots:
    void storedMealNames_data();
    void storedMealNames();
    void decimalNumbers_data();
    void decimalNumbers();
    void weightCharacters_data();
    void weightCharacters();
    void dayNumbersNeverReuseAGap();
    void deletingADayTakesItsEntriesOrNothing();
    void newEntryChecksRunInOrder_data();
    void newEntryChecksRunInOrder();
    void recipeSaveKeepsWritingOrderWithinOneTick();
    void recipeSaveIsAllOrNothing_data();
    void recipeSaveIsAllOrNothing();
    void recipeCopyAppendsInWritingOrder();
    void recipeCopyIsAllOrNothing_data();
    void recipeCopyIsAllOrNothing();
    void ownAndSharedRecipesAreKeptApart();
    void recipeListShowsTheLibraryByMark();
    void momentShownToTheSecond();
    void foodsFoundByNameOrShortCode_data();
    void foodsFoundByNameOrShortCode();
    void foodMatchesAreLimited();
    void completionOffersWhatIsMeant();
    void completionPrefersFoodsTheRecordUses_data();
    void completionPrefersFoodsTheRecordUses();
    void dayTotalsAddEachEntry_data();
    void dayTotalsAddEachEntry();
    void dayTotalsFromTheStore();
    void dayTotalsLine();
    void entryNameCheck_data();
    void entryNameCheck();
};

void TestDietRules::decimalNumbers_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("whole") << "12" << true;
    QTest::newRow("decimal") << "12.5" << true;
    QTest::newRow("zero") << "0" << true;
    QTest::newRow("leading point") << ".5" << true;
    QTest::newRow("trailing point") << "12." << true;
    QTest::newRow("surrounding blanks") << " 30 " << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("blanks only") << "   " << false;
    QTest::newRow("point only") << "." << false;
    QTest::newRow("two points") << "1.2.3" << false;
    QTest::newRow("negative") << "-1" << false;
    QTest::newRow("sign") << "+1" << false;
    QTest::newRow("comma") << "1,5" << false;
    QTest::newRow("exponent") << "1e3" << false;
    QTest::newRow("letters") << "abc" << false;
    QTest::newRow("blank inside") << "1 2" << false;
    QTest::newRow("full-width digits") << "１２" << false;
}

void TestDietRules::decimalNumbers() {
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    QCOMPARE(diet::isDecimalNumber(text), accepted);
}

void TestDietRules::weightCharacters_data() {
    QTest::addColumn<QChar>("c");
    QTest::addColumn<bool>("passes");
    QTest::newRow("0") << QChar(u'0') << true;
    QTest::newRow("9") << QChar(u'9') << true;
    QTest::newRow("point") << QChar(u'.') << true;
    QTest::newRow("minus") << QChar(u'-') << false;
    QTest::newRow("comma") << QChar(u',') << false;
    QTest::newRow("letter") << QChar(u'a') << false;
    QTest::newRow("blank") << QChar(u' ') << false;
    QTest::newRow("backspace") << QChar(u'\b') << false;
}

void TestDietRules::weightCharacters() {
    QFETCH(QChar, c);
    QFETCH(bool, passes);
    QCOMPARE(diet::isWeightCharacter(c), passes);
}

void TestDietRules::dayNumbersNeverReuseAGap() {
    FixtureStore fixture;
    auto db = fixture.open();
    QCOMPARE(diet::nextDayNumber(*db), 1);
    for (int day : {1, 2, 3})
        addDay(*db, day);
    QCOMPARE(diet::nextDayNumber(*db), 4);
    DaySets sets(*db);
    sets.goToDay(2);
    diet::deleteCurrentDay(*db, sets.days);
    QCOMPARE(diet::nextDayNumber(*db), 4); // the gap at 2 stays
    sets.goToDay(3);
    diet::deleteCurrentDay(*db, sets.days);
    QCOMPARE(diet::nextDayNumber(*db), 2); // the highest number is free again
}

void TestDietRules::deletingADayTakesItsEntriesOrNothing() {
    FixtureStore fixture;
    auto db = fixture.open();
    for (int day : {1, 2, 3}) {
        addDay(*db, day);
        addEntry(*db, day, kRice, 100 + day);
        addEntry(*db, day, kTofu, 50 + day);
    }
    DaySets sets(*db);
    sets.goToDay(2);
    QCOMPARE(diet::deleteCurrentDay(*db, sets.days), 2);
    QCOMPARE(column(*db, QStringLiteral("select tsid from ts order by tsid"), QStringLiteral("tsid")),
             (QVariantList{1, 3}));
    QCOMPARE(
        column(*db, QStringLiteral("select distinct tc from foodcheck order by tc"), QStringLiteral("tc")),
        (QVariantList{1, 3}));
    QCOMPARE(sets.days.field(QStringLiteral("tsid")).asInt(), 3);
    QCOMPARE(sets.entries.recordCount(), 2); // the entries follow the day that is now current

    // When the entries cannot be deleted, the day stays too.
    db->exec(QStringLiteral("create trigger keep_entries before delete on foodcheck "
                            "begin select raise(abort, 'entries are kept'); end;"));
    sets.goToDay(1);
    QVERIFY_THROWS_EXCEPTION(store::Error, diet::deleteCurrentDay(*db, sets.days));
    QCOMPARE(column(*db, QStringLiteral("select tsid from ts order by tsid"), QStringLiteral("tsid")),
             (QVariantList{1, 3}));
    QCOMPARE(sets.days.recordCount(), 2);
    QCOMPARE(sets.days.field(QStringLiteral("tsid")).asInt(), 1);
    QCOMPARE(column(*db, QStringLiteral("select count(*) as n from foodcheck"), QStringLiteral("n")),
             (QVariantList{4}));
}

void TestDietRules::newEntryChecksRunInOrder_data() {
    QTest::addColumn<bool>("haveDay");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("weight");
    QTest::addColumn<int>("problem");
    using P = diet::EntryProblem;
    QTest::newRow("no days before anything else") << false << ""
                                                  << "x" << int(P::NoDays);
    QTest::newRow("empty name before the weight") << true << "  "
                                                  << "x" << int(P::EmptyName);
    QTest::newRow("bad weight before the lookup") << true << "no such food"
                                                  << "1.2.3" << int(P::BadWeight);
    QTest::newRow("empty weight") << true << kRice << "" << int(P::BadWeight);
    QTest::newRow("zero weight before the lookup") << true << "no such food"
                                                   << "0" << int(P::NotPositiveWeight);
    QTest::newRow("zero written with decimals") << true << kRice << " 0.000 " << int(P::NotPositiveWeight);
    QTest::newRow("zero without a leading digit") << true << kRice << ".0" << int(P::NotPositiveWeight);
    QTest::newRow("a weight below 1") << true << kRice << "0.01" << int(P::None);
    QTest::newRow("unknown food") << true << "no such food"
                                  << "10" << int(P::UnknownFood);
    QTest::newRow("part of a name is no food") << true << "稻米"
                                               << "10" << int(P::UnknownFood);
    QTest::newRow("name with blanks around") << true << "  " + kRice + " "
                                             << "10" << int(P::None);
}

void TestDietRules::newEntryChecksRunInOrder() {
    QFETCH(bool, haveDay);
    QFETCH(QString, name);
    QFETCH(QString, weight);
    QFETCH(int, problem);
    FixtureStore fixture;
    auto db = fixture.open();
    if (haveDay)
        addDay(*db, 1);
    const diet::EntryProblem found = diet::checkNewEntry(*db, name, weight);
    QCOMPARE(int(found), problem);
    QCOMPARE(gui::diet::entryProblemText(found).isEmpty(), found == diet::EntryProblem::None);
}

void TestDietRules::recipeSaveKeepsWritingOrderWithinOneTick() {
    FixtureStore fixture;
    auto db = fixture.open();
    addDay(*db, 1);
    addDay(*db, 2);
    // Entries written in an order that no sort by name or weight gives back.
    for (const auto& [food, weight] : {std::pair{kTofu, 30.0}, {kRice, 90.0}, {kApple, 10.0}})
        addEntry(*db, 1, food, weight);
    addEntry(*db, 2, kCabbage, 200);
    DaySets sets(*db);
    sets.goToDay(1);
    const QDateTime tick(QDate(2026, 3, 1), QTime(8, 30, 15, 250));
    QCOMPARE(diet::saveDayAsRecipe(*db, sets.entries, QStringLiteral("A"), [&] { return tick; }), 3);
    QVERIFY(sets.entries.eof()); // walked past the last entry
    sets.goToDay(2);
    diet::saveDayAsRecipe(*db, sets.entries, QStringLiteral("A"), [&] { return tick.addSecs(-3600); });

    // Only the saved day, under the name, with the moment of writing.
    store::Query q(*db);
    q.setSql(diet::recipeItemsSql());
    q.bind(QStringLiteral("lsname"), QStringLiteral("A"));
    q.open();
    QStringList rows;
    for (q.first(); !q.eof(); q.next())
        rows << q.field(QStringLiteral("swname")).asString() + QLatin1Char('/') +
                    q.field(QStringLiteral("zl")).asString() + QLatin1Char('/') +
                    q.field(QStringLiteral("foodid")).asString() + QLatin1Char('/') +
                    q.field(QStringLiteral("sptime")).asString();
    // The second save's moment is earlier, so it reads first; the first save's three rows
    // share one tick and keep their order.
    QCOMPARE(
        rows,
        (QStringList{kCabbage + "/200/F大/2026-03-01 07:30:15.250", kTofu + "/30/F豆/2026-03-01 08:30:15.250",
                     kRice + "/90/F稻/2026-03-01 08:30:15.250", kApple + "/10/F苹/2026-03-01 08:30:15.250"}));
    QCOMPARE(diet::recipeNames(*db), QStringList{QStringLiteral("A")});
}

void TestDietRules::recipeSaveIsAllOrNothing_data() {
    QTest::addColumn<bool>("shared");
    QTest::newRow("her own") << false;
    QTest::newRow("the shared library") << true;
}

void TestDietRules::recipeSaveIsAllOrNothing() {
    QFETCH(bool, shared);
    const QString table = shared ? QStringLiteral("sps_shared") : QStringLiteral("sps");
    const auto library = shared ? diet::RecipeLibrary::Shared : diet::RecipeLibrary::Own;
    FixtureStore fixture;
    auto db = fixture.open();
    addDay(*db, 1);
    addEntry(*db, 1, kRice, 90);
    addEntry(*db, 1, kTofu, 30);
    db->exec(QStringLiteral("create trigger no_tofu before insert on %1 when new.swname like '豆腐%' "
                            "begin select raise(abort, 'refused'); end;")
                 .arg(table));
    DaySets sets(*db);
    QVERIFY_THROWS_EXCEPTION(store::Error,
                             diet::saveDayAsRecipe(*db, sets.entries, QStringLiteral("B"), {}, library));
    QCOMPARE(column(*db, QStringLiteral("select count(*) as n from %1").arg(table), QStringLiteral("n")),
             (QVariantList{0}));
    QVERIFY(diet::recipeList(*db).isEmpty());
}

void TestDietRules::recipeCopyAppendsInWritingOrder() {
    FixtureStore fixture;
    auto db = fixture.open();
    addDay(*db, 1);
    addDay(*db, 5);
    for (const auto& [food, weight] : {std::pair{kTofu, 30.0}, {kRice, 90.0}})
        addEntry(*db, 1, food, weight);
    addEntry(*db, 5, kApple, 150);
    DaySets sets(*db);
    sets.goToDay(1);
    diet::saveDayAsRecipe(*db, sets.entries, QStringLiteral("A"),
                          [] { return QDateTime(QDate(2026, 1, 1), QTime(9, 0)); });
    sets.goToDay(5);
    QCOMPARE(diet::copyRecipeIntoDay(*db, sets.entries, 5, QStringLiteral("A")), 2);
    QCOMPARE(diet::copyRecipeIntoDay(*db, sets.entries, 5, QStringLiteral("no such recipe")), 0);
    // The set shows the new entries at once, after the day's own.
    QStringList shown;
    for (int r = 0; r < sets.entries.recordCount(); ++r)
        shown << sets.entries.fieldAt(r, QStringLiteral("swname")).asString();
    QCOMPARE(shown, (QStringList{kApple, kTofu, kRice}));
    QCOMPARE(column(*db,
                    QStringLiteral("select tc || '/' || zl || '/' || ifnull(foodid, '-') as r from foodcheck "
                                   "where tc = 5 order by rowid"),
                    QStringLiteral("r")),
             (QVariantList{"5/150.0/F苹", "5/30.0/-", "5/90.0/-"})); // no food number is carried over
}

void TestDietRules::recipeCopyIsAllOrNothing_data() {
    recipeSaveIsAllOrNothing_data();
}

void TestDietRules::recipeCopyIsAllOrNothing() {
    QFETCH(bool, shared);
    const auto library = shared ? diet::RecipeLibrary::Shared : diet::RecipeLibrary::Own;
    FixtureStore fixture;
    auto db = fixture.open();
    addDay(*db, 1);
    addEntry(*db, 1, kRice, 90);
    addEntry(*db, 1, kTofu, 30);
    DaySets sets(*db);
    diet::saveDayAsRecipe(*db, sets.entries, QStringLiteral("A"), {}, library);
    db->exec(QStringLiteral("create trigger no_tofu before insert on foodcheck when new.swname like '豆腐%' "
                            "begin select raise(abort, 'refused'); end;"));
    QVERIFY_THROWS_EXCEPTION(store::Error,
                             diet::copyRecipeIntoDay(*db, sets.entries, 1, QStringLiteral("A"), library));
    QCOMPARE(column(*db, QStringLiteral("select count(*) as n from foodcheck"), QStringLiteral("n")),
             (QVariantList{2}));
    QCOMPARE(sets.entries.recordCount(), 2); // the rolled-back row is not shown either
    QCOMPARE(sets.entries.state(), store::RowSet::State::Browse);
}

// The same name may stand once with her own recipes and once in the shared library; each
// save and each copy works on the library it names, and the list shows her own first.
void TestDietRules::ownAndSharedRecipesAreKeptApart() {
    using diet::RecipeLibrary;
    FixtureStore fixture;
    auto db = fixture.open();
    addDay(*db, 1);
    addDay(*db, 2);
    addDay(*db, 3);
    addEntry(*db, 1, kTofu, 30);
    addEntry(*db, 2, kRice, 90);
    addEntry(*db, 2, kApple, 150);
    DaySets sets(*db);
    sets.goToDay(2);
    QCOMPARE(diet::saveDayAsRecipe(*db, sets.entries, QStringLiteral("午餐"), {}, RecipeLibrary::Shared), 2);
    sets.goToDay(1);
    diet::saveDayAsRecipe(*db, sets.entries, QStringLiteral("晚餐"));
    diet::saveDayAsRecipe(*db, sets.entries, QStringLiteral("午餐"));
    // A second save under a name of the library adds to that recipe, not to hers.
    diet::saveDayAsRecipe(*db, sets.entries, QStringLiteral("午餐"), {}, RecipeLibrary::Shared);

    // Her own in the order first saved (not by name), then the library's.
    QCOMPARE(diet::recipeList(*db),
             (QList<diet::RecipeChoice>{{QStringLiteral("晚餐"), RecipeLibrary::Own},
                                        {QStringLiteral("午餐"), RecipeLibrary::Own},
                                        {QStringLiteral("午餐"), RecipeLibrary::Shared}}));
    QCOMPARE(diet::recipeNames(*db, RecipeLibrary::Shared), QStringList{QStringLiteral("午餐")});
    QCOMPARE(column(*db, QStringLiteral("select swname from sps order by rowid"), QStringLiteral("swname")),
             (QVariantList{kTofu, kTofu}));
    QCOMPARE(column(*db,
                    QStringLiteral("select swname || '/' || zl || '/' || foodid as r from sps_shared "
                                   "order by rowid"),
                    QStringLiteral("r")),
             (QVariantList{kRice + "/90.0/F稻", kApple + "/150.0/F苹", kTofu + "/30.0/F豆"}));

    sets.goToDay(3);
    QCOMPARE(diet::copyRecipeIntoDay(*db, sets.entries, 3, QStringLiteral("午餐"), RecipeLibrary::Shared), 3);
    QCOMPARE(diet::copyRecipeIntoDay(*db, sets.entries, 3, QStringLiteral("午餐")), 1);
    // A name only her own recipes have is no recipe of the library.
    QCOMPARE(diet::copyRecipeIntoDay(*db, sets.entries, 3, QStringLiteral("晚餐"), RecipeLibrary::Shared), 0);
    QCOMPARE(column(*db, QStringLiteral("select swname from foodcheck where tc = 3 order by rowid"),
                    QStringLiteral("swname")),
             (QVariantList{kRice, kApple, kTofu, kTofu}));
}

void TestDietRules::recipeListShowsTheLibraryByMark() {
    using diet::RecipeLibrary;
    QCOMPARE(diet::recipeLabel({QStringLiteral("早餐"), RecipeLibrary::Own}), QStringLiteral("早餐"));
    QCOMPARE(diet::recipeLabel({QStringLiteral("早餐"), RecipeLibrary::Shared}),
             QStringLiteral("［共享］早餐"));
    // The statement the browser shows marks the same way.
    FixtureStore fixture;
    auto db = fixture.open();
    db->exec(QStringLiteral("insert into sps (spname, swname, zl) values ('早餐', 'x', 1);"
                            "insert into sps_shared (spname, swname, zl) values ('早餐', 'y', 2);"));
    store::Query q(*db);
    q.setSql(diet::recipeListSql());
    const QVariantMap params = diet::recipeListParams();
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        q.bind(it.key(), it.value());
    q.open();
    QStringList shown;
    for (q.first(); !q.eof(); q.next())
        shown << q.field(QStringLiteral("shown")).asString();
    QCOMPARE(shown, (QStringList{QStringLiteral("早餐"), QStringLiteral("［共享］早餐")}));
}

void TestDietRules::momentShownToTheSecond() {
    QCOMPARE(diet::recipeMomentForDisplay(QStringLiteral("2026-03-01 08:30:15.250")),
             QStringLiteral("2026-03-01 08:30:15"));
    QCOMPARE(diet::recipeMomentForDisplay(
                 diet::recipeMomentText(QDateTime(QDate(2025, 12, 31), QTime(23, 59, 59, 999)))),
             QStringLiteral("2025-12-31 23:59:59"));
}

void TestDietRules::foodsFoundByNameOrShortCode_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("found");
    QTest::newRow("whole short code first, everyday and representative values first")
        << "dm" << QStringList{"稻米（代表值）", "大米（代表值）x", "大米"};
    QTest::newRow("qualifiers give no initials") << "dbz" << QStringList{};
    QTest::newRow("an everyday name, then leading parts of the name, then inside")
        << "米" << QStringList{"稻米（代表值）", "米粉", "大米（代表值）x", "大米"};
    QTest::newRow("Latin letters of a name, any case") << "c" << QStringList{"维生素C饮料"};
    QTest::newRow("leading matches first") << "wss" << QStringList{"维生素C饮料"};
    QTest::newRow("whole name first, blanks around")
        << "  大米（代表值）X " << QStringList{"大米（代表值）x"};
    QTest::newRow("whole own names and everyday names")
        << "大米" << QStringList{"稻米（代表值）", "大米（代表值）x", "大米"};
    QTest::newRow("nothing typed") << "" << QStringList{};
    QTest::newRow("no match") << "zzz" << QStringList{};
}

void TestDietRules::foodsFoundByNameOrShortCode() {
    QFETCH(QString, typed);
    QFETCH(QStringList, found);
    diet::FoodIndex index;
    index.setFoods({{"稻米（代表值）", "dmdbz"},
                    {"大米", "DM"},
                    {"维生素C饮料", "WSSCYL"},
                    {"猪肉（瘦）", "ZRSC"},
                    {"大米（代表值）x", "DMDBZX"},
                    {"米粉", "MF"}});
    QStringList names;
    for (int i : index.match(typed, 10))
        names << index.food(i).name;
    QCOMPARE(names, found);
}

void TestDietRules::foodMatchesAreLimited() {
    FixtureStore fixture;
    auto db = fixture.open();
    diet::FoodIndex index{diet::SearchData{}}; // no everyday names: only the foods themselves
    index.load(*db);
    QCOMPARE(index.size(), 6);
    // Leading matches fill the limit before inner ones.
    QCOMPARE(index.match(QStringLiteral("代表值"), 2).size(), 2);
    const QVector<int> two = index.match(QStringLiteral("d"), 2);
    QCOMPARE(two.size(), 2);
    for (int i : two)
        QVERIFY(common::typingSets(common::foodOwnName(index.food(i).name)).value(0) &
                common::typingBit(QLatin1Char('d')));
}

// What a person types into the food-name box and the food she means, over the delivered
// food table: the food must be among the first three offers. A name ending in "*" stands
// for every food whose name starts with it (any plain milk will do for "nn").
void TestDietRules::completionOffersWhatIsMeant() {
    const store::TsvTable table =
        store::readTsv(qEnvironmentVariable("NURELLE_SOURCE_DIR") + QStringLiteral("/data/foodnurti.tsv"));
    const int nameColumn = int(table.columns.indexOf(QStringLiteral("foodname")));
    const int codeColumn = int(table.columns.indexOf(QStringLiteral("dm")));
    QVERIFY(nameColumn >= 0 && codeColumn >= 0);
    QVector<diet::FoodIndex::Food> foods;
    for (const auto& row : table.rows)
        foods.append({row[nameColumn].toString(), row[codeColumn].toString()});
    QVERIFY(foods.size() > 1800);
    diet::FoodIndex index;
    index.setFoods(foods);

    const QList<std::pair<QString, QStringList>> meant = {
        {"nn", {"纯牛奶*", "牛奶*"}},   {"pg", {"苹果（代表值）"}},   {"jd", {"鸡蛋（代表值）"}},
        {"mf", {"米饭（蒸，代表值）"}}, {"dm", {"稻米（代表值）"}}, // 大米
        {"牛奶", {"纯牛奶*", "牛奶*"}}, {"奶", {"纯牛奶*", "牛奶*"}}, {"米饭", {"米饭（蒸，代表值）"}},
        {"鸡蛋", {"鸡蛋（代表值）"}},   {"苹果", {"苹果（代表值）"}},
    };
    auto isMeant = [](const QString& name, const QStringList& wanted) {
        for (const QString& w : wanted) {
            if (w.endsWith(QLatin1Char('*')) ? name.startsWith(w.chopped(1)) : name == w)
                return true;
        }
        return false;
    };
    int hits = 0;
    QStringList misses;
    for (const auto& [typed, wanted] : meant) {
        QStringList offered;
        for (int i : index.match(typed, 3))
            offered << index.food(i).name;
        if (std::any_of(offered.begin(), offered.end(), [&](const QString& n) { return isMeant(n, wanted); }))
            ++hits;
        else
            misses << typed + QStringLiteral(" → ") + offered.join(QStringLiteral("、"));
    }
    if (!misses.isEmpty())
        qInfo().noquote() << "not in the first three:" << misses.join(QStringLiteral("; "));
    QVERIFY2(hits >= 9, qPrintable(QString::number(hits) + QStringLiteral(" of 10; ") + misses.join(';')));
}

void TestDietRules::completionPrefersFoodsTheRecordUses_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("used"); // one entry per name, repeated for more uses
    QTest::addColumn<QStringList>("offered");
    QTest::newRow("unused: representative value, then the whole own name, then leading")
        << "jd" << QStringList{} << QStringList{"鸡蛋（代表值）", "鸡蛋（白皮）", "鸡蛋白"};
    QTest::newRow("use does not lift a food above the representative value")
        << "jd" << QStringList{"鸡蛋（白皮）", "鸡蛋（白皮）", "鸡蛋白"}
        << QStringList{"鸡蛋（代表值）", "鸡蛋（白皮）", "鸡蛋白"};
    QTest::newRow("use does not lift an inner match above a leading one")
        << "鸡蛋" << QStringList{"龙须面（鸡蛋）"}
        << QStringList{"鸡蛋（代表值）", "鸡蛋（白皮）", "鸡蛋白", "龙须面（鸡蛋）"};
    QTest::newRow("nor a qualifier's initials")
        << "jdb" << QStringList{"鸡蛋（白皮）", "鸡蛋（白皮）"} << QStringList{"鸡蛋白"};
}

void TestDietRules::completionPrefersFoodsTheRecordUses() {
    QFETCH(QString, typed);
    QFETCH(QStringList, used);
    QFETCH(QStringList, offered);
    diet::FoodIndex index;
    index.setFoods({{"龙须面（鸡蛋）", "LXMJD"},
                    {"鸡蛋（白皮）", "JDBP"},
                    {"鸡蛋白", "JDB"},
                    {"鸡蛋（代表值）", "JDDBZ"}});
    QHash<QString, int> uses;
    for (const QString& name : used)
        ++uses[name];
    index.setUsage(uses);
    QStringList names;
    for (int i : index.match(typed, 10))
        names << index.food(i).name;
    QCOMPARE(names, offered);
}

void TestDietRules::dayTotalsAddEachEntry_data() {
    using diet::DayEntry;
    using diet::DayTotals;
    using diet::Per100g;
    QTest::addColumn<QVector<DayEntry>>("entries");
    QTest::addColumn<DayTotals>("totals");
    const Per100g rice{346, 7.9, 0.9, 77.2};
    const Per100g egg{139, 13.1, 8.6, 2.4};
    QTest::newRow("no entries") << QVector<DayEntry>{} << DayTotals{};
    QTest::newRow("100 g is the table's value")
        << QVector<DayEntry>{{100, rice}} << DayTotals{346, 7.9, 0.9, 77.2, 1, 0};
    QTest::newRow("weights scale, entries add") << QVector<DayEntry>{{150, rice}, {50, egg}}
                                                << DayTotals{346 * 1.5 + 139 * 0.5,
                                                             7.9 * 150 / 100 + 13.1 * 50 / 100,
                                                             0.9 * 150 / 100 + 8.6 * 50 / 100,
                                                             77.2 * 150 / 100 + 2.4 * 50 / 100,
                                                             2,
                                                             0};
    QTest::newRow("a weight of 0 counts nothing")
        << QVector<DayEntry>{{0, egg}} << DayTotals{0, 0, 0, 0, 1, 0};
    QTest::newRow("an entry without its food is counted apart")
        << QVector<DayEntry>{{200, std::nullopt}, {100, egg}} << DayTotals{139, 13.1, 8.6, 2.4, 2, 1};
}

void TestDietRules::dayTotalsAddEachEntry() {
    QFETCH(QVector<diet::DayEntry>, entries);
    QFETCH(diet::DayTotals, totals);
    const diet::DayTotals got = diet::totalsOf(entries);
    QCOMPARE(got.entries, totals.entries);
    QCOMPARE(got.uncounted, totals.uncounted);
    QCOMPARE(got.energy, totals.energy);
    QCOMPARE(got.protein, totals.protein);
    QCOMPARE(got.fat, totals.fat);
    QCOMPARE(got.carbohydrate, totals.carbohydrate);
}

void TestDietRules::dayTotalsFromTheStore() {
    FixtureStore fixture;
    auto db = fixture.open();
    addDay(*db, 1);
    addDay(*db, 2);
    addEntry(*db, 1, kRice, 200);
    addEntry(*db, 1, QStringLiteral(" 鸡蛋（代表值） "), 50); // an old entry with blanks around
    addEntry(*db, 1, QStringLiteral("xyz"), 80);              // a food no longer in the table
    addEntry(*db, 2, kApple, 100);
    // A second food under the rice's name: the first one stored is the one counted.
    {
        store::Query q(*db);
        q.setSql(
            QStringLiteral("insert into Foodnurti (foodid, foodname, energy) values ('99999', :n, 1000)"));
        q.bind(QStringLiteral("n"), kRice);
        q.execute();
    }
    const diet::DayTotals one = diet::dayTotals(*db, 1);
    QCOMPARE(one.entries, 3);
    QCOMPARE(one.uncounted, 1);
    QCOMPARE(one.energy, 346 * 200 / 100.0 + 139 * 50 / 100.0);
    QCOMPARE(one.protein, 7.9 * 200 / 100 + 13.1 * 50 / 100);
    QCOMPARE(one.fat, 0.9 * 200 / 100 + 8.6 * 50 / 100);
    QCOMPARE(one.carbohydrate, 77.2 * 200 / 100 + 2.4 * 50 / 100);
    const diet::DayTotals two = diet::dayTotals(*db, 2);
    QCOMPARE(two.entries, 1);
    QCOMPARE(two.energy, 53.0);
    QCOMPARE(diet::dayTotals(*db, 7), diet::DayTotals{});
}

void TestDietRules::dayTotalsLine() {
    QCOMPARE(gui::diet::dayTotalsText({792.46, 22.36, 6.04, 155.6, 2, 0}),
             QStringLiteral("当日合计　能量 792.5 千卡　蛋白质 22.4 克　脂肪 6.0 克　碳水化合物 155.6 克"));
    QCOMPARE(gui::diet::dayTotalsText({}),
             QStringLiteral("当日合计　能量 0.0 千卡　蛋白质 0.0 克　脂肪 0.0 克　碳水化合物 0.0 克"));
    QVERIFY(
        gui::diet::dayTotalsText({0, 0, 0, 0, 3, 2}).endsWith(QStringLiteral("（2 条未计入：食物表中无此食物）")));
}

void TestDietRules::entryNameCheck_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("problem");
    QTest::newRow("a food of the table") << kApple << int(diet::EntryProblem::None);
    QTest::newRow("blanks around are trimmed") << "  " + kApple + " " << int(diet::EntryProblem::None);
    QTest::newRow("no such food") << "xyz" << int(diet::EntryProblem::UnknownFood);
    QTest::newRow("part of a name is no name") << "苹果" << int(diet::EntryProblem::UnknownFood);
    QTest::newRow("empty") << "   " << int(diet::EntryProblem::EmptyName);
}

void TestDietRules::entryNameCheck() {
    QFETCH(QString, name);
    QFETCH(int, problem);
    FixtureStore fixture;
    auto db = fixture.open();
    QCOMPARE(int(diet::checkEntryName(*db, name)), problem);
}

void TestDietRules::storedMealNames_data() {
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("name");
    QTest::newRow("breakfast") << QVariant(1) << "早餐";
    QTest::newRow("the last snack") << QVariant(6) << "晚加餐";
    QTest::newRow("read back as a real") << QVariant(3.0) << "午餐";
    QTest::newRow("NULL") << QVariant() << "未注明";
    QTest::newRow("0") << QVariant(0) << "未注明";
    QTest::newRow("7") << QVariant(7) << "未注明";
    QTest::newRow("a fraction") << QVariant(2.5) << "未注明";
    QTest::newRow("text") << QVariant(QStringLiteral("午餐")) << "未注明";
}

void TestDietRules::storedMealNames() {
    QFETCH(QVariant, stored);
    QFETCH(QString, name);
    QCOMPARE(diet::mealName(stored), name);
}

QTEST_GUILESS_MAIN(TestDietRules)
#include "test_diet_rules.moc"
