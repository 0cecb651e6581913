#include "foods/food_kinds.h"

#include "store/query.h"

#include <QFile>
#include <QSet>

#include <stdexcept>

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

namespace {

// "foodid<TAB>foodname" of each line after the column line; # lines are comments.
QSet<QString> readEarlierEditionList() {
    QFile file(QStringLiteral(":/sources/earlier_edition.tsv"));
    if (!file.open(QIODevice::ReadOnly))
        throw std::logic_error("the list of the earlier edition's foods is not embedded");
    QSet<QString> foods;
    bool columns = false;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw);
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        if (!columns) {
            if (line != QLatin1String("foodid\tfoodname"))
                throw std::logic_error("the list of the earlier edition's foods has no column line");
            columns = true;
            continue;
        }
        if (line.count(u'\t') != 1)
            throw std::logic_error("a line of the list of the earlier edition's foods is not number, name");
        foods.insert(line);
    }
    return foods;
}

} // namespace

bool fromEarlierEdition(const QString& foodNumber, const QString& foodName) {
    static const QSet<QString> earlier = readEarlierEditionList();
    return earlier.contains(foodNumber + u'\t' + foodName);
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
