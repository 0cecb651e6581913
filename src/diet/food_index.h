#pragma once

// Finding a food by what the user types: a part of its name or of its short code (简码,
// the pinyin initials), without regard to case. The foods are read once, so that each
// key typed costs only a pass over memory.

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

    // Reads every food's name and short code, in the store's order.
    void load(store::Database& db);
    void setFoods(QVector<Food> foods);

    int size() const { return static_cast<int>(foods_.size()); }
    const Food& food(int i) const { return foods_[i]; }

    // The foods whose name or short code contains `typed` (trimmed, any case), at most
    // `limit` of them: first those whose whole code or name it is, then those whose name
    // or code starts with it, then the rest, each group in the store's order. Empty text
    // matches nothing.
    QVector<int> match(const QString& typed, int limit) const;

private:
    QVector<Food> foods_;
    QVector<QString> foldedNames_; // case-folded names, for matching Latin letters in names
};

} // namespace diet
