#include "diet/food_index.h"

#include "common/text.h"
#include "store/query.h"

namespace diet {

void FoodIndex::load(store::Database& db) {
    store::Query query(db);
    query.setSql(QStringLiteral("select foodname, dm from Foodnurti"));
    query.open();
    QVector<Food> foods;
    foods.reserve(query.recordCount());
    for (query.first(); !query.eof(); query.next()) {
        const QString name = query.field(QStringLiteral("foodname")).asString();
        if (name.isEmpty())
            continue;
        foods.append({name, query.field(QStringLiteral("dm")).asString().toUpper()});
    }
    setFoods(std::move(foods));
}

void FoodIndex::setFoods(QVector<Food> foods) {
    foods_ = std::move(foods);
    foldedNames_.clear();
    foldedNames_.reserve(foods_.size());
    for (Food& f : foods_) {
        f.code = f.code.toUpper();
        foldedNames_.append(f.name.toCaseFolded());
    }
}

QVector<int> FoodIndex::match(const QString& typed, int limit) const {
    const QString key = common::trimmed(typed);
    // Three groups, each in the store's order: the whole code or name typed, then those
    // that start with it, then those that hold it inside.
    QVector<int> exact, leading, inner;
    if (key.isEmpty() || limit <= 0)
        return exact;
    const QString folded = key.toCaseFolded();
    const QString upper = key.toUpper();
    for (int i = 0; i < foods_.size() && exact.size() < limit; ++i) {
        const int inName = foldedNames_[i].indexOf(folded);
        const int inCode = foods_[i].code.indexOf(upper);
        if (inName < 0 && inCode < 0)
            continue;
        if (foods_[i].code.size() == upper.size() && inCode == 0)
            exact.append(i);
        else if (foldedNames_[i].size() == folded.size() && inName == 0)
            exact.append(i);
        else if (inName == 0 || inCode == 0)
            leading.append(i);
        else
            inner.append(i);
    }
    for (const QVector<int>* group : {&leading, &inner})
        exact += group->mid(0, limit - exact.size());
    return exact;
}

} // namespace diet
