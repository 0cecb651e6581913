#include "common/kind_list.h"

namespace common {

QStringList buildKindList(const QList<FoodKind>& kinds, const QString& separator) {
    QStringList entries;
    entries.reserve(kinds.size());
    for (const FoodKind& kind : kinds)
        entries << kind.id + separator + kind.name;
    return entries;
}

QString kindCodeOfEntry(const QString& entry) {
    return entry.left(2);
}

} // namespace common
