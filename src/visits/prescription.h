#pragma once

// What the nutrition prescription (营养处方) says, worked out from a visit and the standards
// embedded in the program: the gain per week to aim for until the next visit, the daily
// amounts of her stage's food guide, the meal shares and a sample day from a menu sheet.

#include "diet/recipe_sheet.h"
#include "profile/weight_gain.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace visits {

// ---- the gain to aim for ---------------------------------------------------------------

// The weekly gain that brings her from `gainG` on day `day` of pregnancy into the band on
// `targetDay`: from the band's lower edge to its upper one, each divided by the weeks
// between. A lower figure below 0 reads as 0 (she keeps her weight); when even the upper
// edge lies below her gain, both are 0 and `over` says she is already above it. Nothing
// when the target day is not after the day.
struct GainAim {
    qint64 lowGPerWeek = 0;
    qint64 highGPerWeek = 0;
    bool over = false;
};
std::optional<GainAim> gainAim(const profile::weightgain::GainClassRow& row, int day, qint64 gainG,
                               int targetDay);
// "每周增重 0.30–0.45 kg（至 2027-03-01 下次随访）" or "体重已高于下次随访时的推荐范围，建议保持体重、
// 控制增重"; `until` names the next visit.
QString gainAimText(const GainAim& aim, const QDate& until);
// The weeks the aim looks ahead when no next visit is set.
inline constexpr int kDefaultAimDays = 28;

// ---- the food guide for her stage ------------------------------------------------------

struct GuideAmountLine {
    QString name;   // the guide's row name, "谷类" …
    QString amount; // "200–250" …, g/天 (ml for water)
};
// Her column of the guide: for a stored stage and the pregnancy period at the visit.
// Empty when the stage has no column.
QString guideColumnTitle(const QString& storedStage, const QString& storedPeriod);
QList<GuideAmountLine> guideAmounts(const QString& storedStage, const QString& storedPeriod);

// ---- the meal shares -------------------------------------------------------------------

struct MealShareLine {
    QString meal;
    QString share; // "25–30 %"
};
// The shares of the day's energy by meal (the embedded meal split); those for
// hyperglycaemia in pregnancy when the visit has that flag. Meals the column has no share
// for are left out.
QList<MealShareLine> mealShares(bool hyperglycaemia);
// Where the shares come from (the file's first comment line).
QString mealShareSource();
// A meal split table as text (tab-separated, '#' lines comments, header "meal general
// hyperglycaemia_in_pregnancy"); nothing, with the reason, when a share is neither "-" nor
// a percent or range of percents.
std::optional<QList<QStringList>> parseMealSplit(const QString& text, QString* error = nullptr);

// ---- a sample day ----------------------------------------------------------------------

struct SampleMeal {
    QString meal; // the sheet's section heading without its brackets
    QString dishes; // "牛奶（纯牛奶（代表值，全脂）250 g）；花卷（小麦粉（标准粉）70 g）"
};
QList<SampleMeal> sampleDay(const sheets::Sheet& menu);
// The menu sheets' stage word for her stage and period: 育龄, 孕早期, 孕中期, 孕后期, 乳母.
QString menuStageFor(const QString& storedStage, const QString& storedPeriod);

} // namespace visits
