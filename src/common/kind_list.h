#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace common {

struct FoodKind {
    QString id;   // two-character kind code, as Foodnurti.foodkind holds it
    QString name; // the kind's Chinese name
};

// One list entry per kind, in the order given: the code, `separator`, then the name.
// The food windows separate with three blanks, the diet record with one.
QStringList buildKindList(const QList<FoodKind>& kinds, const QString& separator);

inline const QString kFoodWindowKindSeparator = QStringLiteral("   ");
inline const QString kDietRecordKindSeparator = QStringLiteral(" ");

// The kind code of a list entry: its first two characters.
QString kindCodeOfEntry(const QString& entry);

} // namespace common
