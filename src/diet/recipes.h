#pragma once

// Named recipes: a day's entries saved under a name, and copied back into a day. A recipe
// is kept either with her own record (sps) or in the shared library (sps_shared, in the
// shared store), from which every client can take it. The same name may stand once in each.

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>

namespace store {
class Database;
class Query;
class RowSet;
} // namespace store

namespace diet {

// Where a recipe is kept.
enum class RecipeLibrary { Own, Shared };

// One recipe as the lists offer it.
struct RecipeChoice {
    QString name;
    RecipeLibrary library = RecipeLibrary::Own;
    bool operator==(const RecipeChoice&) const = default;
};

// The mark before a shared recipe's name wherever the lists show both kinds.
QString sharedRecipeMark();
// How the lists show a recipe: her own by its name, a shared one with the mark before it.
QString recipeLabel(const RecipeChoice& recipe);

// The moment a recipe row is written, as sps.sptime holds it.
QString recipeMomentText(const QDateTime& moment);
// How the recipe windows show a stored moment: to the second.
QString recipeMomentForDisplay(const QString& stored);

// The statement that reads one recipe's rows (parameter :lsname) in the order they were
// written: by sptime, and within one tick of the clock by the order of writing.
QString recipeItemsSql(RecipeLibrary library = RecipeLibrary::Own);

// The statement that lists every recipe once, her own first and then the shared ones, each
// in the order they were first saved. Fields: shown (recipeLabel), spname, gx (1 for a
// shared recipe, else 0). Its values are recipeListParams().
QString recipeListSql();
QVariantMap recipeListParams();
// The same list as values.
QList<RecipeChoice> recipeList(store::Database& db);

// The distinct names of one library, in the order they were first saved.
QStringList recipeNames(store::Database& db, RecipeLibrary library = RecipeLibrary::Own);
// The rows of recipe `name` in the order they were written (recipeItemsSql), opened in
// `query`.
void openRecipeItems(store::Query& query, const QString& name, RecipeLibrary library = RecipeLibrary::Own);

// Saves every entry of `entries` (the current day's), first to last, as rows of the
// recipe `name` (already trimmed, not empty) in `library`; rows already under that name
// there stay, and the new ones follow them. All rows or none are written. The entries
// set is left past its last entry. Returns the number of rows written. `clock` gives
// the moment of each row (the system clock when empty).
int saveDayAsRecipe(store::Database& db, store::RowSet& entries, const QString& name,
                    const std::function<QDateTime()>& clock = {}, RecipeLibrary library = RecipeLibrary::Own);

// Appends the rows of recipe `name` of `library`, in the order they were written, to
// `entries` as entries of day `day`. All or none: after a failure the entries set is read
// anew. Returns the number of entries added.
int copyRecipeIntoDay(store::Database& db, store::RowSet& entries, int day, const QString& name,
                      RecipeLibrary library = RecipeLibrary::Own);

} // namespace diet
