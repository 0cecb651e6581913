#include "foods/food_search.h"

#include "common/text.h"
#include "store/query.h"
#include "store/schema.h"

#include <stdexcept>

namespace foods {

namespace {
// The nutrient list follows the analysed nutrients, in the order of their ids.
std::array<FilterNutrient, kFilterNutrientCount> makeFilterNutrients() {
    static_assert(kFilterNutrientCount == store::schema::kNutrientCount);
    std::array<FilterNutrient, kFilterNutrientCount> table{};
    for (int i = 0; i < kFilterNutrientCount; ++i) {
        const store::schema::Nutrient& n = store::schema::kNutrients[static_cast<size_t>(i)];
        table[static_cast<size_t>(i)] = {n.name, n.field};
    }
    return table;
}
} // namespace

const std::array<FilterNutrient, kFilterNutrientCount> kFilterNutrients = makeFilterNutrients();

QString foodListSql(const QString& condition) {
    QStringList fields;
    for (const char* field : store::schema::kFoodFields)
        fields << QLatin1String(field);
    QString sql = QStringLiteral("select %1 from %2")
                      .arg(fields.join(QStringLiteral(", ")), QLatin1String(store::schema::kFoods));
    if (!condition.isEmpty())
        sql += QStringLiteral(" where (") + condition + QLatin1Char(')');
    return sql + QStringLiteral(" order by rowid");
}

SearchCondition kindCondition(const QString& kindCode) {
    return {QStringLiteral("foodkind = :lskind"), {{QStringLiteral("lskind"), kindCode}}};
}

QStringList foodNamesOfKind(store::Database& db, const QString& kindCode) {
    store::Query q(db);
    q.setSql(QStringLiteral("select foodname from %1 where foodkind = :lskind")
                 .arg(QLatin1String(store::schema::kFoods)));
    q.bind(QStringLiteral("lskind"), kindCode);
    q.open();
    QStringList names;
    names.reserve(q.recordCount());
    for (q.first(); !q.eof(); q.next())
        names << q.field(QStringLiteral("foodname")).asString();
    return names;
}

void openFoodByName(store::Query& query, const QString& name) {
    query.close();
    query.setSql(
        QStringLiteral("select * from %1 where foodname=:lskind").arg(QLatin1String(store::schema::kFoods)));
    query.bind(QStringLiteral("lskind"), name);
    query.open();
}

SearchCondition nameCondition(const QString& typed) {
    const QString text = common::trimmed(typed);
    SearchCondition c;
    c.params.insert(QStringLiteral("lsfn"), text);
    // LIKE ignores the case of ASCII letters, so "dm" finds the code "DM". The short code
    // is asked only for a real text: an empty box lists the foods that have a name.
    if (text.isEmpty())
        c.condition = QStringLiteral("foodname LIKE '%' || :lsfn || '%'");
    else
        c.condition = QStringLiteral("foodname LIKE '%' || :lsfn || '%' OR dm LIKE '%' || :lsfn || '%'");
    return c;
}

QStringList filterNutrientEntries() {
    QStringList entries;
    for (const FilterNutrient& n : kFilterNutrients)
        entries << QString::fromUtf8(n.entry);
    return entries;
}

QStringList filterOperatorEntries() {
    QStringList entries;
    for (const char* op : kFilterOperators)
        entries << QString::fromLatin1(op);
    return entries;
}

SearchCondition nutrientCondition(int nutrientIndex, int operatorIndex, qint32 number) {
    if (nutrientIndex < 0 || nutrientIndex >= kFilterNutrientCount)
        throw std::out_of_range("no such nutrient in the filter list");
    if (operatorIndex < 0 || operatorIndex >= static_cast<int>(kFilterOperators.size()))
        throw std::out_of_range("no such operator in the filter list");
    const char* field = kFilterNutrients[static_cast<size_t>(nutrientIndex)].field;
    const char* op = kFilterOperators[static_cast<size_t>(operatorIndex)];
    // A NULL value compares as neither equal, greater nor smaller: such a food never matches.
    return {QStringLiteral("%1 %2 :lszs").arg(QLatin1String(field), QLatin1String(op)),
            {{QStringLiteral("lszs"), number}}};
}

bool foodNameTaken(store::Database& db, const QString& name, const QString& ownName) {
    if (!ownName.isNull() && name == ownName)
        return false;
    store::Query q(db);
    q.setSql(QStringLiteral("select count(*) as lscount from %1 where foodname = :lsfn")
                 .arg(QLatin1String(store::schema::kFoods)));
    q.bind(QStringLiteral("lsfn"), name);
    q.open();
    return q.field(QStringLiteral("lscount")).asInt() > 0;
}

bool foodNumberTaken(store::Database& db, const QString& number, const QString& ownNumber) {
    if (!ownNumber.isNull() && number == ownNumber)
        return false;
    store::Query q(db);
    q.setSql(QStringLiteral("select count(*) as lscount from %1 where foodid = :lsid")
                 .arg(QLatin1String(store::schema::kFoods)));
    q.bind(QStringLiteral("lsid"), number);
    q.open();
    return q.field(QStringLiteral("lscount")).asInt() > 0;
}

} // namespace foods
