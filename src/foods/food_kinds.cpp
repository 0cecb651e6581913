#include "foods/food_kinds.h"

#include "store/query.h"

namespace foods {

QList<common::FoodKind> readFoodKinds(store::Database& db) {
    store::Query query(db);
    query.setSql(QStringLiteral("select foodkindid, foodkindname from foodkind order by foodkindid;"));
    query.open();
    QList<common::FoodKind> kinds;
    for (query.first(); !query.eof(); query.next())
        kinds.append({query.field(QStringLiteral("foodkindid")).asString(),
                      query.field(QStringLiteral("foodkindname")).asString()});
    return kinds;
}

} // namespace foods
