// The foods of the groups that the 6th-edition transcription lacks, from the table of
// earlier editions. That table has no groups, codes or edible portions, repeats many rows
// under alias names, writes 0 both for "none" and for "not measured", and holds a few
// garbled rows; so we take only the rows the choice list names, and check each of them
// the way the main import checks the 6th edition.

#include "food_import.h"

#include "common/pinyin.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <cmath>
#include <stdexcept>

namespace import_foods {
namespace {

// The first line of each header cell, in file order (the second line gives the unit).
const QStringList kOlderHeader = {"食物", "能量", "蛋白质",   "糖类",       "脂肪", "水分", "纤维",
                                  "灰份", "VA",   "胡萝卜素", "视黄醇当量", "VB1",  "VB2",  "烟酸",
                                  "VC",   "VE",   "钾",       "钠",         "钙",   "镁",   "铁",
                                  "锰",   "锌",   "铜",       "磷",         "硒"};

const QStringList kChoiceHeader = {"kind", "source_name",  "occurrence", "name",
                                   "abv",  "unknown_zero", "note"};

// Where each of our fields comes from; vitamin A is computed, the edible portion is not
// in the table.
std::optional<OlderColumn> olderColumnOf(Field field) {
    switch (field) {
    case Energy:
        return OEnergy;
    case Protein:
        return OProtein;
    case Fat:
        return OFat;
    case Carbohydra:
        return OCarbohydrate;
    case Water:
        return OWater;
    case Vite:
        return OVitE;
    case Vitb1:
        return OB1;
    case Vitb2:
        return OB2;
    case Vitc:
        return OVitC;
    case Vitpp:
        return ONiacin;
    case Ca:
        return OCa;
    case Fe:
        return OFe;
    case Zn:
        return OZn;
    case Cu:
        return OCu;
    case Mg:
        return OMg;
    case Na:
        return ONa;
    case Se:
        return OSe;
    case Foodish:
    case Vita:
    case FieldCount:
        break;
    }
    return std::nullopt;
}

// Sodium chloride is 22.99 / 58.44 = 39.34 % sodium: mg of sodium per g of salt.
constexpr double kSodiumPerGramSalt = 393.4;

[[noreturn]] void fail(const QString& message) {
    throw std::runtime_error(message.toStdString());
}

QString listLine(const OlderChoice& choice) {
    return QStringLiteral("older_foods.tsv line %1 (%2)").arg(choice.line).arg(choice.sourceName);
}

// "栗子[板栗]（河北迁西）" -> "栗子"; "盐[食盐、加碘食盐]" -> "盐"; a name without aliases is its
// own base.
QString baseName(const QString& name) {
    const qsizetype open = name.indexOf(u'[');
    return open < 0 ? name : name.left(open);
}

QStringList aliases(const QString& name) {
    static const QRegularExpression bracket(QStringLiteral("\\[([^\\]]*)\\]"));
    static const QRegularExpression separator(QStringLiteral("[、，,]"));
    QStringList out;
    for (auto it = bracket.globalMatch(name); it.hasNext();)
        for (const QString& alias : it.next().captured(1).split(separator, Qt::SkipEmptyParts))
            out << alias.trimmed();
    return out;
}

QString number(const std::optional<double>& v) {
    return v ? formatNumber(*v) : QStringLiteral("NULL");
}

} // namespace

const QStringList& olderKinds() {
    static const QStringList kinds = {"14", "15", "16", "17", "18", "20"};
    return kinds;
}

const QStringList& staplesKinds() {
    static const QStringList kinds = {"01"};
    return kinds;
}

QString earlierEditionListTsv(const QList<Food>& older) {
    // A plain table (no comment lines), read by the same reader as data/*.tsv in the tests.
    QString out = QStringLiteral("foodid\tfoodname\n");
    for (const Food& food : older)
        out += food.foodid + u'\t' + food.foodname + u'\n';
    return out;
}

double alcoholGramsPer100g(double abv) {
    // Water and ethanol mixed shrink a little; a straight line from 1.000 g/ml (water) to
    // 0.913 g/ml at 58 % vol is within 1 % of the tabled densities over 0–60 % vol.
    const double density = 1.0 - 0.0015 * abv;
    return abv * 0.789 / density;
}

// ---- reading ------------------------------------------------------------------------------

QList<OlderRow> parseOlderTable(const QByteArray& csv) {
    QString text = QString::fromUtf8(csv);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);

    // Splits into records of cells; a quoted cell may hold commas, line breaks and "".
    struct Record {
        int line;
        QStringList cells;
    };
    QList<Record> records;
    QStringList cells;
    QString cell;
    bool quoted = false;
    bool cellStarted = false;
    int line = 1;
    int recordLine = 1;
    const auto endCell = [&] {
        cells << cell;
        cell.clear();
        cellStarted = false;
    };
    const auto endRecord = [&] {
        endCell();
        if (!(cells.size() == 1 && cells.first().isEmpty()))
            records << Record{recordLine, cells};
        cells.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == u'"') {
                if (i + 1 < text.size() && text[i + 1] == u'"') {
                    cell += u'"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                if (c == u'\n')
                    ++line;
                cell += c;
            }
            continue;
        }
        if (c == u'"' && !cellStarted) {
            quoted = true;
            cellStarted = true;
        } else if (c == u',') {
            endCell();
        } else if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            continue;
        } else if (c == u'\n') {
            endRecord();
            ++line;
            recordLine = line;
        } else {
            cell += c;
            cellStarted = true;
        }
    }
    if (quoted)
        fail(QStringLiteral("earlier editions' table: a quote opened on line %1 is never closed")
                 .arg(recordLine));
    if (!cell.isEmpty() || !cells.isEmpty())
        endRecord();

    if (records.isEmpty())
        fail(QStringLiteral("earlier editions' table: the file is empty"));
    const Record& header = records.first();
    QStringList labels;
    for (const QString& h : header.cells)
        labels << h.section(u'\n', 0, 0).trimmed();
    if (labels != kOlderHeader)
        fail(QStringLiteral("earlier editions' table: the header is \"%1\", expected the columns \"%2\"")
                 .arg(labels.join(u','), kOlderHeader.join(u',')));

    QList<OlderRow> rows;
    for (qsizetype r = 1; r < records.size(); ++r) {
        const Record& record = records[r];
        if (record.cells.size() != kOlderHeader.size())
            fail(QStringLiteral("earlier editions' table line %1: %2 cells instead of %3")
                     .arg(record.line)
                     .arg(record.cells.size())
                     .arg(kOlderHeader.size()));
        OlderRow row;
        row.line = record.line;
        row.name = record.cells.first().trimmed();
        for (qsizetype c = 1; c < record.cells.size(); ++c)
            row.cells << record.cells[c].trimmed();
        rows << row;
    }
    return rows;
}

QList<OlderChoice> parseOlderChoices(const QString& tsv) {
    QStringList lines = tsv.split(u'\n');
    for (QString& l : lines)
        if (l.endsWith(u'\r'))
            l.chop(1);
    // Comment lines (#) and blank lines may stand anywhere, the column line included.
    const auto skipped = [](const QString& l) { return l.trimmed().isEmpty() || l.startsWith(u'#'); };
    qsizetype headerLine = 0;
    while (headerLine < lines.size() && skipped(lines[headerLine]))
        ++headerLine;
    if (headerLine == lines.size() || lines[headerLine].split(u'\t') != kChoiceHeader)
        fail(QStringLiteral("older_foods.tsv: the first line that is not a comment must be the columns %1")
                 .arg(kChoiceHeader.join(", ")));
    QHash<QString, Field> fieldByColumn;
    for (int f = 0; f < FieldCount; ++f)
        if (f != Foodish)
            fieldByColumn.insert(fieldColumn(Field(f)), Field(f));

    QList<OlderChoice> choices;
    for (qsizetype i = headerLine + 1; i < lines.size(); ++i) {
        const QString& text = lines[i];
        if (skipped(text))
            continue;
        const int lineNumber = int(i + 1);
        const auto bad = [&](const QString& why) {
            fail(QStringLiteral("older_foods.tsv line %1: %2").arg(lineNumber).arg(why));
        };
        const QStringList cells = text.split(u'\t');
        if (cells.size() != kChoiceHeader.size())
            bad(QStringLiteral("%1 cells instead of %2").arg(cells.size()).arg(kChoiceHeader.size()));
        OlderChoice choice;
        choice.line = lineNumber;
        choice.kind = cells[0].trimmed();
        if (!olderKinds().contains(choice.kind) && !staplesKinds().contains(choice.kind))
            bad(QStringLiteral("kind \"%1\" is not one of %2 nor a staples' kind (%3)")
                    .arg(choice.kind, olderKinds().join(", "), staplesKinds().join(", ")));
        choice.sourceName = cells[1].trimmed();
        if (choice.sourceName.isEmpty())
            bad(QStringLiteral("no source name"));
        if (!cells[2].trimmed().isEmpty()) {
            bool ok = false;
            choice.occurrence = cells[2].trimmed().toInt(&ok);
            if (!ok || choice.occurrence < 1)
                bad(QStringLiteral("occurrence \"%1\" is not a number from 1").arg(cells[2]));
        }
        choice.name = cells[3].trimmed();
        if (!cells[4].trimmed().isEmpty()) {
            const ParsedValue abv = parseValue(cells[4]);
            if (abv.kind != ValueKind::Number || abv.number <= 0 || abv.number >= 100)
                bad(QStringLiteral("abv \"%1\" is not a strength in %% vol").arg(cells[4]));
            choice.abv = abv.number;
        }
        if ((choice.kind == QLatin1String("17")) != choice.abv.has_value())
            bad(choice.abv
                    ? QStringLiteral("only an alcoholic drink (kind 17) has a strength")
                    : QStringLiteral("an alcoholic drink needs its strength (abv) for the energy check"));
        for (const QString& entry : cells[5].split(u',', Qt::SkipEmptyParts)) {
            // "ca": a 0 that is not a value; "cu=9": that number is not one either.
            const QString key = entry.section(u'=', 0, 0).trimmed();
            if (!fieldByColumn.contains(key))
                bad(QStringLiteral("unknown_zero names \"%1\", which is not one of our columns").arg(key));
            double wrong = 0;
            if (entry.contains(u'=')) {
                const ParsedValue value = parseValue(entry.section(u'=', 1));
                if (value.kind != ValueKind::Number || value.number == 0)
                    bad(QStringLiteral("unknown_zero \"%1\": after = comes the number the table "
                                       "wrongly holds")
                            .arg(entry.trimmed()));
                wrong = value.number;
            }
            choice.unknownZero << fieldByColumn.value(key);
            choice.unknownValue << wrong;
        }
        choice.note = cells[6].trimmed();
        if (!choice.unknownZero.isEmpty() && choice.note.isEmpty())
            bad(QStringLiteral("unknown_zero needs a note that says why"));
        choices << choice;
    }
    return choices;
}

// ---- cleaning -------------------------------------------------------------------------------

QList<Food> importOlder(const QList<OlderRow>& table, const QList<OlderChoice>& choices,
                        const QList<Food>& ours, Report& report) {
    Report::Older& out = report.older;
    out.chosen = int(choices.size());

    QHash<QString, QList<int>> rowsByName;
    for (int r = 0; r < table.size(); ++r)
        rowsByName[table[r].name] << r;

    // Every name by which a 6th-edition food is found: its name, its base and its aliases.
    QHash<QString, QString> ourNames;
    for (const Food& food : ours) {
        if (olderKinds().contains(food.foodkind))
            fail(QStringLiteral("the 6th edition now has a food of kind %1 (%2): the kinds %3 come from the "
                                "earlier editions only")
                     .arg(food.foodkind, food.foodname, olderKinds().join(", ")));
        if (staplesKinds().contains(food.foodkind) && food.foodid.mid(2).toInt() >= kFirstStapleNumber)
            fail(QStringLiteral("the 6th edition's food %1 (%2) takes a number the staples of the earlier "
                                "editions keep for themselves (from %3)")
                     .arg(food.foodid, food.foodname)
                     .arg(kFirstStapleNumber));
        ourNames.insert(food.foodname, food.foodname);
        ourNames.insert(baseName(food.foodname), food.foodname);
        for (const QString& alias : aliases(food.foodname))
            ourNames.insert(alias, food.foodname);
    }

    QList<Food> foods;
    QSet<int> usedRows;
    QHash<QString, int> chosenNames;
    QHash<QStringList, QString> chosenValues;
    QHash<QString, int> counter;
    for (const OlderChoice& choice : choices) {
        const QList<int> candidates = rowsByName.value(choice.sourceName);
        if (candidates.isEmpty())
            fail(QStringLiteral("%1: no row of that name in the table").arg(listLine(choice)));
        if (candidates.size() > 1 && choice.occurrence == 0)
            fail(QStringLiteral("%1: %2 rows have that name; say which in occurrence")
                     .arg(listLine(choice))
                     .arg(candidates.size()));
        if (choice.occurrence > candidates.size())
            fail(QStringLiteral("%1: occurrence %2, but only %3 rows have that name")
                     .arg(listLine(choice))
                     .arg(choice.occurrence)
                     .arg(candidates.size()));
        const int rowIndex = candidates[choice.occurrence > 0 ? choice.occurrence - 1 : 0];
        if (usedRows.contains(rowIndex))
            fail(QStringLiteral("%1: the row is chosen twice").arg(listLine(choice)));
        usedRows.insert(rowIndex);
        const OlderRow& row = table[rowIndex];
        if (chosenValues.contains(row.cells))
            fail(QStringLiteral("%1: its values are those of %2, the same food under another name")
                     .arg(listLine(choice), chosenValues.value(row.cells)));
        chosenValues.insert(row.cells, choice.sourceName);

        const QString sourceLabel = choice.occurrence > 0 ? QStringLiteral("%1 (row %2 of %3 of that name)")
                                                                .arg(row.name)
                                                                .arg(choice.occurrence)
                                                                .arg(candidates.size())
                                                          : row.name;
        // Notes name the food by our number, once it has one.
        Food food;
        const auto note = [&](const QString& field, const QString& before, const QString& after,
                              const QString& why) {
            return Note{food.foodid, sourceLabel, field, before, after, why};
        };

        // Values: numbers, or NULL with a note where a cell is not one.
        std::array<std::optional<double>, OlderColumnCount> v;
        QList<int> faults; // columns holding something other than one number
        for (int c = 0; c < OlderColumnCount; ++c) {
            const ParsedValue parsed = parseValue(row.cells[c]);
            if (parsed.hasNumber())
                v[c] = parsed.number;
            else if (parsed.kind == ValueKind::Fault)
                faults << c;
        }

        // Garbled rows are left out: a value no food can have, or parts of 100 g that add up
        // to more than 100 g.
        QString garbled;
        if (!faults.isEmpty() && (!v[OEnergy] || !v[OProtein] || !v[OFat] || !v[OCarbohydrate]))
            garbled = QStringLiteral("energy, protein, fat or carbohydrate is not a number: %1 \"%2\"")
                          .arg(kOlderHeader[faults.first() + 1], row.cells[faults.first()]);
        else if (v[OEnergy] && *v[OEnergy] > 900)
            garbled =
                QStringLiteral("energy %1 kcal is more than pure fat gives").arg(formatNumber(*v[OEnergy]));
        for (int c : {OProtein, OCarbohydrate, OFat, OWater, OFibre, OAsh})
            if (garbled.isEmpty() && v[c] && *v[c] > 100)
                garbled = QStringLiteral("%1 %2 g in 100 g").arg(kOlderHeader[c + 1], formatNumber(*v[c]));
        // Energy where there is nothing to give it: no protein, fat or carbohydrate, and no
        // alcohol since the list gives no strength.
        if (garbled.isEmpty() && !choice.abv && v[OEnergy] && *v[OEnergy] > 10 && v[OProtein] && v[OFat] &&
            v[OCarbohydrate] && 4 * *v[OProtein] + 9 * *v[OFat] + 4 * *v[OCarbohydrate] < 1)
            garbled = QStringLiteral("%1 kcal from no protein, fat, carbohydrate or alcohol")
                          .arg(formatNumber(*v[OEnergy]));
        double parts = 0;
        for (int c : {OProtein, OCarbohydrate, OFat, OWater, OFibre, OAsh})
            parts += v[c].value_or(0);
        if (garbled.isEmpty() && v[OWater] && *v[OWater] > 0 && parts > 105)
            garbled =
                QStringLiteral("protein, carbohydrate, fat, water, fibre and ash add up to %1 g in 100 g")
                    .arg(formatNumber(parts));
        if (!garbled.isEmpty()) {
            Note left = note({}, {}, {}, garbled);
            left.code = QStringLiteral("line %1").arg(choice.line);
            out.leftOut << left;
            continue;
        }

        food.sourceName = row.name;
        food.sourceCode = QStringLiteral("%1:%2").arg(out.sourceFile).arg(row.line);
        food.foodkind = choice.kind;
        // A staple joins a kind of the 6th edition in numbers of its own, from 901, so that
        // neither edition's foods renumber the other's.
        const bool staple = !olderKinds().contains(choice.kind);
        const int numberInKind = ++counter[choice.kind] + (staple ? kFirstStapleNumber - 1 : 0);
        if (numberInKind > 999)
            fail(QStringLiteral("kind %1 has more than %2 foods of the earlier editions")
                     .arg(choice.kind)
                     .arg(staple ? 999 - kFirstStapleNumber + 1 : 999));
        food.foodid = choice.kind + QStringLiteral("%1").arg(numberInKind, 3, 10, QLatin1Char('0'));
        // These groups are processed foods, drinks, condiments and cooked staples, all of them
        // eaten whole; the earlier tables give them per 100 g as sold or served.
        food.values[Foodish] = 100;
        for (int f = 0; f < FieldCount; ++f)
            if (const std::optional<OlderColumn> c = olderColumnOf(Field(f)))
                food.values[f] = v[*c];
        for (int c : faults)
            out.corrected << note(kOlderHeader[c + 1], row.cells[c], QStringLiteral("NULL"),
                                  QStringLiteral("not one number, and nothing in the row proves a reading"));

        // Vitamin A in retinol equivalents, as the 6th-edition foods: retinol + carotene / 6.
        {
            const ParsedValue retinol = parseValue(row.cells[ORetinol]);
            const ParsedValue carotene = parseValue(row.cells[OCarotene]);
            food.values[Vita] = retinolEquivalents(retinol, carotene);
            const std::optional<double> stated = v[ORetinolEquivalents];
            if (food.values[Vita] && *food.values[Vita] == 0 && stated && *stated > 0) {
                // Retinol and carotene both 0 beside an RE that is not: the two were not
                // measured, the RE was; as for a 6th-edition food without them, the table's
                // vitamin A is delivered.
                food.values[Vita] = stated;
                out.corrected << note(
                    QStringLiteral("vita"), QStringLiteral("0"), formatNumber(*stated),
                    QStringLiteral("retinol and carotene are 0 but the table's RE is %1: they "
                                   "were not measured")
                        .arg(formatNumber(*stated)));
            } else if (food.values[Vita] && stated &&
                       std::abs(*food.values[Vita] - *stated) > std::max(1.0, 0.05 * *food.values[Vita]))
                out.doubts << note(
                    QStringLiteral("vita"), formatNumber(*stated), formatNumber(*food.values[Vita]),
                    QStringLiteral("the table's RE %1 is not retinol %2 + carotene %3 ÷ 6; the sum "
                                   "is delivered")
                        .arg(formatNumber(*stated), row.cells[ORetinol], row.cells[OCarotene]));
        }

        // A 0 (or a number) that is not a value for this food: the list names it and says why.
        for (qsizetype u = 0; u < choice.unknownZero.size(); ++u) {
            const Field field = choice.unknownZero[u];
            const double wrong = choice.unknownValue.value(u);
            const std::optional<double>& value = food.values[field];
            if (!value || *value != wrong)
                fail(QStringLiteral("%1: unknown_zero names %2, which is %3, not %4")
                         .arg(listLine(choice), fieldColumn(field), number(value), formatNumber(wrong)));
            food.values[field].reset();
            if (wrong == 0)
                out.unknownZeros << note(fieldColumn(field), QStringLiteral("0"), QStringLiteral("NULL"),
                                         choice.note);
            else
                out.corrected << note(fieldColumn(field), formatNumber(wrong), QStringLiteral("NULL"),
                                      choice.note);
        }
        // Water 0 where the rest of the row makes up far less than 100 g cannot be: the
        // water was not measured (the table does this for drinks).
        if (food.values[Water] && *food.values[Water] == 0 && parts < 90) {
            food.values[Water].reset();
            out.unknownZeros << note(
                QStringLiteral("water"), QStringLiteral("0"), QStringLiteral("NULL"),
                QStringLiteral("protein, carbohydrate, fat, fibre and ash make up only %1 g of 100 g")
                    .arg(formatNumber(parts)));
        }

        // A salt is nearly all sodium chloride, so its ash gives its sodium; a sodium far
        // below that is a misreading. (The choice list's note for the salt names the second
        // source that confirms the reading.)
        if (v[OAsh] && *v[OAsh] >= 95 && food.values[Na]) {
            const double fromAsh = std::round(*v[OAsh] * kSodiumPerGramSalt);
            if (*food.values[Na] < 0.9 * fromAsh) {
                out.corrected << note(QStringLiteral("na"), formatNumber(*food.values[Na]),
                                      formatNumber(fromAsh),
                                      QStringLiteral("the row's ash is %1 g of salt, and sodium chloride is "
                                                     "39.34 % sodium")
                                          .arg(formatNumber(*v[OAsh])));
                food.values[Na] = fromAsh;
            }
        }

        if (choice.abv)
            food.alcohol = std::round(alcoholGramsPer100g(*choice.abv) * 10) / 10;

        food.foodname = tidyName(choice.name.isEmpty() ? row.name : choice.name);
        if (ourNames.contains(food.foodname) || ourNames.contains(baseName(food.foodname)))
            fail(QStringLiteral(
                     "%1: \"%2\" is already our food \"%3\"; a food of the 6th edition keeps its values")
                     .arg(listLine(choice), food.foodname,
                          ourNames.value(food.foodname, ourNames.value(baseName(food.foodname)))));
        for (const QString& alias : aliases(food.foodname))
            if (ourNames.contains(alias))
                fail(QStringLiteral("%1: the alias \"%2\" already finds our food \"%3\"")
                         .arg(listLine(choice), alias, ourNames.value(alias)));
        if (chosenNames.contains(food.foodname))
            fail(QStringLiteral("%1: the name \"%2\" is already given on line %3")
                     .arg(listLine(choice), food.foodname)
                     .arg(chosenNames.value(food.foodname)));
        chosenNames.insert(food.foodname, choice.line);
        food.dm = common::foodShortCode(food.foodname);
        if (food.dm.isEmpty())
            report.emptyCodes << Note{
                food.foodid, food.foodname,
                "dm",        food.foodname,
                {},          QStringLiteral("the name has no character with a known reading")};

        QString why = QStringLiteral("earlier edition");
        if (!choice.note.isEmpty())
            why += QStringLiteral("; ") + choice.note;
        out.added << Note{food.foodid,
                          food.foodname,
                          {},
                          sourceLabel,
                          food.foodkind + QLatin1Char(' ') + kindName(food.foodkind),
                          why};
        foods << food;
    }
    return foods;
}

void runOlderEnergyCheck(const QList<Food>& foods, Report& report) {
    Report::Older& out = report.older;
    for (const Food& food : foods) {
        const EnergyCheck check = checkEnergy(food);
        if (!check.applicable)
            continue;
        ++out.energyApplicable;
        if (check.pass) {
            ++out.energyPassed;
            continue;
        }
        out.energyFailures << Note{food.foodid,
                                   food.foodname,
                                   "energy",
                                   formatNumber(check.stated),
                                   formatNumber(std::round(check.computed * 10) / 10),
                                   QStringLiteral("%1 %; protein %2, fat %3, carbohydrate %4, alcohol %5")
                                       .arg(QString::number(check.deviation() * 100, 'f', 0),
                                            number(food.values[Protein]), number(food.values[Fat]),
                                            number(food.values[Carbohydra]), number(food.alcohol))};
    }
}

} // namespace import_foods
