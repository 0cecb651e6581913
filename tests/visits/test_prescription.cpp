// The prescription's figures: the weekly gain to aim for, the meal shares, the guide's
// amounts for her stage and a sample day from a menu sheet.
#include "visits/prescription.h"

#include <QTest>

using namespace visits;
namespace wg = profile::weightgain;

namespace {

// A class whose band is easy to follow by hand: 0–2 kg by the end of week 13 (day 91),
// then straight to 8–14 kg at day 280.
wg::GainClassRow normalRow() {
    wg::GainClassRow row;
    row.name = QStringLiteral("正常体重");
    row.totalLowG = 8000;
    row.totalHighG = 14000;
    row.earlyWeeks = 13;
    row.earlyLowG = 0;
    row.earlyHighG = 2000;
    return row;
}

} // namespace

// Qt Test pairs the slots by name: a slot ending in _data fills a table, and the slot without that
// ending runs once per row of it. Renaming one of a pair without the other leaves the checks
// without their rows.
class TestPrescription : public QObject {
    Q_OBJECT
private slots:
    void gainAimReachesTheBand_data();
    void gainAimReachesTheBand();
    void gainAimText();
    void mealShares();
    void mealSplitRefusesBadShares_data();
    void mealSplitRefusesBadShares();
    void guideAmountsOfHerStage_data();
    void guideAmountsOfHerStage();
    void sampleDayFromAMenu();
};

void TestPrescription::gainAimReachesTheBand_data() {
    QTest::addColumn<int>("day");
    QTest::addColumn<qint64>("gainG");
    QTest::addColumn<int>("target");
    QTest::addColumn<qint64>("low");
    QTest::addColumn<qint64>("high");
    // The expected figures are whole grams a week, rounded to the nearest and not cut off: from
    // 9000 g with nine weeks left, (14000 − 9000) / 9 = 555.6 gives 556, and over 27 weeks 14000 /
    // 27 = 518.5 gives 519.
    QTest::addColumn<bool>("over");
    // Day 280 (term): 8–14 kg. From 5 kg on day 217 (nine weeks before): 3/9 and 9/9 kg a week.
    QTest::newRow("nine weeks to term") << 217 << qint64(5000) << 280 << qint64(333) << qint64(1000) << false;
    // From the band's own lower edge there is no gain needed to stay at the lower edge.
    QTest::newRow("above the lower edge") << 217 << qint64(9000) << 280 << qint64(0) << qint64(556) << false;
    // A gain of 15000 g is past the top of 14000 g, so both differences are negative. They are
    // expected as 0, and the flag is what tells this case from a band already reached.
    QTest::newRow("already over the top") << 217 << qint64(15000) << 280 << qint64(0) << qint64(0) << true;
    // Day 91 to day 280, 27 weeks, from 0 kg: 8/27 and 14/27 kg a week.
    QTest::newRow("from the early week") << 91 << qint64(0) << 280 << qint64(296) << qint64(519) << false;
}

void TestPrescription::gainAimReachesTheBand() {
    QFETCH(int, day);
    QFETCH(qint64, gainG);
    QFETCH(int, target);
    QFETCH(qint64, low);
    QFETCH(qint64, high);
    QFETCH(bool, over);
    const auto aim = gainAim(normalRow(), day, gainG, target);
    QVERIFY(aim);
    QCOMPARE(aim->lowGPerWeek, low);
    QCOMPARE(aim->highGPerWeek, high);
    QCOMPARE(aim->over, over);
    // A target on the day itself leaves no weeks to spread the gain over, so no aim may come back
    // at all, rather than one with zero figures. Each row checks this with its own day.
    QVERIFY(!gainAim(normalRow(), day, gainG, day));
}

void TestPrescription::gainAimText() {
    // The namespace has to be written out: inside this slot the plain name finds the slot itself,
    // which hides the free function. Grams become kilograms with two decimals, so 333 shows as
    // 0.33 and 1000 as 1.00.
    QCOMPARE(visits::gainAimText({333, 1000, false}, QDate(2027, 3, 1)),
             QStringLiteral("每周增重 0.33–1.00 kg（至 2027-03-01 下次随访）"));
    // With the flag set, the text must say that the gain is above the band. An invalid date is
    // passed here, so this wording has to come out without a next visit.
    QVERIFY(visits::gainAimText({0, 0, true}, QDate()).contains(QStringLiteral("高于")));
}

void TestPrescription::mealShares() {
    const QList<MealShareLine> general = visits::mealShares(false);
    // The size is compared before the list is indexed. A failed QCOMPARE leaves the slot, so a
    // short list ends as a reported failure and not as a read past its end.
    QCOMPARE(general.size(), 3);
    QCOMPARE(general[0].meal, QStringLiteral("早餐"));
    QCOMPARE(general[0].share, QStringLiteral("25–30 %"));
    // The flag picks the split for high blood glucose, with six meals instead of three. The
    // morning snack then sits at index 1, so an index of the general list can't be carried over to
    // this one.
    const QList<MealShareLine> gdm = visits::mealShares(true);
    QCOMPARE(gdm.size(), 6);
    QCOMPARE(gdm[1].meal, QStringLiteral("早加餐"));
    QCOMPARE(gdm[1].share, QStringLiteral("5–10 %"));
    QCOMPARE(gdm[2].share, QStringLiteral("30 %"));
    // The source goes onto the page she takes home: it names both guides, and the columns in
    // words, never by the file's keys.
    const QString source = visits::mealShareSource();
    QVERIFY2(source.contains(QStringLiteral("中国居民膳食指南（2022）")), qPrintable(source));
    QVERIFY2(source.contains(QStringLiteral("妊娠期高血糖诊治指南（2022）")), qPrintable(source));
    // The second and third words are both parts of one column key, hyperglycaemia_in_pregnancy, so
    // a key that was only partly replaced by words is caught too.
    for (const char* key : {"general", "hyperglycaemia", "pregnancy"})
        QVERIFY2(!source.contains(QLatin1String(key)), qPrintable(source));
}

void TestPrescription::mealSplitRefusesBadShares_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("reads");
    // The cells are parted by tabs, and each row below adds its own meal line to this header. A
    // refused row therefore differs from a good text in one respect.
    const QString header = QStringLiteral("meal\tgeneral\thyperglycaemia_in_pregnancy\n");
    QTest::newRow("good") << header + QStringLiteral("早餐\t25-30\t10-15\n") << true;
    // A lone dash is a valid cell, unlike the percent sign in the next row: a meal may have a
    // share in one column and none in the other.
    QTest::newRow("dash") << header + QStringLiteral("早加餐\t-\t5-10\n") << true;
    QTest::newRow("percent sign") << header + QStringLiteral("早餐\t25%\t10\n") << false;
    QTest::newRow("two cells") << header + QStringLiteral("早餐\t25\n") << false;
    // The three cells would read well below a header, so what has to be refused is the missing
    // first line.
    QTest::newRow("no header") << QStringLiteral("早餐\t25\t10\n") << false;
    QTest::newRow("no meals") << header << false;
}

void TestPrescription::mealSplitRefusesBadShares() {
    QFETCH(QString, text);
    QFETCH(bool, reads);
    QString error;
    QCOMPARE(bool(parseMealSplit(text, &error)), reads);
    // The message and the result must agree both ways: a refusal fills the message, and a text
    // that reads leaves it empty.
    QCOMPARE(error.isEmpty(), reads);
}

void TestPrescription::guideAmountsOfHerStage_data() {
    QTest::addColumn<QString>("stage");
    QTest::addColumn<QString>("period");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("grains");
    QTest::addColumn<QString>("milk");
    QTest::newRow("育龄") << "育龄"
                          << ""
                          << "备孕/孕早期"
                          << "200–250"
                          << "≥ 300";
    // The stage alone doesn't settle the column for a pregnant woman. The period does: grains are
    // 200–250 for 中期 and 225–275 for 晚期.
    QTest::newRow("孕中期") << "孕妇"
                            << "中期"
                            << "孕中期"
                            << "200–250"
                            << "300–500";
    QTest::newRow("孕晚期") << "孕妇"
                            << "晚期"
                            << "孕晚期"
                            << "225–275"
                            << "300–500";
    QTest::newRow("乳母") << "乳母"
                          << ""
                          << "哺乳期"
                          << "225–275"
                          << "300–500";
    // An empty title stands for a stage without a column in the guide; the test then expects no
    // amounts.
    QTest::newRow("none") << ""
                          << ""
                          << ""
                          << ""
                          << "";
}

void TestPrescription::guideAmountsOfHerStage() {
    QFETCH(QString, stage);
    QFETCH(QString, period);
    QFETCH(QString, title);
    QFETCH(QString, grains);
    QFETCH(QString, milk);
    QCOMPARE(guideColumnTitle(stage, period), title);
    const QList<GuideAmountLine> lines = guideAmounts(stage, period);
    if (title.isEmpty()) {
        QVERIFY(lines.isEmpty());
        return;
    }
    // The lines are looked up by name, so their order in the guide is free to change. Should a
    // name occur twice, the later amount replaces the earlier one.
    QHash<QString, QString> by;
    for (const GuideAmountLine& l : lines)
        by.insert(l.name, l.amount);
    QCOMPARE(by.value(QStringLiteral("谷类")), grains);
    QCOMPARE(by.value(QStringLiteral("奶")), milk);
    // The salt limit is written here and not in the table because it is the same for the four
    // stages that have a column. A missing name gives an empty string, which fails the comparison.
    QCOMPARE(by.value(QStringLiteral("盐")), QStringLiteral("≤ 5"));
    QVERIFY(by.contains(QStringLiteral("水(ml)")));
}

void TestPrescription::sampleDayFromAMenu() {
    // A bracketed line opens a meal, 菜 starts a dish, and the indented lines below it are foods
    // with their grams. The section 【空】 has no dish and stands between two that do, so dropping it
    // must not disturb its neighbours.
    const QByteArray text = "标题 测试食谱\n阶段 孕中期\n【早餐】\n菜 牛奶\n  纯牛奶（代表值，全脂）  250\n"
                            "菜 芹菜拌豆干\n  芹菜茎  80\n  豆腐干（代表值）  25\n【空】\n【午餐】\n菜 "
                            "米饭\n  粳米（标一）  100\n";
    const sheets::Sheet sheet = sheets::parseSheet(text, QStringLiteral("test.txt"));
    const QList<SampleMeal> day = sampleDay(sheet);
    QCOMPARE(day.size(), 2); // the empty section is left out
    QCOMPARE(day[0].meal, QStringLiteral("早餐"));
    // Two separators are at work: ； parts the dishes and ， parts the foods inside one dish's
    // brackets. Some food names carry brackets of their own, and these are kept.
    QCOMPARE(day[0].dishes,
             QStringLiteral(
                 "牛奶（纯牛奶（代表值，全脂） 250 g）；芹菜拌豆干（芹菜茎 80 g，豆腐干（代表值） 25 g）"));
    QCOMPARE(day[1].dishes, QStringLiteral("米饭（粳米（标一） 100 g）"));
    QCOMPARE(menuStageFor(QStringLiteral("孕妇"), QStringLiteral("中期")), sheet.stage);
    // The menus call the late stage 孕后期, while the guide's column title for the same woman is 孕晚期.
    // The two mappings can't stand in for each other.
    QCOMPARE(menuStageFor(QStringLiteral("孕妇"), QStringLiteral("晚期")), QStringLiteral("孕后期"));
}

// The guiless main starts a QCoreApplication without any window system. The moc include below is
// needed because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestPrescription)
#include "test_prescription.moc"
