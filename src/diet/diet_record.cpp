#include "diet/diet_record.h"

#include "common/text.h"
#include "store/database.h"
#include "store/query.h"
#include "store/row_set.h"

namespace diet {

int nextDayNumber(store::Database& db) {
    store::Query query(db);
    query.setSql(QStringLiteral("select max(tsid) as a from ts ;"));
    query.open();
    const store::Field highest = query.field(QStringLiteral("a"));
    return highest.isNull() ? 1 : static_cast<int>(highest.asInt()) + 1;
}

namespace {
int countOf(store::Database& db, const QString& sql) {
    store::Query query(db);
    query.setSql(sql);
    query.open();
    return static_cast<int>(query.field(QStringLiteral("lscount")).asInt());
}
} // namespace

int dayCount(store::Database& db) {
    return countOf(db, QStringLiteral("select count(*) as lscount from ts ;"));
}

int entryCount(store::Database& db) {
    return countOf(db, QStringLiteral("select count(*) as lscount from foodcheck ;"));
}

bool foodExists(store::Database& db, const QString& name) {
    store::Query query(db);
    query.setSql(QStringLiteral("select count(*) as lscount from Foodnurti where foodname = :lsfn"));
    query.bind(QStringLiteral("lsfn"), name);
    query.open();
    return query.field(QStringLiteral("lscount")).asInt() > 0;
}

int deleteCurrentDay(store::Database& db, store::RowSet& days) {
    const int day = static_cast<int>(days.field(QStringLiteral("tsid")).asInt());
    const int at = days.currentRow();
    try {
        // A day without its entries, or entries without their day, would both be wrong:
        // the analysis divides by the days and sums the entries.
        store::Transaction transaction(db);
        days.remove();
        days.next();
        store::Query query(db);
        query.setSql(QStringLiteral("delete from foodcheck where tc = :lsday"));
        query.bind(QStringLiteral("lsday"), day);
        query.execute();
        transaction.commit();
    } catch (...) {
        // Rolled back: the set must show the day again.
        days.open();
        days.setCurrentRow(at);
        throw;
    }
    return day;
}

bool isDecimalNumber(const QString& text) {
    const QString t = common::trimmed(text);
    int digits = 0;
    int points = 0;
    for (const QChar c : t) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            ++digits;
        else if (c == QLatin1Char('.'))
            ++points;
        else
            return false;
    }
    return digits > 0 && points <= 1;
}

bool isWeightCharacter(QChar c) {
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.');
}

EntryProblem checkWeight(const QString& text) {
    if (!isDecimalNumber(text))
        return EntryProblem::BadWeight;
    if (common::trimmed(text).toDouble() <= 0)
        return EntryProblem::NotPositiveWeight;
    return EntryProblem::None;
}

EntryProblem checkNewEntry(store::Database& db, const QString& name, const QString& weight) {
    if (dayCount(db) <= 0)
        return EntryProblem::NoDays;
    const QString food = common::trimmed(name);
    if (food.isEmpty())
        return EntryProblem::EmptyName;
    if (const EntryProblem problem = checkWeight(weight); problem != EntryProblem::None)
        return problem;
    if (!foodExists(db, food))
        return EntryProblem::UnknownFood;
    return EntryProblem::None;
}

EntryProblem checkEntryName(store::Database& db, const QString& name) {
    const QString food = common::trimmed(name);
    if (food.isEmpty())
        return EntryProblem::EmptyName;
    if (!foodExists(db, food))
        return EntryProblem::UnknownFood;
    return EntryProblem::None;
}

} // namespace diet
