/*
 * Checks how eaten foods become amounts per food-guide layer, how daily means are judged against a
 * column of the guide, and how nutrient intakes are marked against upper limits. Some tests use
 * the delivered tables, some use literal values or small tables written in the code, and the rest
 * open their own FixtureStore database. In the database tests the foods, days and entries have to
 * be written before sumEntries or analyseIntake runs. Results are then taken from the returned
 * structure or read back through queries on the same store.
 */
#include "diet_record.h"
#include "fixture_store.h"

#include "analysis/food_guide.h"
#include "analysis/intake_analysis.h"
#include "analysis/upper_limits.h"
#include "store/query.h"

#include <QFile>
#include <QTest>

#include <cmath>

using namespace analysistest;
using testsupport::FixtureStore;
namespace fg = analysis::foodguide;
namespace lim = analysis::limits;

// Test data columns are stored by meta-type, so the enums used in addColumn and QFETCH are
// declared here, at global scope and ahead of their first use.
Q_DECLARE_METATYPE(fg::Reading)
Q_DECLARE_METATYPE(fg::Verdict)
Q_DECLARE_METATYPE(lim::LimitMark)

class TestFoodGuide : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs each private slot as a test. A slot ending in _data is not a test itself: it
    // fills the table for the slot of the same name without the suffix, which then runs once per
    // row. Renaming one of a pair without the other leaves the test without its rows.
    void everyDeliveredFoodHasALayer();
    void everyListedFoodIsDelivered();
    void layerSumsOfAHandComputedDay();
    void dayAgainstTheGuide();
    void judge_data();
    void judge();
    void columnForStage_data();
    void columnForStage();
    void malformedTables_data();
    void malformedTables();
    void upperLimitMarks_data();
    void upperLimitMarks();
    void nutrientRowsCarryTheLimit();
    void emptyDaysAreLeftOut_data();
    void emptyDaysAreLeftOut();
};

namespace {

// The delivered food table, as the program ships it.
QList<QStringList> deliveredFoods() {
    // The path comes from the environment, so the variable must name the source tree when the test
    // is run.
    QFile file(qEnvironmentVariable("NURELLE_SOURCE_DIR") + QStringLiteral("/data/foodnurti.tsv"));
    // qFatal ends the whole run. Returning an empty list instead would let
    // everyListedFoodIsDelivered report every code as stale and hide the real cause.
    if (!file.open(QIODevice::ReadOnly))
        qFatal("the delivered food table cannot be read");
    QList<QStringList> rows;
    // Skipping empty parts drops the piece after the final newline, which would otherwise become a
    // row without fields.
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const QStringList header = lines.front().split(QLatin1Char('\t'));
    // Columns are found by their header name, so reordering the table does no harm. A renamed
    // column gives -1 here, which is no valid index for the rows below.
    const auto col = [&](const char* name) { return header.indexOf(QString::fromLatin1(name)); };
    const qsizetype id = col("foodid"), name = col("foodname"), kind = col("foodkind"),
                    protein = col("protein"), water = col("water");
    for (qsizetype i = 1; i < lines.size(); ++i) {
        // Empty fields are kept here, unlike in the split into lines: dropping them would shift
        // the later columns away from their header positions.
        const QStringList f = lines[i].split(QLatin1Char('\t'));
        // This order is a contract with the callers: 0 is the code, 1 the name, 2 the kind, 3 the
        // protein and 4 the water.
        rows.append({f[id], f[name], f[kind], f[protein], f[water]});
    }
    return rows;
}

fg::FoodFacts factsOf(const QStringList& row) {
    return {row[0], row[2], row[3].toDouble(), row[4].toDouble()};
}

} // namespace

// Runs layerOf over the complete delivered table and collects the failures, so that one run names
// all the foods without a usable layer instead of stopping at the first.
void TestFoodGuide::everyDeliveredFoodHasALayer() {
    const QList<QStringList> foods = deliveredFoods();
    // Without a minimum size, a truncated table would pass the loop below with little or nothing
    // checked.
    QVERIFY(foods.size() > 1000);
    QHash<QString, fg::FoodFacts> byCode;
    for (const QStringList& row : foods)
        byCode.insert(row[0], factsOf(row));
    // layerOf gets reference foods through this callback. An unknown code gives nullopt rather
    // than default facts, whose zeros could pass for real contents. The lambda holds byCode by
    // reference and must not outlive it.
    const fg::ReferenceLookup lookup = [&](const QString& code) -> std::optional<fg::FoodFacts> {
        const auto it = byCode.constFind(code);
        return it == byCode.constEnd() ? std::nullopt : std::optional(*it);
    };
    QStringList unplaced;
    for (const QStringList& row : foods) {
        // The factor multiplies the grams eaten. Where it is a quotient of two foods' contents, a
        // reference with zero protein would make it infinite or NaN, which is why finiteness is
        // tested as well as the sign. A factor of zero is accepted.
        const auto layer = fg::layerOf(fg::foodLayers(), factsOf(row), lookup);
        if (!layer || !std::isfinite(layer->factor) || layer->factor < 0)
            unplaced << row[0] + QLatin1Char(' ') + row[1];
    }
    QVERIFY2(unplaced.isEmpty(), qPrintable(unplaced.join(QStringLiteral(", "))));
}

void TestFoodGuide::everyListedFoodIsDelivered() {
    // A food named in the layer table but not delivered is a mistyped code: the food it
    // meant falls back to its kind's rule.
    QSet<QString> codes;
    for (const QStringList& row : deliveredFoods())
        codes.insert(row[0]);
    QStringList stale;
    // The loop compares iterators from separate foodLayers() calls, so it depends on both calls
    // giving the same table object.
    for (auto it = fg::foodLayers().foods.constBegin(); it != fg::foodLayers().foods.constEnd(); ++it)
        if (!codes.contains(it.key()))
            stale << it.key();
    // Reference foods need their own pass: they appear inside a counting rule such as
    // protein:03001, not necessarily as a key of the table. If one were not delivered, the lookup
    // would find nothing to compare with.
    for (const QString& code : fg::referenceFoods(fg::foodLayers()))
        if (!codes.contains(code))
            stale << code;
    QVERIFY2(stale.isEmpty(), qPrintable(stale.join(QStringLiteral(", "))));
}

// Writes the foods of the hand-computed day into an empty food table and records it.
void writeHandComputedDay(store::Database& db) {
    // Emptying the table first means that only the contents given below can enter the sums, so the
    // hand computation does not depend on what the fixture already holds.
    run(db, QStringLiteral("delete from Foodnurti"));
    auto food = [&](const char* code, const char* kind, const QString& name, double protein, double water) {
        addFood(db, name,
                {{QStringLiteral("foodid"), QString::fromLatin1(code)},
                 {QStringLiteral("foodkind"), QString::fromLatin1(kind)},
                 {QStringLiteral("protein"), protein},
                 {QStringLiteral("water"), water}});
    };
    // The codes matter more than the names, because the delivered layer table refers to foods by
    // code. 北豆腐 has a fixed ratio there: 90 g count as 30 g, while its protein would give 90 ×
    // 9.2/35, about 23.7 g. Mixing up the two rules would therefore show in the sum.
    food("03001", "03", QStringLiteral("黄豆"), 35, 10.2);
    food("03014", "03", QStringLiteral("北豆腐"), 9.2, 78.6);
    food("03026", "03", QStringLiteral("腐竹"), 44.6, 7.9);
    // 绿豆 shares kind 03 with 黄豆 but is expected among the grains, so the kind alone does not make
    // a food count as soybean.
    food("03049", "03", QStringLiteral("绿豆"), 21.6, 12.3);
    food("10001", "10", QStringLiteral("纯牛奶"), 3.3, 89.8);
    food("10198", "10", QStringLiteral("奶酪"), 25.7, 43.5);
    food("10206", "10", QStringLiteral("酸酪蛋"), 40.4, 10);
    food("01001", "01", QStringLiteral("稻米"), 7.9, 13.3);
    // 葡萄 is never eaten in these two days. It is present only as the reference for 葡萄干 and must
    // stay, although no entry uses it.
    food("06095", "06", QStringLiteral("葡萄"), 0.5, 88.5);
    food("06101", "06", QStringLiteral("葡萄干"), 2.5, 11.6);
    food("20009", "20", QStringLiteral("盐"), 0, 0.1);
    // 酱油 shares kind 20 with 盐, yet its 10 g are expected under Other and do not raise the salt
    // sum.
    food("20001", "20", QStringLiteral("酱油"), 5.6, 67.3);
    addDay(db, 1);
    addDay(db, 2);
    const QList<std::pair<QString, double>> day1{
        {QStringLiteral("黄豆"), 10},  {QStringLiteral("北豆腐"), 90},  {QStringLiteral("腐竹"), 7},
        {QStringLiteral("奶酪"), 45},  {QStringLiteral("纯牛奶"), 250}, {QStringLiteral("酸酪蛋"), 3.3},
        {QStringLiteral("稻米"), 120}, {QStringLiteral("葡萄干"), 23},  {QStringLiteral("盐"), 6},
        {QStringLiteral("酱油"), 10},  {QStringLiteral("绿豆"), 30}};
    for (const auto& [name, grams] : day1)
        addEntry(db, 1, name, grams);
    // The second day makes sums and daily means differ: grains add up to 250 g but average 125 g.
    addEntry(db, 2, QStringLiteral("稻米"), 100);
}

// Tests the conversion and summing alone, before any division by days or judgement;
// dayAgainstTheGuide continues from the same data.
void TestFoodGuide::layerSumsOfAHandComputedDay() {
    FixtureStore fixture;
    auto db = fixture.open();
    writeHandComputedDay(*db);
    // Value-initialised, so layers that no food reaches compare as 0 and not as leftover memory.
    fg::LayerValues layers{};
    // Only the layer sums are asked for; the null pointer stands in for the other output. Entries
    // of both days are added up.
    analysis::sumEntries(*db, nullptr, &layers);
    // By hand: 黄豆 10 + 北豆腐 90 × 20/60 + 腐竹 7 × 44.6/35 (by protein against 黄豆);
    // 奶酪 45 × 200/22.5 + 纯牛奶 250 + 酸酪蛋 3.3 × 40.4/3.3 (by protein against 牛奶);
    // 稻米 120 + 100 + 绿豆 30; 葡萄干 23 × 88.4/11.5 (dry matter against 葡萄).
    const QList<std::pair<fg::Layer, double>> expected{{fg::Layer::Soybean, 10 + 30 + 8.92},
                                                       {fg::Layer::Milk, 400 + 250 + 40.4},
                                                       {fg::Layer::Grains, 250},
                                                       {fg::Layer::Fruit, 176.8},
                                                       {fg::Layer::Salt, 6},
                                                       {fg::Layer::Other, 10},
                                                       {fg::Layer::Vegetables, 0},
                                                       {fg::Layer::Oil, 0},
                                                       {fg::Layer::Tubers, 0},
                                                       {fg::Layer::MeatFishEggs, 0},
                                                       {fg::Layer::Nuts, 0}};
    for (const auto& [layer, grams] : expected) {
        const double got = layers[fg::index(layer)];
        // The ratios have no exact binary form, so a small absolute tolerance is used. It also
        // works for the layers expected to be exactly 0. The message names the layer, since one
        // loop covers them all.
        QVERIFY2(
            std::fabs(got - grams) < 1e-9,
            qPrintable(QStringLiteral("%1: %2, expected %3").arg(fg::layerName(layer)).arg(got).arg(grams)));
    }
}

// Follows the data through the whole path: analyseIntake sums the layers and counts the days, then
// compare divides, rounds, judges and words the advice.
void TestFoodGuide::dayAgainstTheGuide() {
    FixtureStore fixture;
    auto db = fixture.open();
    writeHandComputedDay(*db);
    const analysis::IntakeAnalysis result = analysis::analyseIntake(*db);
    // Both days have entries, so both count. The means expected below rest on this divisor.
    QCOMPARE(result.days, 2);
    const auto lines =
        fg::compare(fg::foodGuide(), result.layerSums, result.days, fg::GuideColumn::MidPregnancy);
    // Checked before the loop because the lines are then indexed by layer without a bounds check.
    QCOMPARE(int(lines.size()), fg::kLayerCount);
    // 孕中期: 谷类 200–250, 大豆 20 (read 16–24), 奶 300–500, 水果 200–300, 盐 at most 5,
    // 蔬菜 400–500, 坚果 10; the means are the sums over two days.
    const QList<std::tuple<fg::Layer, double, fg::Verdict>> expected{
        {fg::Layer::Grains, 125, fg::Verdict::Short},  {fg::Layer::Soybean, 24.5, fg::Verdict::Over},
        {fg::Layer::Milk, 345.2, fg::Verdict::Within}, {fg::Layer::Fruit, 88.4, fg::Verdict::Short},
        {fg::Layer::Salt, 3, fg::Verdict::Within},     {fg::Layer::Vegetables, 0, fg::Verdict::Short},
        {fg::Layer::Nuts, 0, fg::Verdict::Short},      {fg::Layer::Other, 5, fg::Verdict::NotJudged}};
    for (const auto& [layer, grams, verdict] : expected) {
        // The lines stand in the order of fg::index, one per layer; comparing line.layer confirms
        // that position and content agree.
        const fg::LayerLine& line = lines[fg::index(layer)];
        QCOMPARE(line.layer, layer);
        // Means are given to one decimal: soybean is 48.92 / 2 = 24.46 and is expected as 24.5.
        // Either figure lies above the upper bound of 24, so the verdict is Over both ways.
        QCOMPARE(line.grams, grams);
        QCOMPARE(line.verdict, verdict);
        // One sentence of advice exactly where the layer is outside its range.
        QCOMPARE(line.advice.isEmpty(), verdict == fg::Verdict::Within || verdict == fg::Verdict::NotJudged);
    }
    // The advice has to quote the range of the chosen column. The dash here is an en dash, while
    // the guide tables in malformedTables_data write ranges with a plain hyphen.
    QVERIFY(lines[fg::index(fg::Layer::Grains)].advice.contains(QStringLiteral("200–250")));
    QVERIFY(lines[fg::index(fg::Layer::Grains)].advice.endsWith(QStringLiteral("。")));
}

// Low and high that differ form a range with both bounds included. Equal values are a single
// figure, and only then does the reading decide between about, at least and at most.
void TestFoodGuide::judge_data() {
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    QTest::addColumn<fg::Reading>("reading");
    QTest::addColumn<double>("grams");
    QTest::addColumn<fg::Verdict>("verdict");
    using R = fg::Reading;
    using V = fg::Verdict;
    QTest::newRow("range: below") << 200.0 << 250.0 << R::About << 199.9 << V::Short;
    QTest::newRow("range: the lower bound is within") << 200.0 << 250.0 << R::About << 200.0 << V::Within;
    QTest::newRow("range: the upper bound is within") << 200.0 << 250.0 << R::About << 250.0 << V::Within;
    QTest::newRow("range: above") << 200.0 << 250.0 << R::About << 250.1 << V::Over;
    // With AtMost honoured, 299 would be Within, being below 500. Short shows that the lower bound
    // of a true range still applies.
    QTest::newRow("range ignores at-most") << 300.0 << 500.0 << R::AtMost << 299.0 << V::Short;
    // A single figure read as "about" allows a fifth either way, ends included: 50 gives 40 to 60.
    QTest::newRow("about 50: 40 is within") << 50.0 << 50.0 << R::About << 40.0 << V::Within;
    QTest::newRow("about 50: 39.9 is short") << 50.0 << 50.0 << R::About << 39.9 << V::Short;
    QTest::newRow("about 50: 60 is within") << 50.0 << 50.0 << R::About << 60.0 << V::Within;
    QTest::newRow("about 50: 60.1 is over") << 50.0 << 50.0 << R::About << 60.1 << V::Over;
    QTest::newRow("at least 300: 299.9") << 300.0 << 300.0 << R::AtLeast << 299.9 << V::Short;
    // At least has no upper end, so three times the figure is still Within.
    QTest::newRow("at least 300: much more") << 300.0 << 300.0 << R::AtLeast << 900.0 << V::Within;
    QTest::newRow("at most 5: 5") << 5.0 << 5.0 << R::AtMost << 5.0 << V::Within;
    QTest::newRow("at most 5: 5.1") << 5.0 << 5.0 << R::AtMost << 5.1 << V::Over;
    // At most has no lower end: eating nothing satisfies it and must not be reported as Short.
    QTest::newRow("at most 5: none") << 5.0 << 5.0 << R::AtMost << 0.0 << V::Within;
    // NotJudged does win over a range, unlike AtMost: 0 against 1500 to 1700 would otherwise be
    // Short.
    QTest::newRow("not judged") << 1500.0 << 1700.0 << R::NotJudged << 0.0 << V::NotJudged;
}

void TestFoodGuide::judge() {
    QFETCH(double, low);
    QFETCH(double, high);
    QFETCH(fg::Reading, reading);
    QFETCH(double, grams);
    QFETCH(fg::Verdict, verdict);
    QCOMPARE(fg::judge(fg::Amount{low, high}, reading, grams), verdict);
}

// The column is held as an int so that "no column" can be written in the same table as the enum
// values.
void TestFoodGuide::columnForStage_data() {
    QTest::addColumn<QString>("stage");
    QTest::addColumn<QString>("period");
    QTest::addColumn<int>("column"); // -1: none
    QTest::newRow("育龄") << QStringLiteral("育龄") << QString()
                          << int(fg::GuideColumn::BeforeAndEarlyPregnancy);
    QTest::newRow("孕妇 早期") << QStringLiteral("孕妇") << QStringLiteral("早期")
                               << int(fg::GuideColumn::BeforeAndEarlyPregnancy);
    QTest::newRow("孕妇 中期") << QStringLiteral("孕妇") << QStringLiteral("中期")
                               << int(fg::GuideColumn::MidPregnancy);
    QTest::newRow("孕妇 晚期") << QStringLiteral("孕妇") << QStringLiteral("晚期")
                               << int(fg::GuideColumn::LatePregnancy);
    // A pregnancy without a period gives no column rather than a default one, since the three
    // periods do not share a single column.
    QTest::newRow("孕妇 without a period") << QStringLiteral("孕妇") << QString() << -1;
    // The period is filled in on purpose: for this stage it is ignored, so a leftover 晚期 must not
    // select the late-pregnancy column.
    QTest::newRow("乳母") << QStringLiteral("乳母") << QStringLiteral("晚期")
                          << int(fg::GuideColumn::Lactation);
    QTest::newRow("no stage") << QString() << QString() << -1;
}

// An empty optional is mapped to -1, matching the rows above.
void TestFoodGuide::columnForStage() {
    QFETCH(QString, stage);
    QFETCH(QString, period);
    QFETCH(int, column);
    const auto got = fg::columnFor(stage, period);
    QCOMPARE(got ? int(*got) : -1, column);
}

// Each invalid row is meant to break one rule in an otherwise acceptable table, so a rejection can
// be traced to that rule. The two good tables guard against a parser that refuses everything.
void TestFoodGuide::malformedTables_data() {
    QTest::addColumn<QString>("table"); // "layers" or "guide"
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    // Both heads begin with a source line marked by #, which the parser requires, followed by the
    // column names.
    const QString layersHead = QStringLiteral("# 来源\nmatch\tcode\tlayer\tcount_as\tnote\n");
    const QString guideHead = QStringLiteral("# 来源\nlayer\treading\t备孕/孕早期\t孕中期\t孕晚期\t哺乳期\n");
    // Shows the accepted forms of count_as: a plain number, a fraction such as 20/60, and a
    // reference by code. A kind may have "-" as its layer with an empty count_as. The reference
    // 03001 may come after the food that uses it.
    QTest::newRow("layers: a good table")
        << QStringLiteral("layers")
        << layersHead + QStringLiteral("kind\t01\t谷类\t1\t\nkind\t03\t-\t\t\n"
                                       "food\t03014\t大豆\t20/60\t\n"
                                       "food\t03026\t大豆\tprotein:03001\t\n"
                                       "food\t03001\t大豆\t1\t\n")
        << true;
    QTest::newRow("layers: no source")
        << QStringLiteral("layers")
        << QStringLiteral("match\tcode\tlayer\tcount_as\tnote\nkind\t01\t谷类\t1\t\n") << false;
    QTest::newRow("layers: unknown layer")
        << QStringLiteral("layers") << layersHead + QStringLiteral("kind\t01\t粮食\t1\t\n") << false;
    // A factor of zero would make the food vanish from its layer without notice, so the table is
    // refused.
    QTest::newRow("layers: a factor of zero")
        << QStringLiteral("layers") << layersHead + QStringLiteral("food\t03014\t大豆\t0/60\t\n") << false;
    // The two rows name different layers; accepting both would make the result depend on which one
    // was kept.
    QTest::newRow("layers: a code twice")
        << QStringLiteral("layers")
        << layersHead + QStringLiteral("food\t03014\t大豆\t1\t\nfood\t03014\t奶\t1\t\n") << false;
    // "-" is allowed for a kind, as in the good table, but not for a single food.
    QTest::newRow("layers: a food without a layer")
        << QStringLiteral("layers") << layersHead + QStringLiteral("food\t03014\t-\t1\t\n") << false;
    // The chain 03026 to 03001 to 03002 has an end and is no cycle, yet it is refused: a reference
    // food must itself count by a plain factor.
    QTest::newRow("layers: a reference counted by reference")
        << QStringLiteral("layers")
        << layersHead + QStringLiteral("food\t03026\t大豆\tprotein:03001\t\nfood\t03001\t大豆\tdry:03002\t\n"
                                       "food\t03002\t大豆\t1\t\n")
        << false;
    // 水(ml) is not a layer, but it may stand in the guide as long as its reading is 不评价. A cell
    // may hold a range or a single figure.
    QTest::newRow("guide: a good table")
        << QStringLiteral("guide")
        << guideHead + QStringLiteral("谷类\t约\t200-250\t200-250\t225-275\t225-275\n"
                                      "水(ml)\t不评价\t1500\t1700\t1700\t2100\n")
        << true;
    // Only the first cell is backwards; one bad cell is enough to refuse the table.
    QTest::newRow("guide: a range backwards")
        << QStringLiteral("guide") << guideHead + QStringLiteral("谷类\t约\t250-200\t200\t200\t200\n")
        << false;
    QTest::newRow("guide: an unknown reading")
        << QStringLiteral("guide") << guideHead + QStringLiteral("谷类\t大约\t200\t200\t200\t200\n") << false;
    // The same water row as in the good table, except for its reading: once it is to be judged, it
    // has to name a layer.
    QTest::newRow("guide: a judged row that is no layer")
        << QStringLiteral("guide") << guideHead + QStringLiteral("水(ml)\t约\t1500\t1700\t1700\t2100\n")
        << false;
    // Three amounts for four columns. Filling the gap silently could leave one stage without a
    // figure.
    QTest::newRow("guide: a missing column")
        << QStringLiteral("guide") << guideHead + QStringLiteral("谷类\t约\t200\t200\t200\n") << false;
}

void TestFoodGuide::malformedTables() {
    QFETCH(QString, table);
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QString error;
    // Any table name other than "layers" goes to the guide parser, so a misspelt name in a row
    // would test the wrong one.
    const bool parsed = table == QLatin1String("layers") ? fg::parseFoodLayers(text, &error).has_value()
                                                         : fg::parseFoodGuide(text, &error).has_value();
    QCOMPARE(parsed, valid);
    // The message is part of the contract: present on each failure and empty on success.
    QCOMPARE(error.isEmpty(), valid);
}

// The level is tested first and includes its own value. Below it, a mark appears only if there is
// a reference and the percentage is above 110, with 110 itself excluded.
void TestFoodGuide::upperLimitMarks_data() {
    QTest::addColumn<double>("intake");
    QTest::addColumn<bool>("hasReference");
    QTest::addColumn<double>("percent");
    QTest::addColumn<double>("limit"); // 0: none
    QTest::addColumn<lim::LimitMark>("mark");
    using M = lim::LimitMark;
    // Calcium, level 2000 mg, reference 1000 mg.
    QTest::newRow("one under the level, high") << 1999.0 << true << 199.9 << 2000.0 << M::HighUnder;
    QTest::newRow("at the level") << 2000.0 << true << 200.0 << 2000.0 << M::AtOrOver;
    QTest::newRow("one over the level") << 2001.0 << true << 200.1 << 2000.0 << M::AtOrOver;
    QTest::newRow("under the level, not high") << 1100.0 << true << 110.0 << 2000.0 << M::None;
    QTest::newRow("just over 110 %") << 1100.1 << true << 110.01 << 2000.0 << M::HighUnder;
    // Reaching the level needs no reference: the intake is compared with the level directly and
    // the percentage plays no part.
    QTest::newRow("over the level without a reference") << 2000.0 << false << 0.0 << 2000.0 << M::AtOrOver;
    // The 300 is deliberately misleading: without a reference the percentage must not be used, so
    // no mark results.
    QTest::newRow("high, no reference, under the level") << 1500.0 << false << 300.0 << 2000.0 << M::None;
    QTest::newRow("no level at all") << 50.0 << true << 500.0 << 0.0 << M::None;
}

void TestFoodGuide::upperLimitMarks() {
    QFETCH(double, intake);
    QFETCH(bool, hasReference);
    QFETCH(double, percent);
    QFETCH(double, limit);
    QFETCH(lim::LimitMark, mark);
    // The 0 in the table becomes an empty optional, so markOf sees "no level" and not a level of
    // zero, which any intake would reach.
    QCOMPARE(lim::markOf(intake, hasReference, percent, limit > 0 ? std::optional(limit) : std::nullopt),
             mark);
}

// Writes finished analysis values straight into the result rows instead of analysing entries, so
// each nutrient lands in a chosen case of upperLimitMarks. Both views that show the mark are then
// read.
void TestFoodGuide::nutrientRowsCarryTheLimit() {
    FixtureStore fixture;
    auto db = fixture.open();
    // 钙 (id 11): the level is 2000 mg; 锌 (id 13): 40 mg; 维生素B1 (id 8) has none.
    run(*db, QStringLiteral("update lsyysfx set srl=2000, ckl=1000, dris=200 where id=11"));
    // 39 / 11.5 is 339.13 %, far above the reference but still under the level of 40, which gives
    // the "not exceeded" wording.
    run(*db, QStringLiteral("update lsyysfx set srl=39, ckl=11.5, dris=339.13 where id=13"));
    // Five times the reference, but without a level both the level text and the mark have to stay
    // empty.
    run(*db, QStringLiteral("update lsyysfx set srl=5, ckl=1, dris=500 where id=8"));
    // Vitamin C at exactly its reference: the level is shown, while the mark stays empty. The two
    // columns are filled independently of each other.
    run(*db, QStringLiteral("update lsyysfx set srl=100, ckl=100, dris=100 where id=7"));
    store::Query q(*db);
    analysis::openNutrientRows(q);
    QCOMPARE(q.recordCount(), store::schema::kNutrientCount);
    // Keyed by id so that the checks do not depend on the order of the rows.
    QHash<qint64, std::tuple<QString, QString, QString>> rows;
    for (q.first(); !q.eof(); q.next())
        rows.insert(q.field(QStringLiteral("id")).asInt(),
                    {q.field(QStringLiteral("yyname")).asString(), q.field(QStringLiteral("ul")).asString(),
                     q.field(QStringLiteral("ulmark")).asString()});
    // A missing id makes operator[] insert empty strings, so the comparison fails with a readable
    // result.
    QCOMPARE(rows[11], std::make_tuple(QStringLiteral("钙"), QStringLiteral("2000"),
                                       QStringLiteral("超过可耐受最高摄入量")));
    QCOMPARE(rows[13], std::make_tuple(QStringLiteral("锌"), QStringLiteral("40"),
                                       QStringLiteral("未超过可耐受最高摄入量")));
    QCOMPARE(rows[8], std::make_tuple(QStringLiteral("维生素B1"), QString(), QString()));
    QCOMPARE(rows[7], std::make_tuple(QStringLiteral("维生素C"), QStringLiteral("2000"), QString()));

    // The appraisals above 110 % say the same of the level.
    run(*db, QStringLiteral("insert into app_pj (z_id, range, content, rg_name, appraise) values "
                            "(13, '>110', '锌', '锌偏高', '…'), (11, '>110', '钙', '钙偏高', '…')"));
    // The same query object is reopened on another result set. The nutrient rows were copied into
    // the hash beforehand and are no longer read from it.
    analysis::openAppraisals(q, store::schema::AppraisalRange::Above110);
    QStringList marks;
    for (q.first(); !q.eof(); q.next())
        marks << q.field(QStringLiteral("content")).asString() + QLatin1Char(' ') +
                     q.field(QStringLiteral("ulmark")).asString();
    // Looks for the pair anywhere in the list, so row order and further appraisals do not matter.
    QVERIFY(marks.contains(QStringLiteral("钙 超过可耐受最高摄入量")));
    QVERIFY(marks.contains(QStringLiteral("锌 未超过可耐受最高摄入量")));
}

// Energy is the mean over the counted days. With entries on days 2, 2 and 4 it is 300 / 2 = 150,
// where dividing by all four days would give 75.
void TestFoodGuide::emptyDaysAreLeftOut_data() {
    QTest::addColumn<QList<int>>("days");
    QTest::addColumn<QList<int>>("entryDays"); // 100 g of a 100-kcal food each
    QTest::addColumn<int>("counted");
    QTest::addColumn<QString>("emptyText");
    QTest::addColumn<double>("energy");
    QTest::newRow("empty day 1") << QList<int>{1, 2} << QList<int>{2} << 1
                                 << QStringLiteral("第 1 天无记录，未计入") << 100.0;
    QTest::newRow("no empty day") << QList<int>{1, 2} << QList<int>{1, 2} << 2 << QString() << 100.0;
    QTest::newRow("two empty days") << QList<int>{1, 2, 3, 4} << QList<int>{2, 2, 4} << 2
                                    << QStringLiteral("第 1、3 天无记录，未计入") << 150.0;
    // Day 9 has an entry but no day record. It adds its 100 kcal to the sum without adding a day,
    // hence 200 / 1.
    QTest::newRow("an entry of a deleted day")
        << QList<int>{1, 2} << QList<int>{2, 9} << 1 << QStringLiteral("第 1 天无记录，未计入") << 200.0;
    // The energy in this row is a filler, as the test reads it only when at least one day counts.
    QTest::newRow("only empty days") << QList<int>{1, 2} << QList<int>{} << 0
                                     << QStringLiteral("第 1、2 天无记录，未计入") << 0.0;
}

// Builds the days and entries of one row in a new store, then checks the day counts, the text
// about left-out days and the resulting mean.
void TestFoodGuide::emptyDaysAreLeftOut() {
    QFETCH(QList<int>, days);
    QFETCH(QList<int>, entryDays);
    QFETCH(int, counted);
    QFETCH(QString, emptyText);
    QFETCH(double, energy);
    FixtureStore fixture;
    auto db = fixture.open();
    // 100 g at 100 kcal per 100 g makes each entry worth exactly 100 kcal, so the expected means
    // can be read off the number of entries.
    addFood(*db, QStringLiteral("百卡食物"), {{QStringLiteral("energy"), 100.0}});
    for (int d : days)
        addDay(*db, d);
    for (int d : entryDays)
        addEntry(*db, d, QStringLiteral("百卡食物"), 100);
    const analysis::IntakeAnalysis result = analysis::analyseIntake(*db);
    // recordedDays counts the day records including the empty ones, whereas days is the divisor
    // without them.
    QCOMPARE(result.recordedDays, int(days.size()));
    QCOMPARE(result.days, counted);
    QCOMPARE(analysis::emptyDaysText(result.emptyDays), emptyText);
    QCOMPARE(result.noDays, counted == 0);
    // The mean is read back from the store, so this has to follow analyseIntake. With no counted
    // day there is no mean to compare.
    if (counted > 0)
        QCOMPARE(analysisField(*db, QStringLiteral("srl"), 1), energy);
}

// The guiless main sets up only a core application, so the tests run without a display. The moc
// output is included below because the Q_OBJECT class is defined in a source file and not in a
// header.
QTEST_GUILESS_MAIN(TestFoodGuide)
#include "test_food_guide.moc"
