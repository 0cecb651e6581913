#include "profile/weight_log.h"

#include "store/database.h"
#include "store/error.h"
#include "store/query.h"

namespace profile {

namespace {

QString dateText(const QDate& date) {
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

// Whether another entry than `exceptId` holds the day.
bool dayTaken(store::Database& db, const QDate& date, qint64 exceptId) {
    store::Query query(db);
    query.setSql(QStringLiteral("select count(*) from tzjl where rq=:rq and id<>:id"));
    query.bind(QStringLiteral("rq"), dateText(date));
    query.bind(QStringLiteral("id"), exceptId);
    query.open();
    return query.scalar().asInt() > 0;
}

void noteGone(int changed) {
    if (changed == 0)
        throw store::Error(store::Error::Kind::Gone, 0,
                           QStringLiteral("the weight entry is no longer there"));
}

} // namespace

QList<LoggedWeight> loggedWeights(store::Database& db) {
    store::Query query(db);
    query.setSql(QStringLiteral("select id, rq, tz, bz from tzjl order by rq"));
    query.open();
    QList<LoggedWeight> entries;
    for (query.first(); !query.eof(); query.next()) {
        LoggedWeight e;
        e.id = query.field(QStringLiteral("id")).asInt();
        e.date =
            QDate::fromString(query.field(QStringLiteral("rq")).asString(), QStringLiteral("yyyy-MM-dd"));
        e.weightKg = query.field(QStringLiteral("tz")).asDouble();
        e.note = query.field(QStringLiteral("bz")).asString();
        if (e.date.isValid())
            entries.append(e);
    }
    return entries;
}

void recordWeightOfDay(store::Database& db, const QDate& date, double weightKg) {
    // The store's SQLite predates upserts: change the day's entry, or add it when there is none.
    store::Transaction transaction(db);
    store::Query query(db);
    query.setSql(QStringLiteral("update tzjl set tz=:tz where rq=:rq"));
    query.bind(QStringLiteral("rq"), dateText(date));
    query.bind(QStringLiteral("tz"), weightKg);
    if (query.execute() == 0) {
        query.close();
        query.setSql(QStringLiteral("insert into tzjl (rq, tz) values (:rq, :tz)"));
        query.bind(QStringLiteral("rq"), dateText(date));
        query.bind(QStringLiteral("tz"), weightKg);
        query.execute();
    }
    transaction.commit();
}

void moveWeighingOfDay(store::Database& db, const QDate& from, double weightKg, const QDate& to) {
    if (from == to)
        return;
    store::Transaction transaction(db);
    store::Query query(db);
    query.setSql(QStringLiteral("select id, tz, bz from tzjl where rq=:rq"));
    query.bind(QStringLiteral("rq"), dateText(from));
    query.open();
    if (query.eof() ||
        qRound64(query.field(QStringLiteral("tz")).asDouble() * 1000) != qRound64(weightKg * 1000))
        return;
    const qint64 id = query.field(QStringLiteral("id")).asInt();
    const QString note = query.field(QStringLiteral("bz")).asString();
    query.close();
    if (dayTaken(db, to, id)) {
        query.setSql(QStringLiteral("update tzjl set bz=:bz where rq=:rq and coalesce(bz, '')=''"));
        query.bind(QStringLiteral("bz"), note);
        query.bind(QStringLiteral("rq"), dateText(to));
        query.execute();
        query.close();
        query.setSql(QStringLiteral("delete from tzjl where id=:id"));
    } else {
        query.setSql(QStringLiteral("update tzjl set rq=:rq where id=:id"));
        query.bind(QStringLiteral("rq"), dateText(to));
    }
    query.bind(QStringLiteral("id"), id);
    query.execute();
    transaction.commit();
}

bool addWeight(store::Database& db, const LoggedWeight& entry) {
    store::Transaction transaction(db);
    if (dayTaken(db, entry.date, 0))
        return false;
    store::Query query(db);
    query.setSql(QStringLiteral("insert into tzjl (rq, tz, bz) values (:rq, :tz, :bz)"));
    query.bind(QStringLiteral("rq"), dateText(entry.date));
    query.bind(QStringLiteral("tz"), entry.weightKg);
    query.bind(QStringLiteral("bz"), entry.note);
    query.execute();
    transaction.commit();
    return true;
}

bool correctWeight(store::Database& db, const LoggedWeight& entry) {
    store::Transaction transaction(db);
    if (dayTaken(db, entry.date, entry.id))
        return false;
    store::Query query(db);
    query.setSql(QStringLiteral("update tzjl set rq=:rq, tz=:tz, bz=:bz where id=:id"));
    query.bind(QStringLiteral("rq"), dateText(entry.date));
    query.bind(QStringLiteral("tz"), entry.weightKg);
    query.bind(QStringLiteral("bz"), entry.note);
    query.bind(QStringLiteral("id"), entry.id);
    noteGone(query.execute());
    transaction.commit();
    return true;
}

void deleteWeight(store::Database& db, qint64 id) {
    store::Query query(db);
    query.setSql(QStringLiteral("delete from tzjl where id=:id"));
    query.bind(QStringLiteral("id"), id);
    noteGone(query.execute());
}

} // namespace profile
