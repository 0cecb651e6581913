#include "diet/food_index.h"

#include "common/text.h"
#include "store/query.h"

#include <algorithm>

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
    loadUsage(db);
}

void FoodIndex::loadUsage(store::Database& db) {
    store::Query query(db);
    query.setSql(
        QStringLiteral("select trim(swname) as name, count(*) as uses from foodcheck group by trim(swname)"));
    query.open();
    QHash<QString, int> uses;
    for (query.first(); !query.eof(); query.next())
        uses.insert(query.field(QStringLiteral("name")).asString(),
                    static_cast<int>(query.field(QStringLiteral("uses")).asInt()));
    setUsage(std::move(uses));
}

void FoodIndex::setUsage(QHash<QString, int> entriesByName) {
    usageByName_ = std::move(entriesByName);
    usage_.fill(0, foods_.size());
    for (int i = 0; i < foods_.size(); ++i)
        usage_[i] = usageByName_.value(foods_[i].name, 0);
}

void FoodIndex::setFoods(QVector<Food> foods) {
    foods_ = std::move(foods);
    foldedNames_.clear();
    foldedNames_.reserve(foods_.size());
    representative_.clear();
    representative_.reserve(foods_.size());
    for (Food& f : foods_) {
        f.code = f.code.toUpper();
        foldedNames_.append(f.name.toCaseFolded());
        representative_.append(f.name.contains(QStringLiteral("代表值")));
    }
    setUsage(usageByName_);
}

QVector<int> FoodIndex::match(const QString& typed, int limit) const {
    const QString key = common::trimmed(typed);
    if (key.isEmpty() || limit <= 0)
        return {};
    const QString folded = key.toCaseFolded();
    const QString upper = key.toUpper();

    struct Candidate {
        int place; // 0 whole code or name, 1 leading, 2 inside
        int index;
    };
    QVector<Candidate> found;
    for (int i = 0; i < foods_.size(); ++i) {
        const int inName = foldedNames_[i].indexOf(folded);
        const int inCode = foods_[i].code.indexOf(upper);
        if (inName < 0 && inCode < 0)
            continue;
        int place = 2;
        if ((inCode == 0 && foods_[i].code.size() == upper.size()) ||
            (inName == 0 && foldedNames_[i].size() == folded.size()))
            place = 0;
        else if (inName == 0 || inCode == 0)
            place = 1;
        found.append({place, i});
    }
    auto before = [this](const Candidate& a, const Candidate& b) {
        if (a.place != b.place)
            return a.place < b.place;
        if (usage_[a.index] != usage_[b.index])
            return usage_[a.index] > usage_[b.index];
        if (representative_[a.index] != representative_[b.index])
            return bool(representative_[a.index]);
        const qsizetype la = foods_[a.index].name.size(), lb = foods_[b.index].name.size();
        if (la != lb)
            return la < lb;
        return a.index < b.index;
    };
    const qsizetype keep = std::min<qsizetype>(limit, found.size());
    std::partial_sort(found.begin(), found.begin() + keep, found.end(), before);
    QVector<int> result;
    result.reserve(keep);
    for (qsizetype k = 0; k < keep; ++k)
        result.append(found[k].index);
    return result;
}

} // namespace diet
