#include "food_import.h"

#include "common/pinyin.h"
#include "store/tsv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>

namespace import_foods {
namespace {

const QString kNull = QStringLiteral("NULL");

// Source keys in the order the tables print their columns. The order matters for the
// rules that re-align a record whose values slid by one column.
const QStringList kDataKeys = {
    "edible",    "water",        "energyKCal",  "energyKJ", "protein",  "fat",
    "CHO",       "dietaryFiber", "cholesterol", "ash",      "vitaminA", "carotene",
    "retinol",   "thiamin",      "riboflavin",  "niacin",   "vitaminC", "vitaminETotal",
    "vitaminE1", "vitaminE2",    "vitaminE3",   "Ca",       "P",        "K",
    "Na",        "Mg",           "Fe",          "Zn",       "Se",       "Cu",
    "Mn"};

struct FieldInfo {
    const char* column;
    const char* sourceKey;
};

constexpr std::array<FieldInfo, FieldCount> kFields = {{
    {"foodish", "edible"},  {"energy", "energyKCal"},
    {"protein", "protein"}, {"fat", "fat"},
    {"carbohydra", "CHO"},  {"water", "water"},
    {"vita", ""},           {"vite", "vitaminETotal"},
    {"vitb1", "thiamin"},   {"vitb2", "riboflavin"},
    {"vitc", "vitaminC"},   {"vitpp", "niacin"},
    {"ca", "Ca"},           {"fe", "Fe"},
    {"zn", "Zn"},           {"cu", "Cu"},
    {"mg", "Mg"},           {"na", "Na"},
    {"se", "Se"},
}};

constexpr double kKjPerKcal = 4.184;

bool hasHan(const QString& text) {
    static const QRegularExpression han(QStringLiteral("\\p{Han}"));
    return han.match(text).hasMatch();
}

bool isAsciiAlnum(QChar c) {
    return c.unicode() < 128 && c.isLetterOrNumber();
}

bool wellFormedCode(const QString& code) {
    static const QRegularExpression form(QStringLiteral("^\\d{6}x?$"));
    return form.match(code).hasMatch();
}

QString shown(const QString& raw) {
    return raw.isEmpty() ? QStringLiteral("(empty)") : QStringLiteral("\"%1\"").arg(raw);
}

QString shownValue(const std::optional<double>& v) {
    return v ? formatNumber(*v) : kNull;
}

// The kJ column states the same energy as the kcal column; where both are numbers, their
// ratio proves or disproves a reading of the energy.
bool sameEnergy(double kcal, double kj) {
    return kcal > 0 && std::abs(kj / (kcal * kKjPerKcal) - 1.0) <= 0.03;
}

double computedEnergy(double protein, double fat, double carbohydrate, std::optional<double> fibre) {
    double energy = 4 * protein + 9 * fat + 4 * carbohydrate;
    if (fibre)
        energy -= 2 * std::min(*fibre, carbohydrate); // fibre yields 2 kcal/g, not 4
    return energy;
}

bool energyFits(double stated, double computed, double tolerance) {
    if (stated <= 0)
        return computed <= 1;
    return std::abs(stated - computed) <= tolerance * stated;
}

// Builds the notes of one record without repeating its code and name at every call.
struct Notes {
    const QString& code;
    const QString& name;
    Note make(const QString& field, const QString& before, const QString& after, const QString& why) const {
        return Note{code, name, field, before, after, why};
    }
};

// Moves raw values between keys (from -> to, all read before any is written; an empty
// "from" blanks the key) and records the whole move as one correction, listing each change
// as "key: before → after".
void moveValues(QHash<QString, QString>& raw, const QList<std::pair<QString, QString>>& moves,
                const QString& why, const Notes& notes, QList<Note>& out) {
    const QHash<QString, QString> before = raw;
    QStringList changes;
    for (const auto& [from, to] : moves) {
        const QString value = from.isEmpty() ? QString() : before.value(from);
        raw.insert(to, value);
        if (before.contains(to) && before.value(to) == value)
            continue;
        changes << QStringLiteral("%1: %2 → %3")
                       .arg(to, before.contains(to) ? shown(before.value(to)) : QStringLiteral("(absent)"),
                            value.isEmpty() ? kNull : shown(value));
    }
    if (!changes.isEmpty())
        out << notes.make(changes.join(QStringLiteral("; ")), {}, {}, why);
}

} // namespace

// ---- values -------------------------------------------------------------------------------

ParsedValue parseValue(const QString& raw) {
    static const QRegularExpression missing(QStringLiteral("^[—–\\-－]*$"));
    static const QRegularExpression plain(QStringLiteral("^\\d+(\\.\\d+)?$"));
    QString text = raw.trimmed();
    ParsedValue value;
    if (missing.match(text).hasMatch()) {
        value.kind = ValueKind::Missing;
        return value;
    }
    if (text == QLatin1String("Tr")) {
        value.kind = ValueKind::Trace;
        return value;
    }
    if (text.endsWith(QLatin1Char('*'))) {
        value.estimated = true;
        text.chop(1);
    }
    if (plain.match(text).hasMatch()) {
        value.kind = ValueKind::Number;
        value.number = text.toDouble();
        return value;
    }
    value.kind = ValueKind::Fault;
    value.estimated = false;
    return value;
}

QString formatNumber(double value) {
    QString text = QString::number(value, 'f', 4);
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    if (text == QLatin1String("-0"))
        text = QStringLiteral("0");
    return text;
}

QString fieldColumn(Field field) {
    return QLatin1String(kFields[field].column);
}

QString fieldSourceKey(Field field) {
    return QLatin1String(kFields[field].sourceKey);
}

std::optional<double> retinolEquivalents(const ParsedValue& retinol, const ParsedValue& carotene) {
    if (!retinol.hasNumber() || !carotene.hasNumber())
        return std::nullopt;
    return std::round((retinol.number + carotene.number / 6.0) * 100.0) / 100.0;
}

double EnergyCheck::deviation() const {
    return stated > 0 ? (stated - computed) / stated : 0;
}

// ---- reading --------------------------------------------------------------------------------

QList<SourceRecord> readSourceDir(const QString& dir, Report& report) {
    const QDir source(dir);
    const QStringList files = source.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
    if (files.isEmpty())
        throw std::runtime_error(QStringLiteral("no *.json files in %1").arg(dir).toStdString());
    QList<SourceRecord> records;
    for (const QString& name : files) {
        QFile file(source.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error(
                QStringLiteral("cannot read %1: %2").arg(file.fileName(), file.errorString()).toStdString());
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
        if (error.error != QJsonParseError::NoError || !document.isArray())
            throw std::runtime_error(
                QStringLiteral("%1 is not a JSON array: %2").arg(name, error.errorString()).toStdString());
        ++report.filesRead;
        for (const QJsonValue& item : document.array()) {
            SourceRecord record;
            record.file = name;
            const QJsonObject object = item.toObject();
            for (auto it = object.begin(); it != object.end(); ++it) {
                // Every value is a string in the source; a number here would be our own
                // reading of it, so keep its text.
                record.fields.insert(it.key(), it.value().isString() ? it.value().toString()
                                                                     : it.value().toVariant().toString());
            }
            records << record;
            ++report.objectsRead;
        }
    }
    return records;
}

QList<SourceRecord> mergeSplitRecords(const QList<SourceRecord>& records, Report& report) {
    static const QSet<QString> identity = {QStringLiteral("foodCode"), QStringLiteral("foodName")};
    QList<SourceRecord> result;
    QList<bool> used(records.size(), false);
    for (int i = 0; i < records.size(); ++i) {
        if (used[i])
            continue;
        SourceRecord record = records[i];
        for (int j = i + 1; j < records.size(); ++j) {
            if (used[j] || records[j].value("foodName") != record.value("foodName"))
                continue;
            bool overlap = false;
            for (auto it = records[j].fields.begin(); it != records[j].fields.end() && !overlap; ++it)
                overlap = !identity.contains(it.key()) && record.has(it.key());
            if (overlap)
                continue;
            const QString codeA = record.code();
            const QString codeB = records[j].code();
            const QString code = wellFormedCode(codeA) ? codeA : codeB;
            for (auto it = records[j].fields.begin(); it != records[j].fields.end(); ++it)
                record.fields.insert(it.key(), it.value());
            record.fields.insert(QStringLiteral("foodCode"), code);
            report.merged << Note{code,
                                  record.value("foodName"),
                                  {},
                                  codeA + " + " + codeB,
                                  code,
                                  QStringLiteral("one record split over two objects whose keys complete each "
                                                 "other; the joined record keeps the well-formed code")};
            used[j] = true;
            break;
        }
        result << record;
    }
    return result;
}

// ---- cleaning -------------------------------------------------------------------------------

std::optional<Food> cleanRecord(const SourceRecord& record, Report& report) {
    const QString code = record.code().trimmed();
    const QString sourceName = record.value("foodName");
    const Notes notes{code, sourceName};
    QHash<QString, QString> raw = record.fields;

    if (!wellFormedCode(code)) {
        report.dropped << notes.make({}, shown(code), {},
                                     QStringLiteral("the code is not six digits (and an "
                                                    "optional x), so the food has no place in its group"));
        return std::nullopt;
    }
    if (tidyName(sourceName).isEmpty()) {
        report.dropped << notes.make({}, {}, {}, QStringLiteral("the record has no name"));
        return std::nullopt;
    }
    QStringList absent;
    for (const QString& key : kDataKeys)
        if (!raw.contains(key))
            absent << key;
    if (absent.size() >= 2) {
        // One lost value can often be placed from its neighbours; with two or more lost
        // no value before the last missing key can be trusted to sit in its column.
        report.dropped << notes.make(
            {}, {}, {},
            QStringLiteral("keys %1 are absent, so several values were lost and the rest "
                           "of the record cannot be aligned with the columns")
                .arg(absent.join(", ")));
        return std::nullopt;
    }

    // A place name in the last column (Mn) means the remark slid into it.
    const QString mn = raw.value("Mn");
    if (hasHan(mn) && !hasHan(raw.value("remark"))) {
        moveValues(raw, {{"Mn", "remark"}, {QString(), "Mn"}},
                   QStringLiteral("the origin stands in the Mn column, one column early"), notes,
                   report.corrected);
    }

    // kcal and kJ swapped: the smaller value is the kcal, and the ratio proves it.
    {
        const ParsedValue kcal = parseValue(raw.value("energyKCal"));
        const ParsedValue kj = parseValue(raw.value("energyKJ"));
        if (kcal.kind == ValueKind::Number && kj.kind == ValueKind::Number && kj.number < kcal.number &&
            sameEnergy(kj.number, kcal.number)) {
            moveValues(raw, {{"energyKJ", "energyKCal"}, {"energyKCal", "energyKJ"}},
                       QStringLiteral("kcal and kJ columns swapped: %1 kJ = %2 kcal × 4.184")
                           .arg(raw.value("energyKCal"), raw.value("energyKJ")),
                       notes, report.corrected);
        }
    }

    // The head of the record slid one column to the right (a protein of hundreds of grams):
    // the reading is proven when the shifted kcal and kJ agree and the shifted protein,
    // fat and carbohydrate give that energy. Where the values realign further on cannot be
    // seen, so the values after the head are not delivered.
    {
        const ParsedValue protein = parseValue(raw.value("protein"));
        if (protein.hasNumber() && protein.number > 100) {
            const ParsedValue kcal = parseValue(raw.value("energyKJ"));
            const ParsedValue kj = parseValue(raw.value("protein"));
            const ParsedValue p = parseValue(raw.value("fat"));
            const ParsedValue f = parseValue(raw.value("CHO"));
            const ParsedValue c = parseValue(raw.value("dietaryFiber"));
            const ParsedValue fibre = parseValue(raw.value("cholesterol"));
            if (kcal.hasNumber() && kj.hasNumber() && p.hasNumber() && f.hasNumber() && c.hasNumber() &&
                sameEnergy(kcal.number, kj.number) &&
                energyFits(
                    kcal.number,
                    computedEnergy(p.number, f.number, c.number,
                                   fibre.hasNumber() ? std::optional<double>(fibre.number) : std::nullopt),
                    0.15)) {
                moveValues(
                    raw,
                    {{"water", "edible"},
                     {"energyKCal", "water"},
                     {"energyKJ", "energyKCal"},
                     {"protein", "energyKJ"},
                     {"fat", "protein"},
                     {"CHO", "fat"},
                     {"dietaryFiber", "CHO"},
                     {"cholesterol", "dietaryFiber"}},
                    QStringLiteral("the head of the record is one column to the right: the shifted "
                                   "kcal and kJ agree and protein, fat and carbohydrate give that energy"),
                    notes, report.corrected);
                QList<std::pair<QString, QString>> blanks;
                for (const char* key :
                     {"vitaminA", "carotene", "retinol", "thiamin", "riboflavin", "niacin", "vitaminC",
                      "vitaminETotal", "Ca", "Fe", "Zn", "Cu", "Mg", "Na", "Se"})
                    blanks << std::pair<QString, QString>{QString(), key};
                moveValues(raw, blanks,
                           QStringLiteral("after the shifted head, where the values fall back into their "
                                          "columns cannot be seen"),
                           notes, report.corrected);
            }
        }
    }

    // No riboflavin key: one value between the proximates and riboflavin was lost and the
    // values after it slid one column to the left, up to thiamin.
    if (!raw.contains("riboflavin") && raw.contains("thiamin")) {
        const ParsedValue ash = parseValue(raw.value("ash"));
        const ParsedValue retinol = parseValue(raw.value("retinol"));
        const QString retinolText = raw.value("retinol").trimmed();
        if (ash.hasNumber() && ash.number > 100) {
            // An ash of hundreds of grams is the vitamin A value, one column early; the
            // reading holds when that vitamin A is what the carotene beside it gives.
            const double vitaminA = ash.number;
            const ParsedValue carotene = parseValue(raw.value("vitaminA"));
            const ParsedValue retinolAt = parseValue(raw.value("carotene"));
            const double retinolValue = retinolAt.hasNumber() ? retinolAt.number : 0;
            const bool proven = carotene.hasNumber() && !(retinolAt.kind == ValueKind::Fault) &&
                                (std::abs(retinolValue + carotene.number / 6 - vitaminA) <= 0.05 * vitaminA ||
                                 std::abs(retinolValue + carotene.number / 12 - vitaminA) <= 0.05 * vitaminA);
            if (proven) {
                moveValues(raw,
                           {{"ash", "vitaminA"},
                            {"vitaminA", "carotene"},
                            {"carotene", "retinol"},
                            {"retinol", "thiamin"},
                            {"thiamin", "riboflavin"},
                            {QString(), "ash"},
                            {QString(), "dietaryFiber"}},
                           QStringLiteral("riboflavin key absent and the ash column holds %1, which is the "
                                          "vitamin A that the carotene beside it gives: the values from ash "
                                          "to thiamin are one column to the left")
                               .arg(raw.value("ash")),
                           notes, report.corrected);
            } else {
                moveValues(
                    raw,
                    {{QString(), "vitaminA"},
                     {QString(), "carotene"},
                     {QString(), "retinol"},
                     {QString(), "thiamin"},
                     {QString(), "riboflavin"}},
                    QStringLiteral("riboflavin key absent and the ash column holds %1, so the values "
                                   "from ash to thiamin are out of their columns, by how much cannot be "
                                   "proven")
                        .arg(raw.value("ash")),
                    notes, report.corrected);
            }
        } else if (retinol.kind == ValueKind::Number && retinolText.contains(QLatin1Char('.')) &&
                   retinol.number < 10) {
            // Retinol is counted in whole micrograms; a value like 0.33 is the thiamin in mg.
            moveValues(
                raw,
                {{"retinol", "thiamin"},
                 {"thiamin", "riboflavin"},
                 {QString(), "vitaminA"},
                 {QString(), "carotene"},
                 {QString(), "retinol"}},
                QStringLiteral("riboflavin key absent and the retinol column holds %1, a thiamin value "
                               "in mg: thiamin and riboflavin are one column to the left, and which of "
                               "the vitamin A values was lost cannot be told")
                    .arg(retinolText),
                notes, report.corrected);
        } else {
            report.missingKeys << notes.make(
                "vitb1", shown(raw.value("thiamin")), shown(raw.value("thiamin")),
                QStringLiteral("riboflavin key absent; thiamin kept as transcribed, nothing shows that the "
                               "values before it moved"));
        }
    }

    Food food;
    food.sourceCode = code;
    food.sourceName = sourceName;
    food.foodkind = code.left(2);
    const QString remark = raw.value("remark").trimmed();
    if (hasHan(remark))
        food.remark = remark;

    for (int f = 0; f < FieldCount; ++f) {
        const QString key = QLatin1String(kFields[f].sourceKey);
        if (key.isEmpty())
            continue;
        const QString column = QLatin1String(kFields[f].column);
        if (!raw.contains(key)) {
            report.missingKeys << notes.make(column, QStringLiteral("(key absent)"), kNull,
                                             QStringLiteral("the record has no %1 key").arg(key));
            continue;
        }
        const ParsedValue value = parseValue(raw.value(key));
        if (value.hasNumber()) {
            food.values[f] = value.number;
            continue;
        }
        if (value.kind == ValueKind::Fault) {
            const ParsedValue kj = parseValue(raw.value("energyKJ"));
            if (f == Energy && kj.hasNumber()) {
                food.values[f] = std::round(kj.number / kKjPerKcal);
                report.corrected << notes.make(
                    QStringLiteral("%1: %2 → %3").arg(key, shown(raw.value(key)), shownValue(food.values[f])),
                    {}, {},
                    QStringLiteral("not a number; the kJ column gives it: %1 kJ / 4.184")
                        .arg(raw.value("energyKJ")));
            } else {
                report.faults << notes.make(
                    column, shown(raw.value(key)), kNull,
                    QStringLiteral("not one number, and nothing in the record proves a "
                                   "reading"));
            }
            continue;
        }
        if (f == Energy) {
            const ParsedValue kj = parseValue(raw.value("energyKJ"));
            if (kj.hasNumber()) {
                food.values[f] = std::round(kj.number / kKjPerKcal);
                report.corrected << notes.make(
                    QStringLiteral("%1: %2 → %3").arg(key, shown(raw.value(key)), shownValue(food.values[f])),
                    {}, {},
                    QStringLiteral("kcal not given; converted from %1 kJ").arg(raw.value("energyKJ")));
            }
        }
    }

    // Values that cannot be: a share above 100 %, more than 100 g in 100 g, more energy
    // than pure fat. They are slid or misread columns that no rule above could place.
    const std::map<Field, double> ceilings = {{Foodish, 100}, {Water, 100},      {Protein, 100},
                                              {Fat, 100},     {Carbohydra, 100}, {Energy, 900}};
    for (const auto& [field, ceiling] : ceilings) {
        if (food.values[field] && *food.values[field] > ceiling) {
            report.faults << notes.make(fieldColumn(field), formatNumber(*food.values[field]), kNull,
                                        QStringLiteral("impossible value (above %1)").arg(ceiling));
            food.values[field].reset();
        }
    }

    const ParsedValue fibre = parseValue(raw.value("dietaryFiber"));
    if (fibre.hasNumber() && fibre.number <= 100)
        food.fibre = fibre.number;

    // Vitamin A: the reference intakes count retinol equivalents (carotene / 6); the
    // source's vitaminA column is RAE (carotene / 12), so it is only the fallback.
    const ParsedValue retinol = parseValue(raw.value("retinol"));
    const ParsedValue carotene = parseValue(raw.value("carotene"));
    food.values[Vita] = retinolEquivalents(retinol, carotene);
    if (!food.values[Vita]) {
        const ParsedValue rae = parseValue(raw.value("vitaminA"));
        if (rae.hasNumber()) {
            food.values[Vita] = rae.number;
            report.vitaFromRae << notes.make(
                "vita", shown(raw.value("vitaminA")), formatNumber(rae.number),
                QStringLiteral("retinol %1, carotene %2")
                    .arg(shown(raw.value("retinol")), shown(raw.value("carotene"))));
        } else if (rae.kind == ValueKind::Fault) {
            report.faults << notes.make(
                "vita (vitaminA)", shown(raw.value("vitaminA")), kNull,
                QStringLiteral("not one number, and retinol/carotene are not both known"));
        }
    }

    food.foodname = tidyName(sourceName);
    if (food.foodname != sourceName)
        report.tidiedNames << notes.make("foodname", sourceName, food.foodname, {});
    food.dm = common::foodShortCode(food.foodname);
    if (food.dm.isEmpty() && hasHan(food.foodname))
        report.emptyCodes << notes.make("dm", food.foodname, {},
                                        QStringLiteral("the name has no character with a known reading"));
    return food;
}

// ---- names and numbers -------------------------------------------------------------------

QString tidyName(const QString& name) {
    QString mapped;
    mapped.reserve(name.size());
    for (QChar c : name) {
        switch (c.unicode()) {
        case u'(':
            mapped += u'（';
            break;
        case u')':
            mapped += u'）';
            break;
        case u'【':
        case u'［':
            mapped += u'[';
            break;
        case u'】':
        case u'］':
            mapped += u']';
            break;
        case u',':
            mapped += u'，';
            break;
        default:
            mapped += c.isSpace() ? QChar(u' ') : c;
        }
    }
    QString tidy;
    for (qsizetype i = 0; i < mapped.size(); ++i) {
        if (mapped[i] != u' ') {
            tidy += mapped[i];
            continue;
        }
        qsizetype next = i;
        while (next < mapped.size() && mapped[next] == u' ')
            ++next;
        // A blank stays only where it separates two Latin words or numbers ("fat 8g").
        if (!tidy.isEmpty() && next < mapped.size() && isAsciiAlnum(tidy.back()) &&
            isAsciiAlnum(mapped[next]))
            tidy += u' ';
        i = next - 1;
    }
    return tidy;
}

namespace {

// "桂圆（干）" + 福建 reads best as "桂圆（干，福建）"; a name without a closing bracket
// gets one of its own: "香米（泰国）".
QString withOrigin(const QString& name, const QString& origin) {
    if (name.endsWith(u'）') && name.contains(u'（'))
        return name.chopped(1) + u'，' + origin + u'）';
    return name + u'（' + origin + u'）';
}

} // namespace

void disambiguateNames(QList<Food>& foods, Report& report) {
    QHash<QString, QList<int>> byName;
    for (int i = 0; i < foods.size(); ++i)
        byName[foods[i].foodname] << i;
    QSet<QString> taken;
    for (const Food& food : foods)
        taken.insert(food.foodname);

    for (int i = 0; i < foods.size(); ++i) {
        const QList<int>& group = byName.value(foods[i].foodname);
        if (group.size() < 2 || group.first() != i)
            continue;
        const QString base = foods[i].foodname;
        QHash<QString, int> remarkCount;
        for (int member : group)
            if (!foods[member].remark.isEmpty())
                ++remarkCount[foods[member].remark];
        // First the origin, where it tells the twins apart; the first of those left keeps the
        // plain name, the others are numbered in code order.
        QList<int> unresolved;
        for (int member : group) {
            const QString& remark = foods[member].remark;
            const QString candidate = withOrigin(base, remark);
            if (!remark.isEmpty() && remarkCount.value(remark) == 1 && !taken.contains(candidate)) {
                report.renamed << Note{
                    foods[member].sourceCode,
                    foods[member].sourceName,
                    "foodname",
                    base,
                    candidate,
                    QStringLiteral("name repeated %1 times; origin from the remark").arg(group.size())};
                foods[member].foodname = candidate;
                foods[member].dm = common::foodShortCode(candidate);
                taken.insert(candidate);
            } else {
                unresolved << member;
            }
        }
        // The first of the unresolved, in code order, keeps the plain name.
        int number = 1;
        for (int member : unresolved) {
            if (member == unresolved.first())
                continue;
            QString candidate;
            do {
                candidate = base + QStringLiteral("（%1）").arg(++number);
            } while (taken.contains(candidate));
            report.renamed << Note{
                foods[member].sourceCode,
                foods[member].sourceName,
                "foodname",
                base,
                candidate,
                QStringLiteral("name repeated %1 times and no distinct origin; numbered in code "
                               "order")
                    .arg(group.size())};
            foods[member].foodname = candidate;
            foods[member].dm = common::foodShortCode(candidate);
            taken.insert(candidate);
        }
    }
}

void assignFoodIds(QList<Food>& foods) {
    std::stable_sort(foods.begin(), foods.end(),
                     [](const Food& a, const Food& b) { return a.sourceCode < b.sourceCode; });
    QHash<QString, int> counter;
    for (Food& food : foods) {
        const int number = ++counter[food.foodkind];
        if (number > 999)
            throw std::runtime_error(
                QStringLiteral("kind %1 has more than 999 foods").arg(food.foodkind).toStdString());
        food.foodid = food.foodkind + QStringLiteral("%1").arg(number, 3, 10, QLatin1Char('0'));
    }
}

// ---- energy check -------------------------------------------------------------------------

EnergyCheck checkEnergy(const Food& food, double tolerance) {
    EnergyCheck check;
    const auto& v = food.values;
    if (!v[Energy] || !v[Protein] || !v[Fat] || !v[Carbohydra])
        return check;
    check.applicable = true;
    check.stated = *v[Energy];
    check.computed = computedEnergy(*v[Protein], *v[Fat], *v[Carbohydra], food.fibre);
    if (food.alcohol)
        check.computed += 7 * *food.alcohol;
    check.pass = energyFits(check.stated, check.computed, tolerance);
    return check;
}

void runEnergyCheck(const QList<Food>& foods, Report& report) {
    for (const Food& food : foods) {
        const EnergyCheck check = checkEnergy(food);
        if (!check.applicable)
            continue;
        ++report.energyApplicable;
        if (check.pass) {
            ++report.energyPassed;
            continue;
        }
        report.energyFailures << Note{food.sourceCode,
                                      food.foodname,
                                      "energy",
                                      formatNumber(check.stated),
                                      formatNumber(std::round(check.computed * 10) / 10),
                                      QStringLiteral("%1 %; protein %2, fat %3, carbohydrate %4, fibre %5")
                                          .arg(QString::number(check.deviation() * 100, 'f', 0),
                                               shownValue(food.values[Protein]), shownValue(food.values[Fat]),
                                               shownValue(food.values[Carbohydra]), shownValue(food.fibre))};
    }
}

// ---- output ---------------------------------------------------------------------------------

QString foodTableTsv(const QList<Food>& foods) {
    QStringList header = {"foodid", "foodname", "dm", "foodkind"};
    for (int f = 0; f < FieldCount; ++f)
        header << QLatin1String(kFields[f].column);
    QString out = header.join(u'\t') + u'\n';
    for (const Food& food : foods) {
        QStringList cells = {food.foodid, store::tsvEscape(food.foodname), food.dm, food.foodkind};
        for (int f = 0; f < FieldCount; ++f)
            cells << (food.values[f] ? formatNumber(*food.values[f]) : QString());
        out += cells.join(u'\t') + u'\n';
    }
    return out;
}

QString kindName(const QString& kindCode) {
    static const QHash<QString, QString> names = {
        {"01", "谷类及制品"},   {"02", "薯类淀粉及制品"}, {"03", "干豆类及制品"}, {"04", "蔬菜类及制品"},
        {"05", "菌藻类"},       {"06", "水果类及制品"},   {"07", "坚果种子类"},   {"08", "畜肉类及制品"},
        {"09", "禽肉类及制品"}, {"10", "乳类及制品"},     {"11", "蛋类及制品"},   {"12", "鱼虾蟹贝类"},
        {"13", "婴幼儿食品"},   {"14", "小吃、甜饼"},     {"15", "速食食品"},     {"16", "饮料类"},
        {"17", "含酒精饮料"},   {"18", "糖、蜜饯类"},     {"19", "油脂类"},       {"20", "调味品类"},
        {"21", "其他"},
    };
    return names.value(kindCode);
}

QString foodKindTsv(const QList<Food>& foods) {
    QSet<QString> present;
    for (const Food& food : foods)
        present.insert(food.foodkind);
    QStringList codes(present.begin(), present.end());
    std::sort(codes.begin(), codes.end());
    QString out = QStringLiteral("foodkindid\tfoodkindname\n");
    for (const QString& code : codes) {
        const QString name = kindName(code);
        if (name.isEmpty())
            throw std::runtime_error(QStringLiteral("food kind %1 has no name").arg(code).toStdString());
        out += code + u'\t' + name + u'\n';
    }
    return out;
}

QString checkedAppraisals(const QString& tsv) {
    const QStringList expectedHeader = {"z_id", "range", "content", "rg_name", "appraise"};
    QStringList lines = tsv.split(u'\n');
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
    if (lines.isEmpty() || lines.first().trimmed().split(u'\t') != expectedHeader)
        throw std::runtime_error(
            "appraisals: the first line must be the columns z_id, range, content, rg_name, appraise");
    QString out = expectedHeader.join(u'\t') + u'\n';
    QSet<QString> seen;
    for (int i = 1; i < lines.size(); ++i) {
        QString line = lines[i];
        if (line.endsWith(u'\r'))
            line.chop(1);
        const QStringList cells = line.split(u'\t');
        const auto fail = [&](const QString& why) {
            throw std::runtime_error(
                QStringLiteral("appraisals line %1: %2").arg(i + 1).arg(why).toStdString());
        };
        if (cells.size() != expectedHeader.size())
            fail(QStringLiteral("%1 cells instead of 5").arg(cells.size()));
        bool ok = false;
        const int id = cells[0].toInt(&ok);
        if (!ok || id < 1 || id > 14)
            fail(QStringLiteral("nutrient id \"%1\" is not 1 to 14").arg(cells[0]));
        if (cells[1] != QLatin1String("<90") && cells[1] != QLatin1String(">110"))
            fail(QStringLiteral("range \"%1\" is neither <90 nor >110").arg(cells[1]));
        for (int c = 2; c < cells.size(); ++c)
            if (cells[c].trimmed().isEmpty())
                fail(QStringLiteral("%1 is empty").arg(expectedHeader[c]));
        seen.insert(cells[0] + cells[1]);
        out += cells.join(u'\t') + u'\n';
    }
    for (int id = 1; id <= 14; ++id)
        for (const char* range : {"<90", ">110"})
            if (!seen.contains(QString::number(id) + QLatin1String(range)))
                throw std::runtime_error(QStringLiteral("appraisals: no text for nutrient %1, range %2")
                                             .arg(id)
                                             .arg(range)
                                             .toStdString());
    return out;
}

namespace {

void writeText(const QString& path, const QString& text) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit())
        throw std::runtime_error(
            QStringLiteral("cannot write %1: %2").arg(path, file.errorString()).toStdString());
}

} // namespace

Report runImport(const ImportSources& sources, const QString& dataDir) {
    Report report;
    const auto readAll = [](const QString& path) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error(
                QStringLiteral("cannot read %1: %2").arg(path, file.errorString()).toStdString());
        return file.readAll();
    };
    const QString appPj = checkedAppraisals(QString::fromUtf8(readAll(sources.appraisals)));
    const QList<OlderRow> olderTable = parseOlderTable(readAll(sources.olderTable));
    const QList<OlderChoice> choices = parseOlderChoices(QString::fromUtf8(readAll(sources.olderChoices)));

    const QList<SourceRecord> records =
        mergeSplitRecords(readSourceDir(sources.sixthEditionDir, report), report);
    QList<Food> foods;
    QSet<QString> codes;
    for (const SourceRecord& record : records) {
        if (codes.contains(record.code().trimmed())) {
            report.dropped << Note{record.code(),
                                   record.value("foodName"),
                                   {},
                                   {},
                                   {},
                                   QStringLiteral("a second record with the same code")};
            continue;
        }
        if (std::optional<Food> food = cleanRecord(record, report)) {
            codes.insert(food->sourceCode);
            foods << *food;
        }
    }
    assignFoodIds(foods);
    disambiguateNames(foods, report);
    runEnergyCheck(foods, report);

    report.older.sourceFile = QFileInfo(sources.olderTable).fileName();
    report.older.rowsRead = int(olderTable.size());
    const QList<Food> older = importOlder(olderTable, choices, foods, report);
    runOlderEnergyCheck(older, report);
    // The earlier editions' foods follow the 6th edition's, so the rows that were there
    // before keep their place in the table.
    foods += older;
    report.written = int(foods.size());

    const QDir data(dataDir);
    writeText(data.filePath("foodnurti.tsv"), foodTableTsv(foods));
    writeText(data.filePath("foodkind.tsv"), foodKindTsv(foods));
    writeText(data.filePath("app_pj.tsv"), appPj);
    writeText(data.filePath("import_report.md"), report.toMarkdown());
    if (!data.mkpath(QStringLiteral("sources")))
        throw std::runtime_error(
            QStringLiteral("cannot make %1").arg(data.filePath("sources")).toStdString());
    writeText(data.filePath("sources/earlier_edition.tsv"), earlierEditionListTsv(older));
    return report;
}

} // namespace import_foods
