#include "store/tsv.h"

#include "store/table_info.h"

#include "store/database.h"
#include "store/error.h"
#include "store/statement.h"

#include <QFile>

namespace store {

namespace {

QString unescape(const QString& cell) {
    if (!cell.contains(QLatin1Char('\\')))
        return cell;
    QString out;
    out.reserve(cell.size());
    for (qsizetype i = 0; i < cell.size(); ++i) {
        const QChar c = cell[i];
        if (c != QLatin1Char('\\') || i + 1 == cell.size()) {
            out += c;
            continue;
        }
        const QChar n = cell[++i];
        if (n == QLatin1Char('t'))
            out += QLatin1Char('\t');
        else if (n == QLatin1Char('n'))
            out += QLatin1Char('\n');
        else
            out += n; // "\\" and anything else: the character itself
    }
    return out;
}

} // namespace

QString tsvEscape(const QString& cell) {
    QString out = cell;
    out.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    out.replace(QLatin1Char('\t'), QStringLiteral("\\t"));
    out.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    out.remove(QLatin1Char('\r'));
    return out;
}

TsvTable parseTsv(const QByteArray& utf8, const QString& sourceName) {
    TsvTable table;
    const QStringList lines = QString::fromUtf8(utf8).split(QLatin1Char('\n'));
    int lineNumber = 0;
    for (QString line : lines) {
        ++lineNumber;
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (lineNumber == 1) {
            table.columns = line.split(QLatin1Char('\t'));
            continue;
        }
        if (line.isEmpty())
            continue; // the final line break, or a blank line
        const QStringList cells = line.split(QLatin1Char('\t'));
        if (cells.size() != table.columns.size())
            throw Error(Error::Kind::Usage, 0,
                        QStringLiteral("%1:%2: %3 cells, the header has %4")
                            .arg(sourceName)
                            .arg(lineNumber)
                            .arg(cells.size())
                            .arg(table.columns.size()));
        QVector<QVariant> row;
        row.reserve(cells.size());
        for (const QString& cell : cells)
            row << (cell.isEmpty() ? QVariant() : QVariant(unescape(cell)));
        table.rows << row;
    }
    if (table.columns.isEmpty() || table.columns.first().isEmpty())
        throw Error(Error::Kind::Usage, 0, QStringLiteral("%1: no header line").arg(sourceName));
    return table;
}

TsvTable readTsv(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(Error::Kind::Missing, 0, QStringLiteral("%1: %2").arg(path, file.errorString()));
    return parseTsv(file.readAll(), path);
}

void insertRows(Database& db, const QString& table, const TsvTable& data) {
    QStringList names;
    QStringList placeholders;
    for (const QString& column : data.columns) {
        names << quoteName(column);
        placeholders << QStringLiteral("?");
    }
    const QByteArray sql =
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(quoteName(table), names.join(QStringLiteral(", ")), placeholders.join(QStringLiteral(", ")))
            .toUtf8();
    Statement statement(db, sql, 0, nullptr);
    for (const QVector<QVariant>& row : data.rows) {
        sqlite3_reset(statement.get());
        for (int i = 0; i < row.size(); ++i)
            statement.bind(i + 1, row[i]);
        statement.step();
    }
}

} // namespace store
