#pragma once

// The running totals of one day of the diet record, shown under the entry grid while the
// user records: energy, protein, fat and carbohydrate of the day's entries.

#include <QString>
#include <QVector>

#include <optional>

namespace store {
class Database;
}

namespace diet {

// A food's values per 100 g (or 100 ml) edible portion; a NULL value reads as 0.
struct Per100g {
    double energy = 0;       // kcal
    double protein = 0;      // g
    double fat = 0;          // g
    double carbohydrate = 0; // g
};

// One entry of the day: its weight and its food's values, none when no food has the
// entry's name (deleted or renamed since).
struct DayEntry {
    double weight = 0;
    std::optional<Per100g> food;
};

struct DayTotals {
    double energy = 0;
    double protein = 0;
    double fat = 0;
    double carbohydrate = 0;
    int entries = 0;   // entries of the day
    int uncounted = 0; // entries whose food is not in the food table

    bool operator==(const DayTotals&) const = default;
};

// Adds each entry's values × weight / 100, as the intake analysis does.
DayTotals totalsOf(const QVector<DayEntry>& entries);

// The entries of day `day` as stored, each with the food stored first under its name
// (the food the analysis takes), then their totals.
DayTotals dayTotals(store::Database& db, qint64 day);

} // namespace diet
