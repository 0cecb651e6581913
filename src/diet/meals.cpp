#include "diet/meals.h"

#include "common/text.h"
#include "store/database.h"
#include "store/query.h"

#include <cmath>

namespace diet {

const QStringList& mealNames() {
    static const QStringList names{QStringLiteral("早餐"), QStringLiteral("早加餐"),
                                   QStringLiteral("午餐"), QStringLiteral("午加餐"),
                                   QStringLiteral("晚餐"), QStringLiteral("晚加餐")};
    return names;
}

QString unmarkedMealName() {
    return QStringLiteral("未注明");
}

std::optional<int> mealNumber(const QVariant& stored) {
    if (stored.isNull() || !stored.isValid())
        return std::nullopt;
    bool ok = false;
    const double value = stored.toDouble(&ok);
    if (!ok || value != std::floor(value) || value < 1 || value > kMealCount)
        return std::nullopt;
    return static_cast<int>(value);
}

QString mealName(const QVariant& stored) {
    const std::optional<int> meal = mealNumber(stored);
    return meal ? mealNames().at(*meal - 1) : unmarkedMealName();
}

std::optional<int> mealOfHeading(const QString& heading) {
    const QString h = common::trimmed(heading);
    const int own = static_cast<int>(mealNames().indexOf(h));
    if (own >= 0)
        return own + 1;
    if (h == QStringLiteral("上午加餐"))
        return 2;
    if (h == QStringLiteral("下午加餐"))
        return 4;
    if (h == QStringLiteral("晚上加餐") || h == QStringLiteral("睡前加餐"))
        return 6;
    return std::nullopt;
}

std::optional<int> lastMealOfDay(store::Database& db, qint64 day) {
    store::Query q(db);
    q.setSql(QStringLiteral(
        "select cc from foodcheck where tc = :lsday and cc is not null order by rowid desc limit 1"));
    q.bind(QStringLiteral("lsday"), day);
    q.open();
    if (q.eof())
        return std::nullopt;
    return mealNumber(q.field(QStringLiteral("cc")).variant());
}

std::optional<double> ediblePortionOf(store::Database& db, const QString& name) {
    store::Query q(db);
    q.setSql(QStringLiteral("select foodish from Foodnurti where foodname = :lsfn order by rowid limit 1"));
    q.bind(QStringLiteral("lsfn"), common::trimmed(name));
    q.open();
    if (q.eof() || q.field(QStringLiteral("foodish")).isNull())
        return std::nullopt;
    const double portion = q.field(QStringLiteral("foodish")).asDouble();
    if (!(portion > 0 && portion <= 100))
        return std::nullopt;
    return portion;
}

double edibleWeight(double purchased, double ediblePortion) {
    return std::round(purchased * ediblePortion / 10.0) / 10.0;
}

QString conversionLine(double purchased, double edible) {
    return QStringLiteral("市品 %1 g → 可食部 %2 g")
        .arg(QString::number(purchased, 'g', 12), QString::number(edible, 'g', 12));
}

} // namespace diet
