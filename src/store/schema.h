#pragma once

// The data store's fixed facts, in one place: table and field names, the analysed
// nutrients and the stored enumerations. SQL in the rest of the program names tables
// and fields through these.

#include <QString>

#include <array>

namespace store::schema {

// ---- tables -----------------------------------------------------------------------
inline constexpr const char* kFoods = "Foodnurti";
inline constexpr const char* kFoodKinds = "foodkind";
inline constexpr const char* kProfile = "personinf";
inline constexpr const char* kPhysique = "lstzpj";
inline constexpr const char* kAnalysis = "lsyysfx";
inline constexpr const char* kEnergySplit = "sdrn";
inline constexpr const char* kAppraisals = "app_pj";
inline constexpr const char* kDays = "ts";
inline constexpr const char* kEntries = "foodcheck";
inline constexpr const char* kRecipes = "sps";
// The recipes saved for every client alike, in the shared store.
inline constexpr const char* kSharedRecipes = "sps_shared";

// Every table the application reads or writes; the store must hold them all.
// (Tables a later schema version added, such as kSharedRecipes, are not among them: a
// copy made before that version is whole without them.)
inline constexpr std::array<const char*, 10> kAllTables{
    kFoods, kFoodKinds, kProfile, kPhysique, kAnalysis, kEnergySplit, kAppraisals, kDays, kEntries, kRecipes};

// ---- Foodnurti: the 22 fields of a food, in column order, then its kind -----------
inline constexpr std::array<const char*, 22> kFoodFields{
    "foodid", "foodname", "dm",   "foodish", "energy", "protein", "fat",   "carbohydra",
    "water",  "vita",     "vite", "vitb1",   "vitb2",  "vitc",    "vitpp", "ca",
    "fe",     "zn",       "cu",   "mg",      "na",     "se"};
inline constexpr const char* kFoodKindField = "foodkind";

// ---- the analysed nutrients --------------------------------------------------------
struct Nutrient {
    int id;            // lsyysfx.id, also app_pj.z_id
    const char* field; // the Foodnurti field
    const char* name;  // Chinese name, UTF-8
    const char* unit;
};

inline constexpr int kNutrientCount = 14;
// In id order, which is also the order of the analysis's select list.
extern const std::array<Nutrient, kNutrientCount> kNutrients;

// The nutrient with this id (1..14); throws std::out_of_range otherwise.
const Nutrient& nutrient(int id);

// Energy per gram for the energy split (sdrn ids 1 protein, 2 fat, 3 carbohydrate).
inline constexpr int kProteinId = 2;
inline constexpr int kFatId = 3;
inline constexpr int kCarbohydrateId = 4;
inline constexpr double kKcalPerGramProtein = 4.0;
inline constexpr double kKcalPerGramFat = 9.0;
inline constexpr double kKcalPerGramCarbohydrate = 4.0;

// ---- stored enumerations ------------------------------------------------------------
enum class Stage { ChildbearingAge, Pregnant, Lactating };
enum class Activity { Light, Moderate, Heavy };
enum class PregnancyPeriod { Early, Middle, Late };
enum class WeeklyGainClass { TooLow, TooHigh, Normal };
enum class AppraisalRange { Below90, Above110 };

QString storedText(Stage stage);       // "育龄", "孕妇", "乳母"
QString storedText(Activity activity); // "轻", "中", "重"
QString storedText(PregnancyPeriod period);
QString storedText(WeeklyGainClass gainClass);
QString storedText(AppraisalRange range); // "<90", ">110"

// The stage of a stored personinf.csjd: "育龄" and "孕妇" are tested first, and any
// other value, an empty or NULL one included, counts as lactating.
Stage stageOf(const QString& stored);
// The activity level of a stored personinf.hdsp: anything but "轻" and "中" is heavy.
Activity activityOf(const QString& stored);

} // namespace store::schema
