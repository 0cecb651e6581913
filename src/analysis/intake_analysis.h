#pragma once

// The intake analysis as plain functions over the store: the mean daily intake of the 14
// analysed nutrients over the diet record, compared with the reference intakes, the
// energy split, the appraisal queries and the choice of the report. The progress window
// only calls these in order and shows what they say.

#include "analysis/food_guide.h"
#include "store/schema.h"

#include <QList>
#include <QString>

#include <array>

namespace store {
class Database;
class Query;
} // namespace store

namespace analysis {

// One value per analysed nutrient, index 0 for nutrient id 1.
using NutrientValues = std::array<double, store::schema::kNutrientCount>;

// Sums value × weight / 100 of the 14 nutrients over every diet entry, whatever its day,
// in the entries' stored order. A food name is matched after trimming its blanks; a name
// without a food, and a NULL value, add 0. No statement is prepared per entry: the
// entries are read by one statement and each food name is looked up once by another,
// prepared once and bound per name. The additions are those of looking each entry up on
// its own: the same order, the same double arithmetic, the first food of a repeated
// name, so the sums are the same to the last bit. When `uncounted` is given, it receives
// the number of entries whose name matched no food (they added nothing). When `layers` is
// given, it receives in the same pass the grams of each food-guide layer: each entry's
// weight times its food's factor (foodguide::layerOf); a food that the layer table does
// not place counts with 其他 by its own weight.
NutrientValues sumEntries(store::Database& db, int* uncounted = nullptr,
                          foodguide::LayerValues* layers = nullptr);

// The number of recorded days: the rows of ts, gaps in the numbering not counted.
int countDays(store::Database& db);

// The days the means are divided by: the recorded days with at least one entry. A day
// without any entry says nothing of what she eats and is left out, not counted as a day
// of eating nothing.
int countEatingDays(store::Database& db);
// The recorded days without any entry, in day order.
QList<int> emptyDays(store::Database& db);
// "第 1 天无记录，未计入", "第 1、3 天无记录，未计入"; empty for none.
QString emptyDaysText(const QList<int>& days);

// The stored daily mean: sum / days divided in extended precision and cut (not rounded)
// to two decimals from the quotient's 15 significant digits. days must be positive.
double dailyMean(double sum, int days);

// Shares of the energy from protein, fat and carbohydrate (4, 9 and 4 kcal per gram), in
// percent, each cut to two decimals. A total of 0 or less counts as 1, so that an intake
// with no energy from them gives 0, 0, 0 instead of a division by zero.
struct EnergySplit {
    double protein = 0;
    double fat = 0;
    double carbohydrate = 0;
};
EnergySplit energySplit(double proteinGrams, double fatGrams, double carbohydrateGrams);

// What storing an analysis did.
struct StoredAnalysis {
    NutrientValues means{};
    EnergySplit split;
    // The comparison with the reference intakes (cz, dris) failed; the rows keep their
    // previous differences and percentages and the rest was stored. Holds the store's
    // message.
    bool comparisonFailed = false;
    QString comparisonError;
};

// Writes one analysis in one transaction, so a failure leaves the previous one whole:
// the means into lsyysfx.srl (ids 1 to 14); cz and dris, rounded by the store, for the
// rows whose reference ckl is not 0; the energy split, from the stored means, into
// sdrn.value1 (ids 1 to 3). A failure of the comparison alone is reported in the result
// and the rest is still stored. days must be positive.
StoredAnalysis storeAnalysis(store::Database& db, const NutrientValues& sums, int days);

// The whole computation of an analysis over the current diet record.
struct IntakeAnalysis {
    // No days recorded: nothing was computed or written.
    // No day with an entry: nothing was computed or written. recordedDays tells whether
    // there were no days at all or only empty ones.
    bool noDays = false;
    int recordedDays = 0;
    int days = 0; // the divisor of the means, also what the report prints as 统计天数
    QList<int> emptyDays; // recorded days left out of the means
    NutrientValues sums{};
    foodguide::LayerValues layerSums{};
    // Entries whose food is not in the composition table (deleted, renamed, or never
    // there): they added nothing, and the report lists them (openUncounted).
    int uncounted = 0;
    StoredAnalysis stored;
};
IntakeAnalysis analyseIntake(store::Database& db);

// The entries that the sums could not count, matched exactly as sumEntries matches them
// (the name trimmed of the same blanks): columns n (how many there are, on every row),
// tsid (the entry's day, NULL for a day that is gone), swname and zl; sorted by day, then
// in stored order. Sets the query's statement and opens it.
void openUncounted(store::Query& query);

// The statement of such a list, for entries whose `matchedName` (an expression over
// the entry fc, e.g. "fc.swname") equals no food name.
QString uncountedStatement(const QString& matchedName);

// The appraisal texts (content, rg_name, appraise) of every nutrient whose dris is below
// 90 % (Below90) or above 110 % (Above110) of its reference, from app_pj rows of that
// range, by nutrient id. Exactly 90 % and exactly 110 % get none, and so does a nutrient
// without a reference (ckl 0 or NULL): its cz and dris are left over from an earlier
// reference, or were never computed, and say nothing about this intake. Sets the
// query's statement and opens it.
// Each appraisal row also has ulmark (limits::markText for the nutrient's stored mean,
// its share of the reference and its upper intake level).
void openAppraisals(store::Query& query, store::schema::AppraisalRange range);

// The nutrient rows of the analysis report: every column of lsyysfx, by id, and ul (the
// upper intake level, NULL where the nutrient has none), ulmark (limits::markText) and
// ulnote (what the level applies to, where that is narrower than the intake). Sets the
// query's statement and opens it.
void openNutrientRows(store::Query& query);

// The report project for a stored stage: "yyfx.rav" for 育龄, "yyfx_yf.rav" for 孕妇,
// "yyfx_rm.rav" for anything else, NULL included.
QString reportProjectFor(const QString& storedStage);

} // namespace analysis
