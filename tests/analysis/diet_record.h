#pragma once

// Small writers for the analysis tests: days, entries, foods, reference intakes and the
// stored analysis, straight into a test store.

#include "store/database.h"
#include "store/query.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace analysistest {

inline void run(store::Database& db, const QString& sql, const QVariantMap& params = {}) {
    store::Query q(db);
    q.setSql(sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        q.bind(it.key(), it.value());
    q.execute();
}

inline store::Field value(store::Database& db, const QString& sql, const QVariantMap& params = {}) {
    store::Query q(db);
    q.setSql(sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        q.bind(it.key(), it.value());
    q.open();
    return q.scalar();
}

inline void addDay(store::Database& db, int day) {
    run(db, QStringLiteral("insert into ts (tsid) values (:d)"), {{QStringLiteral("d"), day}});
}

inline void addEntry(store::Database& db, int day, const QString& food, const QVariant& grams) {
    run(db, QStringLiteral("insert into foodcheck (tc, swname, zl) values (:d, :n, :z)"),
        {{QStringLiteral("d"), day}, {QStringLiteral("n"), food}, {QStringLiteral("z"), grams}});
}

// A food with the given values per 100 g (fields of Foodnurti); the others stay NULL.
inline void addFood(store::Database& db, const QString& name, const QVariantMap& values) {
    QStringList fields{QStringLiteral("foodname")};
    QStringList marks{QStringLiteral(":foodname")};
    QVariantMap params{{QStringLiteral("foodname"), name}};
    for (auto it = values.begin(); it != values.end(); ++it) {
        fields << it.key();
        marks << QLatin1Char(':') + it.key();
        params.insert(it.key(), it.value());
    }
    run(db,
        QStringLiteral("insert into Foodnurti (%1) values (%2)")
            .arg(fields.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
        params);
}

inline void setReference(store::Database& db, int id, double ckl) {
    run(db, QStringLiteral("update lsyysfx set ckl=:c where id=:i"),
        {{QStringLiteral("c"), ckl}, {QStringLiteral("i"), id}});
}

inline void setAllReferences(store::Database& db, double ckl) {
    run(db, QStringLiteral("update lsyysfx set ckl=:c"), {{QStringLiteral("c"), ckl}});
}

inline void setStage(store::Database& db, const QVariant& stage) {
    run(db, QStringLiteral("update personinf set csjd=:s"), {{QStringLiteral("s"), stage}});
}

inline double analysisField(store::Database& db, const QString& field, int id) {
    return value(db, QStringLiteral("select %1 from lsyysfx where id=:i").arg(field),
                 {{QStringLiteral("i"), id}})
        .asDouble();
}

inline double share(store::Database& db, int id) {
    return value(db, QStringLiteral("select value1 from sdrn where id=:i"), {{QStringLiteral("i"), id}})
        .asDouble();
}

// A snapshot of everything an analysis writes, to see that a failed one changed nothing.
inline QString analysisSnapshot(store::Database& db) {
    store::Query q(db);
    q.setSql(QStringLiteral("select id, srl, ckl, cz, dris from lsyysfx order by id"));
    q.open();
    QStringList lines;
    for (q.first(); !q.eof(); q.next()) {
        QStringList cells;
        for (const char* f : {"id", "srl", "ckl", "cz", "dris"})
            cells << q.field(QString::fromLatin1(f)).asString();
        lines << cells.join(QLatin1Char(' '));
    }
    q.setSql(QStringLiteral("select id, value1 from sdrn order by id"));
    q.open();
    for (q.first(); !q.eof(); q.next())
        lines << q.field(QStringLiteral("id")).asString() + QLatin1Char(' ') +
                     q.field(QStringLiteral("value1")).asString();
    return lines.join(QLatin1Char('\n'));
}

} // namespace analysistest
