#include "store/query.h"

#include "store/database.h"
#include "store/error.h"
#include "store/statement.h"

namespace store {

Query::Query(Database& db) : db_(db) {}

void Query::close() {
    rows_.reset({});
    open_ = false;
}

void Query::setSql(const QString& sql) {
    close();
    sql_ = sql;
    params_.clear();
}

void Query::bind(const QString& name, const QVariant& value) {
    QString key = name.toLower();
    if (key.startsWith(QLatin1Char(':')))
        key.remove(0, 1);
    params_.insert(key, value);
}

int Query::run(bool keepRows) {
    // The statement loop reads the text up to each statement's end; a NUL would end the
    // text there for the store and leave the loop standing on it.
    if (sql_.contains(QChar(u'\0')))
        throw Error(Error::Kind::Usage, SQLITE_MISUSE, QStringLiteral("SQL text holds a NUL character"));
    const QByteArray text = sql_.toUtf8();
    int offset = 0;
    int changes = 0;
    while (offset < text.size()) {
        int tail = 0;
        Statement statement(db_, text, offset, &tail);
        if (tail <= offset) // nothing consumed: never spin on the same place
            throw Error(Error::Kind::Usage, SQLITE_MISUSE, QStringLiteral("SQL text could not be read"));
        offset = tail;
        if (statement.isNull())
            continue;
        statement.bindAll(params_);
        if (keepRows) {
            QStringList columns;
            for (int i = 0; i < statement.columnCount(); ++i)
                columns << statement.columnName(i);
            if (!columns.isEmpty())
                rows_.reset(columns);
        }
        while (statement.step()) {
            if (!keepRows)
                continue;
            QVector<QVariant> row(statement.columnCount());
            for (int i = 0; i < row.size(); ++i)
                row[i] = statement.column(i);
            rows_.appendRow(std::move(row));
        }
        changes = sqlite3_changes(db_.handle());
    }
    return changes;
}

void Query::open() {
    rows_.reset({});
    open_ = false;
    run(true);
    open_ = true;
    rows_.first();
}

int Query::execute() {
    close();
    return run(false);
}

Field Query::field(const QString& name) const {
    const int column = rows_.columnIndex(name);
    if (column < 0)
        throw Error(Error::Kind::Usage, SQLITE_ERROR, QStringLiteral("no field %1 in the result").arg(name));
    if (rows_.eof())
        throw Error(Error::Kind::Usage, SQLITE_ERROR,
                    QStringLiteral("no current row for field %1").arg(name));
    return Field(rows_.value(rows_.currentRow(), column));
}

Field Query::scalar() const {
    if (rows_.isEmpty() || rows_.columns().isEmpty())
        return Field();
    return Field(rows_.value(0, 0));
}

} // namespace store
