#pragma once

// The meals an entry of the diet record belongs to (餐次), and the weight an entry is typed
// in. An entry stores its meal as a number 1..6 in the order of the day, so that sorting by
// it sorts by the time of eating; entries written before meals were kept have none.

#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace store {
class Database;
}

namespace diet {

inline constexpr int kBreakfast = 1; // the meal a new day starts at
inline constexpr int kMealCount = 6;

// 早餐, 早加餐, 午餐, 午加餐, 晚餐, 晚加餐: meal n is mealNames()[n - 1].
const QStringList& mealNames();

// The name of a stored meal; "未注明" for none (NULL) or a number outside 1..6.
QString mealName(const QVariant& stored);
QString unmarkedMealName();

// The stored number of a meal, none for a value that is no meal.
std::optional<int> mealNumber(const QVariant& stored);

// The meal a recipe sheet's section is: its heading as the sheets write it (早餐, 上午加餐,
// 午餐, 下午加餐, 晚餐, 晚上加餐 …, or the meal names themselves); none for any other heading.
std::optional<int> mealOfHeading(const QString& heading);

// The meal of the entry of day `day` written last that has one; none when the day has no
// such entry.
std::optional<int> lastMealOfDay(store::Database& db, qint64 day);

// The edible portion (食部, % of the purchased weight) of the food stored first under
// `name`, the one the analysis counts; none when the food is not in the table or its
// portion is missing or not within (0, 100].
std::optional<double> ediblePortionOf(store::Database& db, const QString& name);

// The edible raw weight of a purchased weight, to 0.1 g.
double edibleWeight(double purchased, double ediblePortion);

// What the window shows of a conversion, e.g. "市品 150 g → 可食部 87 g".
QString conversionLine(double purchased, double edible);

} // namespace diet
