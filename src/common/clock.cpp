#include "common/clock.h"

namespace common {

namespace {
QDate& todayOverride() {
    static QDate date;
    return date;
}
} // namespace

QDate today() {
    if (todayOverride().isValid())
        return todayOverride();
    return QDate::currentDate();
}

void setTodayOverride(const QDate& date) {
    todayOverride() = date;
}

} // namespace common
