#pragma once

// The searches of the food windows as conditions on Foodnurti for a store::RowSet. A
// value from the user is only ever a bound parameter; the field name and the operator
// of the nutrient filter come from the fixed tables below, chosen by position.

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <array>

namespace store {
class Database;
class Query;
} // namespace store

namespace foods {

struct SearchCondition {
    QString condition;  // an SQL condition written here, never from the user
    QVariantMap params; // its bound values
};

// The statement of the query window's food list: the shown fields of the foods that meet
// `condition` (every food when it is empty), in the store's order.
QString foodListSql(const QString& condition);

// Foods of one kind: the kind code is the first two characters of a kind-list entry.
SearchCondition kindCondition(const QString& kindCode);

// The names of the foods whose stored kind is `kindCode`, in the store's order: what the
// diet record offers once a kind is chosen.
QStringList foodNamesOfKind(store::Database& db, const QString& kindCode);

// Every field of the food called exactly `name` (no wildcards, not trimmed), opened in
// `query`: no row when there is no such food.
void openFoodByName(store::Query& query, const QString& name);

// Foods whose name contains the typed text, trimmed; % and _ typed by the user keep
// their pattern meaning. A text that is not empty also finds the foods whose short code
// (简码, pinyin initials such as "DM" for 大米) contains it, in either case; a food that
// matches both ways is found once. An empty text finds every food that has a name.
SearchCondition nameCondition(const QString& typed);

// The nutrients that the query window filters on, in the order of its list.
struct FilterNutrient {
    const char* entry; // the list's text
    const char* field; // the Foodnurti field
};
inline constexpr int kFilterNutrientCount = 14;
extern const std::array<FilterNutrient, kFilterNutrientCount> kFilterNutrients;

// The comparisons, in the order of the operator list.
inline constexpr std::array<const char*, 3> kFilterOperators{"=", ">=", "<="};

QStringList filterNutrientEntries();
QStringList filterOperatorEntries();

// Foods whose nutrient at `nutrientIndex` (0-based position in kFilterNutrients) relates
// to `number` by the operator at `operatorIndex` (0-based in kFilterOperators). A food
// whose value is empty never matches. Throws std::out_of_range for a position outside the
// tables.
SearchCondition nutrientCondition(int nutrientIndex, int operatorIndex, qint32 number);

// Whether a food other than one currently named `ownName` is already called `name`.
// Names identify foods for the diet record, the card and the analysis, so they must stay
// unique. `ownName` is the stored name of the food being changed (empty for a new food):
// keeping it unchanged is never a clash.
bool foodNameTaken(store::Database& db, const QString& name, const QString& ownName);

// The same for food numbers: the number is the food's key in the tables and its first two
// characters its kind, so two foods never share one. `ownNumber` is the stored number of
// the food being changed (a null string for a new food).
bool foodNumberTaken(store::Database& db, const QString& number, const QString& ownNumber);

} // namespace foods
