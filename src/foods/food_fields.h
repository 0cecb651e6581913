#pragma once

// The 22 fields of a food as the food windows show them: the maintenance form's labels
// and units, the grids' titles and widths, and the card's two columns.

#include "store/row_set_model.h"

#include <QList>
#include <QString>

#include <array>

namespace foods {

struct FoodField {
    const char* field;     // Foodnurti field
    const char* editName;  // objectName of its edit: DBEdit1 ... DBEdit22
    const char* label;     // form label, padded with blanks to a common width
    const char* unit;      // unit label right of the maintenance form's edit; empty when none
    const char* gridTitle; // grid column title, without its unit
    const char* unitName;  // the unit in words, for the grids' titles and the card; empty when none
    int gridWidth;         // grid column width in pixels until the grid sizes it to its content
    bool numeric;          // a REAL field: its edit takes only what can form a number
};

inline constexpr int kFoodFieldCount = 22;
// In column order, which is also the order of DBEdit1 to DBEdit22.
extern const std::array<FoodField, kFoodFieldCount> kFoodFieldTable;

// The field of this name (case-insensitive), or nullptr.
const FoodField* foodField(const QString& name);

// The grids' columns: every field with its title, in column order. A value's title
// carries its unit on a second line ("能量\n千卡"), so that the column can stay as narrow
// as its numbers.
QList<store::RowSetModel::Column> foodGridColumns();

// The card's label of a field: its name, the unit in brackets where it has one, and a
// colon ("能量（千卡）：").
QString cardLabel(const FoodField& field);

// The food card shows the fields in two columns: the first 11 on the left, the other 11
// on the right, each top to bottom.
inline constexpr int kCardColumnLength = 11;

// The value to store for what a numeric edit shows: NULL (an invalid QVariant) for an
// empty edit, the number otherwise. A text that is not a number ("-", "1e", "1.2.3")
// sets `ok` false.
QVariant numericValue(const QString& text, bool* ok);

// What is wrong with a number typed for `field`: a composition value is never below 0,
// and the edible portion (食部, % of the purchased weight) never above 100. An empty edit
// (not known) and a text that is no number are no range problem.
enum class ValueProblem { None, Negative, PortionOver100 };
ValueProblem valueProblem(const FoodField& field, const QVariant& value);

} // namespace foods
