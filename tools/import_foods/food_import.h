#pragma once

// The cleaning rules that turn the machine-transcribed food composition tables into our
// delivered food table. Every rule that changes, drops or doubts a value leaves a line in
// the Report, because the transcription is raw input, and whoever reads the table later
// must be able to see what we did to it and why.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace import_foods {

// ---- one value ------------------------------------------------------------------------

enum class ValueKind {
    Number,  // a plain number, possibly marked as estimated ("899*")
    Missing, // not measured: "—", "——", "-" or empty
    Trace,   // "Tr": present in traces, stored as 0
    Fault,   // anything else: two numbers, stray letters, a sign
};

struct ParsedValue {
    ValueKind kind = ValueKind::Missing;
    double number = 0; // meaningful for Number and Trace
    bool estimated = false;

    bool hasNumber() const { return kind == ValueKind::Number || kind == ValueKind::Trace; }
};

ParsedValue parseValue(const QString& raw);

// Writes a number the way the TSV files hold them: plain decimal, no exponent, no
// trailing zeros, at most four decimals (346, 0.15, 96.67).
QString formatNumber(double value);

// ---- the food table -------------------------------------------------------------------

// The numeric fields of a food, in the column order of foodnurti.tsv.
enum Field {
    Foodish,
    Energy,
    Protein,
    Fat,
    Carbohydra,
    Water,
    Vita,
    Vite,
    Vitb1,
    Vitb2,
    Vitc,
    Vitpp,
    Ca,
    Fe,
    Zn,
    Cu,
    Mg,
    Na,
    Se,
    FieldCount
};

// Our column name of a field, and the source key it comes from ("" for vita, which is
// computed from retinol and carotene).
QString fieldColumn(Field field);
QString fieldSourceKey(Field field);

using Values = std::array<std::optional<double>, FieldCount>;

// One record as transcribed: the source file and its key/value pairs as strings.
struct SourceRecord {
    QString file;
    QHash<QString, QString> fields;

    QString value(const QString& key) const { return fields.value(key); }
    bool has(const QString& key) const { return fields.contains(key); }
    QString code() const { return fields.value(QStringLiteral("foodCode")); }
};

struct Food {
    QString sourceCode; // the table's own code, e.g. "012101" or "012001x"
    QString sourceName;
    QString remark; // origin, when the record names one
    QString foodid; // ours: kind code + number within the kind, e.g. "01002"
    QString foodname;
    QString dm;
    QString foodkind;
    Values values;
    std::optional<double> fibre;   // not delivered; the energy check needs it
    std::optional<double> alcohol; // g per 100 g; not delivered; the energy check needs it
};

// ---- the report -----------------------------------------------------------------------

struct Note {
    QString code;  // source foodCode
    QString name;  // source name
    QString field; // our column, or a source key in brackets when we do not deliver it
    QString before;
    QString after;
    QString why;
};

struct EnergyCheck {
    bool applicable = false; // energy, protein, fat and carbohydrate all known
    double stated = 0;
    double computed = 0;
    bool pass = false;
    double deviation() const; // (stated - computed) / stated, or 0 when stated is 0
};

struct Report {
    int objectsRead = 0;
    int filesRead = 0;
    int written = 0;
    QList<Note> merged;      // records split over two objects, joined again
    QList<Note> dropped;     // records not delivered
    QList<Note> corrected;   // values moved or recomputed because the record proves them
    QList<Note> faults;      // values that are not one number, set to NULL
    QList<Note> missingKeys; // keys absent from a record, set to NULL
    QList<Note> vitaFromRae; // vitamin A taken from the RAE column
    QList<Note> tidiedNames; // source name -> tidied name, where they differ
    QList<Note> renamed;     // duplicate names made distinct
    QList<Note> emptyCodes;  // names with Chinese characters for which no initials are known
    int energyApplicable = 0;
    int energyPassed = 0;
    QList<Note> energyFailures;

    // The foods of the groups the 6th edition lacks, taken from the earlier editions. In
    // these notes `code` is our foodid where the food was added, else the list line.
    struct Older {
        QString sourceFile; // file name of the earlier editions' table
        int rowsRead = 0;
        int chosen = 0;
        QList<Note> added;        // name: ours; before: the source's name; after: kind; why: edition
        QList<Note> unknownZeros; // a 0 that is not a value for that food, delivered NULL
        QList<Note> corrected;    // values the row itself proves wrong
        QList<Note> leftOut;      // chosen rows that are garbled
        QList<Note> doubts;       // values delivered as they stand but worth a second look
        int energyApplicable = 0;
        int energyPassed = 0;
        QList<Note> energyFailures;
    } older;

    QString toMarkdown() const;
};

// ---- the steps, in the order the importer runs them -----------------------------------

// Reads every *.json file of dir (each an array of objects with string values) in file
// name order. Throws std::runtime_error when a file cannot be read or parsed.
QList<SourceRecord> readSourceDir(const QString& dir, Report& report);

// Joins records that the transcription split in two: two objects with the same name whose
// keys, apart from foodCode and foodName, do not overlap. The joined record keeps the
// well-formed code (six digits and an optional "x").
QList<SourceRecord> mergeSplitRecords(const QList<SourceRecord>& records, Report& report);

// Cleans one record into a food (values, remark, tidied name, dm); returns nothing when
// the record is dropped, with the reason in the report.
std::optional<Food> cleanRecord(const SourceRecord& record, Report& report);

// Vitamin A in µg retinol equivalents: retinol + carotene / 6, where both are known.
std::optional<double> retinolEquivalents(const ParsedValue& retinol, const ParsedValue& carotene);

// Consistent brackets and no stray blanks: ( ) become （ ）, 【 】 become [ ], ASCII commas
// become "，", and blanks go, except one blank between two Latin letters or digits.
QString tidyName(const QString& name);

// Makes every foodname distinct: a repeated name gets its origin from the remark,
// "栗子[板栗]（河北迁西）", "桂圆（干，福建）", or else a number, "黄豆芽（2）": the first
// of those without a distinct origin, in code order, keeps the plain name.
void disambiguateNames(QList<Food>& foods, Report& report);

// Sorts the foods by source code and numbers them within their kind: "01001", "01002"...
void assignFoodIds(QList<Food>& foods);

// Stated energy against 4 kcal/g protein + 9 kcal/g fat + 4 kcal/g available carbohydrate
// + 2 kcal/g dietary fibre (the tables' carbohydrate includes the fibre) + 7 kcal/g alcohol
// where the food has it.
EnergyCheck checkEnergy(const Food& food, double tolerance = 0.15);
void runEnergyCheck(const QList<Food>& foods, Report& report);

// ---- the earlier editions ------------------------------------------------------------------
//
// The 6th-edition transcription lacks the tables' groups 14 to 18 and 20 (snacks, fast
// foods, drinks, alcoholic drinks, sugars, condiments). Their foods come from a table of
// earlier editions: one CSV file with a food name and 25 values per row, no group, no
// code, no edible portion. Which rows we take, into which kind and under which name is
// data, the choice list (older_foods.tsv beside this file), not code.

// The kinds that come from the earlier editions, and only they.
const QStringList& olderKinds();

// The kinds of the 6th edition that also take everyday staples it lacks (馒头, 花卷, 燕麦片…)
// from the earlier editions: 01 谷类, 02 薯类淀粉, 03 干豆类. Those staples are numbered in
// their kind from kFirstStapleNumber, a range no 6th-edition food may reach.
const QStringList& staplesKinds();
constexpr int kFirstStapleNumber = 901;

// The list of every earlier-edition food (number and name) that the program embeds to mark
// their source: data/sources/earlier_edition.tsv.
QString earlierEditionListTsv(const QList<Food>& older);

// The columns of the earlier editions' table after the name, in file order.
enum OlderColumn {
    OEnergy,
    OProtein,
    OCarbohydrate, // before fat in this table
    OFat,
    OWater,
    OFibre,
    OAsh,
    ORetinol,
    OCarotene,
    ORetinolEquivalents,
    OB1,
    OB2,
    ONiacin,
    OVitC,
    OVitE,
    OK,
    ONa,
    OCa,
    OMg,
    OFe,
    OMn,
    OZn,
    OCu,
    OP,
    OSe,
    OlderColumnCount
};

struct OlderRow {
    int line = 0; // first line of the row in the file, for messages
    QString name;
    QStringList cells; // OlderColumnCount raw values
};

// Reads the CSV (UTF-8, optional byte order mark, quoted cells with line breaks, CRLF or
// LF). Checks that the header names the columns in the order above. Throws
// std::runtime_error with the line when the file is not of that form.
QList<OlderRow> parseOlderTable(const QByteArray& csv);

// One line of the choice list.
struct OlderChoice {
    int line = 0;
    QString kind;               // "14"…"20", one of olderKinds()
    QString sourceName;         // exactly as in the table
    int occurrence = 0;         // which of the rows of a repeated name, from 1; 0 when the name is unique
    QString name;               // our name; empty: the source's name tidied
    std::optional<double> abv;  // % vol, alcoholic drinks only (and required for them)
    QList<Field> unknownZero;   // fields whose 0 is not a value for this food
    QList<double> unknownValue; // per unknownZero: the value there, 0 or a number the table garbled
    QString note;               // why, for the report
};

// Parses the choice list (a TSV: kind, source_name, occurrence, name, abv, unknown_zero,
// note). unknown_zero lists our columns whose 0 is not a value ("ca"), or whose number is
// a garbled one ("cu=9"); either is delivered NULL, with the note. Throws std::runtime_error with the line
// for a malformed line.
QList<OlderChoice> parseOlderChoices(const QString& tsv);

// Alcohol in g per 100 g of a drink of that strength (% vol), with ethanol at 0.789 g/ml
// and the drink's density falling from 1 with its strength.
double alcoholGramsPer100g(double abv);

// Turns the chosen rows into foods of our kinds, numbered <kind><3 digits> in the list's
// order (a staple from kFirstStapleNumber), and reports every step. `ours` are the 6th-edition foods: a
// chosen name (or its part before an alias in [ ]) that is one of theirs, or one of their aliases, is an
// error, as is a row chosen twice, a name or alias repeated among the chosen, two chosen rows with the same
// values, a source name not in the table or repeated without an occurrence, an unknown_zero field that is not
// 0 (or not the number given after "="), and an alcoholic drink without its strength. Throws
// std::runtime_error naming the list line.
QList<Food> importOlder(const QList<OlderRow>& table, const QList<OlderChoice>& choices,
                        const QList<Food>& ours, Report& report);

// The energy check of the earlier editions' foods: 4/9/4 kcal per gram of protein, fat and
// carbohydrate (their carbohydrate leaves the fibre out) and 7 kcal per gram of alcohol.
void runOlderEnergyCheck(const QList<Food>& foods, Report& report);

// ---- output ---------------------------------------------------------------------------

QString foodTableTsv(const QList<Food>& foods);
// One row per kind that has foods, with its Chinese name. Throws for an unknown kind.
QString foodKindTsv(const QList<Food>& foods);
QString kindName(const QString& kindCode);

// Checks the hand-written appraisal texts (a TSV with the columns of app_pj) and returns
// them re-written in canonical form. Throws std::runtime_error with the reason when a row
// is malformed or a nutrient/range pair is missing.
QString checkedAppraisals(const QString& tsv);

// Where the import reads from.
struct ImportSources {
    QString sixthEditionDir; // the transcribed JSON files
    QString olderTable;      // the earlier editions' CSV
    QString olderChoices;    // the choice list
    QString appraisals;      // the appraisal texts
};

// Runs the whole import: reads the sources, writes foodnurti.tsv (the 6th-edition foods,
// then those of the earlier editions), foodkind.tsv, app_pj.tsv and import_report.md into
// dataDir. Returns the report.
Report runImport(const ImportSources& sources, const QString& dataDir);

} // namespace import_foods
