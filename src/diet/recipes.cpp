#include "diet/recipes.h"

#include "store/database.h"
#include "store/error.h"
#include "store/query.h"
#include "store/row_set.h"

namespace diet {

QString recipeMomentText(const QDateTime& moment) {
    return moment.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

QString recipeMomentForDisplay(const QString& stored) {
    const QDateTime moment = store::Field(QVariant(stored)).asDateTime();
    return moment.isValid() ? moment.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : stored;
}

QString recipeItemsSql() {
    // Rows of one save often share a millisecond; rowid keeps their writing order.
    return QStringLiteral("select * from sps where spname = :lsname order by sptime, rowid");
}

QString recipeNamesSql() {
    return QStringLiteral("select  DISTINCT spname from sps");
}

void openRecipeNames(store::Query& query) {
    query.close();
    query.setSql(recipeNamesSql());
    query.open();
}

void openRecipeItems(store::Query& query, const QString& name) {
    query.close();
    query.setSql(recipeItemsSql());
    query.bind(QStringLiteral("lsname"), name);
    query.open();
}

QStringList recipeNames(store::Database& db) {
    store::Query query(db);
    openRecipeNames(query);
    QStringList names;
    for (query.first(); !query.eof(); query.next())
        names << query.field(QStringLiteral("spname")).asString();
    return names;
}

int saveDayAsRecipe(store::Database& db, store::RowSet& entries, const QString& name,
                    const std::function<QDateTime()>& clock) {
    store::Transaction transaction(db);
    store::Query insert(db);
    int written = 0;
    for (entries.first(); !entries.eof(); entries.next()) {
        insert.setSql(QStringLiteral("insert into sps (spname, sptime, foodid, swname, zl, cc) "
                                     "values (:lsname, :lstime, :lsid, :lsfood, :lszl, :lscc)"));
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

int copyRecipeIntoDay(store::Database& db, store::RowSet& entries, int day, const QString& name) {
    store::Query items(db);
    openRecipeItems(items, name);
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
