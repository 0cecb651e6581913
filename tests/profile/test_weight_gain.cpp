// Gestational weight gain as tables: the recommendation read from its data file, the class
// of the pre-pregnancy index, the derived week band, the verdict and the recent weekly rate.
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
    void verdictAtBounds_data();
    void verdictAtBounds();
    void verdictText_data();
    void verdictText();
    void workedCaseBothRules();
    void weeklyRate_data();
    void weeklyRate();
    void weeksFollowTheProfileCount();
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
        {"低体重", 8, 0, 2000},        {"低体重", 13, 0, 2000},       {"低体重", 14, 370, 2560},
        {"低体重", 20, 2590, 5920},    {"低体重", 28, 5550, 10400},   {"低体重", 40, 9990, 16000},
        {"低体重", 60, 11000, 16000}, // both held at the total range long after term
        {"正常体重", 8, 0, 2000},      {"正常体重", 13, 0, 2000},     {"正常体重", 14, 260, 2480},
        {"正常体重", 20, 1820, 5360},  {"正常体重", 28, 3900, 9200},  {"正常体重", 37, 6240, 13520},
        {"正常体重", 38, 6500, 14000}, {"正常体重", 40, 7020, 14000}, {"超重", 8, 0, 2000},
        {"超重", 13, 0, 2000},         {"超重", 14, 220, 2370},       {"超重", 20, 1540, 4590},
        {"超重", 28, 3300, 7550},      {"超重", 40, 5940, 11000},     {"肥胖", 8, 0, 2000},
        {"肥胖", 13, 0, 2000},         {"肥胖", 14, 150, 2300},       {"肥胖", 20, 1050, 4100},
        {"肥胖", 28, 2250, 6500},      {"肥胖", 40, 4050, 9000},      {"正常体重", 0, 0, 2000},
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

void TestWeightGain::verdictAtBounds_data() {
    QTest::addColumn<QString>("cls");
    QTest::addColumn<int>("week");
    QTest::addColumn<qint64>("gainG");
    QTest::addColumn<int>("verdict");
    QTest::addColumn<qint64>("offG");
    // The bands worked by hand from WS/T 801—2022 table 1: up to week 13 the early gain
    // 0–2.0 kg; after it weekly low × weeks past 13, and 2.0 kg + weekly high × weeks past
    // 13, each held within the total range.
    struct Bound {
        const char* cls;
        int week;
        qint64 lowerG, upperG;
    };
    const Bound bounds[] = {
        {"低体重", 8, 0, 2000},     {"低体重", 13, 0, 2000},    {"低体重", 20, 2590, 5920},
        {"低体重", 40, 9990, 16000}, // 2.0 + 0.56 × 27 = 17.12 kg, held at the total 16 kg
        {"正常体重", 8, 0, 2000},   {"正常体重", 13, 0, 2000},  {"正常体重", 20, 1820, 5360},
        {"正常体重", 40, 7020, 14000}, // 14.96 kg held at 14 kg
        {"超重", 8, 0, 2000},       {"超重", 13, 0, 2000},      {"超重", 20, 1540, 4590},
        {"超重", 40, 5940, 11000}, // 11.99 kg held at 11 kg
        {"肥胖", 8, 0, 2000},       {"肥胖", 13, 0, 2000},      {"肥胖", 20, 1050, 4100},
        {"肥胖", 40, 4050, 9000}, // 10.1 kg held at 9 kg
    };
    for (const Bound& bound : bounds) {
        {
            const char* c = bound.cls;
            const int week = bound.week;
            const GainBand b{bound.lowerG, bound.upperG};
            QTest::addRow("%s w%d lower-1g", c, week)
                << QString::fromUtf8(c) << week << b.lowerG - 1 << int(Verdict::Below) << qint64(1);
            QTest::addRow("%s w%d lower", c, week)
                << QString::fromUtf8(c) << week << b.lowerG << int(Verdict::Within) << qint64(0);
            QTest::addRow("%s w%d upper", c, week)
                << QString::fromUtf8(c) << week << b.upperG << int(Verdict::Within) << qint64(0);
            QTest::addRow("%s w%d upper+1g", c, week)
                << QString::fromUtf8(c) << week << b.upperG + 1 << int(Verdict::Above) << qint64(1);
        }
    }
}

void TestWeightGain::verdictAtBounds() {
    QFETCH(QString, cls);
    QFETCH(int, week);
    QFETCH(qint64, gainG);
    QFETCH(int, verdict);
    QFETCH(qint64, offG);
    const GainVerdict v = verdictAt(rowNamed(cls), week, gainG);
    QCOMPARE(int(v.verdict), verdict);
    QCOMPARE(v.shortOrOverG, offG);
}

void TestWeightGain::verdictText_data() {
    QTest::addColumn<int>("week");
    QTest::addColumn<qint64>("gainG");
    QTest::addColumn<QString>("text");
    // Normal class, week 20: 1.82–5.36 kg.
    QTest::newRow("within") << 20 << qint64(4000) << QStringLiteral("增重在推荐范围内");
    QTest::newRow("short 0.82") << 20 << qint64(1000) << QStringLiteral("增重低于推荐范围（少 0.8 kg）");
    QTest::newRow("short 0.05 half up")
        << 20 << qint64(1770) << QStringLiteral("增重低于推荐范围（少 0.1 kg）");
    QTest::newRow("short 0.02 not 0.0")
        << 20 << qint64(1800) << QStringLiteral("增重低于推荐范围（少 0.1 kg）");
    QTest::newRow("over 0.64") << 20 << qint64(6000) << QStringLiteral("增重高于推荐范围（多 0.6 kg）");
    QTest::newRow("over 0.65 half up")
        << 20 << qint64(6010) << QStringLiteral("增重高于推荐范围（多 0.7 kg）");
    QTest::newRow("lost early") << 8 << qint64(-1500) << QStringLiteral("增重低于推荐范围（少 1.5 kg）");
    QTest::newRow("over at term") << 40 << qint64(16250) << QStringLiteral("增重高于推荐范围（多 2.3 kg）");
}

void TestWeightGain::verdictText() {
    QFETCH(int, week);
    QFETCH(qint64, gainG);
    QFETCH(QString, text);
    QCOMPARE(weightgain::verdictText(verdictAt(rowNamed(QStringLiteral("正常体重")), week, gainG)), text);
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
    QCOMPARE(a.latestWeek, 20);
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
    const QDate early(2025, 3, 20); // week 12; the two weighings 14 days apart in one month
    QTest::newRow("early weeks")
        << QList<WeightEntry>{{early.addDays(-14), 50}, {early, 51}} << true << qint64(500) << 14
        << QStringLiteral("近四周平均每周增重 0.50 kg（孕 14 周前标准不设周增重，早期总增重 0.0–2.0 kg）");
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

// The log's weeks are the profile's: its 30-day months, not the calendar's.
void TestWeightGain::weeksFollowTheProfileCount() {
    const QDate lp(2025, 1, 31);
    const QDate on(2025, 3, 1); // 29 calendar days, 30 by the profile's count
    QCOMPARE(weekOn(lp, on), pregnancyWeek(pregnancyDayCount(lp, on)));
    QCOMPARE(weekOn(lp, on), 5);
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
