// The profile's rules as tables: fixed point, dates of a pregnancy, body-mass index,
// reference intakes, energy split and the physique evaluation's classes.
#include "profile/rules.h"

#include <QTest>

#include <cstring>

using namespace profile;

namespace {
Fixed4 fx(const char* text) {
    const auto v = Fixed4::parse(QString::fromLatin1(text));
    if (!v)
        qFatal("not a number in a test table: %s", text);
    return *v;
}

// Stored values are compared bit for bit: the store keeps exactly this double.
bool sameBits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}
// Last periods whose day count up to 30 June 2025 is the given one (years of 365 days,
// months of 30).
QDate lastPeriodFor(int days) {
    switch (days) {
    case 0:
        return QDate(2025, 6, 30);
    case 83:
        return QDate(2025, 4, 7);
    case 93:
        return QDate(2025, 3, 27);
    case 94:
        return QDate(2025, 3, 26);
    case 186:
        return QDate(2024, 12, 29);
    case 187:
        return QDate(2024, 12, 28);
    case 200:
        return QDate(2024, 12, 15);
    case -10:
        return QDate(2025, 7, 10);
    }
    qFatal("no last period for %d days in the test table", days);
}

#define COMPARE_BITS(actual, expected)                                                                       \
    QVERIFY2(sameBits(actual, expected),                                                                     \
             qPrintable(QStringLiteral("%1 != %2").arg(actual, 0, 'g', 17).arg(expected, 0, 'g', 17)))
} // namespace

Q_DECLARE_METATYPE(Stage)
Q_DECLARE_METATYPE(Activity)
Q_DECLARE_METATYPE(IntakeBand)
Q_DECLARE_METATYPE(PregnancyPeriod)
Q_DECLARE_METATYPE(BmiClass)
Q_DECLARE_METATYPE(WeeklyGainClass)

class TestProfileRules : public QObject {
    Q_OBJECT
private slots:
    void parsesTypedNumbers_data();
    void parsesTypedNumbers();
    void expectedDeliveryDate_data();
    void expectedDeliveryDate();
    void dayCountUsesFixedYearsAndMonths_data();
    void dayCountUsesFixedYearsAndMonths();
    void weekPeriodAndBand_data();
    void weekPeriodAndBand();
    void bodyMassIndex_data();
    void bodyMassIndex();
    void absurdNumbersStopInsteadOfWrapping();
    void referenceIntakes_data();
    void referenceIntakes();
    void otherNutrientsByStageAndBand_data();
    void otherNutrientsByStageAndBand();
    void energySplit_data();
    void energySplit();
    void bmiClass_data();
    void bmiClass();
    void weeklyChange_data();
    void weeklyChange();
};

void TestProfileRules::parsesTypedNumbers_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("isNumber");
    QTest::addColumn<qint64>("units");
    QTest::newRow("whole") << "55" << true << qint64(550000);
    QTest::newRow("decimals") << "160.5" << true << qint64(1605000);
    QTest::newRow("leading point") << ".5" << true << qint64(5000);
    QTest::newRow("trailing point") << "5." << true << qint64(50000);
    QTest::newRow("blanks around") << " 12 " << true << qint64(120000);
    QTest::newRow("fifth decimal half, odd: up") << "1.23455" << true << qint64(12346);
    QTest::newRow("fifth decimal half, even: stays") << "1.23445" << true << qint64(12344);
    QTest::newRow("just over half") << "1.234451" << true << qint64(12345);
    QTest::newRow("below half") << "0.00004" << true << qint64(0);
    QTest::newRow("lone point") << "." << false << qint64(0);
    QTest::newRow("two points") << "1.2.3" << false << qint64(0);
    QTest::newRow("empty") << "" << false << qint64(0);
    QTest::newRow("only blanks") << "   " << false << qint64(0);
    QTest::newRow("sign") << "-5" << false << qint64(0);
    QTest::newRow("exponent") << "1e5" << false << qint64(0);
    QTest::newRow("full-width digits") << "５５" << false << qint64(0);
    QTest::newRow("inner blank") << "5 5" << false << qint64(0);
    QTest::newRow("too large") << "1000000000000" << false << qint64(0);
}

void TestProfileRules::parsesTypedNumbers() {
    QFETCH(QString, text);
    QFETCH(bool, isNumber);
    QFETCH(qint64, units);
    const auto parsed = Fixed4::parse(text);
    QCOMPARE(parsed.has_value(), isNumber);
    if (isNumber)
        QCOMPARE(parsed->units(), units);
}

void TestProfileRules::expectedDeliveryDate_data() {
    QTest::addColumn<QDate>("lastPeriod");
    QTest::addColumn<QDate>("delivery");
    QTest::newRow("plain") << QDate(2024, 5, 10) << QDate(2025, 2, 17);
    QTest::newRow("over February, common year") << QDate(2024, 5, 25) << QDate(2025, 3, 4);
    QTest::newRow("over February, leap year") << QDate(2023, 5, 25) << QDate(2024, 3, 3);
    QTest::newRow("February 21 fits, common year") << QDate(2024, 5, 21) << QDate(2025, 2, 28);
    QTest::newRow("February 22 fits, leap year") << QDate(2023, 5, 22) << QDate(2024, 2, 29);
    QTest::newRow("January, same year") << QDate(2024, 1, 31) << QDate(2024, 11, 7);
    QTest::newRow("March into the next year") << QDate(2024, 3, 28) << QDate(2025, 1, 4);
    QTest::newRow("March, day 24 stays in December") << QDate(2024, 3, 24) << QDate(2024, 12, 31);
    QTest::newRow("April, next year") << QDate(2024, 4, 1) << QDate(2025, 1, 8);
    QTest::newRow("30-day month") << QDate(2024, 7, 24) << QDate(2025, 5, 1);
    QTest::newRow("day zero of the date scale") << QDate(1899, 12, 30) << QDate(1900, 10, 7);
}

void TestProfileRules::expectedDeliveryDate() {
    QFETCH(QDate, lastPeriod);
    QFETCH(QDate, delivery);
    QCOMPARE(profile::expectedDeliveryDate(lastPeriod), delivery);
}

void TestProfileRules::dayCountUsesFixedYearsAndMonths_data() {
    QTest::addColumn<QDate>("lastPeriod");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<int>("days");
    QTest::newRow("31 Jan to 1 Mar is 30 (the calendar says 29)")
        << QDate(2023, 1, 31) << QDate(2023, 3, 1) << 30;
    QTest::newRow("leap February counts 30") << QDate(2024, 2, 1) << QDate(2024, 3, 1) << 30;
    QTest::newRow("a year is 365") << QDate(2024, 1, 1) << QDate(2025, 1, 1) << 365;
    QTest::newRow("over the year end: 12 months of 30 in a 365-day year")
        << QDate(2024, 12, 20) << QDate(2025, 1, 10) << 25;
    QTest::newRow("same day") << QDate(2025, 6, 1) << QDate(2025, 6, 1) << 0;
    QTest::newRow("period after today") << QDate(2025, 6, 11) << QDate(2025, 6, 1) << -10;
}

void TestProfileRules::dayCountUsesFixedYearsAndMonths() {
    QFETCH(QDate, lastPeriod);
    QFETCH(QDate, today);
    QFETCH(int, days);
    QCOMPARE(pregnancyDayCount(lastPeriod, today), days);
}

void TestProfileRules::weekPeriodAndBand_data() {
    QTest::addColumn<int>("days");
    QTest::addColumn<int>("week");
    QTest::addColumn<PregnancyPeriod>("period");
    QTest::addColumn<IntakeBand>("band");
    QTest::newRow("83") << 83 << 12 << PregnancyPeriod::Early << IntakeBand::Early;
    QTest::newRow("84") << 84 << 12 << PregnancyPeriod::Middle << IntakeBand::Early;
    QTest::newRow("93") << 93 << 14 << PregnancyPeriod::Middle << IntakeBand::Early;
    QTest::newRow("94") << 94 << 14 << PregnancyPeriod::Middle << IntakeBand::Middle;
    QTest::newRow("186") << 186 << 27 << PregnancyPeriod::Middle << IntakeBand::Middle;
    QTest::newRow("187") << 187 << 27 << PregnancyPeriod::Late << IntakeBand::Late;
    QTest::newRow("14: exact weeks") << 14 << 2 << PregnancyPeriod::Early << IntakeBand::Early;
    QTest::newRow("15: a started week counts") << 15 << 3 << PregnancyPeriod::Early << IntakeBand::Early;
    QTest::newRow("1") << 1 << 1 << PregnancyPeriod::Early << IntakeBand::Early;
    QTest::newRow("0") << 0 << 0 << PregnancyPeriod::Early << IntakeBand::Early;
    QTest::newRow("-10: cut towards zero") << -10 << -1 << PregnancyPeriod::Early << IntakeBand::Early;
    QTest::newRow("-14") << -14 << -2 << PregnancyPeriod::Early << IntakeBand::Early;
}

void TestProfileRules::weekPeriodAndBand() {
    QFETCH(int, days);
    QFETCH(int, week);
    QFETCH(PregnancyPeriod, period);
    QFETCH(IntakeBand, band);
    QCOMPARE(pregnancyWeek(days), week);
    QCOMPARE(pregnancyPeriod(days), period);
    QCOMPARE(intakeBand(days), band);
}

void TestProfileRules::bodyMassIndex_data() {
    QTest::addColumn<QString>("weight");
    QTest::addColumn<QString>("height");
    QTest::addColumn<bool>("exists");
    QTest::addColumn<qint64>("heldUnits");
    QTest::addColumn<double>("stored");
    QTest::newRow("55 kg, 160 cm") << "55"
                                   << "160" << true << qint64(214844) << 21.48;
    QTest::newRow("70 kg, 160 cm: 27.34375 held as 27.3438") << "70"
                                                             << "160" << true << qint64(273438) << 27.34;
    QTest::newRow("19.8 exactly") << "44.55"
                                  << "150" << true << qint64(198000) << 19.8;
    QTest::newRow("held to four decimals before the cut: 19.79995… is 19.8")
        << "44.5499"
        << "150" << true << qint64(198000) << 19.8;
    QTest::newRow("19.79") << "44.54"
                           << "150" << true << qint64(197956) << 19.79;
    QTest::newRow("height rounded to four decimals in metres")
        << "64"
        << "159.99995" << true << qint64(250000) << 25.0;
    QTest::newRow("height 0") << "55"
                              << "0" << false << qint64(0) << 0.0;
    QTest::newRow("height that is 0 m to four decimals") << "55"
                                                         << "0.004" << false << qint64(0) << 0.0;
}

void TestProfileRules::bodyMassIndex() {
    QFETCH(QString, weight);
    QFETCH(QString, height);
    QFETCH(bool, exists);
    QFETCH(qint64, heldUnits);
    QFETCH(double, stored);
    const auto bmi = profile::bodyMassIndex(*Fixed4::parse(weight), *Fixed4::parse(height));
    QCOMPARE(bmi.has_value(), exists);
    if (!exists)
        return;
    QCOMPARE(bmi->units(), heldUnits);
    COMPARE_BITS(storedValue(*bmi), stored);
}

void TestProfileRules::absurdNumbersStopInsteadOfWrapping() {
    QVERIFY_THROWS_EXCEPTION(std::overflow_error, profile::bodyMassIndex(fx("99999999999"), fx("0.01")));
    ProfileNumbers numbers;
    numbers.heightCm = fx("0.01");
    numbers.weightKg = fx("99999999999");
    numbers.lastPeriod = QDate(2025, 1, 1);
    QVERIFY_THROWS_EXCEPTION(std::overflow_error, computeSaveFigures(numbers, QDate(2025, 6, 30)));
}

// The energy and protein references: every stage and band, each activity level, and the
// bounds of the weight basis.
void TestProfileRules::referenceIntakes_data() {
    QTest::addColumn<Stage>("stage");
    QTest::addColumn<Activity>("activity");
    QTest::addColumn<QString>("height");
    QTest::addColumn<QString>("weight");
    QTest::addColumn<int>("days");
    QTest::addColumn<double>("bmi");
    QTest::addColumn<QString>("basis");
    QTest::addColumn<double>("energy");
    QTest::addColumn<double>("protein");
    const auto C = Stage::ChildbearingAge;
    const auto P = Stage::Pregnant;
    const auto L = Stage::Lactating;
    const auto light = Activity::Light;
    const auto moderate = Activity::Moderate;
    const auto heavy = Activity::Heavy;
    // The worked woman: 中, 160 cm, 55 kg.
    QTest::newRow("育龄") << C << moderate << "160"
                          << "55" << 0 << 21.48 << "55" << 2145.0 << 71.5;
    QTest::newRow("孕妇 early band, day 83") << P << moderate << "160"
                                             << "55" << 83 << 21.48 << "55" << 2295.0 << 76.5;
    QTest::newRow("孕妇 early band, day 93 (中期)") << P << moderate << "160"
                                                    << "55" << 93 << 21.48 << "55" << 2295.0 << 76.5;
    QTest::newRow("孕妇 middle band, day 94") << P << moderate << "160"
                                              << "55" << 94 << 21.48 << "55" << 2345.0 << 86.5;
    QTest::newRow("孕妇 middle band, day 186") << P << moderate << "160"
                                               << "55" << 186 << 21.48 << "55" << 2345.0 << 86.5;
    QTest::newRow("孕妇 late band, day 187") << P << moderate << "160"
                                             << "55" << 187 << 21.48 << "55" << 2345.0 << 96.5;
    QTest::newRow("孕妇, period after today: early band") << P << moderate << "160"
                                                          << "55" << -10 << 21.48 << "55" << 2295.0 << 76.5;
    QTest::newRow("乳母") << L << moderate << "160"
                          << "55" << 0 << 21.48 << "55" << 2645.0 << 96.5;
    // The same woman at 70 kg (27.34, above 26) rests on 160 - 105 = 55.
    QTest::newRow("育龄 70 kg") << C << moderate << "160"
                                << "70" << 0 << 27.34 << "55" << 2145.0 << 71.5;
    QTest::newRow("孕妇 late 70 kg") << P << moderate << "160"
                                     << "70" << 200 << 27.34 << "55" << 2345.0 << 96.5;
    QTest::newRow("乳母 70 kg") << L << moderate << "160"
                                << "70" << 0 << 27.34 << "55" << 2645.0 << 96.5;
    // Activity levels.
    QTest::newRow("轻") << C << light << "160"
                        << "55" << 0 << 21.48 << "55" << 1925.0 << 63.8;
    QTest::newRow("重") << C << heavy << "160"
                        << "55" << 0 << 21.48 << "55" << 2530.0 << 82.5;
    QTest::newRow("重 乳母") << L << heavy << "160"
                             << "55" << 0 << 21.48 << "55" << 3030.0 << 107.5;
    // Bounds of the weight basis, 150 cm (standard weight 45).
    QTest::newRow("BMI 19.79: standard weight") << C << moderate << "150"
                                                << "44.54" << 0 << 19.79 << "45" << 1755.0 << 58.5;
    QTest::newRow("BMI 19.8: typed weight") << C << moderate << "150"
                                            << "44.55" << 0 << 19.8 << "44.55" << 1737.45 << 57.91;
    QTest::newRow("BMI 26: typed weight") << C << moderate << "150"
                                          << "58.5" << 0 << 26.0 << "58.5" << 2281.5 << 76.05;
    QTest::newRow("BMI 26.01: standard weight") << C << moderate << "150"
                                                << "58.53" << 0 << 26.01 << "45" << 1755.0 << 58.5;
    // 44.5499 × 1.16 = 51.677884, held as 51.6779, stored 51.67.
    QTest::newRow("protein product held to four decimals")
        << C << light << "150"
        << "44.5499" << 0 << 19.8 << "44.5499" << 1559.24 << 51.67;
}

void TestProfileRules::referenceIntakes() {
    QFETCH(Stage, stage);
    QFETCH(Activity, activity);
    QFETCH(QString, height);
    QFETCH(QString, weight);
    QFETCH(int, days);
    QFETCH(double, bmi);
    QFETCH(QString, basis);
    QFETCH(double, energy);
    QFETCH(double, protein);
    ProfileNumbers numbers;
    numbers.stage = stage;
    numbers.activity = activity;
    numbers.heightCm = *Fixed4::parse(height);
    numbers.weightKg = *Fixed4::parse(weight);
    const QDate today(2025, 6, 30);
    numbers.lastPeriod = lastPeriodFor(days);
    QCOMPARE(pregnancyDayCount(numbers.lastPeriod, today), days);
    const auto f = computeSaveFigures(numbers, today);
    QVERIFY(f.has_value());
    COMPARE_BITS(f->bmi, bmi);
    QCOMPARE(f->basis.units(), fx(basis.toLatin1().constData()).units());
    QCOMPARE(f->intakes[0].id, 1);
    QCOMPARE(f->intakes[1].id, 2);
    COMPARE_BITS(f->storedIntakes[0], energy);
    COMPARE_BITS(f->storedIntakes[1], protein);
    QCOMPARE(f->deliveryDate, profile::expectedDeliveryDate(numbers.lastPeriod));
}

void TestProfileRules::otherNutrientsByStageAndBand_data() {
    QTest::addColumn<Stage>("stage");
    QTest::addColumn<IntakeBand>("band");
    QTest::addColumn<QList<double>>("values"); // ids 5 to 14
    const QList<double> base{800, 14, 100, 1.3, 1.2, 13, 800, 20, 11.5, 50};
    QTest::newRow("育龄") << Stage::ChildbearingAge << IntakeBand::Late << base;
    QTest::newRow("孕妇 early") << Stage::Pregnant << IntakeBand::Early << base;
    QTest::newRow("孕妇 middle") << Stage::Pregnant << IntakeBand::Middle
                                 << QList<double>{900, 14, 130, 1.5, 1.7, 15, 1200, 25, 16.5, 50};
    QTest::newRow("孕妇 late") << Stage::Pregnant << IntakeBand::Late
                               << QList<double>{900, 14, 130, 1.5, 1.7, 15, 1200, 35, 16.5, 50};
    QTest::newRow("乳母") << Stage::Lactating << IntakeBand::Middle
                          << QList<double>{1200, 14, 130, 1.8, 1.7, 18, 1200, 25, 21.5, 65};
}

void TestProfileRules::otherNutrientsByStageAndBand() {
    QFETCH(Stage, stage);
    QFETCH(IntakeBand, band);
    QFETCH(QList<double>, values);
    const auto others = otherReferenceValues(stage, band);
    for (int i = 0; i < 10; ++i) {
        QCOMPARE(others[i].id, 5 + i);
        COMPARE_BITS(storedValue(others[i].value), values[i]);
    }
}

void TestProfileRules::energySplit_data() {
    QTest::addColumn<double>("protein");
    QTest::addColumn<double>("fat");
    QTest::addColumn<double>("carbohydrate");
    QTest::addColumn<double>("proteinShare");
    QTest::addColumn<double>("fatShare");
    QTest::addColumn<double>("carbohydrateShare");
    QTest::newRow("ordinary day") << 70.0 << 60.0 << 300.0 << 13.86 << 26.73 << 59.4;
    QTest::newRow("no intake: three zeros") << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0;
    QTest::newRow("protein only") << 50.0 << 0.0 << 0.0 << 100.0 << 0.0 << 0.0;
    // 1200 / 2365 × 100 = 50.739957…, held as 50.7400, stored 50.74 (a plain cut gives 50.73).
    QTest::newRow("share held to four decimals before the cut")
        << 1.0 << 129.0 << 300.0 << 0.16 << 49.09 << 50.74;
    QTest::newRow("stored intakes with binary noise") << 21.29 << 0.0 << 21.29 << 50.0 << 0.0 << 50.0;
    // 40 / 1619 × 100 = 2.4707 %, stored as the double of "2.47" (2.4699999999999998 is
    // one unit in the last place below it).
    QTest::newRow("shares stored as their text") << 10.0 << 43.0 << 298.0 << 2.47 << 23.9 << 73.62;
}

void TestProfileRules::energySplit() {
    QFETCH(double, protein);
    QFETCH(double, fat);
    QFETCH(double, carbohydrate);
    QFETCH(double, proteinShare);
    QFETCH(double, fatShare);
    QFETCH(double, carbohydrateShare);
    const EnergyShares s = profile::energySplit(protein, fat, carbohydrate);
    COMPARE_BITS(s.protein, proteinShare);
    COMPARE_BITS(s.fat, fatShare);
    COMPARE_BITS(s.carbohydrate, carbohydrateShare);
}

void TestProfileRules::bmiClass_data() {
    QTest::addColumn<double>("bmi");
    QTest::addColumn<BmiClass>("expected");
    QTest::addColumn<QString>("word");
    QTest::newRow("19.79") << 19.79 << BmiClass::Low << "低";
    QTest::newRow("19.8") << 19.8 << BmiClass::Normal << "正常";
    QTest::newRow("26") << 26.0 << BmiClass::Normal << "正常";
    QTest::newRow("26.01") << 26.01 << BmiClass::High << "高";
    QTest::newRow("29") << 29.0 << BmiClass::High << "高";
    QTest::newRow("29.01") << 29.01 << BmiClass::Obese << "肥胖";
    QTest::newRow("0, never saved") << 0.0 << BmiClass::Low << "低";
}

void TestProfileRules::bmiClass() {
    QFETCH(double, bmi);
    QFETCH(BmiClass, expected);
    QFETCH(QString, word);
    QCOMPARE(profile::bmiClass(bmi), expected);
    QCOMPARE(bmiClassWord(profile::bmiClass(bmi)), word);
}

void TestProfileRules::weeklyChange_data() {
    QTest::addColumn<Stage>("stage");
    QTest::addColumn<double>("outside");
    QTest::addColumn<double>("current");
    QTest::addColumn<qint64>("storedWeek");
    QTest::addColumn<double>("bmi");
    QTest::addColumn<double>("change");
    QTest::addColumn<WeeklyGainClass>("expected");
    const auto P = Stage::Pregnant;
    const auto L = Stage::Lactating;
    const auto low = WeeklyGainClass::TooLow;
    const auto high = WeeklyGainClass::TooHigh;
    const auto normal = WeeklyGainClass::Normal;
    QTest::newRow("6 kg in 20 weeks, 正常 index")
        << P << 55.0 << 61.0 << qint64(20) << 21.48 << 0.3 << normal;
    QTest::newRow("same change, 高 index") << P << 55.0 << 61.0 << qint64(20) << 27.34 << 0.3 << high;
    QTest::newRow("same change, 肥胖 index") << P << 55.0 << 61.0 << qint64(20) << 30.2 << 0.3 << high;
    QTest::newRow("same change, 低 index") << P << 55.0 << 61.0 << qint64(20) << 18.9 << 0.3 << normal;
    // Exactly on a bound is 正常.
    QTest::newRow("正常 lower bound 0.29") << P << 50.0 << 79.0 << qint64(100) << 21.48 << 0.29 << normal;
    QTest::newRow("正常 upper bound 0.40") << P << 50.0 << 54.0 << qint64(10) << 21.48 << 0.4 << normal;
    QTest::newRow("正常 just below 0.29") << P << 50.0 << 78.0 << qint64(100) << 21.48 << 0.28 << low;
    QTest::newRow("正常 just above 0.40") << P << 50.0 << 91.0 << qint64(100) << 21.48 << 0.41 << high;
    QTest::newRow("肥胖 bounds 0.15") << P << 50.0 << 53.0 << qint64(20) << 29.01 << 0.15 << normal;
    QTest::newRow("肥胖 bounds 0.17") << P << 50.0 << 67.0 << qint64(100) << 29.01 << 0.17 << normal;
    QTest::newRow("高 bounds 0.19") << P << 50.0 << 69.0 << qint64(100) << 29.0 << 0.19 << normal;
    QTest::newRow("低 bounds 0.30") << P << 50.0 << 53.0 << qint64(10) << 19.79 << 0.3 << normal;
    QTest::newRow("低 bounds 0.45") << P << 50.0 << 59.0 << qint64(20) << 19.79 << 0.45 << normal;
    // Week count 0 or below.
    QTest::newRow("pregnant, week 0, gain 1 kg")
        << P << 55.0 << 56.0 << qint64(0) << 21.48 << 10000.0 << high;
    QTest::newRow("pregnant, week -1, loss 1 kg")
        << P << 55.0 << 54.0 << qint64(-1) << 21.48 << -10000.0 << low;
    QTest::newRow("pregnant, week 0, no change") << P << 55.0 << 55.0 << qint64(0) << 21.48 << 0.0 << low;
    QTest::newRow("lactating, no week stored") << L << 55.0 << 56.0 << qint64(0) << 21.48 << 10.0 << high;
    QTest::newRow("lactating, the pregnancy's week")
        << L << 55.0 << 61.0 << qint64(20) << 21.48 << 0.3 << normal;
    // Weights as whole kilograms: 55.4 is 55, 55.6 is 56; halves go to even.
    QTest::newRow("55.4 and 55.6 are 55 and 56") << P << 55.4 << 55.6 << qint64(10) << 21.48 << 0.1 << low;
    QTest::newRow("54.5 and 55.5 are 54 and 56") << P << 54.5 << 55.5 << qint64(5) << 21.48 << 0.4 << normal;
}

void TestProfileRules::weeklyChange() {
    QFETCH(Stage, stage);
    QFETCH(double, outside);
    QFETCH(double, current);
    QFETCH(qint64, storedWeek);
    QFETCH(double, bmi);
    QFETCH(double, change);
    QFETCH(WeeklyGainClass, expected);
    const double weeks = changeWeekCount(stage, storedWeek);
    if (storedWeek <= 0)
        COMPARE_BITS(weeks, stage == Stage::Pregnant ? 0.0001 : 0.1);
    const double actual = profile::weeklyChange(current, outside, weeks);
    COMPARE_BITS(actual, change);
    QCOMPARE(weeklyChangeClass(actual, profile::bmiClass(bmi)), expected);
}

QTEST_GUILESS_MAIN(TestProfileRules)
#include "test_profile_rules.moc"
