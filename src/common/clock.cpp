#include "common/clock.h"

namespace common {

namespace {
QDate& todayOverride() {
    static QDate date;
    return date;
}
} // namespace

QDateTime& nowOverride();

QDate today() {
    if (todayOverride().isValid())
        return todayOverride();
    if (nowOverride().isValid())
        return nowOverride().date();
    return QDate::currentDate();
}

void setTodayOverride(const QDate& date) {
    todayOverride() = date;
}

QDateTime& nowOverride() {
    static QDateTime moment;
    return moment;
}

QDateTime now() {
    if (nowOverride().isValid())
        return nowOverride();
    QDateTime moment = QDateTime::currentDateTime();
    if (todayOverride().isValid())
        moment.setDate(todayOverride());
    return moment;
}

void setNowOverride(const QDateTime& moment) {
    nowOverride() = moment;
}

} // namespace common
