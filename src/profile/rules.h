#pragma once

// The rules of the profile: expected date of delivery, pregnancy week and period, body-mass
// index, reference daily intakes, energy split, and the physique evaluation's classes.
// Plain functions over plain values; the profile window reads its controls, calls these
// and writes what they give.

#include "profile/fixed_point.h"
#include "store/schema.h"

#include <QDate>
#include <QString>

#include <array>
#include <optional>

namespace profile {

using store::schema::Activity;
using store::schema::PregnancyPeriod;
using store::schema::Stage;
using store::schema::WeeklyGainClass;

// The stage and activity level of the window's lists: item 0, item 1, and any other item
// (none selected included) as the last one, 乳母 and 重.
Stage stageOfItem(int item);
Activity activityOfItem(int item);

// ---- dates of a pregnancy ------------------------------------------------------------

// Nine months and seven days after the last menstrual period, carried over month and year
// ends (Naegele's rule as the clinic counts it).
QDate expectedDeliveryDate(const QDate& lastPeriod);

// Days since the last menstrual period, counting every year as 365 days and every month as
// 30, whatever the calendar says; negative when the period lies after today.
int pregnancyDayCount(const QDate& lastPeriod, const QDate& today);

// The week of pregnancy: a started week counts as a whole one; a count of 0 or below is
// divided and cut towards zero (-10 days is week -1).
int pregnancyWeek(int dayCount);

// 早期 below day 84, 中期 from 84 to 186, 晚期 from 187.
PregnancyPeriod pregnancyPeriod(int dayCount);

// The band that picks the reference intakes of a pregnancy: early below day 94 (not 84),
// middle from 94 to 186, late from 187. Days 84 to 93 are 中期 with the early intakes.
enum class IntakeBand { Early, Middle, Late };
IntakeBand intakeBand(int dayCount);

// ---- body-mass index ---------------------------------------------------------------

// The height in metres, held to four decimals.
Fixed4 heightInMetres(Fixed4 heightCm);

// Weight over the square of the height in metres, held to four decimals; nothing when the
// height in metres is 0.
std::optional<Fixed4> bodyMassIndex(Fixed4 weightKg, Fixed4 heightCm);

// How the store keeps a held value: cut (not rounded) to two decimals.
double storedValue(Fixed4 value);

// Bounds of the body-mass index classes (also those of the weight basis).
inline constexpr double kBmiLowerBound = 19.8;
inline constexpr double kBmiUpperBound = 26.0;
inline constexpr double kBmiObeseBound = 29.0;

enum class BmiClass { Obese, High, Normal, Low };
// 肥胖 above 29, 高 above 26 up to 29, 正常 from 19.8 up to 26, 低 below 19.8.
BmiClass bmiClass(double storedBmi);
QString bmiClassWord(BmiClass bmiClass); // "肥胖", "高", "正常", "低"

// The weight the intakes rest on: the standard weight (height in cm minus 105) when the
// stored index lies outside 19.8..26, else the typed weight. The bounds themselves use
// the typed weight.
Fixed4 weightBasis(double storedBmi, Fixed4 weightKg, Fixed4 heightCm);

// ---- reference daily intakes ------------------------------------------------------

struct ActivityFactors {
    qint64 energyPerKg;  // kcal per kg of weight basis
    Fixed4 proteinPerKg; // g per kg of weight basis
};
ActivityFactors activityFactors(Activity activity);

struct StageAddition {
    qint64 energyKcal;
    qint64 proteinG;
};
// The band counts only for a pregnancy.
StageAddition stageAddition(Stage stage, IntakeBand band);

// Energy = basis × factor + addition; protein = basis × factor (held) + addition.
Fixed4 referenceEnergy(Fixed4 basis, Activity activity, StageAddition addition);
Fixed4 referenceProtein(Fixed4 basis, Activity activity, StageAddition addition);

struct ReferenceValue {
    int id; // lsyysfx.id
    Fixed4 value;
};
// The fixed values of the nutrients 5 to 14, in id order. The band counts only for a
// pregnancy; the early band takes the values of the childbearing age.
std::array<ReferenceValue, 10> otherReferenceValues(Stage stage, IntakeBand band);

// ---- the whole save ---------------------------------------------------------------

// The numbers of a profile as the save holds them.
struct ProfileNumbers {
    Stage stage = Stage::ChildbearingAge;
    Activity activity = Activity::Heavy;
    Fixed4 heightCm;
    Fixed4 weightKg;  // the weight outside pregnancy (Edit4)
    QDate lastPeriod; // the date picker, whatever the stage
};

// Everything the save derives from the profile and today's date.
struct SaveFigures {
    double bmi = 0;     // stored (cut)
    QDate deliveryDate; // for every stage
    // For a pregnancy (also worked out otherwise, but then not stored).
    int dayCount = 0;
    int week = 0;
    PregnancyPeriod period = PregnancyPeriod::Early;
    IntakeBand band = IntakeBand::Early;
    Fixed4 basis;
    Fixed4 energy;
    Fixed4 protein;
    // lsyysfx.ckl as stored, in the order the save writes them: ids 1, 2, 5 … 14.
    std::array<ReferenceValue, 12> intakes{};
    std::array<double, 12> storedIntakes{};
};

// Nothing when the height in metres is 0.
std::optional<SaveFigures> computeSaveFigures(const ProfileNumbers& profile, const QDate& today);

// ---- energy split -----------------------------------------------------------------

// The shares of energy from protein, fat and carbohydrate (4, 9 and 4 kcal per gram) of
// an intake, in percent, as stored (cut). A total of 0 or less counts as 1, so no intake
// gives three shares of 0.
struct EnergyShares {
    double protein;
    double fat;
    double carbohydrate;
};
EnergyShares energySplit(double proteinG, double fatG, double carbohydrateG);

// ---- physique evaluation ----------------------------------------------------------

struct ChangeBounds {
    double lower;
    double upper;
};
ChangeBounds weeklyChangeBounds(BmiClass bmiClass);

// The week count the weekly change divides by: the stored week, or when it is 0 or below
// 0.0001 in pregnancy and 0.1 in lactation.
double changeWeekCount(Stage stage, qint64 storedWeek);

// A stored weight as whole kilograms: the nearest, halves to even.
qint64 wholeKilograms(double weightKg);

// (current − weight outside pregnancy) ÷ week count, both weights as whole kilograms;
// neither cut nor rounded.
double weeklyChange(double currentWeightKg, double weightOutsidePregnancyKg, double weekCount);

// Below the class's lower bound 过轻, above its upper bound 过重, else (bounds included) 正常.
WeeklyGainClass weeklyChangeClass(double change, BmiClass bmiClass);

// The physique report project of a stage: "tzbg.rav", "yftzbg.rav", "rmtzbg.rav".
QString physiqueReportProject(Stage stage);

} // namespace profile
