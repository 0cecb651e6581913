#pragma once

// The text form in which the delivered store's contents are kept under data/: UTF-8,
// one file per table, the first line the field names, then one row per line, cells
// separated by tabs. An empty cell is NULL. In a cell, "\t", "\n" and "\\" stand for a
// tab, a line break and a backslash.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace store {

class Database;

struct TsvTable {
    QStringList columns;
    QVector<QVector<QVariant>> rows; // a NULL QVariant for an empty cell, else the text
};

// Throws store::Error naming the file and line for an unreadable file or a row whose
// cell count differs from the header's.
TsvTable readTsv(const QString& path);
TsvTable parseTsv(const QByteArray& utf8, const QString& sourceName);

// Escapes one cell for writing.
QString tsvEscape(const QString& cell);

// Appends the rows to `table` (values bound; the column affinity makes numbers REAL).
void insertRows(Database& db, const QString& table, const TsvTable& data);

} // namespace store
