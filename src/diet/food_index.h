#pragma once

// Finding a food by what the user types: a part of its name or of its short code (简码,
// the pinyin initials), without regard to case. The foods are read once, so that each
// key typed costs only a pass over memory.

#include <QHash>
#include <QString>
#include <QVector>

namespace store {
class Database;
}

namespace diet {

class FoodIndex {
public:
    struct Food {
        QString name;
        QString code; // dm, upper case
    };

    // Reads every food's name and short code, in the store's order, and how often the
    // diet record uses each name (loadUsage).
    void load(store::Database& db);
    void setFoods(QVector<Food> foods);

    // How many diet entries name each food: the foods a user records often are the ones
    // she most likely means. Read again whenever the record changed.
    void loadUsage(store::Database& db);
    void setUsage(QHash<QString, int> entriesByName);

    int size() const { return static_cast<int>(foods_.size()); }
    const Food& food(int i) const { return foods_[i]; }

    // The foods whose name or short code contains `typed` (trimmed, any case), at most
    // `limit` of them, ranked by what a person most likely means: first those whose whole
    // code or name it is, then those whose name or code starts with it, then the rest;
    // within each of these, the foods the diet record uses most, then the representative
    // values (代表值, the usual choice among a food's variants), then shorter names, then
    // the store's order. Empty text matches nothing.
    QVector<int> match(const QString& typed, int limit) const;

private:
    QVector<Food> foods_;
    QVector<int> usage_;           // entries naming each food, by food
    QVector<bool> representative_; // whether the name holds 代表值
    QHash<QString, int> usageByName_;
    QVector<QString> foldedNames_; // case-folded names, for matching Latin letters in names
};

} // namespace diet
