#include "diet/food_index.h"

#include "common/pinyin.h"
#include "common/text.h"
#include "store/query.h"

#include <QFile>

#include <algorithm>
#include <stdexcept>

namespace diet {
namespace {

// The kinds whose foods are never offered first for a few letters: 婴幼儿食品 and 含酒精饮料.
// A pregnant woman's record must not get a spirit for 青椒, nor an infant formula for 奶粉.
bool isDemotedKind(const QString& kind) {
    return kind == QLatin1String("13") || kind == QLatin1String("17");
}

QString readResource(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path.toStdString());
    return QString::fromUtf8(file.readAll());
}

// The data lines of a two-column file: comments and the header left out.
template <typename F>
void forEachRow(const QString& tsv, const char* what, F&& f) {
    const QStringList lines = tsv.split(QLatin1Char('\n'));
    bool header = true;
    for (int n = 0; n < lines.size(); ++n) {
        QString line = lines[n];
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (header) {
            header = false;
            continue;
        }
        const QStringList cells = line.split(QLatin1Char('\t'));
        if (cells.size() != 2 || cells[0].trimmed().isEmpty() || cells[1].trimmed().isEmpty())
            throw std::runtime_error(std::string(what) + " line " + std::to_string(n + 1) +
                                     ": two columns expected");
        f(cells[0].trimmed(), cells[1].trimmed(), n + 1);
    }
}

bool allTypable(const QString& text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return common::typingBit(c) != 0; });
}

// Where the typed letters are the initials of consecutive characters of a key: 0 its
// whole, 1 its start, 2 inside, -1 nowhere.
int initialsPlace(const QVector<quint64>& sets, const QVector<quint64>& typed) {
    const qsizetype n = typed.size();
    for (qsizetype start = 0; start + n <= sets.size(); ++start) {
        qsizetype k = 0;
        while (k < n && (sets[start + k] & typed[k]))
            ++k;
        if (k == n)
            return start > 0 ? 2 : (n == sets.size() ? 0 : 1);
    }
    return -1;
}

} // namespace

SearchData SearchData::parse(const QString& everydayNamesTsv, const QString& frequencyTsv) {
    SearchData data;
    forEachRow(everydayNamesTsv, "everyday names", [&](const QString& name, const QString& food, int) {
        data.everydayNames[food].append(name);
    });
    forEachRow(frequencyTsv, "frequency classes", [&](const QString& kind, const QString& food, int line) {
        if (kind == QLatin1String("everyday"))
            data.frequency.insert(food, Frequency::Everyday);
        else if (kind == QLatin1String("common"))
            data.frequency.insert(food, Frequency::Common);
        else if (kind == QLatin1String("rare"))
            data.frequency.insert(food, Frequency::Rare);
        else if (kind == QLatin1String("brand"))
            data.brands.append(food);
        else
            throw std::runtime_error("frequency classes line " + std::to_string(line) + ": unknown class " +
                                     kind.toStdString());
    });
    return data;
}

const SearchData& SearchData::delivered() {
    static const SearchData data = parse(readResource(QStringLiteral(":/search/everyday_names.tsv")),
                                         readResource(QStringLiteral(":/search/food_frequency.tsv")));
    return data;
}

FoodIndex::FoodIndex() : FoodIndex(SearchData::delivered()) {}

FoodIndex::FoodIndex(SearchData data) : data_(std::move(data)) {}

void FoodIndex::load(store::Database& db) {
    store::Query query(db);
    query.setSql(QStringLiteral("select foodname, dm, foodkind from Foodnurti"));
    query.open();
    QVector<Food> foods;
    foods.reserve(query.recordCount());
    for (query.first(); !query.eof(); query.next()) {
        const QString name = query.field(QStringLiteral("foodname")).asString();
        if (name.isEmpty())
            continue;
        foods.append({name, query.field(QStringLiteral("dm")).asString().toUpper(),
                      query.field(QStringLiteral("foodkind")).asString()});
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
    entries_.clear();
    entries_.reserve(foods_.size());
    for (Food& f : foods_) {
        f.code = f.code.toUpper();
        Entry e;
        e.foldedName = f.name.toCaseFolded();
        QStringList names{common::foodOwnName(f.name)};
        names += common::foodAliases(f.name);
        names += data_.everydayNames.value(f.name);
        for (const QString& n : names)
            e.keys.append({n.toCaseFolded(), common::typingSets(n)});
        // A name without a character of known reading is still found by its stored code.
        if (e.keys.first().sets.isEmpty() && !f.code.isEmpty())
            e.keys.first().sets = common::typingSets(f.code);
        e.frequency = data_.frequency.value(f.name, Frequency::Common);
        e.representative = f.name.contains(QStringLiteral("代表值"));
        e.demoted = isDemotedKind(f.kind) || data_.brands.contains(f.name);
        entries_.append(std::move(e));
    }
    setUsage(usageByName_);
}

int FoodIndex::placeOf(const Entry& entry, const QString& folded, const QVector<quint64>& typedSets) const {
    int best = -1;
    const auto take = [&best](int place) {
        if (place >= 0 && (best < 0 || place < best))
            best = place;
    };
    if (entry.foldedName.startsWith(folded))
        take(1);
    else if (entry.foldedName.contains(folded))
        take(2);
    for (const Key& key : entry.keys) {
        if (key.text == folded)
            take(0);
        else if (key.text.startsWith(folded))
            take(1);
        if (!typedSets.isEmpty())
            take(initialsPlace(key.sets, typedSets));
        if (best == 0)
            break;
    }
    return best;
}

QVector<int> FoodIndex::match(const QString& typed, int limit) const {
    const QString key = common::trimmed(typed);
    if (key.isEmpty() || limit <= 0)
        return {};
    const QString folded = key.toCaseFolded();
    QVector<quint64> typedSets;
    if (allTypable(key))
        for (const QChar c : key)
            typedSets.append(common::typingBit(c));
    const bool fewLetters = !typedSets.isEmpty() && typedSets.size() <= 3;

    struct Candidate {
        int place;
        int index;
    };
    QVector<Candidate> found;
    for (int i = 0; i < entries_.size(); ++i) {
        const int place = placeOf(entries_[i], folded, typedSets);
        if (place >= 0)
            found.append({place, i});
    }
    auto before = [this, fewLetters](const Candidate& a, const Candidate& b) {
        const Entry& ea = entries_[a.index];
        const Entry& eb = entries_[b.index];
        if (fewLetters && ea.demoted != eb.demoted)
            return eb.demoted;
        if (a.place != b.place)
            return a.place < b.place;
        if (ea.frequency != eb.frequency)
            return ea.frequency < eb.frequency;
        if (ea.representative != eb.representative)
            return ea.representative;
        if (usage_[a.index] != usage_[b.index])
            return usage_[a.index] > usage_[b.index];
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
