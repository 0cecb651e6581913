#include "diet_record.h"
#include "fixture_store.h"

#include "analysis/intake_analysis.h"
#include "common/text.h"
#include "store/error.h"
#include "store/schema.h"

#include <QRandomGenerator>
#include <QSet>
#include <QTest>

#include <bit>
#include <cmath>

using namespace analysistest;
using analysis::NutrientValues;
using store::schema::AppraisalRange;
using testsupport::FixtureStore;

Q_DECLARE_METATYPE(store::schema::AppraisalRange)

namespace {

const QString kRice = QStringLiteral("稻米（代表值）"); // 346 kcal, 7.9 g protein, 8 mg calcium per 100 g
const QString kTofu = QStringLiteral("豆腐（代表值）"); // vitamin A unknown (NULL)

// Doubles compared to the last bit (QCOMPARE on doubles is fuzzy).
bool sameBits(double a, double b) {
    return std::bit_cast<quint64>(a) == std::bit_cast<quint64>(b);
}
#define COMPARE_EXACT(actual, expected)                                                                      \
    do {                                                                                                     \
        const double a_ = (actual);                                                                          \
        const double e_ = (expected);                                                                        \
        QVERIFY2(sameBits(a_, e_), qPrintable(QStringLiteral("%1 is %2, expected %3")                        \
                                                  .arg(QLatin1String(#actual))                               \
                                                  .arg(a_, 0, 'g', 17)                                       \
                                                  .arg(e_, 0, 'g', 17)));                                    \
    } while (false)

// Entries written as "day|food|grams".
void writeRecord(store::Database& db, const QList<int>& days, const QStringList& entries) {
    for (int d : days)
        addDay(db, d);
    for (const QString& e : entries) {
        const QStringList parts = e.split(QLatin1Char('|'));
        addEntry(db, parts[0].toInt(), parts[1], parts[2].toDouble());
    }
}

// The sums read the long way: one lookup statement per entry, in the entries' order.
NutrientValues sumsByLookupPerEntry(store::Database& db) {
    NutrientValues sums{};
    store::Query entries(db);
    entries.setSql(QStringLiteral("select * from foodcheck"));
    entries.open();
    store::Query food(db);
    for (entries.first(); !entries.eof(); entries.next()) {
        const QString name = common::trimmed(entries.field(QStringLiteral("swname")).asString());
        const double grams = entries.field(QStringLiteral("zl")).asDouble();
        food.setSql(QStringList{
            QStringLiteral(
                "select energy,protein,fat,carbohydra,vita,vite,vitc,vitb1,vitb2,vitpp,ca,fe,zn,se from "
                "foodnurti "),
            QStringLiteral("where foodname=:lsfn;")});
        food.bind(QStringLiteral("lsfn"), name);
        food.open();
        for (int k = 0; k < store::schema::kNutrientCount; ++k) {
            const double v =
                food.eof()
                    ? 0.0
                    : food.field(QString::fromLatin1(store::schema::kNutrients[size_t(k)].field)).asDouble();
            sums[size_t(k)] += v * grams / 100;
        }
        food.close();
    }
    return sums;
}

// How many entries the long way finds no food for.
int missingByLookupPerEntry(store::Database& db) {
    int missing = 0;
    store::Query entries(db);
    entries.setSql(QStringLiteral("select swname from foodcheck"));
    entries.open();
    store::Query food(db);
    for (entries.first(); !entries.eof(); entries.next()) {
        food.setSql(QStringLiteral("select foodname from foodnurti where foodname=:lsfn"));
        food.bind(QStringLiteral("lsfn"),
                  common::trimmed(entries.field(QStringLiteral("swname")).asString()));
        food.open();
        missing += food.eof() ? 1 : 0;
    }
    return missing;
}

// The listed entries as "day|food|grams" (an empty day for NULL), and their count column.
QStringList uncountedRows(store::Database& db, int* countColumn = nullptr) {
    store::Query q(db);
    analysis::openUncounted(q);
    QStringList rows;
    for (q.first(); !q.eof(); q.next()) {
        rows << q.field(QStringLiteral("tsid")).asString() + QLatin1Char('|') +
                    q.field(QStringLiteral("swname")).asString() + QLatin1Char('|') +
                    q.field(QStringLiteral("zl")).asString();
        if (countColumn)
            *countColumn = int(q.field(QStringLiteral("n")).asInt());
    }
    return rows;
}

} // namespace

class TestIntakeAnalysis : public QObject {
    Q_OBJECT
private slots:
    void dailyMeanIsCutNotRounded_data();
    void dailyMeanIsCutNotRounded();
    void storedMeans_data();
    void storedMeans();
    void everyBlankAroundANameIsTrimmed();
    void comparisonWithReference_data();
    void comparisonWithReference();
    void zeroReferenceKeepsDifferenceAndPercent();
    void energySplit_data();
    void energySplit();
    void energySplitComesFromStoredMeans();
    void appraisals_data();
    void appraisals();
    void everyAppraisalOfANutrientIsReturned();
    void reportProjectByStage_data();
    void reportProjectByStage();
    void dayCount_data();
    void dayCount();
    void uncountedEntry_data();
    void uncountedEntry();
    void uncountedEntriesByDay();
    void noReferenceNoAppraisal();
    void noDaysWritesNothing();
    void comparisonFailureAloneKeepsTheRest();
    void failureLeavesPreviousAnalysisWhole_data();
    void failureLeavesPreviousAnalysisWhole();
    void sumsEqualLookupPerEntry_data();
    void sumsEqualLookupPerEntry();
};

void TestIntakeAnalysis::dailyMeanIsCutNotRounded_data() {
    QTest::addColumn<double>("sum");
    QTest::addColumn<int>("days");
    QTest::addColumn<double>("expected");
    QTest::newRow("150 g of 346 kcal in one day") << 519.0 << 1 << 519.0;
    QTest::newRow("3001.239 over two days is cut") << 3001.239 << 2 << 1500.61;
    QTest::newRow("0.999 keeps 0.99") << 0.999 << 1 << 0.99;
    QTest::newRow("123.456 keeps 123.45") << 123.456 << 1 << 123.45;
    QTest::newRow("noise below a hundredth adds nothing") << 519.0000000001 << 1 << 519.0;
    QTest::newRow("21.29 just below in binary stays") << 21.29 << 1 << 21.29;
    QTest::newRow("two days, gap in numbering") << 692.0 << 2 << 346.0;
    // The double quotient 100.02999999999950... would print as 100.030000000000; the
    // extended one is 100.029999999999499... and keeps 100.02.
    QTest::newRow("divided in extended precision") << 300.0899999999985 << 3 << 100.02;
    QTest::newRow("negative cut towards zero") << -123.456 << 1 << -123.45;
    QTest::newRow("nothing eaten") << 0.0 << 7 << 0.0;
}

void TestIntakeAnalysis::dailyMeanIsCutNotRounded() {
    QFETCH(double, sum);
    QFETCH(int, days);
    QFETCH(double, expected);
    COMPARE_EXACT(analysis::dailyMean(sum, days), expected);
}

void TestIntakeAnalysis::storedMeans_data() {
    QTest::addColumn<QList<int>>("days");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<int>("id");
    QTest::addColumn<double>("expected");
    const QString rice = QStringLiteral("|") + kRice + QStringLiteral("|");
    QTest::newRow("150 g of 346 kcal")
        << QList<int>{1} << QStringList{QStringLiteral("1") + rice + QStringLiteral("150")} << 1 << 519.0;
    QTest::newRow("two days summing to 3001.239 kcal")
        << QList<int>{1, 2} << QStringList{QStringLiteral("1|能量块|60"), QStringLiteral("2|能量块|40")} << 1
        << 1500.61;
    QTest::newRow("days 1 and 3 divide by 2")
        << QList<int>{1, 3}
        << QStringList{QStringLiteral("1") + rice + QStringLiteral("100"),
                       QStringLiteral("3") + rice + QStringLiteral("100")}
        << 1 << 346.0;
    QTest::newRow("same food twice on one day adds twice")
        << QList<int>{1}
        << QStringList{QStringLiteral("1") + rice + QStringLiteral("50"),
                       QStringLiteral("1") + rice + QStringLiteral("50")}
        << 1 << 346.0;
    QTest::newRow("unknown food adds nothing")
        << QList<int>{1}
        << QStringList{QStringLiteral("1|没有这种食物|300"),
                       QStringLiteral("1") + rice + QStringLiteral("100")}
        << 1 << 346.0;
    QTest::newRow("NULL value reads as 0")
        << QList<int>{1} << QStringList{QStringLiteral("1|") + kTofu + QStringLiteral("|100")} << 5 << 0.0;
    QTest::newRow("blanks around the name are trimmed")
        << QList<int>{1} << QStringList{QStringLiteral("1| \t") + kRice + QStringLiteral("\u3000 |100")} << 1
        << 346.0;
    QTest::newRow("entry of a deleted day still counts")
        << QList<int>{1}
        << QStringList{QStringLiteral("9") + rice + QStringLiteral("100"),
                       QStringLiteral("1") + rice + QStringLiteral("100")}
        << 1 << 692.0;
    QTest::newRow("calcium: 8 mg x 150 g")
        << QList<int>{1} << QStringList{QStringLiteral("1") + rice + QStringLiteral("150")} << 11 << 12.0;
    QTest::newRow("selenium 2.83 x 33 g is cut")
        << QList<int>{1} << QStringList{QStringLiteral("1") + rice + QStringLiteral("33")} << 14 << 0.93;
}

void TestIntakeAnalysis::storedMeans() {
    QFETCH(QList<int>, days);
    QFETCH(QStringList, entries);
    QFETCH(int, id);
    QFETCH(double, expected);
    FixtureStore fixture;
    auto db = fixture.open();
    // 3001.239 kcal per 100 g, eaten as 60 g and 40 g: 1800.7434 + 1200.4956.
    addFood(*db, QStringLiteral("能量块"), {{QStringLiteral("energy"), 3001.239}});
    writeRecord(*db, days, entries);

    const analysis::IntakeAnalysis result = analysis::analyseIntake(*db);
    QVERIFY(!result.noDays);
    QCOMPARE(result.days, days.size());
    COMPARE_EXACT(analysisField(*db, QStringLiteral("srl"), id), expected);
    COMPARE_EXACT(result.stored.means[size_t(id - 1)], expected);
}

void TestIntakeAnalysis::everyBlankAroundANameIsTrimmed() {
    FixtureStore fixture;
    auto db = fixture.open();
    store::Transaction writing(*db);
    addDay(*db, 1);
    int entries = 0;
    for (char32_t c = 1; c < 0x10000; ++c) {
        if ((c >= 0xD800 && c <= 0xDFFF) || !QChar(c).isSpace())
            continue;
        addEntry(*db, 1, QString(QChar(c)) + kRice, 1);
        addEntry(*db, 1, kRice + QChar(c), 1);
        entries += 2;
    }
    // A character that is no blank stays part of the name.
    addEntry(*db, 1, QStringLiteral("\u3001") + kRice, 1);
    addEntry(*db, 1, kRice + QStringLiteral("\u00B7"), 1);
    writing.commit();
    QVERIFY(entries > 20);
    COMPARE_EXACT(analysis::sumEntries(*db)[0], sumsByLookupPerEntry(*db)[0]);
    QCOMPARE(analysis::sumEntries(*db)[0], 3.46 * entries);
}

void TestIntakeAnalysis::comparisonWithReference_data() {
    QTest::addColumn<double>("grams");
    QTest::addColumn<double>("ckl");
    QTest::addColumn<double>("cz");
    QTest::addColumn<double>("dris");
    QTest::newRow("519 against 2100") << 150.0 << 2100.0 << -1581.0 << 24.71;
    QTest::newRow("above the reference") << 700.0 << 2000.0 << 422.0 << 121.1;
    QTest::newRow("rounded by the store") << 100.0 << 3000.0 << -2654.0 << 11.53; // 11.5333…
    QTest::newRow("exactly the reference") << 100.0 << 346.0 << 0.0 << 100.0;
}

void TestIntakeAnalysis::comparisonWithReference() {
    QFETCH(double, grams);
    QFETCH(double, ckl);
    QFETCH(double, cz);
    QFETCH(double, dris);
    FixtureStore fixture;
    auto db = fixture.open();
    writeRecord(*db, {1}, {QStringLiteral("1|") + kRice + QLatin1Char('|') + QString::number(grams)});
    setReference(*db, 1, ckl);
    const analysis::IntakeAnalysis result = analysis::analyseIntake(*db);
    QVERIFY(!result.stored.comparisonFailed);
    COMPARE_EXACT(analysisField(*db, QStringLiteral("cz"), 1), cz);
    COMPARE_EXACT(analysisField(*db, QStringLiteral("dris"), 1), dris);
}

void TestIntakeAnalysis::zeroReferenceKeepsDifferenceAndPercent() {
    FixtureStore fixture;
    auto db = fixture.open();
    writeRecord(*db, {1}, {QStringLiteral("1|") + kRice + QStringLiteral("|100")});
    setAllReferences(*db, 100);
    setReference(*db, 3, 0);
    setReference(*db, 4, 0);
    run(*db, QStringLiteral("update lsyysfx set cz=-7.5, dris=12.25 where id in (3,4)"));

    analysis::analyseIntake(*db);
    for (int id : {3, 4}) {
        COMPARE_EXACT(analysisField(*db, QStringLiteral("cz"), id), -7.5);
        COMPARE_EXACT(analysisField(*db, QStringLiteral("dris"), id), 12.25);
    }
    COMPARE_EXACT(analysisField(*db, QStringLiteral("srl"), 3), 0.9);  // fat of 100 g rice
    COMPARE_EXACT(analysisField(*db, QStringLiteral("srl"), 4), 77.2); // its carbohydrate
    // The other rows are compared.
    COMPARE_EXACT(analysisField(*db, QStringLiteral("cz"), 2), -92.1);
    COMPARE_EXACT(analysisField(*db, QStringLiteral("dris"), 2), 7.9);
}

void TestIntakeAnalysis::energySplit_data() {
    QTest::addColumn<double>("protein");
    QTest::addColumn<double>("fat");
    QTest::addColumn<double>("carbohydrate");
    QTest::addColumn<double>("proteinShare");
    QTest::addColumn<double>("fatShare");
    QTest::addColumn<double>("carbohydrateShare");
    QTest::newRow("60/50/300 g, T = 1890") << 60.0 << 50.0 << 300.0 << 12.69 << 23.8 << 63.49;
    QTest::newRow("all zero, no division by zero") << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0;
    QTest::newRow("only fat") << 0.0 << 10.0 << 0.0 << 0.0 << 100.0 << 0.0;
    QTest::newRow("shares are cut") << 1.0 << 1.0 << 1.0 << 23.52 << 52.94 << 23.52; // 23.529…, 52.941…
}

void TestIntakeAnalysis::energySplit() {
    QFETCH(double, protein);
    QFETCH(double, fat);
    QFETCH(double, carbohydrate);
    QFETCH(double, proteinShare);
    QFETCH(double, fatShare);
    QFETCH(double, carbohydrateShare);
    const analysis::EnergySplit split = analysis::energySplit(protein, fat, carbohydrate);
    COMPARE_EXACT(split.protein, proteinShare);
    COMPARE_EXACT(split.fat, fatShare);
    COMPARE_EXACT(split.carbohydrate, carbohydrateShare);
}

void TestIntakeAnalysis::energySplitComesFromStoredMeans() {
    FixtureStore fixture;
    auto db = fixture.open();
    // Protein 60.009 g a day is stored as 60.00; the split from 60.009 would give 12.70.
    addFood(*db, QStringLiteral("三样"),
            {{QStringLiteral("protein"), 60.009},
             {QStringLiteral("fat"), 50.0},
             {QStringLiteral("carbohydra"), 300.0}});
    writeRecord(*db, {1}, {QStringLiteral("1|三样|100")});
    analysis::analyseIntake(*db);
    COMPARE_EXACT(analysisField(*db, QStringLiteral("srl"), 2), 60.0);
    COMPARE_EXACT(share(*db, 1), 12.69);
    COMPARE_EXACT(share(*db, 2), 23.8);
    COMPARE_EXACT(share(*db, 3), 63.49);
}

void TestIntakeAnalysis::appraisals_data() {
    QTest::addColumn<int>("id");
    QTest::addColumn<QVariant>("dris");
    QTest::addColumn<AppraisalRange>("range");
    QTest::addColumn<QVariant>("ckl");
    QTest::addColumn<bool>("appraised");
    const QVariant ref(2100.0);
    QTest::newRow("89.99 is below 90") << 1 << QVariant(89.99) << AppraisalRange::Below90 << ref << true;
    QTest::newRow("exactly 90 gets none") << 1 << QVariant(90.0) << AppraisalRange::Below90 << ref << false;
    QTest::newRow("89.99 is not above 110")
        << 1 << QVariant(89.99) << AppraisalRange::Above110 << ref << false;
    QTest::newRow("exactly 110 gets none")
        << 7 << QVariant(110.0) << AppraisalRange::Above110 << ref << false;
    QTest::newRow("110.01 is above 110") << 7 << QVariant(110.01) << AppraisalRange::Above110 << ref << true;
    QTest::newRow("110.01 is not below 90")
        << 7 << QVariant(110.01) << AppraisalRange::Below90 << ref << false;
    QTest::newRow("never compared (NULL) gets none")
        << 3 << QVariant() << AppraisalRange::Below90 << ref << false;
    // No reference: whatever dris a row holds (0 as delivered, or one left from an earlier
    // reference), it says nothing about this intake.
    QTest::newRow("ckl 0, dris 0 as delivered")
        << 2 << QVariant(0.0) << AppraisalRange::Below90 << QVariant(0.0) << false;
    QTest::newRow("ckl 0, an old dris below 90")
        << 12 << QVariant(45.5) << AppraisalRange::Below90 << QVariant(0.0) << false;
    QTest::newRow("ckl 0, an old dris above 110")
        << 12 << QVariant(145.5) << AppraisalRange::Above110 << QVariant(0.0) << false;
    QTest::newRow("ckl NULL") << 5 << QVariant(10.0) << AppraisalRange::Below90 << QVariant() << false;
    QTest::newRow("a tiny reference still counts")
        << 14 << QVariant(10.0) << AppraisalRange::Below90 << QVariant(0.01) << true;
}

void TestIntakeAnalysis::appraisals() {
    QFETCH(int, id);
    QFETCH(QVariant, dris);
    QFETCH(AppraisalRange, range);
    QFETCH(QVariant, ckl);
    QFETCH(bool, appraised);
    FixtureStore fixture;
    auto db = fixture.open();
    run(*db, QStringLiteral("update lsyysfx set dris=100, ckl=100"));
    run(*db, QStringLiteral("update lsyysfx set dris=:d, ckl=:c where id=:i"),
        {{QStringLiteral("d"), dris}, {QStringLiteral("c"), ckl}, {QStringLiteral("i"), id}});

    store::Query q(*db);
    analysis::openAppraisals(q, range);
    QCOMPARE(q.rows().columns(), (QStringList{QStringLiteral("content"), QStringLiteral("rg_name"),
                                              QStringLiteral("appraise"), QStringLiteral("ulmark")}));
    if (!appraised) {
        QCOMPARE(q.recordCount(), 0);
        return;
    }
    QCOMPARE(q.recordCount(), 1);
    const QString expected =
        value(*db, QStringLiteral("select appraise from app_pj where z_id=:i and range=:r"),
              {{QStringLiteral("i"), id}, {QStringLiteral("r"), store::schema::storedText(range)}})
            .asString();
    QVERIFY(!expected.isEmpty());
    QCOMPARE(q.field(QStringLiteral("appraise")).asString(), expected);
}

void TestIntakeAnalysis::everyAppraisalOfANutrientIsReturned() {
    FixtureStore fixture;
    auto db = fixture.open();
    run(*db, QStringLiteral("update lsyysfx set dris=100, ckl=100"));
    run(*db, QStringLiteral("update lsyysfx set dris=50 where id in (2, 12)"));
    run(*db, QStringLiteral("insert into app_pj (z_id, range, content, rg_name, appraise) "
                            "values (2, '<90', '蛋白质', '摄入不足', '第二条')"));
    store::Query q(*db);
    analysis::openAppraisals(q, AppraisalRange::Below90);
    QStringList contents;
    for (q.first(); !q.eof(); q.next())
        contents << q.field(QStringLiteral("content")).asString() + QLatin1Char('/') +
                        q.field(QStringLiteral("appraise")).asString().left(3);
    QCOMPARE(contents.size(), 3);
    QVERIFY(contents[0].startsWith(QStringLiteral("蛋白质/")));
    QCOMPARE(contents[1], QStringLiteral("蛋白质/第二条"));
    QVERIFY(contents[2].startsWith(QStringLiteral("铁/")));
}

void TestIntakeAnalysis::reportProjectByStage_data() {
    QTest::addColumn<QString>("stage");
    QTest::addColumn<QString>("project");
    QTest::newRow("育龄") << QStringLiteral("育龄") << QStringLiteral("yyfx.rav");
    QTest::newRow("孕妇") << QStringLiteral("孕妇") << QStringLiteral("yyfx_yf.rav");
    QTest::newRow("乳母") << QStringLiteral("乳母") << QStringLiteral("yyfx_rm.rav");
    QTest::newRow("NULL") << QString() << QStringLiteral("yyfx_rm.rav");
    QTest::newRow("any other value") << QStringLiteral("其他") << QStringLiteral("yyfx_rm.rav");
}

void TestIntakeAnalysis::reportProjectByStage() {
    QFETCH(QString, stage);
    QFETCH(QString, project);
    QCOMPARE(analysis::reportProjectFor(stage), project);
}

void TestIntakeAnalysis::dayCount_data() {
    QTest::addColumn<QList<int>>("added");
    QTest::addColumn<QList<int>>("deleted");
    QTest::addColumn<int>("count");
    QTest::newRow("no days") << QList<int>{} << QList<int>{} << 0;
    QTest::newRow("one day") << QList<int>{1} << QList<int>{} << 1;
    QTest::newRow("day 2 of 3 deleted") << QList<int>{1, 2, 3} << QList<int>{2} << 2;
    QTest::newRow("last day deleted") << QList<int>{1, 2, 3} << QList<int>{3} << 2;
}

void TestIntakeAnalysis::dayCount() {
    QFETCH(QList<int>, added);
    QFETCH(QList<int>, deleted);
    QFETCH(int, count);
    FixtureStore fixture;
    auto db = fixture.open();
    for (int d : added)
        addDay(*db, d);
    for (int d : deleted)
        run(*db, QStringLiteral("delete from ts where tsid=:d"), {{QStringLiteral("d"), d}});
    QCOMPARE(analysis::countDays(*db), count);
}

void TestIntakeAnalysis::uncountedEntry_data() {
    QTest::addColumn<QVariant>("name");
    QTest::addColumn<bool>("counted");
    QTest::newRow("a food of the table") << QVariant(kTofu) << true;
    QTest::newRow("blanks around it are trimmed")
        << QVariant(QStringLiteral(" \t") + kTofu + QStringLiteral("  ")) << true;
    QTest::newRow("ideographic space") << QVariant(QStringLiteral("\u3000") + kTofu) << true;
    QTest::newRow("no-break and em spaces")
        << QVariant(QStringLiteral("\u00A0") + kTofu + QStringLiteral("\u2003")) << true;
    QTest::newRow("a food that is not there") << QVariant(QStringLiteral("xyz")) << false;
    QTest::newRow("a blank inside the name") << QVariant(QStringLiteral("豆腐 （代表值）")) << false;
    QTest::newRow("an empty name") << QVariant(QString(QLatin1String(""))) << false;
    QTest::newRow("no name at all (NULL)") << QVariant() << false;
}

void TestIntakeAnalysis::uncountedEntry() {
    QFETCH(QVariant, name);
    QFETCH(bool, counted);
    FixtureStore fixture;
    auto db = fixture.open();
    writeRecord(*db, {1}, {QStringLiteral("1|") + kRice + QStringLiteral("|150")});
    run(*db, QStringLiteral("insert into foodcheck (tc, swname, zl) values (1, :n, 80)"),
        {{QStringLiteral("n"), name}});

    const analysis::IntakeAnalysis result = analysis::analyseIntake(*db);
    QCOMPARE(result.uncounted, counted ? 0 : 1);
    QCOMPARE(result.uncounted, missingByLookupPerEntry(*db));
    // The list holds exactly the entries the sums could not count.
    const QStringList listed = uncountedRows(*db);
    if (counted)
        QCOMPARE(listed, QStringList());
    else
        QCOMPARE(listed, QStringList{QStringLiteral("1|") + name.toString() + QStringLiteral("|80")});
}

void TestIntakeAnalysis::uncountedEntriesByDay() {
    FixtureStore fixture;
    auto db = fixture.open();
    writeRecord(*db, {1, 2, 3},
                {QStringLiteral("3|改了名的米饭|200"), QStringLiteral("1|") + kRice + QStringLiteral("|150"),
                 QStringLiteral("2|苹果（代表值）|120"), QStringLiteral("1|xyz|35.5"),
                 QStringLiteral("9|旧记录里的食物|60"), QStringLiteral("2|") + kTofu + QStringLiteral("|100"),
                 QStringLiteral("1|xyz|10")});
    // A food deleted after it was recorded.
    run(*db, QStringLiteral("delete from Foodnurti where foodname='苹果（代表值）'"));

    const analysis::IntakeAnalysis result = analysis::analyseIntake(*db);
    QCOMPARE(result.uncounted, 5);
    int n = 0;
    // By day, in stored order within a day; an entry whose day is gone last, without a day.
    QCOMPARE(uncountedRows(*db, &n),
             (QStringList{QStringLiteral("1|xyz|35.5"), QStringLiteral("1|xyz|10"),
                          QStringLiteral("2|苹果（代表值）|120"), QStringLiteral("3|改了名的米饭|200"),
                          QStringLiteral("|旧记录里的食物|60")}));
    QCOMPARE(n, 5);
    // They added nothing: the means are those of the counted entries alone, over 3 days.
    const double tofu = value(*db, QStringLiteral("select energy from Foodnurti where foodname=:n"),
                              {{QStringLiteral("n"), kTofu}})
                            .asDouble();
    COMPARE_EXACT(analysisField(*db, QStringLiteral("srl"), 1), analysis::dailyMean(519.0 + tofu, 3));

    // Nothing to list: no rows at all.
    run(*db, QStringLiteral("delete from foodcheck where swname<>:r"), {{QStringLiteral("r"), kRice}});
    QCOMPARE(analysis::analyseIntake(*db).uncounted, 0);
    QCOMPARE(uncountedRows(*db), QStringList());
}

void TestIntakeAnalysis::noReferenceNoAppraisal() {
    // As delivered, before any profile is saved: only fat and carbohydrate have a reference.
    FixtureStore fixture;
    auto db = fixture.open();
    writeRecord(*db, {1}, {QStringLiteral("1|") + kRice + QStringLiteral("|150")});
    analysis::analyseIntake(*db);

    for (const AppraisalRange range : {AppraisalRange::Below90, AppraisalRange::Above110}) {
        store::Query q(*db);
        analysis::openAppraisals(q, range);
        QStringList contents;
        for (q.first(); !q.eof(); q.next())
            contents << q.field(QStringLiteral("content")).asString();
        // Fat 1.35 g of 58.33 and carbohydrate 115.8 g of 315; none of the other twelve.
        if (range == AppraisalRange::Below90)
            QCOMPARE(contents, (QStringList{QStringLiteral("脂肪"), QStringLiteral("碳水化物")}));
        else
            QCOMPARE(contents, QStringList());
    }
}

void TestIntakeAnalysis::noDaysWritesNothing() {
    FixtureStore fixture;
    auto db = fixture.open();
    addEntry(*db, 1, kRice, 150); // its day is gone
    run(*db, QStringLiteral("update lsyysfx set srl=11, cz=22, dris=33"));
    run(*db, QStringLiteral("update sdrn set value1=44"));
    const QString before = analysisSnapshot(*db);

    const analysis::IntakeAnalysis result = analysis::analyseIntake(*db);
    QVERIFY(result.noDays);
    QCOMPARE(analysisSnapshot(*db), before);
    QVERIFY_THROWS_EXCEPTION(store::Error, analysis::storeAnalysis(*db, result.sums, 0));
    QCOMPARE(analysisSnapshot(*db), before);
}

void TestIntakeAnalysis::comparisonFailureAloneKeepsTheRest() {
    FixtureStore fixture;
    auto db = fixture.open();
    writeRecord(*db, {1}, {QStringLiteral("1|") + kRice + QStringLiteral("|150")});
    setReference(*db, 1, 2100);
    run(*db, QStringLiteral("update lsyysfx set cz=-1, dris=-2"));
    run(*db, QStringLiteral("create trigger refuse_cz before update of cz on lsyysfx "
                            "begin select raise(abort, 'cz refused'); end"));

    const analysis::IntakeAnalysis result = analysis::analyseIntake(*db);
    QVERIFY(result.stored.comparisonFailed);
    QVERIFY(result.stored.comparisonError.contains(QStringLiteral("cz refused")));
    COMPARE_EXACT(analysisField(*db, QStringLiteral("srl"), 1), 519.0);
    COMPARE_EXACT(analysisField(*db, QStringLiteral("cz"), 1), -1.0);
    COMPARE_EXACT(analysisField(*db, QStringLiteral("dris"), 1), -2.0);
    // The split still follows: protein 11.85, fat 1.35, carbohydrate 115.8 a day.
    const analysis::EnergySplit split = analysis::energySplit(11.85, 1.35, 115.8);
    COMPARE_EXACT(share(*db, 1), split.protein);
    COMPARE_EXACT(share(*db, 3), split.carbohydrate);
    QVERIFY(share(*db, 3) > 80);
    QVERIFY(!db->inTransaction());
}

void TestIntakeAnalysis::failureLeavesPreviousAnalysisWhole_data() {
    QTest::addColumn<QString>("trigger");
    QTest::newRow("a mean cannot be written") << QStringLiteral(
        "before update of srl on lsyysfx when new.id = 14 begin select raise(abort, 'no'); end");
    QTest::newRow("the comparison takes the transaction with it")
        << QStringLiteral("before update of cz on lsyysfx begin select raise(rollback, 'no'); end");
    QTest::newRow("the split cannot be written")
        << QStringLiteral("before update on sdrn when new.id = 3 begin select raise(abort, 'no'); end");
}

void TestIntakeAnalysis::failureLeavesPreviousAnalysisWhole() {
    QFETCH(QString, trigger);
    FixtureStore fixture;
    auto db = fixture.open();
    writeRecord(*db, {1}, {QStringLiteral("1|") + kRice + QStringLiteral("|150")});
    setAllReferences(*db, 100);
    run(*db, QStringLiteral("update lsyysfx set srl=11, cz=22, dris=33"));
    run(*db, QStringLiteral("update sdrn set value1=44"));
    run(*db, QStringLiteral("create trigger refuse ") + trigger);
    const QString before = analysisSnapshot(*db);

    QVERIFY_THROWS_EXCEPTION(store::Error, analysis::analyseIntake(*db));
    QCOMPARE(analysisSnapshot(*db), before);
    QVERIFY(!db->inTransaction());
    // The connection is usable afterwards.
    run(*db, QStringLiteral("drop trigger refuse"));
    analysis::analyseIntake(*db);
    COMPARE_EXACT(analysisField(*db, QStringLiteral("srl"), 1), 519.0);
}

void TestIntakeAnalysis::sumsEqualLookupPerEntry_data() {
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("entries");
    // Many entries read the whole food table in one pass; a few (here 7 against some 30
    // foods) look each name up: both must give the same bits.
    QTest::newRow("seed 1") << 1u << 400;
    QTest::newRow("seed 20261216") << 20261216u << 400;
    QTest::newRow("seed 7") << 7u << 400;
    QTest::newRow("seed 3, a few entries") << 3u << 7;
    QTest::newRow("seed 11, a few entries") << 11u << 7;
}

void TestIntakeAnalysis::sumsEqualLookupPerEntry() {
    QFETCH(quint32, seed);
    QFETCH(int, entries);
    QRandomGenerator random(seed);
    FixtureStore fixture;
    auto db = fixture.open();
    store::Transaction writing(*db); // one write of the whole record

    // Foods with awkward values: fractions that do not add up exactly in binary, NULLs,
    // and a name stored twice with different values.
    QStringList names;
    for (int i = 0; i < 25; ++i) {
        const QString name = QStringLiteral("随机食物%1").arg(i);
        QVariantMap values;
        for (const auto& n : store::schema::kNutrients) {
            if (random.bounded(6) == 0)
                continue; // unknown: NULL
            values.insert(QString::fromLatin1(n.field),
                          random.bounded(100000) / 1000.0 + random.generateDouble() / 7);
        }
        addFood(*db, name, values);
        names << name;
    }
    addFood(*db, names[3], {{QStringLiteral("energy"), 999.0}, {QStringLiteral("protein"), 99.0}});
    names << kRice << kTofu << QStringLiteral("不在表中");

    QList<int> days;
    for (int d = 1; d <= 40; ++d) {
        if (random.bounded(4) != 0) {
            addDay(*db, d);
            days << d;
        }
    }
    const QStringList blanks{QString(), QStringLiteral(" "), QStringLiteral("\t"), QStringLiteral("\u3000"),
                             QStringLiteral("  ")};
    QSet<int> eaten; // recorded days with an entry: the divisor of the means
    for (int i = 0; i < entries; ++i) {
        const QString name = blanks[int(random.bounded(5))] + names[int(random.bounded(names.size()))] +
                             blanks[int(random.bounded(5))];
        QVariant grams =
            random.bounded(8000) / 10.0 + (random.bounded(3) == 0 ? random.generateDouble() : 0.0);
        if (random.bounded(50) == 0)
            grams = QVariant(); // NULL weight reads as 0
        const int day = int(random.bounded(45));
        addEntry(*db, day, name, grams);
        if (days.contains(day))
            eaten.insert(day);
    }
    for (int id = 1; id <= store::schema::kNutrientCount; ++id)
        setReference(*db, id,
                     random.bounded(3) == 0 ? 0.0 : random.bounded(1, 3000) + random.bounded(100) / 100.0);
    writing.commit();

    const NutrientValues expected = sumsByLookupPerEntry(*db);
    int uncounted = -1;
    const NutrientValues sums = analysis::sumEntries(*db, &uncounted);
    for (int k = 0; k < store::schema::kNutrientCount; ++k)
        COMPARE_EXACT(sums[size_t(k)], expected[size_t(k)]);
    // The entries without a food, blanks and all, are the ones listed for the report.
    QCOMPARE(uncounted, missingByLookupPerEntry(*db));
    QVERIFY(entries < 100 || uncounted > 0);
    QCOMPARE(uncountedRows(*db).size(), uncounted);

    analysis::analyseIntake(*db);
    for (int id = 1; id <= store::schema::kNutrientCount; ++id) {
        const double srl = analysisField(*db, QStringLiteral("srl"), id);
        COMPARE_EXACT(srl, analysis::dailyMean(expected[size_t(id - 1)], int(eaten.size())));
        const double ckl = analysisField(*db, QStringLiteral("ckl"), id);
        if (ckl == 0)
            continue;
        // The store's rounding, asked on its own.
        const QVariantMap p{{QStringLiteral("s"), srl}, {QStringLiteral("c"), ckl}};
        COMPARE_EXACT(analysisField(*db, QStringLiteral("cz"), id),
                      value(*db, QStringLiteral("select round(:s-:c,2)"), p).asDouble());
        COMPARE_EXACT(analysisField(*db, QStringLiteral("dris"), id),
                      value(*db, QStringLiteral("select round(:s/:c*100,2)"), p).asDouble());
    }
    const analysis::EnergySplit split = analysis::energySplit(analysisField(*db, QStringLiteral("srl"), 2),
                                                              analysisField(*db, QStringLiteral("srl"), 3),
                                                              analysisField(*db, QStringLiteral("srl"), 4));
    COMPARE_EXACT(share(*db, 1), split.protein);
    COMPARE_EXACT(share(*db, 2), split.fat);
    COMPARE_EXACT(share(*db, 3), split.carbohydrate);
}

QTEST_GUILESS_MAIN(TestIntakeAnalysis)
#include "test_intake_analysis.moc"
