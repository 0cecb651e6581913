#pragma once

// Energy by meal: each meal's share of the day's energy, as the mean over the recorded days,
// beside the recommended shares of data/standards/meal_split.tsv (embedded as
// :/standards/meal_split.tsv; nothing here repeats its figures). A snack for which the
// recommendation has no share of its own is counted with the meal it follows (早加餐 with
// 早餐 …), as a dietitian reads the general recommendation.

#include <QString>
#include <QVector>

#include <optional>

namespace store {
class Database;
}

namespace analysis {

// A recommended share, in percent of the day's energy: low to high (equal for one figure).
struct ShareRange {
    double low = 0;
    double high = 0;
};

// The recommendation of one column of the meal table: for meal n (1..6) its range, none
// where the column has "-".
struct MealSplit {
    QString column;
    std::optional<ShareRange> shares[6];
};

// Reads column `column` of the meal table's text; none (with `error` set) for a text
// that does not hold the six meals with that column, or a share that is not a figure or
// a range.
std::optional<MealSplit> parseMealSplit(const QString& text, const QString& column, QString* error = nullptr);
// The general recommendation of the embedded table, which the analysis report uses.
const MealSplit& generalMealSplit();

// The energy of the entries of one meal of one day, kcal; meal none for entries without one.
struct MealEnergy {
    qint64 day = 0;
    std::optional<int> meal;
    double energy = 0;
};

// One row of the report's table.
struct MealShareRow {
    QString meal;        // e.g. "早餐（含早加餐）", "未注明"
    double share = 0;    // percent of the day's energy, the mean over the counted days, to one
                         // decimal (half away from zero): as printed, and as judged
    QString recommended; // e.g. "25～30 %", empty where there is none
    QString mark;        // 偏低, 适宜, 偏高, or empty where there is no recommendation
};

struct MealShares {
    int days = 0; // the days with energy, the divisor of the means
    QVector<MealShareRow> rows;
};

// A row for every meal that has a recommended share (snacks without one counted with the
// meal before them) in the order of the day, then 未注明 when some energy has no meal.
// Days whose energy is 0 or less are left out of the means; with no day left, no rows.
MealShares mealShares(const QVector<MealEnergy>& energies, const MealSplit& split);

// The energy of each meal of each day of the diet record, as the analysis counts it: each
// entry's weight × the energy of the first food of its (trimmed) name / 100; entries
// without a food add nothing.
QVector<MealEnergy> readMealEnergies(store::Database& db);

} // namespace analysis
