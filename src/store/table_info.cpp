#include "store/table_info.h"

#include "store/database.h"
#include "store/error.h"
#include "store/query.h"

#include <sqlite3.h>

namespace store {

QString quoteName(const QString& name) {
    QString escaped = name;
    escaped.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

Affinity affinityOf(const QString& declaredType) {
    // SQLite's own rules, in its order.
    const QString t = declaredType.toUpper();
    if (t.contains(QLatin1String("INT")))
        return Affinity::Integer;
    if (t.contains(QLatin1String("CHAR")) || t.contains(QLatin1String("CLOB")) ||
        t.contains(QLatin1String("TEXT")))
        return Affinity::Text;
    if (t.isEmpty() || t.contains(QLatin1String("BLOB")))
        return Affinity::Blob;
    if (t.contains(QLatin1String("REAL")) || t.contains(QLatin1String("FLOA")) ||
        t.contains(QLatin1String("DOUB")))
        return Affinity::Real;
    return Affinity::Numeric;
}

int TableInfo::indexOf(const QString& field) const {
    for (int i = 0; i < fields.size(); ++i) {
        if (fields[i].compare(field, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

bool TableInfo::isNumber(int index) const {
    const Affinity a = affinities.value(index, Affinity::Blob);
    return a == Affinity::Integer || a == Affinity::Real || a == Affinity::Numeric;
}

TableInfo readTableInfo(Database& db, const QString& table) {
    Query query(db);
    query.setSql(QStringLiteral("PRAGMA table_info(%1)").arg(quoteName(table)));
    query.open();
    TableInfo info;
    info.table = table;
    for (query.first(); !query.eof(); query.next()) {
        info.fields << query.field(QStringLiteral("name")).asString();
        info.affinities << affinityOf(query.field(QStringLiteral("type")).asString());
    }
    if (info.fields.isEmpty())
        throw Error(Error::Kind::Usage, SQLITE_ERROR,
                    QStringLiteral("no table %1 in the data store").arg(table));
    return info;
}

} // namespace store
