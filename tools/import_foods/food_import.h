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
    std::optional<double> fibre; // not delivered; the energy check needs it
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
    QList<Note> emptyCodes;  // names with Chinese characters for which ICU gave no initials
    int energyApplicable = 0;
    int energyPassed = 0;
    QList<Note> energyFailures;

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
// + 2 kcal/g dietary fibre (the tables' carbohydrate includes the fibre).
EnergyCheck checkEnergy(const Food& food, double tolerance = 0.15);
void runEnergyCheck(const QList<Food>& foods, Report& report);

// ---- output ---------------------------------------------------------------------------

QString foodTableTsv(const QList<Food>& foods);
// One row per kind that has foods, with its Chinese name. Throws for an unknown kind.
QString foodKindTsv(const QList<Food>& foods);
QString kindName(const QString& kindCode);

// Checks the hand-written appraisal texts (a TSV with the columns of app_pj) and returns
// them re-written in canonical form. Throws std::runtime_error with the reason when a row
// is malformed or a nutrient/range pair is missing.
QString checkedAppraisals(const QString& tsv);

// Runs the whole import: reads sourceDir, writes foodnurti.tsv, foodkind.tsv, app_pj.tsv
// and import_report.md into dataDir. Returns the report.
Report runImport(const QString& sourceDir, const QString& dataDir, const QString& appraisalsFile);

} // namespace import_foods
