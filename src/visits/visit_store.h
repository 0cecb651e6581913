#pragma once

// Visits in the open client's store: the visit rows (sfjl), a lactating mother's delivery
// date (sffm), and each closed visit's diet survey (sfts, sffoodcheck, sfyysfx, sfsdrn,
// sfceng). At most one visit is open at a time: the working diet record (ts, foodcheck)
// is its survey until the visit is closed. Every write of several statements runs in one
// transaction.

#include "profile/weight_gain.h"
#include "visits/visit_rules.h"

#include <QDate>
#include <QList>
#include <QString>

#include <array>
#include <optional>

namespace store {
class Database;
}

namespace visits {

// What a visit needs to know of the woman, from her saved profile.
struct ClientFacts {
    QString name;
    QString storedStage;  // csjd
    QString storedPeriod; // yq_jd
    QDate lastPeriod;     // invalid when none is stored, or she was never saved as pregnant
    double prePregnancyKg = 0;
    double heightCm = 0;
};
ClientFacts clientFacts(store::Database& db);
// The class of her pre-pregnancy index; nothing without a saved weight and height.
const profile::weightgain::GainClassRow* gainClassOf(const ClientFacts& facts);
// Whether she is pregnant with a last period saved, so her weeks and gain can be judged.
bool pregnancyJudged(const ClientFacts& facts);

// Invalid when none is stored.
QDate storedDelivery(store::Database& db);

// Oldest first (by date, then by id).
QList<Visit> visitList(store::Database& db);
std::optional<Visit> openVisit(store::Database& db);

// Writes a new open visit, its weight into the weight log (the day's weighing replaced),
// and the delivery date when one is given, in one transaction. Nothing is written, and
// false returned, while another visit is open.
bool addVisit(store::Database& db, const Visit& visit, const QDate& delivery = {});
// Corrects an open visit the same way (the weight of its day in the log too). False,
// nothing written, for a closed or vanished visit.
bool correctVisit(store::Database& db, const Visit& visit, const QDate& delivery = {});
// Removes a visit with its survey; the working diet record and the weight log stay.
void deleteVisit(store::Database& db, qint64 id);

// Closing an open visit, in one transaction: the working record is analysed (when it has a
// day with an entry), its days and entries, the analysis (intakes, references, shares) and
// the food-guide layers are copied to the visit, and the working days are emptied.
enum class CloseOutcome { Closed, ClosedWithoutSurvey, NotOpen };
CloseOutcome closeVisit(store::Database& db, qint64 id);

// A closed visit's survey, as it was kept.
struct SurveyEntry {
    int day = 0;
    QString foodId;
    QString name;
    double grams = 0;
};
struct SurveyNutrient {
    int id = 0;
    QString name;
    QString unit;
    double intake = 0;
    double reference = 0;
    double difference = 0;
    double percent = 0;
};
struct SurveyLayer {
    QString name;
    double grams = 0;
    QString amount; // the guide's amount as printed, "" when not judged
    QString verdict;
};
struct Survey {
    QList<int> days;
    QList<SurveyEntry> entries;      // by day, in stored order
    QList<SurveyNutrient> nutrients; // by id; empty when the visit closed without a survey
    std::array<double, 3> shares{};  // energy from protein, fat, carbohydrate (%)
    QList<SurveyLayer> layers;
};
Survey surveyOf(store::Database& db, qint64 visitId);

// Replaces the working days and entries by a closed visit's, in one transaction.
void copySurveyBack(store::Database& db, qint64 visitId);

// Whether the working record holds any day.
bool workingDaysExist(store::Database& db);

// ---- the trend across visits ------------------------------------------------------------

inline constexpr int kEnergyId = 1;
inline constexpr int kProteinId = 2;
inline constexpr int kCalciumId = 11;
inline constexpr int kIronId = 12;

struct TrendPoint {
    Visit visit;
    QString week;         // visitWeekText
    int pregnancyDay = 0; // calendar days from the last period (pregnancy only)
    // For a pregnancy with her pre-pregnancy weight and height saved: the gain since then and
    // the verdict against the recommended band of that day.
    bool judged = false;
    qint64 gainG = 0;
    profile::weightgain::GainVerdict verdict;
    bool hasSurvey = false;
    std::array<std::optional<double>, 14> percent{}; // dris by nutrient id - 1; none without a reference
    std::array<double, 3> shares{};
    int layersMet = 0;    // layers judged 适宜
    int layersJudged = 0; // layers with an amount to be judged by
};
// Every visit, oldest first, with what its kept survey says (open visits have none).
QList<TrendPoint> trend(store::Database& db);

} // namespace visits
