#pragma once

#include <QDate>

namespace common {

// Today's date for every rule that depends on it (day counts, pregnancy week, expected
// date of delivery, the profile's cleared date). Nothing else reads the system clock for
// the date, so tests can fix it.
QDate today();
void setTodayOverride(const QDate& date); // invalid date: back to the system clock

} // namespace common
