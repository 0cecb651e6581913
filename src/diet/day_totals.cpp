#include "diet/day_totals.h"

#include "store/database.h"
#include "store/query.h"

namespace diet {

DayTotals totalsOf(const QVector<DayEntry>& entries) {
    DayTotals t;
    for (const DayEntry& e : entries) {
        ++t.entries;
        if (!e.food) {
            ++t.uncounted;
            continue;
        }
        t.energy += e.food->energy * e.weight / 100;
        t.protein += e.food->protein * e.weight / 100;
        t.fat += e.food->fat * e.weight / 100;
        t.carbohydrate += e.food->carbohydrate * e.weight / 100;
    }
    return t;
}

DayTotals dayTotals(store::Database& db, qint64 day) {
    // One statement for the whole day: each entry joined to the first food stored under
    // its (trimmed) name, which the name index finds at once.
    store::Query q(db);
    q.setSql(QStringLiteral(
        "select c.zl as zl, f.rowid as found, f.energy as energy, f.protein as protein, f.fat as fat,"
        " f.carbohydra as carbohydra"
        " from foodcheck c left join Foodnurti f on f.rowid ="
        " (select g.rowid from Foodnurti g where g.foodname = trim(c.swname) order by g.rowid limit 1)"
        " where c.tc = :lsday order by c.rowid"));
    q.bind(QStringLiteral("lsday"), day);
    q.open();
    QVector<DayEntry> entries;
    entries.reserve(q.recordCount());
    for (q.first(); !q.eof(); q.next()) {
        DayEntry e;
        e.weight = q.field(QStringLiteral("zl")).asDouble();
        if (!q.field(QStringLiteral("found")).isNull()) {
            e.food = Per100g{
                q.field(QStringLiteral("energy")).asDouble(), q.field(QStringLiteral("protein")).asDouble(),
                q.field(QStringLiteral("fat")).asDouble(), q.field(QStringLiteral("carbohydra")).asDouble()};
        }
        entries.append(e);
    }
    return totalsOf(entries);
}

} // namespace diet
