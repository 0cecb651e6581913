#include "diet/recipes.h"

#include "store/database.h"
#include "store/error.h"
#include "store/query.h"
#include "store/row_set.h"
#include "store/schema.h"

namespace diet {

namespace {

QString tableOf(RecipeLibrary library) {
    return QString::fromLatin1(library == RecipeLibrary::Shared ? store::schema::kSharedRecipes
                                                                : store::schema::kRecipes);
}

} // namespace

QString sharedRecipeMark() {
    return QStringLiteral("［共享］");
}

QString recipeLabel(const RecipeChoice& recipe) {
    return recipe.library == RecipeLibrary::Shared ? sharedRecipeMark() + recipe.name : recipe.name;
}

QString recipeMomentText(const QDateTime& moment) {
    return moment.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

QString recipeMomentForDisplay(const QString& stored) {
    const QDateTime moment = store::Field(QVariant(stored)).asDateTime();
    return moment.isValid() ? moment.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : stored;
}

QString recipeItemsSql(RecipeLibrary library) {
    // Rows of one save often share a millisecond; rowid keeps their writing order.
    return QStringLiteral("select spname, sptime, foodid, swname, zl, cc from %1 where spname = :lsname "
                          "order by sptime, rowid")
        .arg(tableOf(library));
}

QString recipeListSql() {
    // A name's first row says when the recipe was first saved; later saves under the same
    // name add to it and do not move it down the list.
    return QStringLiteral("select case when gx = 1 then :lsmark || spname else spname end as shown, "
                          "spname, gx from ("
                          "select spname, 0 as gx, min(rowid) as firstrow from %1 group by spname "
                          "union all "
                          "select spname, 1 as gx, min(rowid) as firstrow from %2 group by spname) "
                          "order by gx, firstrow")
        .arg(tableOf(RecipeLibrary::Own), tableOf(RecipeLibrary::Shared));
}

QVariantMap recipeListParams() {
    return {{QStringLiteral("lsmark"), sharedRecipeMark()}};
}

QList<RecipeChoice> recipeList(store::Database& db) {
    store::Query query(db);
    query.setSql(recipeListSql());
    const QVariantMap params = recipeListParams();
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        query.bind(it.key(), it.value());
    query.open();
    QList<RecipeChoice> recipes;
    for (query.first(); !query.eof(); query.next())
        recipes << RecipeChoice{query.field(QStringLiteral("spname")).asString(),
                                query.field(QStringLiteral("gx")).asInt() == 1 ? RecipeLibrary::Shared
                                                                               : RecipeLibrary::Own};
    return recipes;
}

QStringList recipeNames(store::Database& db, RecipeLibrary library) {
    QStringList names;
    for (const RecipeChoice& recipe : recipeList(db))
        if (recipe.library == library)
            names << recipe.name;
    return names;
}

void openRecipeItems(store::Query& query, const QString& name, RecipeLibrary library) {
    query.close();
    query.setSql(recipeItemsSql(library));
    query.bind(QStringLiteral("lsname"), name);
    query.open();
}

int saveDayAsRecipe(store::Database& db, store::RowSet& entries, const QString& name,
                    const std::function<QDateTime()>& clock, RecipeLibrary library) {
    store::Transaction transaction(db);
    store::Query insert(db);
    int written = 0;
    for (entries.first(); !entries.eof(); entries.next()) {
        insert.setSql(QStringLiteral("insert into %1 (spname, sptime, foodid, swname, zl, cc) "
                                     "values (:lsname, :lstime, :lsid, :lsfood, :lszl, :lscc)")
                          .arg(tableOf(library)));
        insert.bind(QStringLiteral("lsname"), name);
        insert.bind(QStringLiteral("lstime"),
                    recipeMomentText(clock ? clock() : QDateTime::currentDateTime()));
        const store::Field foodId = entries.field(QStringLiteral("foodid"));
        insert.bind(QStringLiteral("lsid"), foodId.isNull() ? QVariant() : QVariant(foodId.asString()));
        insert.bind(QStringLiteral("lsfood"), entries.field(QStringLiteral("swname")).variant());
        insert.bind(QStringLiteral("lszl"), entries.field(QStringLiteral("zl")).variant());
        insert.bind(QStringLiteral("lscc"), entries.field(QStringLiteral("cc")).variant());
        insert.execute();
        ++written;
    }
    transaction.commit();
    return written;
}

int copyRecipeIntoDay(store::Database& db, store::RowSet& entries, int day, const QString& name,
                      RecipeLibrary library) {
    store::Query items(db);
    openRecipeItems(items, name, library);
    int added = 0;
    const store::ActScope act(store::Error::Act::Import); // a failure is told as a failed import
    try {
        store::Transaction transaction(db);
        for (items.first(); !items.eof(); items.next()) {
            entries.append();
            entries.setField(QStringLiteral("tc"), day);
            entries.setField(QStringLiteral("swname"), items.field(QStringLiteral("swname")).variant());
            entries.setField(QStringLiteral("zl"), items.field(QStringLiteral("zl")).variant());
            entries.setField(QStringLiteral("cc"), items.field(QStringLiteral("cc")).variant());
            entries.post();
            ++added;
        }
        transaction.commit();
    } catch (...) {
        // The rows posted before the failure were rolled back; the set must not keep them.
        entries.cancel();
        entries.open();
        throw;
    }
    return added;
}

} // namespace diet
