#include "analysis/intake_analysis.h"

#include "analysis/upper_limits.h"
#include "common/decimal_cut.h"
#include "common/text.h"
#include "store/database.h"
#include "store/error.h"
#include "store/query.h"
#include "store/statement.h"

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace analysis {

namespace schema = store::schema;

namespace {

// The 14 analysed fields, in id order, qualified by `alias`.
QString nutrientColumns(const QString& alias) {
    QStringList columns;
    for (const schema::Nutrient& n : schema::kNutrients)
        columns << alias + QLatin1Char('.') + QString::fromLatin1(n.field);
    return columns.join(QLatin1Char(','));
}

struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
};

// A column as a number, read the way a field of a query reads it (store::Field): NULL
// is 0, text is parsed; without building the row when it is a plain number.
double numberAt(const store::Statement& statement, int column) {
    // One call into the connection (each takes its lock), then the value's own readers;
    // the statement is stepped by this thread alone.
    sqlite3_value* const value = sqlite3_column_value(statement.get(), column);
    switch (sqlite3_value_type(value)) {
    case SQLITE_NULL:
        return 0.0;
    case SQLITE_FLOAT:
        return sqlite3_value_double(value);
    case SQLITE_INTEGER:
        return static_cast<double>(sqlite3_value_int64(value));
    default:
        return store::Field(statement.column(column)).asDouble();
    }
}

// Whether an end of this UTF-8 text might be a blank that trimming removes: an ASCII
// control character or space, or a character from the ranges that hold the other
// blanks (U+0080–U+00FF, U+1000–U+1FFF, U+2000–U+2FFF, U+3000–U+3FFF). Such a name
// is trimmed the long way; every other name is bound as it is stored.
bool mayNeedTrimming(const unsigned char* text, int length) {
    if (length <= 0)
        return false;
    auto mayBeBlank = [](unsigned char lead) {
        return lead <= 0x20 || lead == 0x7F || lead == 0xC2 || lead == 0xC3 || lead == 0xE1 || lead == 0xE2 ||
               lead == 0xE3;
    };
    int last = length - 1;
    while (last > 0 && (text[last] & 0xC0) == 0x80)
        --last;
    return mayBeBlank(text[0]) || mayBeBlank(text[last]);
}

// A pass over the whole food table costs about as much as this many lookups of one food
// by name (measured over the delivered table): the pass is taken once the entries are
// at least the foods divided by this.
constexpr qint64 kLookupsPerPass = 4;

// The upper intake level of each analysed nutrient, its mark for the stored mean and what
// it applies to, by nutrient id.
struct LimitRow {
    QVariant ul; // NULL where the nutrient has none
    QString mark, note;
};
using LimitRows = std::array<LimitRow, schema::kNutrientCount>;

// Read through `query` from the stored analysis (it is set anew afterwards).
LimitRows limitRows(store::Query& query) {
    LimitRows rows{};
    query.close();
    query.setSql(QStringLiteral("select id, yyname, srl, ckl, dris from %1 where id between 1 and %2")
                     .arg(QLatin1String(schema::kAnalysis))
                     .arg(schema::kNutrientCount));
    query.open();
    const limits::UpperLimits& table = limits::upperLimits();
    for (query.first(); !query.eof(); query.next()) {
        const limits::UpperLimit* limit = table.find(query.field(QStringLiteral("yyname")).asString());
        if (!limit)
            continue;
        LimitRow& row = rows[static_cast<size_t>(query.field(QStringLiteral("id")).asInt() - 1)];
        row.ul = limit->value;
        row.note = limit->note;
        const double ckl = query.field(QStringLiteral("ckl")).asDouble();
        row.mark = limits::markText(limits::markOf(query.field(QStringLiteral("srl")).asDouble(), ckl != 0,
                                                   query.field(QStringLiteral("dris")).asDouble(), limit->value));
    }
    query.close();
    return rows;
}

// The rows as a WITH clause "ul(id, ul, ulmark, ulnote)", one row per nutrient id; the
// values are bound, never written into the text.
QString limitsClause() {
    QStringList values;
    for (int id = 1; id <= schema::kNutrientCount; ++id)
        values << QStringLiteral("(%1, :ul%1, :mark%1, :note%1)").arg(id);
    return QStringLiteral("WITH ul(id, ul, ulmark, ulnote) AS (VALUES %1) ").arg(values.join(QLatin1Char(',')));
}

void bindLimits(store::Query& query, const LimitRows& rows) {
    for (int id = 1; id <= schema::kNutrientCount; ++id) {
        const LimitRow& row = rows[static_cast<size_t>(id - 1)];
        query.bind(QStringLiteral("ul%1").arg(id), row.ul);
        query.bind(QStringLiteral("mark%1").arg(id), row.mark);
        query.bind(QStringLiteral("note%1").arg(id), row.note);
    }
}

} // namespace

NutrientValues sumEntries(store::Database& db, int* uncounted, foodguide::LayerValues* layers) {
    // Two statements, each prepared once: the entries in stored order, and the lookup of
    // one food by name, bound anew for each name not seen before. The lookup takes the
    // food stored first under a name, the first row that a lookup by name returns.
    const QByteArray entriesSql = QStringLiteral("SELECT zl, swname FROM %1 ORDER BY rowid")
                                      .arg(QLatin1String(schema::kEntries))
                                      .toUtf8();
    // After the nutrients, what the food-guide layer of a food needs: its code, kind and
    // water (its protein is a nutrient already).
    const QString facts = QStringLiteral(",%1.foodid,%1.foodkind,%1.water").arg(QLatin1String(schema::kFoods));
    const QByteArray lookupSql =
        QStringLiteral("SELECT %1%3 FROM %2 WHERE foodname = :lsfn ORDER BY rowid LIMIT 1")
            .arg(nutrientColumns(QLatin1String(schema::kFoods)), QLatin1String(schema::kFoods), facts)
            .toUtf8();
    store::Statement entries(db, entriesSql, 0, nullptr);
    store::Statement lookup(db, lookupSql, 0, nullptr);
    sqlite3_stmt* const entry = entries.get();
    sqlite3_stmt* const food = lookup.get();

    // The values of each food name met so far, by the UTF-8 bytes of the trimmed name.
    struct Food {
        NutrientValues values{};
        bool exists = false;
        size_t layer = foodguide::index(foodguide::Layer::Other);
        double factor = 1;
    };
    static const Food noFood;

    // The layer of each food, from the embedded table and the reference foods it counts
    // by (read once, by code).
    const foodguide::FoodLayerTable& layerTable = foodguide::foodLayers();
    QHash<QString, foodguide::FoodFacts> references;
    if (layers) {
        const QByteArray referenceSql = QStringLiteral("SELECT protein, water FROM %1 WHERE foodid = :id "
                                                       "ORDER BY rowid LIMIT 1")
                                            .arg(QLatin1String(schema::kFoods))
                                            .toUtf8();
        store::Statement reference(db, referenceSql, 0, nullptr);
        for (const QString& code : foodguide::referenceFoods(layerTable)) {
            const QByteArray bytes = code.toUtf8();
            const int rc = sqlite3_bind_text(reference.get(), 1, bytes.constData(), int(bytes.size()),
                                             SQLITE_TRANSIENT);
            if (rc != SQLITE_OK)
                db.raise(rc);
            if (reference.step())
                references.insert(code, {code, QString(), numberAt(reference, 0), numberAt(reference, 1)});
            sqlite3_reset(reference.get());
        }
    }
    const foodguide::ReferenceLookup findReference =
        [&references](const QString& code) -> std::optional<foodguide::FoodFacts> {
        const auto it = references.constFind(code);
        return it == references.constEnd() ? std::nullopt : std::optional(*it);
    };
    // The layer of a food read by `statement`, whose columns from `first` on are the
    // nutrients and then code, kind and water.
    auto placeFood = [&](Food& placed, const store::Statement& statement, int first) {
        if (!layers)
            return;
        auto text = [&](int column) {
            const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), column));
            return bytes ? QString::fromUtf8(bytes, sqlite3_column_bytes(statement.get(), column)) : QString();
        };
        const int code = first + schema::kNutrientCount;
        const foodguide::FoodFacts own{text(code), text(code + 1),
                                       placed.values[static_cast<size_t>(schema::kProteinId - 1)],
                                       numberAt(statement, code + 2)};
        if (const auto layer = foodguide::layerOf(layerTable, own, findReference)) {
            placed.layer = foodguide::index(layer->layer);
            placed.factor = layer->factor;
        }
    };

    std::unordered_map<std::string, Food, NameHash, std::equal_to<>> foods;
    bool complete = false; // every food is in `foods` already
    auto foodOf = [&](std::string_view name) -> const Food& {
        if (const auto found = foods.find(name); found != foods.end())
            return found->second;
        if (complete)
            return noFood;
        Food values;
        const int rc =
            sqlite3_bind_text(food, 1, name.data(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
        if (rc != SQLITE_OK)
            db.raise(rc);
        // A name without a food and a NULL value read as 0.
        if (lookup.step()) {
            values.exists = true;
            for (int k = 0; k < schema::kNutrientCount; ++k)
                values.values[static_cast<size_t>(k)] = numberAt(lookup, k);
            placeFood(values, lookup, 0);
        }
        sqlite3_reset(food);
        return foods.emplace(std::string(name), values).first->second;
    };

    // With many entries, most foods are met: reading the whole table in one pass is then
    // cheaper than looking the names up one by one (a lookup descends two trees, a pass
    // reads each row once). The pass keeps the first food of a repeated name, as the
    // lookup does, and a name it did not see has no food.
    {
        const QByteArray countSql =
            QStringLiteral("SELECT (SELECT count(*) FROM %1), (SELECT count(*) FROM %2)")
                .arg(QLatin1String(schema::kEntries), QLatin1String(schema::kFoods))
                .toUtf8();
        store::Statement counts(db, countSql, 0, nullptr);
        counts.step();
        const qint64 entryCount = sqlite3_column_int64(counts.get(), 0);
        const qint64 foodCount = sqlite3_column_int64(counts.get(), 1);
        if (entryCount * kLookupsPerPass >= foodCount) {
            const QByteArray allSql =
                QStringLiteral("SELECT foodname, %1%3 FROM %2 ORDER BY rowid")
                    .arg(nutrientColumns(QLatin1String(schema::kFoods)), QLatin1String(schema::kFoods), facts)
                    .toUtf8();
            store::Statement all(db, allSql, 0, nullptr);
            foods.reserve(static_cast<size_t>(foodCount));
            while (all.step()) {
                sqlite3_value* const foodname = sqlite3_column_value(all.get(), 0);
                if (sqlite3_value_type(foodname) != SQLITE_TEXT)
                    continue; // text affinity: only a NULL name, which no lookup finds
                const auto* name = reinterpret_cast<const char*>(sqlite3_value_text(foodname));
                const std::string_view key(name, static_cast<size_t>(sqlite3_value_bytes(foodname)));
                if (foods.find(key) != foods.end())
                    continue;
                Food values;
                values.exists = true;
                for (int k = 0; k < schema::kNutrientCount; ++k)
                    values.values[static_cast<size_t>(k)] = numberAt(all, k + 1);
                placeFood(values, all, 1);
                foods.emplace(std::string(key), values);
            }
            complete = true;
        }
    }

    NutrientValues sums{};
    foodguide::LayerValues layerSums{};
    int missing = 0;
    while (entries.step()) {
        const double weight = numberAt(entries, 0);

        // The name as a lookup takes it: trimmed of blanks. The stored bytes are taken as
        // they are unless an end might be a blank.
        const Food* values = nullptr;
        sqlite3_value* const swname = sqlite3_column_value(entry, 1);
        const bool isText = sqlite3_value_type(swname) == SQLITE_TEXT; // before reading converts it
        const auto* text = isText ? sqlite3_value_text(swname) : nullptr;
        const int length = isText ? sqlite3_value_bytes(swname) : 0;
        if (isText && !mayNeedTrimming(text, length)) {
            values =
                &foodOf(std::string_view(reinterpret_cast<const char*>(text), static_cast<size_t>(length)));
        } else {
            const QByteArray name = common::trimmed(store::Field(entries.column(1)).asString()).toUtf8();
            values = &foodOf(std::string_view(name.constData(), static_cast<size_t>(name.size())));
        }
        if (!values->exists)
            ++missing;
        else if (layers)
            layerSums[values->layer] += weight * values->factor;

        // Zeros are added too, so the sums keep the very bits of reading each entry on
        // its own.
        for (int k = 0; k < schema::kNutrientCount; ++k)
            sums[static_cast<size_t>(k)] += values->values[static_cast<size_t>(k)] * weight / 100;
    }
    if (uncounted)
        *uncounted = missing;
    if (layers)
        *layers = layerSums;
    return sums;
}

int countDays(store::Database& db) {
    store::Query q(db);
    q.setSql(QStringLiteral("select count(*) as xyz from %1 ").arg(QLatin1String(schema::kDays)));
    q.open();
    return static_cast<int>(q.field(QStringLiteral("xyz")).asInt());
}

int countEatingDays(store::Database& db) {
    store::Query q(db);
    q.setSql(QStringLiteral("select count(*) as n from %1 where exists (select 1 from %2 where %2.tc = %1.tsid)")
                 .arg(QLatin1String(schema::kDays), QLatin1String(schema::kEntries)));
    q.open();
    return static_cast<int>(q.field(QStringLiteral("n")).asInt());
}

QList<int> emptyDays(store::Database& db) {
    store::Query q(db);
    q.setSql(QStringLiteral("select tsid from %1 where not exists (select 1 from %2 where %2.tc = %1.tsid) "
                            "order by tsid")
                 .arg(QLatin1String(schema::kDays), QLatin1String(schema::kEntries)));
    q.open();
    QList<int> days;
    for (q.first(); !q.eof(); q.next())
        days << static_cast<int>(q.field(QStringLiteral("tsid")).asInt());
    return days;
}

QString emptyDaysText(const QList<int>& days) {
    if (days.isEmpty())
        return {};
    QStringList numbers;
    for (int day : days)
        numbers << QString::number(day);
    return QStringLiteral("第 %1 天无记录，未计入").arg(numbers.join(QStringLiteral("、")));
}

double dailyMean(double sum, int days) {
    // The quotient is taken in extended precision and its 15 significant digits decide
    // which hundredths are kept; a double quotient can round across a hundredth there
    // (300.0899999999985 / 3 keeps 100.02, its double quotient would keep 100.03). Read
    // back as a double, those 15 digits print the same, so the common cut keeps the same
    // hundredths, and the stored value is the double of that two-decimal number.
    const long double quotient = static_cast<long double>(sum) / static_cast<long double>(days);
    char text[64];
    std::snprintf(text, sizeof text, "%.14Le", quotient);
    return common::cutTwoDecimals(std::strtod(text, nullptr));
}

EnergySplit energySplit(double proteinGrams, double fatGrams, double carbohydrateGrams) {
    const double protein = proteinGrams * schema::kKcalPerGramProtein;
    const double fat = fatGrams * schema::kKcalPerGramFat;
    const double carbohydrate = carbohydrateGrams * schema::kKcalPerGramCarbohydrate;
    double total = protein + fat + carbohydrate;
    if (!(total > 0))
        total = 1;
    const double proteinShare = protein / total * 100;
    const double fatShare = fat / total * 100;
    const double carbohydrateShare = carbohydrate / total * 100;
    return {common::cutTwoDecimals(proteinShare), common::cutTwoDecimals(fatShare),
            common::cutTwoDecimals(carbohydrateShare)};
}

StoredAnalysis storeAnalysis(store::Database& db, const NutrientValues& sums, int days) {
    if (days <= 0)
        throw store::Error(store::Error::Kind::Usage, SQLITE_MISUSE,
                           QStringLiteral("no days to divide the intake by"));
    StoredAnalysis result;
    store::Transaction transaction(db);
    store::Query q(db);

    // The daily means, all 14 by one statement: the value of each id is bound, never
    // written into the text.
    QStringList meanCases;
    for (const schema::Nutrient& n : schema::kNutrients)
        meanCases << QStringLiteral("WHEN %1 THEN :m%1").arg(n.id);
    q.setSql(QStringLiteral("update %1 set srl=CASE id %2 END where id between 1 and %3")
                 .arg(QLatin1String(schema::kAnalysis), meanCases.join(QLatin1Char(' ')))
                 .arg(schema::kNutrientCount));
    for (const schema::Nutrient& n : schema::kNutrients) {
        const double mean = dailyMean(sums[static_cast<size_t>(n.id - 1)], days);
        result.means[static_cast<size_t>(n.id - 1)] = mean;
        q.bind(QStringLiteral("m%1").arg(n.id), mean);
    }
    q.execute();

    // The comparison with the reference intakes. Its failure alone does not stop the
    // analysis: the rows keep their previous cz and dris. It runs in a savepoint so that
    // a failure undoes just this statement; a failure that took the whole transaction
    // with it (the store rolled everything back) ends the analysis with nothing written.
    try {
        store::Transaction comparison(db);
        q.setSql(QStringLiteral("update %1 set cz=round(srl-ckl,2),dris=round(srl/ckl*100,2) where ckl<>0")
                     .arg(QLatin1String(schema::kAnalysis)));
        q.execute();
        comparison.commit();
    } catch (const store::Error& e) {
        if (sqlite3_get_autocommit(db.handle()))
            throw;
        result.comparisonFailed = true;
        result.comparisonError = e.message();
    }

    // The energy split from the means as stored, read back by one statement.
    q.setSql(QStringLiteral("select id, srl from %1 where id in (%2,%3,%4)")
                 .arg(QLatin1String(schema::kAnalysis))
                 .arg(schema::kProteinId)
                 .arg(schema::kFatId)
                 .arg(schema::kCarbohydrateId));
    q.open();
    double protein = 0, fat = 0, carbohydrate = 0;
    for (q.first(); !q.eof(); q.next()) {
        const qint64 id = q.field(QStringLiteral("id")).asInt();
        const double srl = q.field(QStringLiteral("srl")).asDouble();
        if (id == schema::kProteinId)
            protein = srl;
        else if (id == schema::kFatId)
            fat = srl;
        else
            carbohydrate = srl;
    }
    result.split = energySplit(protein, fat, carbohydrate);
    q.setSql(
        QStringLiteral("update %1 set value1=CASE id WHEN 1 THEN :v1 WHEN 2 THEN :v2 WHEN 3 THEN :v3 END "
                       "where id between 1 and 3")
            .arg(QLatin1String(schema::kEnergySplit)));
    q.bind(QStringLiteral("v1"), result.split.protein);
    q.bind(QStringLiteral("v2"), result.split.fat);
    q.bind(QStringLiteral("v3"), result.split.carbohydrate);
    q.execute();

    transaction.commit();
    return result;
}

IntakeAnalysis analyseIntake(store::Database& db) {
    IntakeAnalysis analysis;
    analysis.sums = sumEntries(db, &analysis.uncounted, &analysis.layerSums);
    analysis.recordedDays = countDays(db);
    analysis.days = countEatingDays(db);
    analysis.emptyDays = emptyDays(db);
    if (analysis.days <= 0) {
        analysis.noDays = true;
        return analysis;
    }
    analysis.stored = storeAnalysis(db, analysis.sums, analysis.days);
    return analysis;
}

QString uncountedStatement(const QString& matchedName) {
    // The day through ts, as the summary shows it: an entry whose day is gone reads NULL.
    // The count is a subquery of its own, run once, and only when there is a row at all.
    const QString missing = QStringLiteral("NOT EXISTS (SELECT 1 FROM %1 WHERE %1.foodname = %2)")
                                .arg(QLatin1String(schema::kFoods));
    return QStringLiteral("SELECT (SELECT count(*) FROM %1 AS fc WHERE %3) AS n, ts.tsid AS tsid, "
                          "fc.swname AS swname, fc.zl AS zl FROM %1 AS fc LEFT JOIN %2 ON ts.tsid = fc.tc "
                          "WHERE %3 ORDER BY ts.tsid IS NULL, ts.tsid, fc.rowid")
        .arg(QLatin1String(schema::kEntries), QLatin1String(schema::kDays), missing.arg(matchedName));
}

void openUncounted(store::Query& query) {
    // trim() with the set of every character that trimming a name removes, so an entry is
    // listed exactly when its trimmed name finds no food.
    static const QString blanks = [] {
        QString set;
        for (char32_t c = 0; c <= 0xFFFF; ++c)
            if (QChar::isSpace(c))
                set += QChar(static_cast<char16_t>(c));
        return set;
    }();
    query.close();
    query.setSql(uncountedStatement(QStringLiteral("trim(fc.swname, :blanks)")));
    query.bind(QStringLiteral("blanks"), blanks);
    query.open();
}

void openAppraisals(store::Query& query, schema::AppraisalRange range) {
    // The range text and the bound are constants of the statement, never input. Ordered
    // by nutrient so the report lists the appraisals in the order of its table.
    const bool below = range == schema::AppraisalRange::Below90;
    const LimitRows limits = limitRows(query);
    query.setSql(limitsClause() +
                 QStringLiteral("SELECT app_pj.content, app_pj.rg_name, app_pj.appraise, ul.ulmark FROM lsyysfx "
                                "INNER JOIN app_pj ON lsyysfx.id = app_pj.z_id LEFT JOIN ul ON ul.id = lsyysfx.id "
                                "WHERE app_pj.range='%1'and lsyysfx.dris%2 and lsyysfx.ckl<>0 "
                                "ORDER BY lsyysfx.id, app_pj.rowid")
                     .arg(schema::storedText(range), below ? QStringLiteral("<90") : QStringLiteral(">110")));
    bindLimits(query, limits);
    query.open();
}

void openNutrientRows(store::Query& query) {
    query.close();
    const LimitRows limits = limitRows(query);
    query.setSql(limitsClause() + QStringLiteral("SELECT %1.*, ul.ul AS ul, ul.ulmark AS ulmark, ul.ulnote AS "
                                                 "ulnote FROM %1 LEFT JOIN ul ON ul.id = %1.id ORDER BY %1.id")
                                      .arg(QLatin1String(schema::kAnalysis)));
    bindLimits(query, limits);
    query.open();
}

QString reportProjectFor(const QString& storedStage) {
    switch (schema::stageOf(storedStage)) {
    case schema::Stage::ChildbearingAge:
        return QStringLiteral("yyfx.rav");
    case schema::Stage::Pregnant:
        return QStringLiteral("yyfx_yf.rav");
    case schema::Stage::Lactating:
        break;
    }
    return QStringLiteral("yyfx_rm.rav");
}

} // namespace analysis
