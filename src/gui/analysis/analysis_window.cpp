#include "gui/analysis/analysis_window.h"

#include "analysis/intake_analysis.h"
#include "analysis/meal_energy.h"
#include "gui/message_box.h"
#include "profile/profile_store.h"
#include "reports/charts.h"
#include "reports/food_guide_chart.h"
#include "store/database.h"

TForm13* Form13 = nullptr;

TForm13::TForm13(QWidget* opener, store::Database& db)
    : gui::ProgressStrip(opener, QSize(211, 19)), ADOTable_ts(db), ADOQuery_gy(db), ADOQuery1(db),
      ADOQuery2(db), ADOQuery3(db), RvProject1(this), db_(db) {
    setObjectName(QStringLiteral("Form13"));
}

reports::ConnectionRows TForm13::mealShareRows(store::Database& db) {
    // Each meal's share of the day's energy beside the recommended share, for the report's
    // table of energy by meal.
    const analysis::MealShares shares =
        analysis::mealShares(analysis::readMealEnergies(db), analysis::generalMealSplit());
    reports::ConnectionRows rows;
    rows.columns = {QStringLiteral("meal"), QStringLiteral("share"), QStringLiteral("recommended"),
                    QStringLiteral("mark"), QStringLiteral("days")};
    for (const analysis::MealShareRow& row : shares.rows)
        rows.rows.append({row.meal, row.share, row.recommended, row.mark, shares.days});
    return rows;
}

QString TForm13::uncountedText(int count) {
    return QStringLiteral("%1 条食物未计入分析").arg(count);
}

void TForm13::work() {
    // The means, the comparison with the reference intakes and the energy split, stored
    // in one transaction.
    const analysis::IntakeAnalysis result = analysis::analyseIntake(db_);
    if (result.noDays) {
        gui::MessageBox::warning(this,
                                 result.recordedDays > 0
                                     ? QStringLiteral("膳食记录的天次中都没有食物，无法计算每日平均摄入量。\n"
                                                      "请先在膳食记录中添加食物，再进行营养分析。")
                                     : QStringLiteral("膳食记录中没有天次，无法计算每日平均摄入量。\n"
                                                      "请先在膳食记录中添加天次和食物，再进行营养分析。"),
                                 QStringLiteral("提示"));
        return;
    }
    // Entries that added nothing are never silent: the strip says how many, the report
    // lists them.
    if (result.uncounted > 0)
        say(uncountedText(result.uncounted));
    if (result.stored.comparisonFailed)
        gui::MessageBox::warning(this, QStringLiteral("数据出错！"), QStringLiteral("提示"));

    // The pie of the energy split, which the report prints.
    reports::saveEnergyPie(db_, QStringLiteral("lsbmp1.bmp"));

    // The appraisal texts of the nutrients below 90 % and above 110 % of the reference,
    // and the entries that were left out.
    analysis::openAppraisals(ADOQuery1, store::schema::AppraisalRange::Below90);
    analysis::openAppraisals(ADOQuery2, store::schema::AppraisalRange::Above110);
    analysis::openUncounted(ADOQuery3);

    // The profile and the nutrient rows for the report, and the report of her stage with
    // the number of days the means were divided by.
    profile::openStoredProfile(ADOQuery_gy);
    const QString stage =
        ADOQuery_gy.eof() ? QString() : ADOQuery_gy.field(QStringLiteral("csjd")).asString();
    analysis::openNutrientRows(ADOTable_ts); // with the upper intake levels
    // The day against the food guide: its chart "lsbmp2.bmp" and its table.
    const reports::FoodGuideSection guide = reports::prepareFoodGuideSection(db_, result);

    const QString project = analysis::reportProjectFor(stage);
    const QString days = QString::number(result.days);

    RvProject1.setProjectFile(project);
    RvProject1.setPrintJobTitle(QStringLiteral("营养分析"));
    RvProject1.setParameter(QStringLiteral("days"), days);
    RvProject1.addConnection(QStringLiteral("RvDataSetConnection1"), ADOQuery_gy);
    RvProject1.addConnection(QStringLiteral("RvDataSetConnection2"), ADOTable_ts);
    RvProject1.addConnection(QStringLiteral("RvDataSetConnection3"), ADOQuery1);
    RvProject1.addConnection(QStringLiteral("RvDataSetConnection4"), ADOQuery2);
    RvProject1.addConnection(QStringLiteral("RvDataSetConnection5"), ADOQuery3);
    RvProject1.addConnection(QStringLiteral("RvDataSetConnection6"), guide.rows);
    RvProject1.addConnection(QStringLiteral("RvDataSetConnection7"), reports::emptyDaysRows(result.emptyDays));
    RvProject1.addConnection(QStringLiteral("RvDataSetConnection8"), mealShareRows(db_));
    RvProject1.execute();
}
