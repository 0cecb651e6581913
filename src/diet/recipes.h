#pragma once

// Named recipes: a day's entries saved under a name in sps, and copied back into a day.

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

namespace store {
class Database;
class Query;
class RowSet;
} // namespace store

namespace diet {

// The moment a recipe row is written, as sps.sptime holds it.
QString recipeMomentText(const QDateTime& moment);
// How the recipe windows show a stored moment: to the second.
QString recipeMomentForDisplay(const QString& stored);

// The statement that reads one recipe's rows (parameter :lsname) in the order they were
// written: by sptime, and within one tick of the clock by the order of writing.
QString recipeItemsSql();

// The statement that reads the distinct recipe names (field spname), in the order the
// store returns them.
QString recipeNamesSql();
// The distinct recipe names, in the order the store returns them.
QStringList recipeNames(store::Database& db);
// The same names as rows of `query` (field spname), for a list that keeps a current row.
void openRecipeNames(store::Query& query);
// The rows of recipe `name` in the order they were written (recipeItemsSql), opened in
// `query`.
void openRecipeItems(store::Query& query, const QString& name);

// Saves every entry of `entries` (the current day's), first to last, as rows of the
// recipe `name` (already trimmed, not empty). All rows or none are written. The entries
// set is left past its last entry. Returns the number of rows written. `clock` gives
// the moment of each row (the system clock when empty).
int saveDayAsRecipe(store::Database& db, store::RowSet& entries, const QString& name,
                    const std::function<QDateTime()>& clock = {});

// Appends the rows of recipe `name`, in the order they were written, to `entries` as
// entries of day `day`. All or none: after a failure the entries set is read anew.
// Returns the number of entries added.
int copyRecipeIntoDay(store::Database& db, store::RowSet& entries, int day, const QString& name);

} // namespace diet
