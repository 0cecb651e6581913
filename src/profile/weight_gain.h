#pragma once

// Gestational weight gain judged by the national recommendation for singleton pregnancies:
// the class of the pre-pregnancy body-mass index, the recommended total and weekly gain, a
// week-by-week band, the verdict at the latest weighing and the recent weekly rate.
//
// The recommendation's figures live in a data file embedded in the program
// (:/standards/gestational_weight_gain.tsv); nothing here repeats them. All weights are held
// as whole grams and all indices as hundredths, so every bound compares exactly.

#include <QDate>
#include <QList>
#include <QString>

#include <optional>
#include <vector>

namespace profile::weightgain {

// One class of the recommendation, as the data file gives it.
struct GainClassRow {
    QString name;                // "低体重", "正常体重", "超重", "肥胖"
    std::optional<int> bmiFrom;  // hundredths, included; none = no lower bound
    std::optional<int> bmiBelow; // hundredths, excluded; none = no upper bound
    qint64 totalLowG = 0;
    qint64 totalHighG = 0;
    int earlyWeeks = 0; // the early gain is the gain by the end of this week
    qint64 earlyLowG = 0;
    qint64 earlyHighG = 0;
    qint64 weeklyMeanG = 0; // per week, from the week after earlyWeeks
    qint64 weeklyLowG = 0;
    qint64 weeklyHighG = 0;
};

struct GainStandard {
    QString source;                    // the file's first comment line, without the "# "
    std::vector<GainClassRow> classes; // in file order
};

// Reads the recommendation's table (tab-separated, '#' lines are comments, the first other
// line the header). Nothing, with the reason in *error, when a row is malformed, a number
// is not a decimal, or the classes do not cover the index line without gap or overlap.
std::optional<GainStandard> parseGainStandard(const QString& text, QString* error = nullptr);

// The recommendation embedded in the program, read once.
const GainStandard& standard();

// The class of a pre-pregnancy index (a stored index, two decimals).
const GainClassRow& classOf(const GainStandard& standard, double storedBmi);
int bmiHundredths(double storedBmi);

// The full term the band runs to, in weeks.
inline constexpr int kTermWeek = 40;

// The recommended gain on a day of pregnancy (calendar days since the last period began).
// The recommendation gives the early range by the end of the early week and the total range
// at term, so the band is drawn straight between them: from (early week, early low) to
// (term, total low) and from (early week, early high) to (term, total high). Before the end
// of the early week it is the early range, after term the total range. Whole grams, nearest.
struct GainBand {
    qint64 lowerG = 0;
    qint64 upperG = 0;
};
GainBand bandOnDay(const GainClassRow& row, int day);
// The same at the end of a whole week.
GainBand bandAt(const GainClassRow& row, int week);

enum class Verdict { Below, Within, Above };
struct GainVerdict {
    Verdict verdict = Verdict::Within;
    qint64 shortOrOverG = 0; // how far outside the band; 0 within
    GainBand band;
};
// The gain on a day of pregnancy against the band of that day; bounds included count as within.
GainVerdict verdictOnDay(const GainClassRow& row, int day, qint64 gainG);
// "增重在推荐范围内" / "增重低于推荐范围（少 x.x kg）" / "增重高于推荐范围（多 x.x kg）"; the
// difference to one decimal, rounded half up, and never shown as 0.0.
QString verdictText(const GainVerdict& verdict);

// Kilograms as whole grams (nearest).
qint64 grams(double kg);
// Grams as kilograms with the given decimals, e.g. "12.5".
QString kilograms(qint64 grams, int decimals = 1);

// ---- the log ------------------------------------------------------------------------

struct WeightEntry {
    QDate date;
    double weightKg = 0;
};

// Pregnancy by the calendar, for the weight log and its curve: whole days from the first day
// of the last period. The physique figures keep the profile's own count (rules.h).
int calendarDays(const QDate& lastPeriod, const QDate& date);
// The days as clinicians write the week: "20+3" is 20 full weeks and 3 days. Days before the
// last period keep their sign: "-1+3" is ten days before.
QString calendarWeekText(int days);

// The mean weekly change over the four weeks up to the latest entry: from the earliest entry
// at most 28 calendar days before it to the latest. Nothing with fewer than two entries in
// that span.
struct WeeklyRate {
    qint64 gramsPerWeek = 0;
    int days = 0;
    int latestDay = 0; // calendar days of pregnancy at the latest entry
};
std::optional<WeeklyRate> recentWeeklyRate(const QDate& lastPeriod, QList<WeightEntry> entries);

// The rate against the class's weekly range: before the weekly rate applies (up to the end of
// the early week) the text says so; otherwise "近四周平均每周增重 x.xx kg，低于/高于推荐（a–b kg/周）" or
// "…，在推荐范围内（a–b kg/周）".
QString weeklyRateText(const GainClassRow& row, const std::optional<WeeklyRate>& rate);

// Everything the window and the report say, for one pregnant woman.
struct Assessment {
    const GainClassRow* row = nullptr;
    double storedBmi = 0;
    bool hasEntry = false;
    WeightEntry latest;
    int latestDay = 0; // calendar days of pregnancy at the latest entry
    qint64 gainG = 0;
    GainVerdict verdict;
    std::optional<WeeklyRate> rate;
};
Assessment assess(const GainStandard& standard, double storedBmi, double prePregnancyKg,
                  const QDate& lastPeriod, QList<WeightEntry> entries);

// "总增重 8.0–14.0 kg；孕 13 周末前 0–2.0 kg；孕 14 周起每周 0.37（0.26–0.48）kg"
QString recommendationText(const GainClassRow& row);

// How the band is derived, in one sentence with the class's figures:
// "推荐带为推算：孕 13 周末 0–2.0 kg，此后上下限沿直线增至孕 40 周的总增重 8.0–14.0 kg"
QString bandDerivationText(const GainClassRow& row);

} // namespace profile::weightgain
