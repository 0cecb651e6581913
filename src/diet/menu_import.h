#pragma once

// A recommended menu taken into the diet record: its foods and weights become a new day,
// as if the user had added the day and typed every food.

#include "diet/recipe_sheet.h"

#include <QString>
#include <QStringList>

namespace store {
class Database;
}

namespace diet {

struct MenuImport {
    // The foods of the menu the food table does not hold, each once, in menu order. When
    // there are any, nothing was written.
    QStringList missingFoods;
    int day = 0;     // the new day's number
    int entries = 0; // one per food line of the menu

    bool written() const { return missingFoods.isEmpty(); }
};

// Adds `menu` (a sheet with a stage) as the next day of the diet record, one entry per
// food line with its grams and the meal of its section, in the menu's order. The day and
// all its entries are one transaction: a failure, or a food the table lacks, writes
// nothing. Throws std::invalid_argument for a sheet that is not a menu or names no food,
// and the store's error for a failed write.
MenuImport importMenuAsDay(store::Database& db, const sheets::Sheet& menu);

} // namespace diet
