#pragma once

// The weight log of a pregnancy (table tzjl): one weighing a day. The profile save records
// the current weight of the day; the weight-gain window adds, corrects and deletes entries.

#include <QDate>
#include <QList>
#include <QString>

namespace store {
class Database;
}

namespace profile {

struct LoggedWeight {
    qint64 id = 0;
    QDate date;
    double weightKg = 0;
    QString note;
};

// Oldest first.
QList<LoggedWeight> loggedWeights(store::Database& db);

// Records the day's weight, replacing the weight of an entry already there for that day
// (its note is kept): never a second entry for one day. Joins an open transaction.
void recordWeightOfDay(store::Database& db, const QDate& date, double weightKg);

// The weighing recorded on `from` goes to `to`, when that day's entry still holds
// `weightKg` (what was recorded there, not since corrected by hand): a weighing follows the
// visit whose date is corrected. Where `to` has an entry already, that one stays, taking
// the moved entry's note when it has none of its own. Joins an open transaction.
void moveWeighingOfDay(store::Database& db, const QDate& from, double weightKg, const QDate& to);

// A new entry; false (nothing written) when the day already has one.
bool addWeight(store::Database& db, const LoggedWeight& entry);
// Changes an entry's date, weight and note; false (nothing written) when the new date is
// that of another entry. Throws store::Error (Gone) when the entry is no longer there.
bool correctWeight(store::Database& db, const LoggedWeight& entry);
// Throws store::Error (Gone) when the entry is no longer there.
void deleteWeight(store::Database& db, qint64 id);

// The weights a log can hold, bounds included (kg).
inline constexpr double kLoggedWeightMin = 20.0;
inline constexpr double kLoggedWeightMax = 300.0;

} // namespace profile
