// Visits against the store: one open visit at a time, its weight in the weight log,
// closing a visit keeps the working record and its analysis with it and empties the
// working days, a kept survey reads back and can be copied back, and the trend reads them.
#include "fixture_store.h"

#include "profile/weight_log.h"
#include "store/database.h"
#include "store/query.h"
#include "visits/visit_store.h"

#include <QTest>

using namespace visits;
using testsupport::FixtureStore;

namespace {

const QString kRice = QStringLiteral("稻米（代表值）");
const QString kEgg = QStringLiteral("鸡蛋（代表值）");

void run(store::Database& db, const QString& sql) {
    store::Query q(db);
    q.setSql(sql);
    q.execute();
}

double number(store::Database& db, const QString& sql) {
    store::Query q(db);
    q.setSql(sql);
    q.open();
    return q.scalar().asDouble();
}

QString dump(store::Database& db, const QString& sql) {
    store::Query q(db);
    q.setSql(sql);
    q.open();
    QString out;
    for (int r = 0; r < q.recordCount(); ++r) {
        for (const QVariant& v : q.rows().row(r))
            out += v.toString() + QLatin1Char('|');
        out += QLatin1Char('\n');
    }
    return out;
}

Visit visitOn(const QDate& date, double kg) {
    Visit v;
    v.date = date;
    v.weightKg = kg;
    v.diagnosis = QStringLiteral("测试");
    return v;
}

// Two days: rice 200 g and egg 100 g, then rice 100 g.
void fillWorkingDays(store::Database& db) {
    run(db, QStringLiteral("delete from foodcheck; delete from ts;"));
    run(db, QStringLiteral("insert into ts (tsid) values (1); insert into ts (tsid) values (2);"));
    store::Query q(db);
    for (const auto& [day, name, grams] :
         {std::tuple{1, kRice, 200.0}, std::tuple{1, kEgg, 100.0}, std::tuple{2, kRice, 100.0}}) {
        q.setSql(QStringLiteral("insert into foodcheck (tc, swname, zl) values (:d, :n, :w)"));
        q.bind(QStringLiteral("d"), day);
        q.bind(QStringLiteral("n"), name);
        q.bind(QStringLiteral("w"), grams);
        q.execute();
    }
}

// A pregnant woman in her middle period, 160 cm and 55 kg before, last period 2026-10-01,
// with references for energy, protein, calcium and iron set by hand.
void pregnantProfile(store::Database& db) {
    run(db,
        QStringLiteral("update personinf set name='王芳', csjd='孕妇', yq_jd='中期', mcyjrq='2026-10-01', "
                       "yltz=55, high=160"));
    run(db, QStringLiteral("update lsyysfx set ckl=0"));
    run(db,
        QStringLiteral("update lsyysfx set ckl=2000 where id=1; update lsyysfx set ckl=70 where id=2; "
                       "update lsyysfx set ckl=1000 where id=11; update lsyysfx set ckl=20 where id=12;"));
}

} // namespace

class TestVisitStore : public QObject {
    Q_OBJECT
private slots:
    void init();
    void oneOpenVisitAndItsWeight();
    void lastPeriodOnlyFromAPregnancy_data();
    void lastPeriodOnlyFromAPregnancy();
    void aCorrectedDateTakesItsWeighing_data();
    void aCorrectedDateTakesItsWeighing();
    void closingKeepsTheSurveyAndEmptiesTheWorkingDays();
    void closingWithoutEntriesKeepsNoAnalysis();
    void copyBackRestoresTheDays();
    void closedVisitIsNotCorrected();
    void deleteRemovesTheSurvey();
    void trendReadsEveryVisit();

private:
    std::unique_ptr<FixtureStore> fixture_;
    std::unique_ptr<store::Database> db_;
};

void TestVisitStore::init() {
    fixture_ = std::make_unique<FixtureStore>();
    QVERIFY(fixture_->isValid());
    db_ = fixture_->open();
    pregnantProfile(*db_);
}

// The profile stores its hidden date picker for every stage; outside pregnancy it is her last
// period only when her record was saved in pregnancy (the save that writes yq_jd).
void TestVisitStore::lastPeriodOnlyFromAPregnancy_data() {
    QTest::addColumn<QString>("stage");
    QTest::addColumn<QVariant>("period");
    QTest::addColumn<QDate>("lastPeriod");
    QTest::newRow("pregnant") << "孕妇" << QVariant(QStringLiteral("中期")) << QDate(2026, 10, 1);
    QTest::newRow("mother after a pregnancy")
        << "乳母" << QVariant(QStringLiteral("晚期")) << QDate(2026, 10, 1);
    QTest::newRow("mother first met after the birth") << "乳母" << QVariant() << QDate();
    QTest::newRow("childbearing age, never pregnant") << "育龄" << QVariant() << QDate();
}

void TestVisitStore::lastPeriodOnlyFromAPregnancy() {
    QFETCH(QString, stage);
    QFETCH(QVariant, period);
    QFETCH(QDate, lastPeriod);
    store::Query q(*db_);
    q.setSql(QStringLiteral("update personinf set csjd=:csjd, yq_jd=:yq_jd"));
    q.bind(QStringLiteral("csjd"), stage);
    q.bind(QStringLiteral("yq_jd"), period);
    q.execute();
    QCOMPARE(clientFacts(*db_).lastPeriod, lastPeriod);
}

void TestVisitStore::oneOpenVisitAndItsWeight() {
    QVERIFY(addVisit(*db_, visitOn(QDate(2027, 1, 5), 58.2), QDate()));
    QCOMPARE(profile::loggedWeights(*db_).size(), 1);
    QCOMPARE(profile::loggedWeights(*db_).first().weightKg, 58.2);
    // A second one while the first is open: nothing written.
    QVERIFY(!addVisit(*db_, visitOn(QDate(2027, 1, 6), 59), QDate()));
    QCOMPARE(visitList(*db_).size(), 1);
    QCOMPARE(profile::loggedWeights(*db_).size(), 1);
    // Correcting the open visit moves its weight in the log too (the day's weighing replaced).
    Visit v = *openVisit(*db_);
    v.weightKg = 58.6;
    v.systolic = 118;
    v.diastolic = 76;
    QVERIFY(correctVisit(*db_, v, QDate()));
    QCOMPARE(profile::loggedWeights(*db_).size(), 1);
    QCOMPARE(profile::loggedWeights(*db_).first().weightKg, 58.6);
    const Visit read = visitList(*db_).first();
    QCOMPARE(*read.systolic, 118.0);
    QVERIFY(!read.haemoglobin);
    QCOMPARE(read.diagnosis, QStringLiteral("测试"));
}

// The open visit of 2027-01-05 weighed 58.2 kg; its date is corrected to 2027-01-07.
void TestVisitStore::aCorrectedDateTakesItsWeighing_data() {
    QTest::addColumn<QString>("noteOn5");  // typed on the visit's log entry afterwards
    QTest::addColumn<double>("handOn5");   // the entry's weight corrected by hand (0: not)
    QTest::addColumn<QString>("entryOn7"); // an entry of 62 kg on the new day: its note, or "-" for none
    QTest::addColumn<double>("newWeight");
    QTest::addColumn<QString>("log");
    QTest::newRow("to a day not weighed") << QString() << 0.0 << "-" << 58.2 << "2027-01-07|58.2||\n";
    QTest::newRow("its note goes with it") << "门诊" << 0.0 << "-" << 58.2 << "2027-01-07|58.2|门诊|\n";
    QTest::newRow("weight corrected as well") << QString() << 0.0 << "-" << 58.6 << "2027-01-07|58.6||\n";
    QTest::newRow("the day weighed already") << "门诊" << 0.0 << "" << 58.2 << "2027-01-07|58.2|门诊|\n";
    QTest::newRow("the day weighed, with a note")
        << "门诊" << 0.0 << "家中称" << 58.2 << "2027-01-07|58.2|家中称|\n";
    QTest::newRow("corrected by hand since: stays")
        << QString() << 58.0 << "-" << 58.2 << "2027-01-05|58||\n2027-01-07|58.2||\n";
}

void TestVisitStore::aCorrectedDateTakesItsWeighing() {
    QFETCH(QString, noteOn5);
    QFETCH(double, handOn5);
    QFETCH(QString, entryOn7);
    QFETCH(double, newWeight);
    QFETCH(QString, log);
    QVERIFY(addVisit(*db_, visitOn(QDate(2027, 1, 5), 58.2), QDate()));
    profile::LoggedWeight on5 = profile::loggedWeights(*db_).first();
    on5.note = noteOn5;
    if (handOn5 > 0)
        on5.weightKg = handOn5;
    QVERIFY(profile::correctWeight(*db_, on5));
    if (entryOn7 != QStringLiteral("-"))
        QVERIFY(profile::addWeight(*db_, {0, QDate(2027, 1, 7), 62.0, entryOn7}));

    Visit v = *openVisit(*db_);
    v.date = QDate(2027, 1, 7);
    v.weightKg = newWeight;
    QVERIFY(correctVisit(*db_, v, QDate()));
    QCOMPARE(dump(*db_, QStringLiteral("select rq, tz, coalesce(bz, '') from tzjl order by rq")), log);
}

void TestVisitStore::closingKeepsTheSurveyAndEmptiesTheWorkingDays() {
    QVERIFY(addVisit(*db_, visitOn(QDate(2027, 1, 5), 58.2), QDate()));
    fillWorkingDays(*db_);
    const QString entries = dump(*db_, QStringLiteral("select tc, swname, zl from foodcheck order by rowid"));
    const qint64 id = openVisit(*db_)->id;
    QCOMPARE(closeVisit(*db_, id), CloseOutcome::Closed);

    QCOMPARE(number(*db_, QStringLiteral("select count(*) from ts")), 0.0);
    QCOMPARE(number(*db_, QStringLiteral("select count(*) from foodcheck")), 0.0);
    QVERIFY(!openVisit(*db_));
    QCOMPARE(closeVisit(*db_, id), CloseOutcome::NotOpen);
    QCOMPARE(dump(*db_, QStringLiteral("select tc, swname, zl from sffoodcheck order by rowid")), entries);

    const Survey s = surveyOf(*db_, id);
    QCOMPARE(s.days, QList<int>({1, 2}));
    QCOMPARE(s.entries.size(), 3);
    QCOMPARE(s.nutrients.size(), 14);
    // The means over two days, from the fixture's values per 100 g.
    const double energy = (346 * 3 + 139) / 2.0;
    const double protein = (7.9 * 3 + 13.1) / 2.0;
    const double fat = (0.9 * 3 + 8.6) / 2.0;
    const double carbohydrate = (77.2 * 3 + 2.4) / 2.0;
    QCOMPARE(s.nutrients[0].intake, energy);
    QVERIFY(qAbs(s.nutrients[0].percent - energy / 2000 * 100) < 0.006);
    QVERIFY(qAbs(s.nutrients[1].percent - protein / 70 * 100) < 0.006);
    QVERIFY(qAbs(s.nutrients[10].percent - (8 * 3 + 56) / 2.0 / 1000 * 100) < 0.006);
    QVERIFY(qAbs(s.nutrients[11].percent - (1.1 * 3 + 1.6) / 2.0 / 20 * 100) < 0.006);
    const double total = protein * 4 + fat * 9 + carbohydrate * 4;
    QVERIFY(qAbs(s.shares[0] - protein * 4 / total * 100) < 0.011);
    QVERIFY(qAbs(s.shares[1] - fat * 9 / total * 100) < 0.011);
    QVERIFY(qAbs(s.shares[2] - carbohydrate * 4 / total * 100) < 0.011);
    // The layers against the middle period: 150 g of grains a day is short of 200–250.
    QVERIFY(!s.layers.isEmpty());
    QCOMPARE(s.layers.first().name, QStringLiteral("谷类"));
    QCOMPARE(s.layers.first().grams, 150.0);
    QCOMPARE(s.layers.first().amount, QStringLiteral("200–250"));
    QCOMPARE(s.layers.first().verdict, QStringLiteral("不足"));
}

void TestVisitStore::closingWithoutEntriesKeepsNoAnalysis() {
    QVERIFY(addVisit(*db_, visitOn(QDate(2027, 1, 5), 58.2), QDate()));
    run(*db_, QStringLiteral("delete from foodcheck; delete from ts; insert into ts (tsid) values (1);"));
    const qint64 id = openVisit(*db_)->id;
    QCOMPARE(closeVisit(*db_, id), CloseOutcome::ClosedWithoutSurvey);
    const Survey s = surveyOf(*db_, id);
    QCOMPARE(s.days, QList<int>({1}));
    QVERIFY(s.nutrients.isEmpty());
    QVERIFY(s.layers.isEmpty());
    QCOMPARE(number(*db_, QStringLiteral("select count(*) from ts")), 0.0);
    QVERIFY(!trend(*db_).first().hasSurvey);
}

void TestVisitStore::copyBackRestoresTheDays() {
    QVERIFY(addVisit(*db_, visitOn(QDate(2027, 1, 5), 58.2), QDate()));
    fillWorkingDays(*db_);
    const QString days = dump(*db_, QStringLiteral("select tsid from ts order by tsid"));
    const QString entries =
        dump(*db_, QStringLiteral("select foodid, tc, swname, zl from foodcheck order by rowid"));
    const qint64 id = openVisit(*db_)->id;
    closeVisit(*db_, id);
    // Something else in the working days meanwhile: replaced, not added to.
    run(*db_, QStringLiteral("insert into ts (tsid) values (7); insert into foodcheck (tc, swname, zl) "
                             "values (7, '鸡蛋（代表值）', 10)"));
    copySurveyBack(*db_, id);
    QCOMPARE(dump(*db_, QStringLiteral("select tsid from ts order by tsid")), days);
    QCOMPARE(dump(*db_, QStringLiteral("select foodid, tc, swname, zl from foodcheck order by rowid")),
             entries);
    // The kept survey stays with the visit.
    QCOMPARE(surveyOf(*db_, id).entries.size(), 3);
}

void TestVisitStore::closedVisitIsNotCorrected() {
    QVERIFY(addVisit(*db_, visitOn(QDate(2027, 1, 5), 58.2), QDate()));
    Visit v = *openVisit(*db_);
    closeVisit(*db_, v.id);
    v.weightKg = 70;
    QVERIFY(!correctVisit(*db_, v, QDate()));
    QCOMPARE(visitList(*db_).first().weightKg, 58.2);
    QCOMPARE(profile::loggedWeights(*db_).first().weightKg, 58.2);
    // Now a new one may open.
    QVERIFY(addVisit(*db_, visitOn(QDate(2027, 2, 5), 60), QDate()));
}

void TestVisitStore::deleteRemovesTheSurvey() {
    QVERIFY(addVisit(*db_, visitOn(QDate(2027, 1, 5), 58.2), QDate()));
    fillWorkingDays(*db_);
    const qint64 id = openVisit(*db_)->id;
    closeVisit(*db_, id);
    deleteVisit(*db_, id);
    QVERIFY(visitList(*db_).isEmpty());
    for (const char* table : {"sfts", "sffoodcheck", "sfyysfx", "sfsdrn", "sfceng"})
        QCOMPARE(number(*db_, QStringLiteral("select count(*) from %1").arg(QLatin1String(table))), 0.0);
    QCOMPARE(profile::loggedWeights(*db_).size(), 1); // the weighing stays
}

void TestVisitStore::trendReadsEveryVisit() {
    // 2027-01-05 is day 96 (13+5), 2027-03-02 day 152 (21+5) of a pregnancy from 2026-10-01.
    QVERIFY(addVisit(*db_, visitOn(QDate(2027, 1, 5), 56.0), QDate()));
    fillWorkingDays(*db_);
    closeVisit(*db_, openVisit(*db_)->id);
    QVERIFY(addVisit(*db_, visitOn(QDate(2027, 3, 2), 65.0), QDate()));

    const QList<TrendPoint> points = trend(*db_);
    QCOMPARE(points.size(), 2);
    QCOMPARE(points[0].week, QStringLiteral("孕 13+5 周"));
    QCOMPARE(points[0].pregnancyDay, 96);
    QVERIFY(points[0].hasSurvey);
    QVERIFY(!points[1].hasSurvey); // still open
    QVERIFY(qAbs(*points[0].percent[kEnergyId - 1] - (346 * 3 + 139) / 2.0 / 2000 * 100) < 0.006);
    QVERIFY(!points[0].percent[2]); // fat has no reference here
    // Oil and salt (none eaten) are within their upper amounts; every other layer is short.
    QCOMPARE(points[0].layersJudged, 10);
    QCOMPARE(points[0].layersMet, 2);
    // 55 kg at 160 cm is 正常体重 (index 21.48): gain 1.0 kg on day 96 is within; 10.0 kg on
    // day 152 is above the band, whose top at 21+5 is 2.0 + 12.0 × (152 − 91) / 189 ≈ 5.87 kg.
    QVERIFY(points[0].judged && points[1].judged);
    QCOMPARE(points[0].gainG, 1000);
    QCOMPARE(points[0].verdict.verdict, profile::weightgain::Verdict::Within);
    QCOMPARE(points[1].gainG, 10000);
    QCOMPARE(points[1].verdict.verdict, profile::weightgain::Verdict::Above);
}

QTEST_GUILESS_MAIN(TestVisitStore)
#include "test_visit_store.moc"
