#pragma once

// What the store itself says about a table's fields, and the one way a table or field
// name is written into SQL text.

#include <QString>
#include <QStringList>
#include <QVector>

namespace store {

class Database;

// A table or field name as an SQL identifier: in double quotes, with a double quote
// inside it doubled, so no name can end the quoting early.
QString quoteName(const QString& name);

// A field's affinity as SQLite derives it from the declared type.
enum class Affinity { Text, Numeric, Integer, Real, Blob };
Affinity affinityOf(const QString& declaredType);

struct TableInfo {
    QString table;
    QStringList fields;           // in table order
    QVector<Affinity> affinities; // one per field

    // -1 when the table has no such field; names compare without regard to case.
    int indexOf(const QString& field) const;
    bool isNumber(int index) const; // Integer, Real or Numeric affinity
};

// Reads the table's fields from the store; throws store::Error when the table is missing.
TableInfo readTableInfo(Database& db, const QString& table);

} // namespace store
