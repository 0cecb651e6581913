#include "foods/food_kinds.h"

#include "store/query.h"

#include <array>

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

QString kindCodeOfFood(const QString& foodKind, const QString& foodNumber) {
    return foodKind.isEmpty() ? foodNumber.left(2) : foodKind;
}

bool fromEarlierEdition(const QString& kindCode) {
    static constexpr std::array<const char*, 6> earlier{"14", "15", "16", "17", "18", "20"};
    for (const char* code : earlier) {
        if (kindCode == QLatin1String(code))
            return true;
    }
    return false;
}

std::optional<QString> kindOfFoodNumber(const QString& foodNumber, const QList<common::FoodKind>& kinds) {
    const QString code = foodNumber.left(2);
    if (code.size() < 2)
        return std::nullopt;
    for (const common::FoodKind& kind : kinds) {
        if (kind.id == code)
            return code;
    }
    return std::nullopt;
}

QString kindsInWords(const QList<common::FoodKind>& kinds) {
    QStringList words;
    for (const common::FoodKind& kind : kinds)
        words << kind.id + QLatin1Char(' ') + kind.name;
    return words.join(QStringLiteral("、"));
}

} // namespace foods
