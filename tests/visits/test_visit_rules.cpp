// The checks of a visit's fields, case by case: each refusal names its field and says what
// is expected; an accepted form gives the values as typed.
#include "visits/visit_rules.h"

#include <QTest>

using namespace visits;

namespace {

// A fixed day stands in for the clock, so the rows near its edges give the same answer whenever
// the tests run. It lies 160 days after the last period, that is 22 weeks and 6 days.
const QDate kToday(2027, 3, 10);
const QDate kLastPeriod(2026, 10, 1);

// The smallest form that is accepted: a date and a weight. The tests change a fresh copy, so a
// refusal comes from the changed field and not from something left over.
VisitForm goodForm() {
    VisitForm f;
    f.date = kToday;
    f.weight = QStringLiteral("62.5");
    return f;
}

// The context has no delivery date and no other visits. Tests that need them add them to their own
// copy.
VisitContext pregnant() {
    VisitContext c;
    c.today = kToday;
    c.storedStage = QStringLiteral("孕妇");
    c.lastPeriod = kLastPeriod;
    return c;
}

} // namespace

// Two kinds of input meet in checkVisit: the form as typed and the context of what is already
// known about her. It returns either a visit, or a refusal with the field it belongs to. The slots
// cover both outcomes, then the week text, which is worked out apart from the form.
class TestVisitRules : public QObject {
    Q_OBJECT
private slots:
    void refusals_data();
    void refusals();
    void acceptedFormKeepsItsValues();
    void emptyMeasuresAreNotTaken();
    void lactatingMotherNeedsHerDeliveryDate_data();
    void lactatingMotherNeedsHerDeliveryDate();
    void weekText_data();
    void weekText();
};

// Values are kept as text since that is how the form holds its measures; refusals() turns them
// into dates where the field is a date. Many rows sit just past an edge whose accepted side is in
// acceptedFormKeepsItsValues().
void TestVisitRules::refusals_data() {
    QTest::addColumn<QString>("field"); // the form field to change
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("refusedField");
    QTest::addColumn<QString>("named"); // a word the refusal must contain

    QTest::newRow("date after today") << "date"
                                      << "2027-03-11" << int(Field::Date) << "随访日期";
    QTest::newRow("date before the last period") << "date"
                                                 << "2026-09-30" << int(Field::Date) << "末次月经";
    // This date works together with the other visit that refusals() puts into the context.
    // Changing one without the other would make the row an accepted form.
    QTest::newRow("date of another visit") << "date"
                                           << "2027-02-01" << int(Field::Date) << "已有随访";
    QTest::newRow("weight missing") << "weight"
                                    << "" << int(Field::Weight) << "体重";
    // 19.9 is just under the lower edge; 20 itself is accepted.
    QTest::newRow("weight below range") << "weight"
                                        << "19.9" << int(Field::Weight) << "体重";
    QTest::newRow("weight above range") << "weight"
                                        << "300.5" << int(Field::Weight) << "体重";
    QTest::newRow("weight not a number") << "weight"
                                         << "六十" << int(Field::Weight) << "体重";
    // Qt's own number parsing would take 6e1 as 60, a weight well inside the range. The refusal
    // must therefore come from the way it is written, not from its value.
    QTest::newRow("weight with exponent") << "weight"
                                          << "6e1" << int(Field::Weight) << "体重";
    QTest::newRow("weight negative") << "weight"
                                     << "-60" << int(Field::Weight) << "体重";
    // The refusal points to the empty partner and not to the field that was filled, since that is
    // where something has to be typed. The next row is the same case the other way round.
    QTest::newRow("systolic alone") << "systolic"
                                    << "120" << int(Field::Diastolic) << "舒张压";
    QTest::newRow("diastolic alone") << "diastolic"
                                     << "80" << int(Field::Systolic) << "收缩压";
    // The bp rows fill both pressures from one value, so the missing-partner refusal can't hide
    // the range check. 260 is refused where 250 is accepted.
    QTest::newRow("systolic too high") << "bp"
                                       << "260/80" << int(Field::Systolic) << "收缩压";
    QTest::newRow("diastolic too low") << "bp"
                                       << "120/20" << int(Field::Diastolic) << "舒张压";
    // Both numbers are within their own ranges here. Equal values are refused, so systolic must be
    // strictly higher.
    QTest::newRow("systolic not above diastolic") << "bp"
                                                  << "90/90" << int(Field::Systolic) << "高于舒张压";
    QTest::newRow("haemoglobin too low") << "haemoglobin"
                                         << "29" << int(Field::Haemoglobin) << "血红蛋白";
    QTest::newRow("haemoglobin text") << "haemoglobin"
                                      << "abc" << int(Field::Haemoglobin) << "血红蛋白";
    QTest::newRow("fasting glucose too high") << "glucose"
                                              << "35.1" << int(Field::FastingGlucose) << "空腹血糖";
    QTest::newRow("ogtt 0 h too low") << "ogtt0"
                                      << "0.9" << int(Field::Ogtt0) << "OGTT 0 h";
    QTest::newRow("ogtt 1 h text") << "ogtt1"
                                   << "x" << int(Field::Ogtt1) << "OGTT 1 h";
    QTest::newRow("ogtt 2 h too high") << "ogtt2"
                                       << "40" << int(Field::Ogtt2) << "OGTT 2 h";
    QTest::newRow("energy target too low") << "energy"
                                           << "799" << int(Field::EnergyTarget) << "能量目标";
    QTest::newRow("energy target too high") << "energy"
                                            << "5001" << int(Field::EnergyTarget) << "能量目标";
    // The long text is built as a QString of 201 equal characters; a character count and not the
    // content is what gets it refused.
    QTest::newRow("note too long") << "note" << QString(201, QChar(0x6ce8)) << int(Field::Note) << "备注";
    QTest::newRow("diagnosis too long")
        << "diagnosis" << QString(201, QChar(0x8bca)) << int(Field::Diagnosis) << "营养诊断";
    // The form's own date is 2027-03-10, so a next visit on the same day is refused just like an
    // earlier one.
    QTest::newRow("next visit on the same day") << "next"
                                                << "2027-03-10" << int(Field::NextVisit) << "下次随访";
    QTest::newRow("next visit before") << "next"
                                       << "2027-03-01" << int(Field::NextVisit) << "下次随访";
    // February 2028 has 29 days, so this date is 367 days after the visit. 366 days is accepted in
    // acceptedFormKeepsItsValues(), which makes this the first day too many.
    QTest::newRow("next visit after a year") << "next"
                                             << "2028-03-11" << int(Field::NextVisit) << "下次随访";
}

void TestVisitRules::refusals() {
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(int, refusedField);
    QFETCH(QString, named);
    VisitForm f = goodForm();
    VisitContext c = pregnant();
    // The other visit is set for every row, not just for the row that collides with it, and leaves
    // the other rows' refusals as they are.
    c.otherVisitDates = {QDate(2027, 2, 1)};
    // For rows without a date this gives an invalid QDate, which does no harm because it is used
    // for the date and next fields alone.
    const QDate asDate = QDate::fromString(value, QStringLiteral("yyyy-MM-dd"));
    if (field == QLatin1String("date"))
        f.date = asDate;
    else if (field == QLatin1String("weight"))
        f.weight = value;
    else if (field == QLatin1String("systolic"))
        f.systolic = value;
    else if (field == QLatin1String("diastolic"))
        f.diastolic = value;
    else if (field == QLatin1String("bp")) {
        // "120/20" is cut at the slash into 120 and 20.
        f.systolic = value.section(QLatin1Char('/'), 0, 0);
        f.diastolic = value.section(QLatin1Char('/'), 1, 1);
    } else if (field == QLatin1String("haemoglobin"))
        f.haemoglobin = value;
    else if (field == QLatin1String("glucose"))
        f.fastingGlucose = value;
    else if (field == QLatin1String("ogtt0"))
        f.ogtt0 = value;
    else if (field == QLatin1String("ogtt1"))
        f.ogtt1 = value;
    else if (field == QLatin1String("ogtt2"))
        f.ogtt2 = value;
    else if (field == QLatin1String("energy"))
        f.energyTarget = value;
    else if (field == QLatin1String("note"))
        f.note = value;
    else if (field == QLatin1String("diagnosis"))
        f.diagnosis = value;
    else if (field == QLatin1String("next")) {
        // The flag and the date belong together: the form says separately whether a next visit is
        // planned.
        f.hasNextVisit = true;
        f.nextVisit = asDate;
    }
    const CheckResult r = checkVisit(f, c);
    // This also guards the table: a misspelt field name matches no branch above, the form stays
    // good, and the accepted visit fails the row here.
    QVERIFY(!r.visit);
    // The column is declared as int, so the enum is converted for the comparison.
    QCOMPARE(int(r.field), refusedField);
    QVERIFY2(r.refusal.contains(named), qPrintable(r.refusal));
}

void TestVisitRules::acceptedFormKeepsItsValues() {
    VisitForm f = goodForm();
    f.date = kLastPeriod; // the last period's own day is a visit day
    // The blanks around the number must be ignored, and 20 is the lowest weight accepted.
    f.weight = QStringLiteral(" 20 ");
    // 250 and 30 lie on the accepted side of the range rows, which refuse 260 and 20.
    f.systolic = QStringLiteral("250");
    f.diastolic = QStringLiteral("30");
    f.haemoglobin = QStringLiteral("105");
    f.fastingGlucose = QStringLiteral("5.1");
    f.ogtt0 = QStringLiteral("5.1");
    f.ogtt1 = QStringLiteral("10.0");
    f.ogtt2 = QStringLiteral("8.5");
    // The symptoms are given in the wrong order on purpose, with one unknown entry at the end, so
    // that sorting and dropping both show in the result.
    f.symptoms = {QStringLiteral("腿抽筋"), QStringLiteral("孕吐"), QStringLiteral("不在表中")};
    f.note = QStringLiteral("  夜间抽筋 ");
    f.hyperglycaemia = true;
    f.multiple = true;
    f.diagnosis = QStringLiteral("钙摄入不足");
    f.energyTarget = QStringLiteral("2100");
    f.hasNextVisit = true;
    // 366 days covers a full year even when it contains a leap day.
    f.nextVisit = kLastPeriod.addDays(366);
    const CheckResult r = checkVisit(f, pregnant());
    // This has to stay ahead of the next line, which dereferences the result. On failure the
    // refusal is printed, so the log tells which field was turned down.
    QVERIFY2(r.visit, qPrintable(r.refusal));
    const Visit& v = *r.visit;
    QCOMPARE(v.date, kLastPeriod);
    QCOMPARE(v.weightKg, 20.0);
    QCOMPARE(*v.systolic, 250.0);
    QCOMPARE(*v.diastolic, 30.0);
    QCOMPARE(*v.haemoglobin, 105.0);
    QCOMPARE(*v.fastingGlucose, 5.1);
    QCOMPARE(*v.ogtt1, 10.0);
    QCOMPARE(*v.ogtt2, 8.5);
    // In the window's order, and only the known ones.
    QCOMPARE(v.symptoms, QStringList({QStringLiteral("孕吐"), QStringLiteral("腿抽筋")}));
    QCOMPARE(v.note, QStringLiteral("夜间抽筋"));
    // The flag left unset is checked as well, so a mix-up between the three would show. The text
    // joins the set ones with 、 and leaves the others out.
    QVERIFY(v.hyperglycaemia && !v.anaemia && v.multiple);
    QCOMPARE(flagsText(v), QStringLiteral("妊娠期高血糖、多胎"));
    QCOMPARE(*v.energyTargetKcal, 2100.0);
    QCOMPARE(v.nextVisit, kLastPeriod.addDays(366));
    // The pressures are stored as numbers but shown without decimals: 250/30.
    QCOMPARE(bloodPressureText(v), QStringLiteral("250/30"));
}

void TestVisitRules::emptyMeasuresAreNotTaken() {
    const CheckResult r = checkVisit(goodForm(), pregnant());
    QVERIFY(r.visit);
    // An empty field must stay an absent value. Were it read as 0, it would look like a
    // measurement.
    QVERIFY(!r.visit->systolic && !r.visit->haemoglobin && !r.visit->ogtt0 && !r.visit->energyTargetKcal);
    // A next visit that wasn't planned is shown by an invalid date, so callers have to test
    // isValid() before using it.
    QVERIFY(!r.visit->nextVisit.isValid());
    QCOMPARE(bloodPressureText(*r.visit), QString());
}

void TestVisitRules::lactatingMotherNeedsHerDeliveryDate_data() {
    QTest::addColumn<bool>("asks");
    QTest::addColumn<QDate>("stored");
    QTest::addColumn<QDate>("typed");
    QTest::addColumn<QDate>("visitDate");
    // The refused field shows which date is at fault: Delivery for a missing or impossible
    // delivery date, Date for a visit that comes too early for a good one.
    QTest::addColumn<int>("refusedField"); // None: accepted
    QTest::newRow("none stored, none asked") << false << QDate() << QDate() << kToday << int(Field::Delivery);
    QTest::newRow("typed after today")
        << true << QDate() << kToday.addDays(1) << kToday << int(Field::Delivery);
    // The lower edge is the last period that pregnant() puts into the context; the typed day is
    // one before it.
    QTest::newRow("typed before the last period")
        << true << QDate() << kLastPeriod.addDays(-1) << kToday << int(Field::Delivery);
    // The delivery date is fine in itself, and the visit one day earlier is what gets refused.
    // With the next row this puts the edge on the delivery day, which counts as a valid visit day.
    QTest::newRow("visit before the delivery")
        << true << QDate() << QDate(2027, 3, 1) << QDate(2027, 2, 28) << int(Field::Date);
    QTest::newRow("visit on the delivery day")
        << true << QDate() << QDate(2027, 3, 1) << QDate(2027, 3, 1) << int(Field::None);
    QTest::newRow("stored, visit after")
        << false << QDate(2027, 1, 5) << QDate() << kToday << int(Field::None);
    QTest::newRow("stored, visit before")
        << false << QDate(2027, 1, 5) << QDate() << QDate(2027, 1, 4) << int(Field::Date);
}

void TestVisitRules::lactatingMotherNeedsHerDeliveryDate() {
    QFETCH(bool, asks);
    QFETCH(QDate, stored);
    QFETCH(QDate, typed);
    QFETCH(QDate, visitDate);
    QFETCH(int, refusedField);
    VisitForm f = goodForm();
    f.date = visitDate;
    f.asksDelivery = asks;
    f.delivery = typed;
    // The pregnant context is reused for its last period, which the typed delivery date is checked
    // against. The stage and the stored delivery are then replaced.
    VisitContext c = pregnant();
    c.storedStage = QStringLiteral("乳母");
    c.delivery = stored;
    const CheckResult r = checkVisit(f, c);
    QCOMPARE(int(r.field), refusedField);
    QCOMPARE(bool(r.visit), refusedField == int(Field::None));
    // The delivery date is compared just for forms that asked for it; in the stored rows nothing
    // was typed.
    if (r.visit && asks)
        QCOMPARE(r.delivery, typed);
    if (!r.visit)
        QVERIFY(!r.refusal.isEmpty());
}

void TestVisitRules::weekText_data() {
    QTest::addColumn<QString>("stage");
    QTest::addColumn<QDate>("lastPeriod");
    QTest::addColumn<QDate>("delivery");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("expected");
    // 143 days = 20 weeks and 3 days.
    QTest::newRow("pregnant 20+3") << "孕妇" << QDate(2026, 10, 1) << QDate()
                                   << QDate(2026, 10, 1).addDays(143) << "孕 20+3 周";
    // The first day counts as 0, so the text starts at 0+0 and reaches 1+0 on the seventh day
    // after it.
    QTest::newRow("pregnant day 0") << "孕妇" << QDate(2026, 10, 1) << QDate() << QDate(2026, 10, 1)
                                    << "孕 0+0 周";
    // Across a month end and February: calendar days, not 30-day months.
    QTest::newRow("pregnant across February")
        << "孕妇" << QDate(2027, 1, 31) << QDate() << QDate(2027, 3, 1) << "孕 4+1 周";
    // 44 days = 6 × 7 + 2, counted from the delivery and not from the last period.
    QTest::newRow("lactating 6+2") << "乳母" << QDate() << QDate(2027, 1, 1) << QDate(2027, 1, 1).addDays(44)
                                   << "产后 6+2 周";
    // Her visits in pregnancy stay weeks of the pregnancy once she is saved as a mother:
    // 2026-05-01 to 2026-12-01 is 214 days.
    QTest::newRow("lactating, a visit in her pregnancy")
        << "乳母" << QDate(2026, 5, 1) << QDate(2027, 2, 5) << QDate(2026, 12, 1) << "孕 30+4 周";
    // The visit is before the delivery, so weeks after birth don't apply, and without a last
    // period the weeks of pregnancy can't be counted either. The text is empty rather than
    // negative.
    QTest::newRow("lactating, a visit before the delivery, no last period")
        << "乳母" << QDate() << QDate(2027, 2, 5) << QDate(2026, 12, 1) << "";
    // 2027-12-15 to 2028-02-29 (a leap day) is 31 + 31 + 14 = 76 days.
    QTest::newRow("pregnant on a leap day")
        << "孕妇" << QDate(2027, 12, 15) << QDate() << QDate(2028, 2, 29) << "孕 10+6 周";
    // A last period is known here, yet the text stays empty: without a delivery date it can't be
    // told on which side of the birth the visit lies.
    QTest::newRow("lactating without delivery")
        << "乳母" << QDate(2026, 1, 1) << QDate() << QDate(2027, 1, 1) << "";
    QTest::newRow("childbearing age") << "育龄" << QDate(2026, 1, 1) << QDate() << QDate(2027, 1, 1) << "";
    QTest::newRow("pregnant without last period") << "孕妇" << QDate() << QDate() << QDate(2027, 1, 1) << "";
}

void TestVisitRules::weekText() {
    QFETCH(QString, stage);
    QFETCH(QDate, lastPeriod);
    QFETCH(QDate, delivery);
    QFETCH(QDate, date);
    QFETCH(QString, expected);
    // Three dates follow one another in this call, so the compiler can't notice a swap. Their
    // order is last period, delivery, visit.
    QCOMPARE(visitWeekText(stage, lastPeriod, delivery, date), expected);
}

// These checks need no window either, so the test runs with a plain QCoreApplication.
QTEST_GUILESS_MAIN(TestVisitRules)
#include "test_visit_rules.moc"
