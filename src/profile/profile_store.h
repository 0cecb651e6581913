#pragma once

// The profile save and the physique evaluation against the data store: what the profile
// window's 保存 and 体格评价 write, without the window.

#include "profile/rules.h"

#include <QDate>
#include <QString>

#include <QList>

#include <variant>

namespace store {
class Database;
class Query;
} // namespace store

namespace profile {

// The profile as the window holds it: the texts of the edits and the items of the lists.
struct ProfileForm {
    QString name;          // Edit1
    QString age;           // Edit2, years
    QString height;        // Edit3, cm
    QString weight;        // Edit4, kg: the weight outside pregnancy
    QString currentWeight; // Edit5, kg: read only in pregnancy and lactation
    int stageItem = -1;    // ComboBox1
    int activityItem = -1; // ComboBox2
    QDate lastPeriod;      // DateTimePicker1
};

enum class FormField { Age, Height, Weight, CurrentWeight, LastPeriod };

// A number of the form that the save cannot use; nothing has been written.
struct FormProblem {
    enum class Kind {
        NotANumber, // a lone point, two points, letters
        ZeroHeight, // a height that reads as 0 (no index can be computed)
        ZeroWeight, // a weight that reads as 0: every figure from it would be nonsense
    };
    FormField field;
    Kind kind;
    Stage stage; // the form's stage, which names the weight fields
    // For the last period: the date typed, and today, which it lies after.
    QDate date = {};
    QDate today = {};
};

// A form whose numbers all read, with everything the save derives from it.
struct ProfileSave {
    QString name; // trimmed
    Fixed4 age;
    Fixed4 currentWeight; // 0 unless pregnant or lactating
    ProfileNumbers numbers;
    SaveFigures figures;
};

// Reads every number of the form, in the order of the window's fields, before anything is
// written. The first text that is not a number (a lone point, two points), or a height of
// 0, is the problem.
std::variant<ProfileSave, FormProblem> readProfileForm(const ProfileForm& form, const QDate& today);

// A value of the form that reads but lies outside what is commonly measured (a height typed
// in metres, an age with a slipped finger, a last period picked in the wrong month); the
// save asks before it writes.
struct UnusualValue {
    FormField field;
    Fixed4 value;
    int low = 0; // the common range, bounds included, in the field's unit
    int high = 0;
    Stage stage; // the form's stage, which names the weight fields
    // For the last period: the date typed, and today, which it lies after.
    QDate date = {};
    QDate today = {};
};

// The common ranges, bounds included.
inline constexpr int kCommonAgeMin = 12, kCommonAgeMax = 60;         // years
inline constexpr int kCommonHeightMin = 100, kCommonHeightMax = 250; // cm
inline constexpr int kCommonWeightMin = 30, kCommonWeightMax = 250;  // kg

// The values of a read form outside their common ranges, in the order of the window's
// fields: age, height, the weight outside pregnancy, in pregnancy and lactation the current
// weight, and in pregnancy a last period after `today`.
QList<UnusualValue> unusualValues(const ProfileSave& save, const QDate& today);

// Writes the save in one transaction: the index and today's date into lstzpj, the twelve
// reference intakes into lsyysfx.ckl, the energy split of the last analysed intake into
// sdrn, and the profile into personinf (the pregnancy week and period only in pregnancy);
// in pregnancy the current weight also becomes the day's entry of the weight log. A failure
// writes nothing.
void writeProfileSave(store::Database& db, const ProfileSave& save, const QDate& today);

// What the physique evaluation found.
struct PhysiqueResult {
    double bmi = 0;
    BmiClass bmiClass = BmiClass::Low;
    bool changeEvaluated = false; // pregnancy and lactation only
    double weekCount = 0;
    double change = 0;
    WeeklyGainClass changeClass = WeeklyGainClass::Normal;
    QString project; // the stage's report project
};

// Classes the stored index and, in pregnancy and lactation, works out the weekly weight
// change from the saved profile and stores it with its class in lstzpj. Run right after a
// save.
PhysiqueResult evaluatePhysique(store::Database& db, Stage stage);

// The physique evaluation as one write: the save, then the evaluation of what it stored,
// committed together, so an interrupted evaluation leaves the previous profile whole.
PhysiqueResult saveAndEvaluate(store::Database& db, const ProfileSave& save, const QDate& today);

// The stored profile row (personinf, every field), opened in `query`: what the profile
// window shows and the physique and analysis reports print. No row in an empty table.
void openStoredProfile(store::Query& query);

// The physique evaluation's rows (lstzpj, every field), opened in `query` for the report.
void openPhysiqueRows(store::Query& query);

// The profile's figures the weight log is judged against, as last saved.
struct StoredFigures {
    double heightCm = 0;
    double prePregnancyKg = 0; // yltz: the weight outside pregnancy
    double currentKg = 0;      // yftz: the weight in pregnancy
    int pregnancyWeek = 0;     // yq_week as stored by the save
    QDate lastPeriod;          // invalid when none is stored
};
// All zero and no date when the table holds no profile.
StoredFigures storedFigures(store::Database& db);

// The name of the open store's own profile (its main personinf, never an attached one),
// or an empty text when it holds none.
QString storedName(store::Database& db);

// 清空: empties what the window's edits and lists show (name, age, height, stage, activity
// level and the three weights) and keeps the rest of the row: the last period, the due date
// and the pregnancy week stay, and so does the row itself.
void clearProfile(store::Database& db);

} // namespace profile
