// Gestational weight gain as tables: the recommendation read from its data file, the class
// of the pre-pregnancy index, the derived band, the verdict, the calendar week and the recent
// weekly rate.
#include "profile/rules.h"
#include "profile/weight_gain.h"

#include <QTest>

using namespace profile;
using namespace profile::weightgain;

namespace {
const GainClassRow& rowNamed(const QString& name) {
    for (const GainClassRow& row : standard().classes)
        if (row.name == name)
            return row;
    qFatal("no class %s", qPrintable(name));
}
} // namespace

class TestWeightGain : public QObject {
    Q_OBJECT
private slots:
    void embeddedTableNamesItsSource();
    void classOfIndex_data();
    void classOfIndex();
    void band_data();
    void band();
    void bandOnDays_data();
    void bandOnDays();
    void verdictAtBounds_data();
    void verdictAtBounds();
    void verdictText_data();
    void verdictText();
    void workedCaseBothRules();
    void weeklyRate_data();
    void weeklyRate();
    void calendarWeek_data();
    void calendarWeek();
    void malformedTables_data();
    void malformedTables();
};

void TestWeightGain::embeddedTableNamesItsSource() {
    const GainStandard& s = standard();
    QVERIFY2(s.source.contains(QStringLiteral("WS/T 801—2022")), qPrintable(s.source));
    QVERIFY(s.source.contains(QStringLiteral("妊娠期妇女体重增长推荐值标准")));
    QCOMPARE(s.classes.size(), size_t(4));
    const GainClassRow& normal = rowNamed(QStringLiteral("正常体重"));
    QCOMPARE(normal.totalLowG, 8000);
    QCOMPARE(normal.totalHighG, 14000);
    QCOMPARE(normal.weeklyMeanG, 370);
    QCOMPARE(normal.weeklyLowG, 260);
    QCOMPARE(normal.weeklyHighG, 480);
    QCOMPARE(normal.earlyWeeks, 13);
}

void TestWeightGain::classOfIndex_data() {
    QTest::addColumn<double>("bmi");
    QTest::addColumn<QString>("name");
    QTest::newRow("12.00") << 12.0 << QStringLiteral("低体重");
    QTest::newRow("18.49") << 18.49 << QStringLiteral("低体重");
    QTest::newRow("18.50") << 18.5 << QStringLiteral("正常体重");
    QTest::newRow("23.99") << 23.99 << QStringLiteral("正常体重");
    QTest::newRow("24.00") << 24.0 << QStringLiteral("超重");
    QTest::newRow("27.99") << 27.99 << QStringLiteral("超重");
    QTest::newRow("28.00") << 28.0 << QStringLiteral("肥胖");
    QTest::newRow("45.00") << 45.0 << QStringLiteral("肥胖");
}

void TestWeightGain::classOfIndex() {
    QFETCH(double, bmi);
    QFETCH(QString, name);
    QCOMPARE(classOf(standard(), bmi).name, name);
}

// The band at the end of whole weeks, typed from the recommendation's figures: the early
// range by week 13, the total range at week 40, straight lines between them.
void TestWeightGain::band_data() {
    QTest::addColumn<QString>("cls");
    QTest::addColumn<int>("week");
    QTest::addColumn<qint64>("lowerG");
    QTest::addColumn<qint64>("upperG");
    struct Row {
        const char* cls;
        int week;
        qint64 lower, upper;
    };
    const Row rows[] = {
        // 低体重 11.0–16.0: a step of 11000/27 and 14000/27 g a week.
        {"低体重", 8, 0, 2000},
        {"低体重", 13, 0, 2000},
        {"低体重", 14, 407, 2519},
        {"低体重", 27, 5704, 9259},
        {"低体重", 40, 11000, 16000},
        {"低体重", 60, 11000, 16000}, // held at the total range after term
        // 正常体重 8.0–14.0: 8000/27 and 12000/27.
        {"正常体重", 13, 0, 2000},
        {"正常体重", 14, 296, 2444},
        {"正常体重", 27, 4148, 8222},
        {"正常体重", 40, 8000, 14000},
        {"正常体重", 42, 8000, 14000},
        // 超重 7.0–11.0: 7000/27 and 9000/27.
        {"超重", 13, 0, 2000},
        {"超重", 14, 259, 2333},
        {"超重", 27, 3630, 6667},
        {"超重", 40, 7000, 11000},
        // 肥胖 5.0–9.0: 5000/27 and 7000/27.
        {"肥胖", 13, 0, 2000},
        {"肥胖", 14, 185, 2259},
        {"肥胖", 27, 2593, 5630},
        {"肥胖", 40, 5000, 9000},
        // Before the end of week 13, the early range.
        {"正常体重", 8, 0, 2000},
        {"正常体重", 0, 0, 2000},
        {"正常体重", -2, 0, 2000},
    };
    for (const Row& r : rows)
        QTest::addRow("%s week %d", r.cls, r.week)
            << QString::fromUtf8(r.cls) << r.week << r.lower << r.upper;
}

void TestWeightGain::band() {
    QFETCH(QString, cls);
    QFETCH(int, week);
    QFETCH(qint64, lowerG);
    QFETCH(qint64, upperG);
    const GainBand b = bandAt(rowNamed(cls), week);
    QCOMPARE(b.lowerG, lowerG);
    QCOMPARE(b.upperG, upperG);
}

// Between whole weeks the band moves by the day, so a weighing on 13+1 is judged at 13+1.
void TestWeightGain::bandOnDays_data() {
    QTest::addColumn<QString>("cls");
    QTest::addColumn<int>("day");
    QTest::addColumn<qint64>("lowerG");
    QTest::addColumn<qint64>("upperG");
    QTest::newRow("正常 13+0") << QStringLiteral("正常体重") << 91 << qint64(0) << qint64(2000);
    QTest::newRow("正常 13+1") << QStringLiteral("正常体重") << 92 << qint64(42) << qint64(2063);
    QTest::newRow("正常 13+3") << QStringLiteral("正常体重") << 94 << qint64(127) << qint64(2190);
    QTest::newRow("正常 39+6") << QStringLiteral("正常体重") << 279 << qint64(7958) << qint64(13937);
    QTest::newRow("正常 40+1") << QStringLiteral("正常体重") << 281 << qint64(8000) << qint64(14000);
    QTest::newRow("低体重 13+1") << QStringLiteral("低体重") << 92 << qint64(58) << qint64(2074);
    QTest::newRow("肥胖 39+6") << QStringLiteral("肥胖") << 279 << qint64(4974) << qint64(8963);
}

void TestWeightGain::bandOnDays() {
    QFETCH(QString, cls);
    QFETCH(int, day);
    QFETCH(qint64, lowerG);
    QFETCH(qint64, upperG);
    const GainBand b = bandOnDay(rowNamed(cls), day);
    QCOMPARE(b.lowerG, lowerG);
    QCOMPARE(b.upperG, upperG);
}

void TestWeightGain::verdictAtBounds_data() {
    QTest::addColumn<QString>("cls");
    QTest::addColumn<int>("day");
    QTest::addColumn<qint64>("gainG");
    QTest::addColumn<int>("verdict");
    QTest::addColumn<qint64>("offG");
    // The bands worked by hand from WS/T 801—2022 table 1: up to the end of week 13 the early
    // gain 0–2.0 kg; from there both edges run straight to the total range at week 40
    // (day 280): low = total low × (day − 91) / 189, high = 2.0 + (total high − 2.0) × (day − 91)
    // / 189, to the nearest gram.
    struct Bound {
        const char* cls;
        int day;
        qint64 lowerG, upperG;
    };
    const Bound bounds[] = {
        {"低体重", 56, 0, 2000},     {"低体重", 94, 175, 2222},   {"低体重", 140, 2852, 5630},
        {"低体重", 280, 11000, 16000}, {"正常体重", 56, 0, 2000},  {"正常体重", 94, 127, 2190},
        {"正常体重", 140, 2074, 5111}, {"正常体重", 280, 8000, 14000}, {"超重", 56, 0, 2000},
        {"超重", 94, 111, 2143},     {"超重", 140, 1815, 4333},   {"超重", 280, 7000, 11000},
        {"肥胖", 56, 0, 2000},       {"肥胖", 94, 79, 2111},      {"肥胖", 140, 1296, 3815},
        {"肥胖", 280, 5000, 9000},
    };
    for (const Bound& b : bounds) {
        const char* c = b.cls;
        const int day = b.day;
        QTest::addRow("%s day %d lower-1g", c, day)
            << QString::fromUtf8(c) << day << b.lowerG - 1 << int(Verdict::Below) << qint64(1);
        QTest::addRow("%s day %d lower", c, day)
            << QString::fromUtf8(c) << day << b.lowerG << int(Verdict::Within) << qint64(0);
        QTest::addRow("%s day %d upper", c, day)
            << QString::fromUtf8(c) << day << b.upperG << int(Verdict::Within) << qint64(0);
        QTest::addRow("%s day %d upper+1g", c, day)
            << QString::fromUtf8(c) << day << b.upperG + 1 << int(Verdict::Above) << qint64(1);
    }
}

void TestWeightGain::verdictAtBounds() {
    QFETCH(QString, cls);
    QFETCH(int, day);
    QFETCH(qint64, gainG);
    QFETCH(int, verdict);
    QFETCH(qint64, offG);
    const GainVerdict v = verdictOnDay(rowNamed(cls), day, gainG);
    QCOMPARE(int(v.verdict), verdict);
    QCOMPARE(v.shortOrOverG, offG);
}

void TestWeightGain::verdictText_data() {
    QTest::addColumn<int>("week");
    QTest::addColumn<qint64>("gainG");
    QTest::addColumn<QString>("text");
    // Normal class, week 20: 8000 × 7/27 = 2074 g to 2000 + 12000 × 7/27 = 5111 g.
    QTest::newRow("within") << 20 << qint64(4000) << QStringLiteral("增重在推荐范围内");
    QTest::newRow("lower bound") << 20 << qint64(2074) << QStringLiteral("增重在推荐范围内");
    QTest::newRow("short 1.074") << 20 << qint64(1000) << QStringLiteral("增重低于推荐范围（少 1.1 kg）");
    QTest::newRow("short 1.049") << 20 << qint64(1025) << QStringLiteral("增重低于推荐范围（少 1.0 kg）");
    QTest::newRow("short 1.05 half up")
        << 20 << qint64(1024) << QStringLiteral("增重低于推荐范围（少 1.1 kg）");
    QTest::newRow("short 0.02 not 0.0")
        << 20 << qint64(2054) << QStringLiteral("增重低于推荐范围（少 0.1 kg）");
    QTest::newRow("over 0.889") << 20 << qint64(6000) << QStringLiteral("增重高于推荐范围（多 0.9 kg）");
    QTest::newRow("over 0.65 half up")
        << 20 << qint64(5761) << QStringLiteral("增重高于推荐范围（多 0.7 kg）");
    QTest::newRow("lost early") << 8 << qint64(-1500) << QStringLiteral("增重低于推荐范围（少 1.5 kg）");
    // At term the band is the total range itself: 7.5 kg is short of 8.0.
    QTest::newRow("short of the total at term")
        << 40 << qint64(7500) << QStringLiteral("增重低于推荐范围（少 0.5 kg）");
    QTest::newRow("total's low at term") << 40 << qint64(8000) << QStringLiteral("增重在推荐范围内");
    QTest::newRow("over at term") << 40 << qint64(16250) << QStringLiteral("增重高于推荐范围（多 2.3 kg）");
}

void TestWeightGain::verdictText() {
    QFETCH(int, week);
    QFETCH(qint64, gainG);
    QFETCH(QString, text);
    QCOMPARE(weightgain::verdictText(verdictOnDay(rowNamed(QStringLiteral("正常体重")), week * 7, gainG)),
             text);
}

// Normal index, week 20, 4.0 kg gained: the physique evaluation's weekly change (4/20 = 0.20
// below 0.29) calls it too low, the recommendation's band holds it. Both stand side by side.
void TestWeightGain::workedCaseBothRules() {
    const Fixed4 height = *Fixed4::parse(QStringLiteral("165"));
    const Fixed4 before = *Fixed4::parse(QStringLiteral("60"));
    const double bmi = storedValue(*bodyMassIndex(before, height));
    QCOMPARE(bmi, 22.03);
    const QDate today(2025, 6, 30);
    const QDate lastPeriod = today.addDays(-140); // 140 days by the profile's count too
    QCOMPARE(pregnancyWeek(pregnancyDayCount(lastPeriod, today)), 20);

    const Assessment a = assess(standard(), bmi, 60.0, lastPeriod, {{today, 64.0}});
    QCOMPARE(a.row->name, QStringLiteral("正常体重"));
    QCOMPARE(a.latestDay, 140);
    QCOMPARE(a.gainG, 4000);
    QCOMPARE(weightgain::verdictText(a.verdict), QStringLiteral("增重在推荐范围内"));

    const double change = weeklyChange(64.0, 60.0, changeWeekCount(Stage::Pregnant, 20));
    QCOMPARE(storedText(weeklyChangeClass(change, bmiClass(bmi))), QStringLiteral("过轻"));
}

void TestWeightGain::weeklyRate_data() {
    QTest::addColumn<QList<WeightEntry>>("entries");
    QTest::addColumn<bool>("has");
    QTest::addColumn<qint64>("gramsPerWeek");
    QTest::addColumn<int>("days");
    QTest::addColumn<QString>("text");
    const QDate lp(2025, 1, 1);
    const QDate d = lp.addDays(140); // week 20
    QTest::newRow("one entry") << QList<WeightEntry>{{d, 60}} << false << qint64(0) << 0
                               << QStringLiteral("近四周周增重：记录不足（需四周内至少两次称重）");
    QTest::newRow("older than four weeks ignored")
        << QList<WeightEntry>{{d.addDays(-29), 55}, {d, 60}} << false << qint64(0) << 0
        << QStringLiteral("近四周周增重：记录不足（需四周内至少两次称重）");
    QTest::newRow("28 days, in range")
        << QList<WeightEntry>{{d.addDays(-40), 50}, {d.addDays(-28), 58.4}, {d.addDays(-7), 59.9}, {d, 60}}
        << true << qint64(400) << 28
        << QStringLiteral("近四周平均每周增重 0.40 kg，在推荐范围内（0.26–0.48 kg/周）");
    QTest::newRow("unsorted, too fast")
        << QList<WeightEntry>{{d, 61}, {d.addDays(-14), 60}} << true << qint64(500) << 14
        << QStringLiteral("近四周平均每周增重 0.50 kg，高于推荐（0.26–0.48 kg/周）");
    QTest::newRow("loss") << QList<WeightEntry>{{d.addDays(-7), 60.5}, {d, 60}} << true << qint64(-500) << 7
                          << QStringLiteral("近四周平均每周增重 -0.50 kg，低于推荐（0.26–0.48 kg/周）");
    QTest::newRow("lower bound kept")
        << QList<WeightEntry>{{d.addDays(-7), 59.74}, {d, 60}} << true << qint64(260) << 7
        << QStringLiteral("近四周平均每周增重 0.26 kg，在推荐范围内（0.26–0.48 kg/周）");
    const QDate early(2025, 3, 20); // 11+1; the two weighings 14 days apart in one month
    QTest::newRow("early weeks")
        << QList<WeightEntry>{{early.addDays(-14), 50}, {early, 51}} << true << qint64(500) << 14
        << QStringLiteral("近四周平均每周增重 0.50 kg（孕 14 周前标准不设周增重，早期总增重 0.0–2.0 kg）");
    // The days between weighings are the calendar's, across month ends of every length.
    QTest::newRow("26 days over the end of March")
        << QList<WeightEntry>{{QDate(2025, 3, 20), 58.0}, {QDate(2025, 4, 15), 59.3}} << true << qint64(350)
        << 26 << QStringLiteral("近四周平均每周增重 0.35 kg，在推荐范围内（0.26–0.48 kg/周）");
    QTest::newRow("31 March to 1 April is a day")
        << QList<WeightEntry>{{QDate(2025, 3, 31), 58.0}, {QDate(2025, 4, 1), 58.1}} << true << qint64(700)
        << 1
        << QStringLiteral("近四周平均每周增重 0.70 kg（孕 14 周前标准不设周增重，早期总增重 0.0–2.0 kg）");
    QTest::newRow("28 days over February")
        << QList<WeightEntry>{{QDate(2025, 2, 1), 55.0}, {QDate(2025, 3, 1), 56.4}} << true << qint64(350)
        << 28
        << QStringLiteral("近四周平均每周增重 0.35 kg（孕 14 周前标准不设周增重，早期总增重 0.0–2.0 kg）");
    // The weekly range applies from the first day after week 13 (day 91 is 2 April).
    QTest::newRow("latest on 13+0")
        << QList<WeightEntry>{{QDate(2025, 3, 26), 55.0}, {QDate(2025, 4, 2), 55.3}} << true << qint64(300)
        << 7
        << QStringLiteral("近四周平均每周增重 0.30 kg（孕 14 周前标准不设周增重，早期总增重 0.0–2.0 kg）");
    QTest::newRow("latest on 13+1")
        << QList<WeightEntry>{{QDate(2025, 3, 27), 55.0}, {QDate(2025, 4, 3), 55.3}} << true << qint64(300)
        << 7 << QStringLiteral("近四周平均每周增重 0.30 kg，在推荐范围内（0.26–0.48 kg/周）");
}

void TestWeightGain::weeklyRate() {
    QFETCH(QList<WeightEntry>, entries);
    QFETCH(bool, has);
    QFETCH(qint64, gramsPerWeek);
    QFETCH(int, days);
    QFETCH(QString, text);
    const QDate lp(2025, 1, 1);
    const auto rate = recentWeeklyRate(lp, entries);
    QCOMPARE(rate.has_value(), has);
    if (rate) {
        QCOMPARE(rate->gramsPerWeek, gramsPerWeek);
        QCOMPARE(rate->days, days);
    }
    QCOMPARE(weeklyRateText(rowNamed(QStringLiteral("正常体重")), rate), text);
}

// The log's weeks are the calendar's, whatever the months between: full weeks and days.
void TestWeightGain::calendarWeek_data() {
    QTest::addColumn<QDate>("lastPeriod");
    QTest::addColumn<QDate>("on");
    QTest::addColumn<int>("days");
    QTest::addColumn<QString>("text");
    QTest::newRow("the first day") << QDate(2025, 1, 1) << QDate(2025, 1, 1) << 0 << "0+0";
    QTest::newRow("over February") << QDate(2025, 1, 31) << QDate(2025, 3, 1) << 29 << "4+1";
    QTest::newRow("over a leap day") << QDate(2024, 2, 1) << QDate(2024, 3, 1) << 29 << "4+1";
    QTest::newRow("end of week 13") << QDate(2025, 1, 1) << QDate(2025, 4, 2) << 91 << "13+0";
    QTest::newRow("over 31 March") << QDate(2025, 1, 1) << QDate(2025, 4, 1) << 90 << "12+6";
    // A week later is one week more, not two.
    QTest::newRow("22 February") << QDate(2024, 10, 14) << QDate(2025, 2, 22) << 131 << "18+5";
    QTest::newRow("1 March") << QDate(2024, 10, 14) << QDate(2025, 3, 1) << 138 << "19+5";
    QTest::newRow("over a year end") << QDate(2024, 12, 20) << QDate(2025, 7, 10) << 202 << "28+6";
    QTest::newRow("term") << QDate(2024, 10, 1) << QDate(2025, 7, 8) << 280 << "40+0";
    QTest::newRow("before the period") << QDate(2025, 3, 11) << QDate(2025, 3, 1) << -10 << "-1+3";
}

void TestWeightGain::calendarWeek() {
    QFETCH(QDate, lastPeriod);
    QFETCH(QDate, on);
    QFETCH(int, days);
    QFETCH(QString, text);
    QCOMPARE(calendarDays(lastPeriod, on), days);
    QCOMPARE(calendarWeekText(days), text);
}

void TestWeightGain::malformedTables_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("error");
    const QString head =
        QStringLiteral("class\tbmi_from\tbmi_below\ttotal_low\ttotal_high\tearly_weeks\tearly_low\t"
                       "early_high\tweekly_mean\tweekly_low\tweekly_high\n");
    const QString a = QStringLiteral("A\t\t20\t10\t15\t13\t0\t2\t0.4\t0.3\t0.5\n");
    const QString b = QStringLiteral("B\t20\t\t5\t9\t13\t0\t2\t0.2\t0.1\t0.3\n");
    QTest::newRow("no source") << head + a + b << QStringLiteral("the table names no source");
    QTest::newRow("gap") << QStringLiteral("# s\n") + head + a +
                                QString(b).replace(QStringLiteral("B\t20"), QStringLiteral("B\t21"))
                         << QStringLiteral("the classes leave a gap or overlap on the index line");
    QTest::newRow("bad number") << QStringLiteral("# s\n") + head +
                                       QString(a).replace(QStringLiteral("0.3"), QStringLiteral("0,3")) + b
                                << QStringLiteral("A: weekly_low is not a weight");
    QTest::newRow("backwards") << QStringLiteral("# s\n") + head +
                                      QString(a).replace(QStringLiteral("\t10\t15"),
                                                         QStringLiteral("\t15\t10")) +
                                      b
                               << QStringLiteral("A: a range runs backwards");
    QTest::newRow("early week at term")
        << QStringLiteral("# s\n") + head +
               QString(a).replace(QStringLiteral("\t13\t"), QStringLiteral("\t40\t")) + b
        << QStringLiteral("A: early_weeks is not a week");
    QTest::newRow("short row") << QStringLiteral("# s\n") + head + QStringLiteral("A\t\t20\n") + b
                               << QStringLiteral("a row has 3 fields");
    QTest::newRow("header") << QStringLiteral("# s\nclass\n") + a + b
                            << QStringLiteral("the header is not the expected one");
}

void TestWeightGain::malformedTables() {
    QFETCH(QString, text);
    QFETCH(QString, error);
    QString why;
    QVERIFY(!parseGainStandard(text, &why));
    QCOMPARE(why, error);
}

QTEST_GUILESS_MAIN(TestWeightGain)
#include "test_weight_gain.moc"
