#pragma once

// Finding a food by what the user types: a part of its name, the pinyin initials of its
// own name or of an alias, or an everyday name (牛奶, 青椒, 盐) that stands for a table
// food. The foods are read once, so that each key typed costs only a pass over memory.
//
// The everyday names and the frequency class of each food are data kept beside the food
// table (data/search/, embedded in the program); the ranking reads them, never repeats them.

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

namespace store {
class Database;
}

namespace diet {

// How often a food comes up in everyday records: the everyday ones are offered first.
enum class Frequency { Everyday = 0, Common = 1, Rare = 2 };

// What the ranking knows besides the foods themselves.
struct SearchData {
    QHash<QString, QStringList> everydayNames; // by table food: the everyday names meaning it
    QHash<QString, Frequency> frequency;       // by table food; a food not listed is Common
    QStringList brands;                        // table foods that are one maker's product

    // The delivered everyday names and frequency classes. Throws std::runtime_error when
    // the embedded files are malformed (a build fault, caught by the tests).
    static const SearchData& delivered();
    // Parses the two files: "everyday_name<TAB>food" lines, "class<TAB>food" lines with
    // the class everyday, common, rare or brand. Lines starting with # are comments; the
    // first other line of each file is its header. Throws std::runtime_error naming the line.
    static SearchData parse(const QString& everydayNamesTsv, const QString& frequencyTsv);
};

class FoodIndex {
public:
    struct Food {
        QString name;
        QString code;      // dm, upper case
        QString kind = {}; // foodkind, e.g. "17"; none where it does not matter
    };

    FoodIndex();
    explicit FoodIndex(SearchData data);

    // Reads every food's name, short code and kind, in the store's order, and how often the
    // diet record uses each name (loadUsage).
    void load(store::Database& db);
    void setFoods(QVector<Food> foods);

    // How many diet entries name each food: the foods a user records often are the ones
    // she most likely means. Read again whenever the record changed.
    void loadUsage(store::Database& db);
    void setUsage(QHash<QString, int> entriesByName);

    int size() const { return static_cast<int>(foods_.size()); }
    const Food& food(int i) const { return foods_[i]; }

    // The foods that `typed` (trimmed, any case) finds, at most `limit` of them, best first.
    // It finds a food when it is part of the food's name, or when its letters are the
    // initials of consecutive characters of the food's own name, of one of its aliases or
    // of an everyday name meaning it (any reading of a character with several). Ranked:
    //   1. for one to three letters, alcoholic drinks, infant foods and brand rows last;
    //   2. where it matches: a whole own name, alias, everyday name or its initials, then
    //      the start of one, then inside;
    //   3. everyday foods, then common ones, then rare ones;
    //   4. representative values (代表值) before a food's other variants;
    //   5. the foods the diet record uses most;
    //   6. shorter names, then the store's order.
    // Empty text matches nothing.
    QVector<int> match(const QString& typed, int limit) const;

private:
    struct Key {
        QString text;          // case-folded own name, alias or everyday name
        QVector<quint64> sets; // what each of its characters may be typed as
    };
    struct Entry {
        QString foldedName;
        QVector<Key> keys;
        Frequency frequency = Frequency::Common;
        bool representative = false;
        bool demoted = false; // alcoholic drink, infant food or brand row
    };
    int placeOf(const Entry& entry, const QString& folded, const QVector<quint64>& typedSets) const;

    SearchData data_;
    QVector<Food> foods_;
    QVector<Entry> entries_;
    QVector<int> usage_; // entries naming each food, by food
    QHash<QString, int> usageByName_;
};

} // namespace diet
