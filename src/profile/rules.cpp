#include "profile/rules.h"

#include "common/decimal_cut.h"

namespace profile {

Stage stageOfItem(int item) {
    return item == 0 ? Stage::ChildbearingAge : item == 1 ? Stage::Pregnant : Stage::Lactating;
}

Activity activityOfItem(int item) {
    return item == 0 ? Activity::Light : item == 1 ? Activity::Moderate : Activity::Heavy;
}

// ---- dates of a pregnancy ------------------------------------------------------------

QDate expectedDeliveryDate(const QDate& lastPeriod) {
    const int y = lastPeriod.year();
    const int m = lastPeriod.month();
    const int d = lastPeriod.day();
    int year = m > 3 ? y + 1 : y;
    int month = m > 3 ? m - 3 : m + 9;
    // The last day of the month on which d + 7 still falls inside it.
    const int lastDayForPlusSeven = QDate(year, month, 1).daysInMonth() - 7;
    if (d <= lastDayForPlusSeven)
        return QDate(year, month, d + 7);
    const int day = d - lastDayForPlusSeven;
    if (++month > 12) {
        month = 1;
        ++year;
    }
    return QDate(year, month, day);
}

int pregnancyDayCount(const QDate& lastPeriod, const QDate& today) {
    auto serial = [](const QDate& date) { return date.year() * 365 + date.month() * 30 + date.day(); };
    return serial(today) - serial(lastPeriod);
}

int pregnancyWeek(int dayCount) {
    if (dayCount > 0 && dayCount % 7 != 0)
        return dayCount / 7 + 1;
    return dayCount / 7; // C++ division cuts towards zero
}

PregnancyPeriod pregnancyPeriod(int dayCount) {
    if (dayCount < 84)
        return PregnancyPeriod::Early;
    if (dayCount <= 186)
        return PregnancyPeriod::Middle;
    return PregnancyPeriod::Late;
}

IntakeBand intakeBand(int dayCount) {
    if (dayCount < 94)
        return IntakeBand::Early;
    if (dayCount <= 186)
        return IntakeBand::Middle;
    return IntakeBand::Late;
}

// ---- body-mass index ---------------------------------------------------------------

Fixed4 heightInMetres(Fixed4 heightCm) {
    return heightCm.scaled(1, 100);
}

std::optional<Fixed4> bodyMassIndex(Fixed4 weightKg, Fixed4 heightCm) {
    const Fixed4 metres = heightInMetres(heightCm);
    if (metres.isZero())
        return std::nullopt;
    // weight ÷ metres², with one rounding of the exact quotient.
    const __int128 square = static_cast<__int128>(metres.units()) * metres.units(); // 10^-8 m²
    const __int128 numerator =
        static_cast<__int128>(weightKg.units()) * Fixed4::kScale * Fixed4::kScale; // 10^-12 kg
    return Fixed4::fromUnits(divideRoundHalfEven(numerator, square));
}

double storedValue(Fixed4 value) {
    return common::cutTwoDecimals(value.toDouble());
}

BmiClass bmiClass(double storedBmi) {
    if (storedBmi > kBmiObeseBound)
        return BmiClass::Obese;
    if (storedBmi > kBmiUpperBound)
        return BmiClass::High;
    if (storedBmi >= kBmiLowerBound)
        return BmiClass::Normal;
    return BmiClass::Low;
}

QString bmiClassWord(BmiClass bmiClass) {
    switch (bmiClass) {
    case BmiClass::Obese:
        return QStringLiteral("肥胖");
    case BmiClass::High:
        return QStringLiteral("高");
    case BmiClass::Normal:
        return QStringLiteral("正常");
    case BmiClass::Low:
        break;
    }
    return QStringLiteral("低");
}

Fixed4 weightBasis(double storedBmi, Fixed4 weightKg, Fixed4 heightCm) {
    if (storedBmi < kBmiLowerBound || storedBmi > kBmiUpperBound)
        return heightCm - Fixed4::whole(105);
    return weightKg;
}

// ---- reference daily intakes ------------------------------------------------------

ActivityFactors activityFactors(Activity activity) {
    switch (activity) {
    case Activity::Light:
        return {35, Fixed4::fromUnits(11600)};
    case Activity::Moderate:
        return {39, Fixed4::fromUnits(13000)};
    case Activity::Heavy:
        break;
    }
    return {46, Fixed4::fromUnits(15000)};
}

StageAddition stageAddition(Stage stage, IntakeBand band) {
    switch (stage) {
    case Stage::ChildbearingAge:
        return {0, 0};
    case Stage::Pregnant:
        switch (band) {
        case IntakeBand::Early:
            return {150, 5};
        case IntakeBand::Middle:
            return {200, 15};
        case IntakeBand::Late:
            break;
        }
        return {200, 25};
    case Stage::Lactating:
        break;
    }
    return {500, 25};
}

Fixed4 referenceEnergy(Fixed4 basis, Activity activity, StageAddition addition) {
    return basis.times(activityFactors(activity).energyPerKg) + Fixed4::whole(addition.energyKcal);
}

Fixed4 referenceProtein(Fixed4 basis, Activity activity, StageAddition addition) {
    return basis.times(activityFactors(activity).proteinPerKg) + Fixed4::whole(addition.proteinG);
}

namespace {

// Per day, in ten-thousandths of the nutrient's unit. Columns: childbearing age (and the
// early band of a pregnancy), middle band, late band, lactation.
struct ReferenceRow {
    int id;
    qint64 units[4];
};
constexpr ReferenceRow kReferenceRows[10] = {
    {5, {8'000'000, 9'000'000, 9'000'000, 12'000'000}},    // vitamin A, RE
    {6, {140'000, 140'000, 140'000, 140'000}},             // vitamin E, mg
    {7, {1'000'000, 1'300'000, 1'300'000, 1'300'000}},     // vitamin C, mg
    {8, {13'000, 15'000, 15'000, 18'000}},                 // vitamin B1, mg
    {9, {12'000, 17'000, 17'000, 17'000}},                 // vitamin B2, mg
    {10, {130'000, 150'000, 150'000, 180'000}},            // niacin, mg
    {11, {8'000'000, 12'000'000, 12'000'000, 12'000'000}}, // calcium, mg
    {12, {200'000, 250'000, 350'000, 250'000}},            // iron, mg
    {13, {115'000, 165'000, 165'000, 215'000}},            // zinc, mg
    {14, {500'000, 500'000, 500'000, 650'000}},            // selenium, µg
};

int referenceColumn(Stage stage, IntakeBand band) {
    switch (stage) {
    case Stage::ChildbearingAge:
        return 0;
    case Stage::Pregnant:
        return band == IntakeBand::Early ? 0 : band == IntakeBand::Middle ? 1 : 2;
    case Stage::Lactating:
        break;
    }
    return 3;
}

} // namespace

std::array<ReferenceValue, 10> otherReferenceValues(Stage stage, IntakeBand band) {
    const int column = referenceColumn(stage, band);
    std::array<ReferenceValue, 10> values{};
    for (int i = 0; i < 10; ++i)
        values[i] = {kReferenceRows[i].id, Fixed4::fromUnits(kReferenceRows[i].units[column])};
    return values;
}

// ---- the whole save ---------------------------------------------------------------

std::optional<SaveFigures> computeSaveFigures(const ProfileNumbers& profile, const QDate& today) {
    const std::optional<Fixed4> bmi = bodyMassIndex(profile.weightKg, profile.heightCm);
    if (!bmi)
        return std::nullopt;
    SaveFigures f;
    f.deliveryDate = expectedDeliveryDate(profile.lastPeriod);
    f.bmi = storedValue(*bmi);
    f.dayCount = pregnancyDayCount(profile.lastPeriod, today);
    f.week = pregnancyWeek(f.dayCount);
    f.period = pregnancyPeriod(f.dayCount);
    f.band = intakeBand(f.dayCount);

    const StageAddition addition = stageAddition(profile.stage, f.band);
    f.basis = weightBasis(f.bmi, profile.weightKg, profile.heightCm);
    f.energy = referenceEnergy(f.basis, profile.activity, addition);
    f.protein = referenceProtein(f.basis, profile.activity, addition);

    f.intakes[0] = {1, f.energy};
    f.intakes[1] = {2, f.protein};
    const auto others = otherReferenceValues(profile.stage, f.band);
    for (int i = 0; i < 10; ++i)
        f.intakes[i + 2] = others[i];
    for (int i = 0; i < 12; ++i)
        f.storedIntakes[i] = storedValue(f.intakes[i].value);
    return f;
}

// ---- energy split -----------------------------------------------------------------

EnergyShares energySplit(double proteinG, double fatG, double carbohydrateG) {
    const Fixed4 protein = Fixed4::fromDouble(proteinG).times(4);
    const Fixed4 fat = Fixed4::fromDouble(fatG).times(9);
    const Fixed4 carbohydrate = Fixed4::fromDouble(carbohydrateG).times(4);
    Fixed4 total = protein + fat + carbohydrate;
    if (total <= Fixed4())
        total = Fixed4::whole(1);
    // energy ÷ total × 100, one rounding of the exact quotient.
    auto share = [&](Fixed4 energy) {
        return storedValue(Fixed4::fromUnits(divideRoundHalfEven(
            static_cast<__int128>(energy.units()) * 100 * Fixed4::kScale, total.units())));
    };
    return {share(protein), share(fat), share(carbohydrate)};
}

// ---- physique evaluation ----------------------------------------------------------

ChangeBounds weeklyChangeBounds(BmiClass bmiClass) {
    switch (bmiClass) {
    case BmiClass::Obese:
        return {0.15, 0.17};
    case BmiClass::High:
        return {0.19, 0.29};
    case BmiClass::Normal:
        return {0.29, 0.40};
    case BmiClass::Low:
        break;
    }
    return {0.30, 0.45};
}

double changeWeekCount(Stage stage, qint64 storedWeek) {
    if (storedWeek > 0)
        return static_cast<double>(storedWeek);
    return stage == Stage::Pregnant ? 0.0001 : 0.1;
}

qint64 wholeKilograms(double weightKg) {
    return divideRoundHalfEven(Fixed4::fromDouble(weightKg).units(), Fixed4::kScale);
}

double weeklyChange(double currentWeightKg, double weightOutsidePregnancyKg, double weekCount) {
    const qint64 difference = wholeKilograms(currentWeightKg) - wholeKilograms(weightOutsidePregnancyKg);
    return static_cast<double>(difference) / weekCount;
}

WeeklyGainClass weeklyChangeClass(double change, BmiClass bmiClass) {
    const ChangeBounds bounds = weeklyChangeBounds(bmiClass);
    if (change < bounds.lower)
        return WeeklyGainClass::TooLow;
    if (change > bounds.upper)
        return WeeklyGainClass::TooHigh;
    return WeeklyGainClass::Normal;
}

QString physiqueReportProject(Stage stage) {
    switch (stage) {
    case Stage::ChildbearingAge:
        return QStringLiteral("tzbg.rav");
    case Stage::Pregnant:
        return QStringLiteral("yftzbg.rav");
    case Stage::Lactating:
        break;
    }
    return QStringLiteral("rmtzbg.rav");
}

} // namespace profile
