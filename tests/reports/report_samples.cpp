#include "report_samples.h"

#include "analysis/intake_analysis.h"
#include "analysis/meal_energy.h"
#include "analysis/summary_report.h"
#include "profile/profile_store.h"
#include "profile/rules.h"
#include "reports/summary_means.h"

#include "common/clock.h"
#include "common/decimal_cut.h"
#include "profile/weight_log.h"
#include "reports/charts.h"
#include "reports/food_guide_chart.h"
#include "reports/weight_gain_chart.h"
#include "store/query.h"

namespace samples {

namespace {

void run(store::Database& db, const QString& sql, const QVariantMap& params = {}) {
    store::Query q(db);
    q.setSql(sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        q.bind(it.key(), it.value());
    q.execute();
}

struct Reference {
    double values[14];
};

// Reference daily intakes by stage (ids 1..14; ids 3 and 4 are not written).
const Reference& referenceOf(Stage stage) {
    static const Reference childbearing{{1800, 55, 0, 0, 700, 14, 100, 1.2, 1.2, 12, 800, 20, 7.5, 60}};
    static const Reference pregnant{{2100, 70, 0, 0, 770, 14, 115, 1.4, 1.4, 12, 1000, 24, 9.5, 65}};
    static const Reference lactating{{2300, 80, 0, 0, 1300, 17, 150, 1.5, 1.5, 15, 1000, 24, 12, 78}};
    switch (stage) {
    case Stage::ChildbearingAge:
        return childbearing;
    case Stage::Pregnant:
        return pregnant;
    case Stage::Lactating:
        break;
    }
    return lactating;
}

} // namespace

QString analysisProject(Stage stage) {
    return analysis::reportProjectFor(store::schema::storedText(stage));
}

QString physiqueProject(Stage stage) {
    return profile::physiqueReportProject(stage);
}

QString bmiClass(double bmi) {
    return profile::bmiClassWord(profile::bmiClass(bmi));
}

void fillProfile(store::Database& db, Stage stage, const QString& name) {
    const double high = 162;
    const double before = 54.6;
    const double now = stage == Stage::Pregnant ? 60.8 : (stage == Stage::Lactating ? 58.2 : before);
    const double bmi = common::cutTwoDecimals(before / (high / 100) / (high / 100));
    run(db,
        "update personinf set name=:n, age=28, high=:h, csjd=:s, hdsp='轻', yltz=:a, yftz=:b, rmtz=:c,"
        " mcyjrq='2026-07-08', ycq='2027-04-14', yq_week=23, yq_jd='中期'",
        {{"n", name},
         {"h", high},
         {"s", store::schema::storedText(stage)},
         {"a", before},
         {"b", stage == Stage::Pregnant ? now : 0.0},
         {"c", stage == Stage::Lactating ? now : 0.0}});
    // Two weighings four weeks apart: 6.2 kg gained by week 23, 0.30 kg a week of late.
    if (stage == Stage::Pregnant) {
        profile::recordWeightOfDay(db, QDate(2026, 11, 18), 59.6);
        profile::recordWeightOfDay(db, QDate(2026, 12, 16), now);
    }
    // The weekly change as the physique evaluation stores it: whole kilograms over the weeks.
    const double change = (std::round(now) - std::round(before)) / 23.0;
    const double bounds[][2] = {{0.15, 0.17}, {0.19, 0.29}, {0.29, 0.40}, {0.30, 0.45}};
    const QString cls = bmiClass(bmi);
    const int row = cls == QLatin1String("肥胖")   ? 0
                    : cls == QLatin1String("高")   ? 1
                    : cls == QLatin1String("正常") ? 2
                                                   : 3;
    const QString weekClass = change < bounds[row][0]   ? QStringLiteral("过轻")
                              : change > bounds[row][1] ? QStringLiteral("过重")
                                                        : QStringLiteral("正常");
    run(db, "update lstzpj set y=:y, csdate='2026-12-15', week_add=:w, week_dj=:d",
        {{"y", bmi}, {"w", stage == Stage::ChildbearingAge ? 0.0 : change}, {"d", weekClass}});
    const Reference& ref = referenceOf(stage);
    for (int id = 1; id <= 14; ++id)
        if (id != 3 && id != 4)
            run(db, "update lsyysfx set ckl=:c where id=:i", {{"c", ref.values[id - 1]}, {"i", id}});
}

void fillAnalysis(store::Database& db) {
    const double srl[14] = {1712.45, 58.32, 71.26, 221.8, 412.5, 19.87, 86.4,
                            0.82,    0.91,  13.6,  486.2, 17.3,  8.12,  41.5};
    for (int id = 1; id <= 14; ++id)
        run(db, "update lsyysfx set srl=:s where id=:i", {{"s", srl[id - 1]}, {"i", id}});
    run(db, "update lsyysfx set cz=round(srl-ckl,2),dris=round(srl/ckl*100,2) where ckl<>0");
    const double p = srl[1] * 4, f = srl[2] * 9, c = srl[3] * 4, t = p + f + c;
    run(db, "update sdrn set value1=:v where id=1", {{"v", common::cutTwoDecimals(p / t * 100)}});
    run(db, "update sdrn set value1=:v where id=2", {{"v", common::cutTwoDecimals(f / t * 100)}});
    run(db, "update sdrn set value1=:v where id=3", {{"v", common::cutTwoDecimals(c / t * 100)}});
}

QStringList deliveredFoods() {
    return {QStringLiteral("小米粥"),
            QStringLiteral("鸡蛋（代表值）"),
            QStringLiteral("稻米（代表值）"),
            QStringLiteral("猪肉（瘦）"),
            QStringLiteral("大白菜（代表值）"),
            QStringLiteral("番茄[西红柿]"),
            QStringLiteral("豆腐（代表值）"),
            QStringLiteral("苹果（代表值）"),
            QStringLiteral("鲫鱼")};
}

QStringList fixtureFoods() {
    return {QStringLiteral("稻米（代表值）"),   QStringLiteral("豆腐（代表值）"),
            QStringLiteral("大白菜（代表值）"), QStringLiteral("苹果（代表值）"),
            QStringLiteral("猪肉（瘦）"),       QStringLiteral("鸡蛋（代表值）")};
}

void fillDiet(store::Database& db, int days, const QStringList& foods) {
    const double weights[] = {250, 50, 150, 80, 200, 150, 100, 200, 120};
    store::Transaction t(db);
    for (int day = 1; day <= days; ++day) {
        run(db, "insert into ts (tsid) values (:d)", {{"d", day}});
        for (int i = 0; i < foods.size(); ++i)
            run(db, "insert into foodcheck (tc, swname, zl) values (:d, :n, :z)",
                {{"d", day}, {"n", foods[i]}, {"z", weights[i % 9] + (day % 3) * 10}});
    }
    t.commit();
}

QString summarySql() {
    return analysis::summaryStatement();
}

void runAnalysisReport(store::Database& db, Stage stage, QWidget* parent) {
    reports::saveEnergyPie(db);
    store::Query profile(db), nutrients(db), low(db), high(db), uncounted(db);
    profile.setSql(QStringLiteral("select * from personinf;"));
    profile.open();
    analysis::openNutrientRows(nutrients);
    analysis::openAppraisals(low, store::schema::AppraisalRange::Below90);
    analysis::openAppraisals(high, store::schema::AppraisalRange::Above110);
    analysis::openUncounted(uncounted);

    reports::ReportRunner runner(parent);
    runner.setProjectFile(analysisProject(stage));
    runner.setPrintJobTitle(QStringLiteral("营养分析"));
    runner.addConnection(QStringLiteral("RvDataSetConnection1"), profile);
    runner.addConnection(QStringLiteral("RvDataSetConnection2"), nutrients);
    runner.addConnection(QStringLiteral("RvDataSetConnection3"), low);
    runner.addConnection(QStringLiteral("RvDataSetConnection4"), high);
    runner.addConnection(QStringLiteral("RvDataSetConnection5"), uncounted);
    // The food-guide section from the record as it stands, without storing an analysis.
    analysis::IntakeAnalysis record;
    record.sums = analysis::sumEntries(db, nullptr, &record.layerSums);
    record.days = analysis::countEatingDays(db);
    record.emptyDays = analysis::emptyDays(db);
    const reports::FoodGuideSection guide = reports::prepareFoodGuideSection(db, record);
    runner.addConnection(QStringLiteral("RvDataSetConnection6"), guide.rows);
    runner.addConnection(QStringLiteral("RvDataSetConnection7"), reports::emptyDaysRows(record.emptyDays));
    runner.setParameter(QStringLiteral("days"), QString::number(record.days));
    // The energy by meal, as the analysis window hands it over.
    const analysis::MealShares shares =
        analysis::mealShares(analysis::readMealEnergies(db), analysis::generalMealSplit());
    reports::ConnectionRows meals;
    meals.columns = {QStringLiteral("meal"), QStringLiteral("share"), QStringLiteral("recommended"),
                     QStringLiteral("mark"), QStringLiteral("days")};
    for (const analysis::MealShareRow& row : shares.rows)
        meals.rows.append({row.meal, row.share, row.recommended, row.mark, shares.days});
    runner.addConnection(QStringLiteral("RvDataSetConnection8"), meals);
    runner.execute();
}

void runSummaryReport(store::Database& db, QWidget* parent) {
    store::Query rows(db), uncounted(db), profile(db);
    analysis::openSummary(rows);
    analysis::openSummaryUncounted(uncounted);
    profile::openStoredProfile(profile);
    reports::ReportRunner runner(parent);
    runner.setProjectFile(QStringLiteral("sumrep.rav"));
    runner.setPrintJobTitle(QStringLiteral("体质测试报告"));
    runner.addConnection(QStringLiteral("RvDataSetConnection1"), rows);
    runner.addConnection(QStringLiteral("RvDataSetConnection2"), uncounted);
    runner.addConnection(QStringLiteral("RvDataSetConnection3"), profile);
    runner.addConnection(QStringLiteral("RvDataSetConnection4"), reports::summaryMeansRows(db));
    runner.execute();
}

void runPhysiqueReport(store::Database& db, Stage stage, QWidget* parent) {
    store::Query bmi(db), physique(db), profile(db);
    bmi.setSql(QStringLiteral("select y from lstzpj;"));
    bmi.open();
    reports::saveBmiBars(db, bmiClass(bmi.field(QStringLiteral("y")).asDouble()));
    physique.setSql(QStringLiteral("select * from lstzpj;"));
    physique.open();
    profile.setSql(QStringLiteral("select * from personinf;"));
    profile.open();
    reports::ReportRunner runner(parent);
    runner.setProjectFile(physiqueProject(stage));
    runner.setPrintJobTitle(QStringLiteral("体质测试报告"));
    runner.addConnection(QStringLiteral("RvDataSetConnection1"), physique);
    runner.addConnection(QStringLiteral("RvDataSetConnection2"), profile);
    store::Query weightGain(db);
    if (stage == Stage::Pregnant) {
        reports::prepareWeightGainSection(db, common::today(), weightGain);
        runner.addConnection(QStringLiteral("RvDataSetConnection3"), weightGain);
    }
    runner.execute();
}

} // namespace samples
