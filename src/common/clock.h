#pragma once

#include <QDate>
#include <QDateTime>

namespace common {

// Today's date for every rule that depends on it (day counts, pregnancy week, expected
// date of delivery, the profile's cleared date). Nothing else reads the system clock for
// the date, so tests can fix it.
QDate today();
void setTodayOverride(const QDate& date); // invalid date: back to the system clock

// The present moment, for time stamps (recipes, backups); tests can fix it too. When only
// the date is fixed, the moment is that date at the clock's present time of day.
QDateTime now();
void setNowOverride(const QDateTime& moment); // invalid: back to the system clock

} // namespace common
