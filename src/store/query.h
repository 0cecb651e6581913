#pragma once

#include "store/field.h"
#include "store/result_rows.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace store {

class Database;

// A statement with :named parameters over the connection. Used the way every window
// uses its query components: close, set the text, bind the parameters, then open (a
// select, whose rows are read at once) or execute (anything else).
class Query {
public:
    explicit Query(Database& db);

    void close();
    // Replaces the statement text and forgets the parameters of the previous one.
    void setSql(const QString& sql);
    void setSql(const QStringList& lines) { setSql(lines.join(QLatin1Char('\n'))); }
    const QString& sql() const { return sql_; }

    // Name with or without the leading ':'. A value from the user is only ever bound,
    // never written into the text.
    void bind(const QString& name, const QVariant& value);

    // Runs the statement(s) and keeps the rows of the last one; on the first row.
    void open();
    // Runs the statement(s); returns the number of rows the last one changed.
    int execute();

    bool isOpen() const { return open_; }
    const ResultRows& rows() const { return rows_; }
    ResultRows& rows() { return rows_; }
    int recordCount() const { return rows_.recordCount(); }
    bool eof() const { return rows_.eof(); }
    void first() { rows_.first(); }
    void next() { rows_.next(); }
    void last() { rows_.last(); }

    // The field of the current row; throws store::Error for an unknown name or no row.
    Field field(const QString& name) const;

    // Convenience for one-value queries: the first column of the first row.
    Field scalar() const;

private:
    int run(bool keepRows);

    Database& db_;
    QString sql_;
    QHash<QString, QVariant> params_; // lower-case name without ':'
    ResultRows rows_;
    bool open_ = false;
};

} // namespace store
